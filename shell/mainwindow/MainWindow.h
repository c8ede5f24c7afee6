// The shell's one top-level window: the skin layout "/MainUITW.txt" in its
// upper band, below it exactly one pane at a time (the category pane, a
// wizard, or either of them beside the file viewer); the properties window
// is a separate top-level window it activates like a pane. It runs the
// user-interface thread's loop, translates the shell's accelerators, keeps
// its position and the tooltips switch in the set "Main", frees idle tool
// libraries on a timer and holds the process's quick-scan component.
// Its commands and the shell messages it answers are in MainCommands.cpp.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "PersistentValue.h"
#include "SecurityEngine.h"
#include "ShellPanes.h"
#include "UiResources.h"
#include "VdkObject.h"
#include "VdkPackage.h"
#include "WindowFramework.h"

// Subclasses the active pane's window so the user can neither move nor
// size it: WM_NCHITTEST answers HTCLIENT or nothing.
class CNoResizeChildWindow final : public CSubclassWindow {
public:
    // Leaves the previous pane's window when it was subclassed, remembers
    // `pane` and subclasses its window unless that window is a popup.
    void AttachPane(CBaseChild* pane);
    // Remembers the size and gives the rectangle to the pane.
    void SetPaneRect(const RECT& rect);
    CBaseChild* Pane() const { return pane_; }
    bool IsSubclassed() const { return subclassed_; }

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

private:
    CBaseChild* pane_ = nullptr;
    bool subclassed_ = false;
    int width_ = 0;
    int height_ = 0;
};

// Stored modes of the main window.
enum MainWindowMode : int {
    kModeStart = 0,       // no wizard yet
    kModeAfterWizard = 1, // a wizard was closed
    kModeWizard = 2,      // a wizard is the active pane
    kModeProperties = 3,  // (never stored) the properties window exists
};

// Timer of the main window.
enum MainWindowTimer : UINT_PTR { kTimerPurgeLibraries = 101 };
constexpr UINT kPurgeIntervalMs = 60000;

// The property sets and values the main window keeps.
constexpr char kMainSetName[] = "Main";
constexpr char kPosValueName[] = "Pos";
constexpr char kTooltipsValueName[] = "Tooltips";
constexpr char kQuickScanModule[] = "Quick Scan";
constexpr char kQuickScanLibrary[] = "Tarvel.dll";
constexpr int kMainMinWidth = 776;
constexpr int kMainMinHeight = 532;

// Set when the user agreed to run the disk-repair tool before the
// defragmenter; consumed when the next wizard closes.
extern bool RepairBeforeDefragFlag;

class CMainWindow final : public CPopupWindow {
public:
    CMainWindow();
    ~CMainWindow();

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // 0, the Win32 error of the window's creation, or -1 when the category
    // pane cannot be made.
    int Create(HINSTANCE instance);
    // Shows the window (when `show`), hides the splash, starts the purge
    // timer and runs the loop until the window is gone or WM_QUIT arrives.
    int Run(BOOL show);

    // The band and the active pane; -1 without an active pane.
    int LayoutPane();
    void GetPaneArea(RECT* area);
    int ActivatePane(CBaseChild* pane, BOOL show);
    int OnPaneActivated(CBaseChild* pane);

