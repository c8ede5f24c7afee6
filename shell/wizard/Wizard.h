// The wizard pane: one tool module's page inside the main window, with the
// wizard bar along its bottom; and the model dialog, a captioned popup in
// which a page shows a further window of its module with a second bar.
#pragma once

#include <windows.h>

#include <string>

#include "ShellPanes.h"
#include "ToolModuleHost.h"
#include "VdkObject.h"
#include "WindowTemplates.h"
#include "WizBar.h"

class CWizard;

// Where a page goes inside a wizard of the given client size.
constexpr int kWizardPageLeft = 21;
constexpr int kWizardPageTop = 18;
constexpr int kWizardPageWidthInset = 43;
constexpr int kWizardPageHeightInset = 89;
constexpr int kModelDialogMinWidth = 640;
constexpr int kModelDialogMinHeight = 460;

class CModelDialog : public win::WindowImpl<CModelDialog> {
public:
    TW_WINDOW_CLASS_EX("ZTModelDialog", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr)

    CModelDialog() = default;
    ~CModelDialog() = default;

    // Title (translated module name), page and bar for the next opening;
    // loads "/ModelDlg.txt" the first time.
    void Fill(CWizard* wizard, const char* moduleName, HWND page, CWizBar* bar);
    // Gives the page back to `owner` and destroys the window.
    void Close(HWND owner);

    HWND Page() const { return page_; }
    CWizBar* Bar() const { return bar_; }
    const std::string& Title() const { return title_; }
    CVdkObject& Root() { return root_; }

    TW_MESSAGE_MAP_BEGIN(CModelDialog)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_ON_MESSAGE(WM_DESTROY, OnDestroy)
        TW_ON_MESSAGE(WM_SIZE, OnSize)
        TW_ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(WM_CLOSE, OnClose)
        TW_ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
        TW_ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
        TW_ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
        TW_ON_MESSAGE(WM_COMMAND, OnCommand)
        TW_ON_MESSAGE_RANGE(0x8000, 0xBFFF, OnShellMessage)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShellMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void Place();
    void CompleteCaption();
    void SendCloseCommand();
    HWND MainWindow() const;

    HWND page_ = nullptr;
    CWizBar* bar_ = nullptr;
    std::string title_;
    CVdkObject root_{VDK_KIND_CONTAINER};
    CWizard* wizard_ = nullptr;
};

class CWizard final : public CBaseWindow, public IWizardPane {
public:
    CWizard() = default;
    // Closes an open model dialog, destroys the page (force 1), hands the
    // library back to the cache and deletes the bars.
    ~CWizard();

    // IWizardPane. `main` may be null (the parent is then `parentWindow`).
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources) override;
    int CreateOn(HINSTANCE instance, HWND parent, CUiResources* resources);
    // Loads the module named `module` (its "Modules" value gives the
    // library) with the parameter list {argument, parameters}, empty texts
    // left out. 0, the system's error code of a failed load, or -1.
    int LoadComponent(const char* module, const char* argument, const char* parameters) override;
    // The same with the library path and a ready parameter list (texts each
    // ended by a zero byte, then one more zero byte).
    int LoadLibraryComponent(const char* moduleName, const char* libraryPath, const std::string& list);
    // 0 when the module agreed (or there was nothing to ask), 1 when it
    // refused.
    int UnloadComponent(BOOL force) override;
    const char* GetModuleName() override { return library_ ? moduleName_.c_str() : nullptr; }
    HWND GetPageWindow() override { return page_; }

    int SetRect(const RECT* rect) override;
    int Hide(BOOL hide) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    HWND GetHwnd() override { return hwnd_; }

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

    // Whether WM_SHELL_SHOWPAGE for `window` is honoured: a send from this
    // thread, or a post of a window the wizard holds.
    bool AcceptsPage(WPARAM mode, HWND window) const;
    void ShowPage(WPARAM mode, HWND window);
    CWizBar* Bar() const { return bar_; }
    CWizBar* SettingsBar() const { return settingsBar_; }
    CWizBar* ActiveBar() const { return settingsMode_ && settingsBar_ ? settingsBar_ : bar_; }
    HWND CurrentPage() const { return currentPage_; }
    CModelDialog* OpenModelDialog() const { return openDialog_; }
    void ForgetModelDialog(CModelDialog* dialog);
    HMODULE Library() const { return library_; }
    const std::string& ModuleName() const { return moduleName_; }
    CVdkObject& Root() { return root_; }

private:
    bool Unload(BOOL force);
    void PlaceCurrentPage();
    // What WM_SIZE does: the layout, the bar along the bottom, the page.
    void LayOut(int width, int height);
    void CloseModelDialog();
    void EnsureSettingsBar();
    void OnPaint(HDC dc, HWND child);
    LRESULT OnCommand(WPARAM wParam);

    CWizBar* bar_ = nullptr;
    CWizBar* settingsBar_ = nullptr;
    std::string moduleName_;
    CModelDialog* openDialog_ = nullptr;
    HMODULE library_ = nullptr;
    DestroyComponentUIFn destroy_ = nullptr;
    IsChildMessageFn isChildMessage_ = nullptr;
    HWND page_ = nullptr;
    HWND currentPage_ = nullptr;
    BYTE settingsMode_ = 0;
    CModelDialog modelDialog_;
    CVdkObject root_{VDK_KIND_CONTAINER};
    CUiResources* resources_ = nullptr;
};

// Puts the wizard into the main window's pane factory.
void RegisterWizardPane();
