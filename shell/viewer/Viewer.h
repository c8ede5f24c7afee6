// The file viewer: CViewer drives the suite's viewer library ztviewer.dll;
// CViewWindow makes the library's viewer window a pane of the main window,
// shown below the active pane through the main window's splitter.
#pragma once

#include <windows.h>

#include <memory>

#include "ShellPanes.h"
#include "Splitter.h"
#include "WindowFramework.h"
#include "ZtViewer.h"

class CMainWindow;

class CViewer {
public:
    CViewer() = default;
    // Frees the library (CViewWindow closes and uninitializes first).
    ~CViewer();
    CViewer(const CViewer&) = delete;
    CViewer& operator=(const CViewer&) = delete;

    // Loads ztviewer.dll from "InstallDir" (else the program's folder) and
    // initializes a viewer window on `parent`. 1 when the library was
    // loaded already; -18 when it or an entry point is missing; else the
    // answer of InitializeViewer.
    int LoadLibrary(HWND parent, int mode);
    // Each answers the library's answer, -19 without a viewer window or
    // entry point, -1 while another call into the library runs.
    int ViewFile(const char* name, int mode);
    int ViewText(const char* text, int mode);
    int CloseFile();
    // Shows the message of `code` on `window`'s main window; codes -12,
    // -13, -20, -21 and -22 are not shown.
    void ReportError(HWND window, int code);

    HWND ViewerWindow() const { return viewer_; }
    bool FileOpen() const { return fileOpen_ != 0; }
    bool Busy() const { return busy_ != 0; }
    HMODULE Library() const { return library_; }

protected:
    // Called with the code of every failed viewer call.
    virtual void OnViewerError(int code);

    HMODULE library_ = nullptr;
    PFN_InitializeViewer initialize_ = nullptr;
    PFN_UninitializeViewer uninitialize_ = nullptr;
    PFN_ViewFile viewFile_ = nullptr;
    PFN_CloseCurrentFile closeFile_ = nullptr;
    PFN_GetErrorText errorText_ = nullptr;
    PFN_ViewText viewText_ = nullptr;
    BOOL fileOpen_ = FALSE;
    HWND viewer_ = nullptr;
    BYTE busy_ = 0;

private:
    template <class Call> int CallLibrary(bool present, Call call, bool fileOpenAfter);
};

class CViewWindow : public CViewer, public CHookChildWindow {
public:
    CViewWindow() = default;
    // Detaches from the viewer window, closes an open file, uninitializes
    // the viewer window, then frees the library.
    ~CViewWindow();

    // LoadLibrary with the error shown; -18 when no viewer window exists
    // afterwards, else the answer of attaching to the viewer window.
    int Open(HWND parent, int mode);

    // Subclass handler: WM_SHELL_VIEWERPING answers 1234.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;
    // Pane: the dialog manager for the visible viewer window; a consumed
    // Tab key moves the focus to the viewer window's parent.
    BOOL PreTranslateMessage(MSG* msg) override;
    HWND GetHwnd() override { return viewer_; }
};

// The main window's viewer: its CViewWindow (made on first need) and its
// splitter, and the handling of the four viewer messages.
class CViewerPane final : public IViewerPane {
public:
    explicit CViewerPane(CMainWindow* main) : main_(main) {}
    ~CViewerPane();

    LRESULT OnViewerMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsShownBeside() override;
    void LayoutBeside(const RECT& area, CBaseChild* pane) override;
    HWND GetHwnd() override;

    // Makes the viewer when there is none: 0, or -18 (nothing kept).
    int EnsureViewer();
    CViewWindow* View() const { return view_.get(); }
    CSplitter& Splitter() { return splitter_; }

private:
    LRESULT ViewFile(WPARAM mode, const char* text);
    LRESULT Close(bool hide);
    LRESULT GetViewer(HWND* out);
    LRESULT Hide();

    CMainWindow* main_;
    CSplitter splitter_;
    std::unique_ptr<CViewWindow> view_;
};

// Makes CViewerPane the main window's viewer.
void RegisterViewerPane();