    // Commands and shell messages (MainCommands.cpp).
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam, LRESULT& handled);
    ICategoryPane* GetWizButtons();
    int LaunchTool(const char* name, const char* argument);
    // Opens `module` in a new wizard with the one-item parameter list
    // {parameters}; 0 on success.
    int RunWizard(const char* module, const char* parameters);
    // The same with the list {argument, parameters}, empty texts left out
    // (a start by name).
    int RunWizard(const char* module, const char* argument, const char* parameters);
    int ShowPropertiesPage(const char* name, BOOL settings, const char* argument, BOOL quitAfter);
    int OpenToolSettings(const char* name, BOOL settings, const char* argument);
    LRESULT OnWizardClosed(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    int OpenCommentsPage(HWND owner);
    void OnSkinRequest(void* hyperlink, const char* sectionName);

    // The quick-scan component.
    static ISecurityEngine* CreateQuickScan();
    static bool IsModuleRegistered(const char* moduleName);
    static bool RegisterQuickScanLibrary();

    // State read by the panes, the skin callbacks and tests.
    int GetMode() const { return properties_ ? kModeProperties : mode_; }
    int GetStoredMode() const { return mode_; }
    int GetHomeNavState() const { return homeNavState_; }
    int GetCurrentCategory() const { return currentCategory_; }
    // The category pane keeps the main window's copy of its category.
    void SetCurrentCategory(int category) { currentCategory_ = category; }
    bool IsAdministrator() const { return isAdministrator_ != 0; }
    bool QuitAfter() const { return quitAfter_ != 0; }
    bool UpdaterRunning() const { return updaterRunning_ != 0; }
    int GetClientAreaY() const { return clientAreaY_; }
    const std::string& PendingName() const { return pendingName_; }
    BYTE GetTooltips();
    StoredWindowPos* Pos();
    CBaseChild* ActivePane() const { return paneHook_.Pane(); }
    ICategoryPane* CategoryPane() const { return wizButtons_.get(); }
    IWizardPane* Wizard() const { return wizard_.get(); }
    IPropertiesWindow* Properties() const { return properties_.get(); }
    IViewerPane* ViewerPane() const { return viewer_.get(); }
    ISecurityEngine* QuickScan() const { return quickScan_; }
    CUiResources& Resources() { return resources_; }
    CDialogSupport& DialogSupport() { return dialogSupport_; }
    CVdkObject& Root() { return root_; }
    HACCEL Accelerator(int index) const { return accelerators_[index]; }

private:
    LRESULT OnCreate();
    void OnDestroy();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnPaint(HDC dc, HWND child);
    LRESULT OnShellMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    void OnNavState(WPARAM wParam);
    void OnSettingsState(WPARAM wParam);
    void OnReboot();
    void OnMessageFilter(WPARAM wParam, LPARAM lParam);
    void OnWizardClosedMessage(WPARAM wParam, LPARAM lParam);
    bool Trusted(UINT message, WPARAM wParam, LPARAM lParam) const;
    void OnPropertiesCommand();
    LRESULT OnCloseProperties(LPARAM lParam, LRESULT& handled);
    void OnSocketRepair();
    void DeleteWizard();
    void DeleteProperties();
    IViewerPane* Viewer();
    void CloseViewer();
    RECT WorkAreaOfWindow() const;

    CUiResources resources_;
    int homeNavState_ = 0;
    int mode_ = kModeStart;
    CDialogSupport dialogSupport_;
    std::unique_ptr<IViewerPane> viewer_;
    std::unique_ptr<ICategoryPane> wizButtons_;
    std::unique_ptr<IWizardPane> wizard_;
    std::unique_ptr<IPropertiesWindow> properties_;
    CNoResizeChildWindow paneHook_;
    CPersistentValue pos_{CPersistentValue::Unit::Words};
    CPersistentValue tooltips_{CPersistentValue::Unit::Bytes};
    HACCEL accelerators_[4] = {}; // tables 130, 132, 137, 138
    int savedNavState_ = 1;
    int minTrackWidth_ = 0;
    int minTrackHeight_ = 0;
    int currentCategory_ = -1;
    BYTE quitAfter_ = 0;
    BYTE busy_ = 0;
    BYTE updaterRunning_ = 0;
    BYTE isAdministrator_ = 0;
    std::string pendingName_;
    int clientAreaY_ = 0;
    CVdkObject root_{VDK_KIND_CONTAINER};
    ISecurityEngine* quickScan_ = nullptr;
    // One reference to the product's skin package for the window's life
    // (see Create); released once the destructor has closed the panes.
    CVdkPackageRef skinPackage_;
};

// The process's one main window object (null when there is none): how skin
// callbacks and other windows reach it.
CMainWindow* GetMainWindow();

// The splash hook: Run hides the splash through it (null: no splash).
void SetHideSplashFunction(void (*hideSplash)());
