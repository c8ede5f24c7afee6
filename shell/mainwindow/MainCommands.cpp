// CMainWindow's commands and the shell messages it answers; LaunchTool,
// RunWizard and the rules that follow a closed wizard; the skin callbacks
// KXLaunchHelp and KXLaunchSettings.
#include <string>

#include "HelpContexts.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "StartupRecord.h"
#include "SystemServices.h"
#include "TwExport.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "VdkMessages.h"
#include "WindowTemplates.h"
#include "ZTDlgSup.h"
#include "resource.h"

namespace {

// Tools the main window starts by name.
constexpr char kUpdaterTool[] = "Brisklane";
constexpr char kFetchTool[] = "Fetchwise";
constexpr char kUninstallerTool[] = "Revoca";
constexpr char kDefragTool[] = "Spindal";
constexpr char kRepairTool[] = "Platterly";
constexpr char kGlobalSettings[] = "Global Properties";
constexpr char kProblemsSettings[] = "GaugewellUI";
// OnPropertiesCommand compares the category pane's current category with this number; a match
// opens the kProblemsSettings page instead of activating the window on the category's own
// settings.
constexpr int kProblemsCategory = 12;

// The main window's help topics.
constexpr DWORD kHelpContextMain = kHelpMain;
constexpr DWORD kHelpContextWizard = kHelpWizards;

// Wizard-bar commands that the main window sends to pages.
constexpr WORD kWizHelp = 0x83F1;
constexpr WORD kWizPrint = 0x83F2;

// The capacity leaves out the terminating zero, so the buffer is one byte longer: 400 asks
// LoadStringA for up to 400 characters in 401 bytes. A longer resource is cut to fit, and a string
// that is missing from the program gives an empty result.
std::string LoadText(UINT id, int capacity)
{
    std::string text(static_cast<size_t>(capacity) + 1, '\0');
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, &text[0], capacity + 1);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// Returns the caller's own pointer, not a copy, so the result lives as long as the argument does.
const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

// OnCommand asks this after its switch, so a category command is passed on as a group. A new
// category id has to be added here as well, or OnCommand drops it without a sign.
bool IsCategoryCommand(UINT id)
{
    switch (id) {
    case IDM_CATEGORY_S:
    case IDM_CATEGORY_I:
    case IDM_CATEGORY_R:
    case IDM_CATEGORY_D:
    case IDM_CATEGORY_O:
    case IDM_CATEGORY_C:
    case IDM_CATEGORY_H:
    case IDM_CATEGORY_UP:
    case IDM_CATEGORY_DOWN:
    case IDM_CATEGORY_A:
    case IDM_CATEGORY_V:
        return true;
    default:
        return false;
    }
}

// The window of a control element of the layout.
HWND ControlElementWindow(CVdkObject* element)
{
    // The cast is unchecked: the caller must already know that the element is a control, as
    // OnSettingsState does by testing its kind first. Null gives null.
    return element ? static_cast<CVdkControl*>(element)->GetWindow() : nullptr;
}

// Reads a text that a trusted sender passed by address, into our own copy.
std::string CopyText(const char* text)
{
    return text ? std::string(text) : std::string();
}

// The two skin callbacks: an event handler that sends `command` to the
// main window on a real call.
int LaunchFromSkin(VdkCallArgs* args, WORD command)
{
    // A call that arrives with modes already set is refused with 0 and starts nothing.
    if (!args || args->modes)
        return 0;
    args->modes = VDK_CALL_EVENT;
    // With neither an element nor arguments, the caller gets just the mode stored above, and no
    // command is sent. The result is still 1.
    const bool realCall = args->element || args->args;
    CMainWindow* main = GetMainWindow();
    // The message is sent, not posted, so the command has run to its end before the skin gets its
    // answer.
    if (realCall && main && main->Hwnd() && IsWindow(main->Hwnd()))
        SendMessageA(main->Hwnd(), WM_COMMAND, command, 0);
    return 1;
}

} // namespace

// --- Panes ------------------------------------------------------------------------------------

ICategoryPane* CMainWindow::GetWizButtons()
{
    // The category pane is made once and then kept. Create calls this after the window exists,
    // because the pane is created with this window as its parent.
    if (wizButtons_)
        return wizButtons_.get();
    std::unique_ptr<ICategoryPane> pane = GetShellPaneFactory().makeCategoryPane();
    if (!pane || pane->Create(instance_, this, &resources_) < 0)
        return nullptr;
    // Ownership is taken after the pane's Create succeeded; a failed pane is freed on return,
    // wizButtons_ stays null, and a later call tries again.
    wizButtons_ = std::move(pane);
    return wizButtons_.get();
}

// Makes the viewer on first use and can still return null when the factory makes none, so callers
// test the result.
IViewerPane* CMainWindow::Viewer()
{
    if (!viewer_)
        viewer_ = GetShellPaneFactory().makeViewer();
    return viewer_.get();
}

// Reaches a viewer that exists and makes none for the purpose. The object stays in viewer_
// afterwards, ready for the next file.
void CMainWindow::CloseViewer()
{
    if (viewer_)
        viewer_->OnViewerMessage(WM_SHELL_CLOSEVIEWER, 1, 0);
}

void CMainWindow::DeleteWizard()
{
    if (!wizard_)
        return;
    // Deactivating comes before the delete, because paneHook_ holds a plain pointer to the pane
    // and a subclassed window; both would otherwise refer to a deleted wizard.
    if (paneHook_.Pane() == wizard_.get())
        ActivatePane(nullptr, FALSE);
    // ActivatePane removes the filter of the active pane only. This call covers a wizard that is
    // open but is not the active pane, which the message loop would otherwise go on calling after
    // its deletion.
    RemoveFilter(wizard_.get());
    wizard_.reset();
}

void CMainWindow::DeleteProperties()
{
    if (!properties_)
        return;
    // ActivatePane adds the properties window to the loop's filters without making it the active
    // pane, so its filter has to be taken out here before the object goes.
    RemoveFilter(properties_.get());
    if (paneHook_.Pane() == properties_.get())
        paneHook_.AttachPane(nullptr);
    properties_.reset();
}

// A nonzero result is a failure and brings the category pane back to the front. 0 is the result of
// a successful launch and also of a call made while there is no category pane.
int CMainWindow::LaunchTool(const char* name, const char* argument)
{
    // Cleared before the launch, so that a name left by an earlier tool does not steer the
    // category shown when this one closes, while a name set during the launch is kept.
    pendingName_.clear();
    if (!wizButtons_)
        return 0;
    const int result = wizButtons_->LaunchModule(name, argument);
    if (result != 0)
        ActivatePane(wizButtons_.get(), TRUE);
    return result;
}

int CMainWindow::RunWizard(const char* module, const char* parameters)
{
    return RunWizard(module, nullptr, parameters);
}

int CMainWindow::RunWizard(const char* module, const char* argument, const char* parameters)
{
    // busy_ refuses a second start while the first is still creating its pane or loading its
    // module, both of which may run foreign code that comes back here.
    if (busy_)
        return -1;
    busy_ = 1;
    int result = -1;
    std::unique_ptr<IWizardPane> wizard = GetShellPaneFactory().makeWizard();
    if (wizard) {
        // A wizard that is still open gives way to the new one.
        DeleteWizard();
        // The wizard is stored before it is created and loaded, so that code called during loading
        // already finds it in wizard_.
        wizard_ = std::move(wizard);
        result = wizard_->Create(instance_, this, &resources_);
        if (result == 0)
            result = wizard_->LoadComponent(module, TextOrEmpty(argument), TextOrEmpty(parameters));
    }
    if (wizard_ && result == 0) {
        ActivatePane(wizard_.get(), TRUE);
        // These two are posted, so they are handled after this method has set the mode and cleared
        // busy_. The zeros make OnNavState store 3 and make OnSettingsState disable the Settings
        // control while the wizard is open.
        PostMessageA(hwnd_, WM_SHELL_NAVSTATE, 0, 0);
        PostMessageA(hwnd_, WM_SHELL_SETTINGSSTATE, 0, 0);
        mode_ = kModeWizard;
        busy_ = 0;
        return 0;
    }
    // Past the busy check, a failure leaves no wizard open. The result is then -1 or the nonzero
    // code from Create or LoadComponent.
    if (wizard_)
        DeleteWizard();
    busy_ = 0;
    return result;
}

int CMainWindow::ShowPropertiesPage(const char* name, BOOL settings, const char* argument, BOOL quitAfter)
{
    // OnWizardClosed reads this when the tool closes and ends the program if it is set. It is
    // written on each call, so an earlier request does not linger, and both failure paths below
    // clear it again.
    quitAfter_ = quitAfter ? 1 : 0;
    if (!settings) {
        const int result = LaunchTool(name, argument);
        if (result != 0)
            quitAfter_ = 0;
        return result;
    }
    int result = 0;
    if (!properties_) {
        properties_ = GetShellPaneFactory().makePropertiesWindow();
        result = properties_ ? properties_->Create(instance_, this, &resources_) : -1;
    }
    // Zero and positive results count as success here, unlike LaunchTool, where anything but 0 is
    // a failure.
    if (properties_ && result >= 0) {
        result = properties_->SelectPage(name, TextOrEmpty(argument));
        if (result >= 0) {
            ActivatePane(properties_.get(), TRUE);
            if (HWND window = properties_->GetHwnd()) {
                ShowWindow(window, SW_SHOW);
                UpdateWindow(window);
            }
            return result;
        }
    }
    // A page that cannot be selected takes the whole window with it, even a window that was open
    // before this call.
    quitAfter_ = 0;
    DeleteProperties();
    return result < 0 ? result : -1;
}

int CMainWindow::OpenToolSettings(const char* name, BOOL settings, const char* argument)
{
    // This branch works as in ShowPropertiesPage, but leaves quitAfter_ as it is.
    if (settings) {
        int result = 0;
        if (!properties_) {
            properties_ = GetShellPaneFactory().makePropertiesWindow();
            result = properties_ ? properties_->Create(instance_, this, &resources_) : -1;
        }
        if (properties_ && result >= 0) {
            result = properties_->SelectPage(name, TextOrEmpty(argument));
            if (result >= 0) {
                ActivatePane(properties_.get(), TRUE);
                return result;
            }
        }
        DeleteProperties();
        return result < 0 ? result : -1;
    }
    const char* tool = name;
    const char* toolArgument = argument;
    // Before the defragmenter starts, the user may choose to run the repair tool first. Any answer
    // but Yes starts the named tool with its own argument.
    if (name && lstrcmpiA(name, kDefragTool) == 0) {
        const std::string text = LoadText(IDS_DEFRAG_WARNING, 400);
        const std::string caption = LoadText(IDS_DEFRAG_WARNING_CAPTION, 100);
        if (ZTMessageBox(hwnd_, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            // Carries the plan across the repair wizard's lifetime: when that wizard reports its
            // close, OnWizardClosedMessage clears the flag and starts kDefragTool.
            RepairBeforeDefragFlag = true;
            tool = kRepairTool;
            toolArgument = "";
        }
    }
    // The launch result is dropped, so callers get 0 on this branch even when the tool did not
    // start.
    LaunchTool(tool, toolArgument);
    return 0;
}

// --- Closing a wizard -------------------------------------------------------------------------

LRESULT CMainWindow::OnWizardClosed(UINT, WPARAM, LPARAM lParam, LRESULT& handled)
{
    handled = 1;
    // Set through ShowPropertiesPage when a tool was opened with the request to quit afterwards.
    // Nothing is put back on the home page then; the panes are freed by the destructor.
    if (quitAfter_) {
        PostQuitMessage(0);
        return 0;
    }
    // The category is selected before the pane is activated below, so the pane comes up on the
    // pending category instead of switching after it is visible.
    if (!pendingName_.empty() && wizButtons_)
        wizButtons_->SelectCategory(wizButtons_->FindCategory(pendingName_.c_str()));
    if (wizard_ && paneHook_.Pane() == wizard_.get()) {
        CloseViewer();
        if (wizButtons_) {
            // A nonzero lParam from OnWizardClosedMessage means that another tool starts next. The
            // category pane is then attached but stays hidden, without layout, focus or filter.
            ActivatePane(wizButtons_.get(), lParam == 0);
            if (!wizButtons_->HasModuleButtons())
                wizButtons_->ShowOverview();
            wizButtons_->UpdateProblemsButton();
        }
        // Comes after the category pane was activated: paneHook_ then no longer points to the
        // wizard, and DeleteWizard need not clear the active pane.
        DeleteWizard();
    }
    mode_ = kModeAfterWizard;
    if (updaterRunning_) {
        // Puts back the navigation state from before the updater. With homeNavState_ at 0 the
        // saved value is 1, and OnNavState turns 1 into 0 again; with 3 the saved value is 0,
        // which becomes 3.
        PostMessageA(hwnd_, WM_SHELL_NAVSTATE, static_cast<WPARAM>(savedNavState_), 0);
        PostMessageA(hwnd_, WM_SHELL_SETTINGSSTATE, 1, 0);
        updaterRunning_ = 0;
    } else {
        PostMessageA(hwnd_, WM_SHELL_NAVSTATE, 1, 0);
        PostMessageA(hwnd_, WM_SHELL_SETTINGSSTATE, 1, 0);
    }
    return 0;
}

void CMainWindow::OnWizardClosedMessage(WPARAM wParam, LPARAM lParam)
{
    // wParam is the open wizard (checked by the caller); nothing is read
    // through it.
    std::string closedModule;
    // The name is copied before OnWizardClosed runs, because that call can delete the wizard and
    // the name may not outlive it.
    const char* module = wizard_ ? wizard_->GetModuleName() : nullptr;
    if (lParam && module)
        closedModule = module;
    LRESULT handled = 0;
    OnWizardClosed(WM_SHELL_WIZARDCLOSED, wParam, lParam, handled);
    // A planned defragmentation comes before the uninstaller. The flag is cleared before the
    // launch, so one repair leads to one defragmentation.
    if (RepairBeforeDefragFlag) {
        RepairBeforeDefragFlag = false;
        LaunchTool(kDefragTool, "");
    } else if (lParam) {
        LaunchTool(kUninstallerTool, closedModule.c_str());
    } else {
        // Posted behind the two messages from OnWizardClosed and so handled after them: this
        // navigation value is the one that lasts. It is 1 with a category selected and 0 on the
        // home page, where currentCategory_ is -1.
        PostMessageA(hwnd_, WM_SHELL_NAVSTATE, currentCategory_ >= 0 ? 1 : 0, 0);
        PostMessageA(hwnd_, WM_SHELL_SETTINGSSTATE, 1, 0);
    }
}

// --- Commands ---------------------------------------------------------------------------------

void CMainWindow::OnPropertiesCommand()
{
    HCURSOR old = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const ShellPaneFactory& factory = GetShellPaneFactory();
    const char* module = wizard_ ? wizard_->GetModuleName() : nullptr;
    std::string page, argument;
    // An open wizard with a settings page of its own gets that page. Without a wizard, or when its
    // module has no page, the choice follows the current category below.
    if (module && factory.findSettingsPage(module, &page, &argument)) {
        ShowPropertiesPage(page.c_str(), TRUE, argument.c_str(), FALSE);
        ::SetCursor(old);
        return;
    }
    if (!properties_) {
        properties_ = factory.makePropertiesWindow();
        if (properties_ && properties_->Create(instance_, this, &resources_) < 0)
            DeleteProperties();
    }
    // The category is handed over first, so the window knows it before a page is selected or the
    // window is activated.
    if (properties_)
        properties_->SetCategory(currentCategory_);
    const int category = wizButtons_ ? wizButtons_->GetCurrentCategory() : -1;
    // -1 stands for no selected category and also for a missing category pane; both open the
    // global page.
    if (category == -1)
        OpenToolSettings(kGlobalSettings, TRUE, "");
    else if (category == kProblemsCategory)
        OpenToolSettings(kProblemsSettings, TRUE, "");
    else if (properties_)
        ActivatePane(properties_.get(), TRUE);
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

LRESULT CMainWindow::OnCloseProperties(LPARAM lParam, LRESULT& handled)
{
    // lParam carries the window that asks to be closed. If it is the properties window, that
    // window alone closes; null or another window also closes the wizard and returns to the home
    // page.
    HWND sender = reinterpret_cast<HWND>(lParam);
    const HWND propertiesWindow = properties_ ? properties_->GetHwnd() : nullptr;
    if (!sender || sender != propertiesWindow) {
        if (wizard_) {
            // Nonzero means that the wizard refuses to close. The command then stops before
            // anything has changed, and the properties window stays open too.
            if (wizard_->UnloadComponent(FALSE) != 0) {
                handled = 1;
                return -1;
            }
            LRESULT ignored = 0;
            OnWizardClosed(WM_COMMAND, 0, 0, ignored);
        }
        if (wizButtons_) {
            // Reset together with the pane's own selection: OnNavState compares the two and would
            // otherwise move the pane back to the old category.
            currentCategory_ = -1;
            ActivatePane(wizButtons_.get(), TRUE);
            wizButtons_->SelectCategory(-1);
        }
    }
    if (properties_) {
        DeleteProperties();
        // A program started just for its settings has nothing left to show once their window is
        // gone.
        if (StartupRecord().settingsMode)
            PostQuitMessage(0);
    }
    EnableWindow(hwnd_, TRUE);
    SetForegroundWindow(hwnd_);
    handled = 1;
    return 0;
}

void CMainWindow::OnSocketRepair()
{
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    char drive[_MAX_DRIVE] = {}, folder[_MAX_DIR] = {};
    // For C:\App\shell.exe the parts are "C:" and "\App\", so the path becomes
    // C:\App\sockmend.exe. The folder normally ends in a backslash; the test below adds one when
    // it does not.
    _splitpath(program, drive, folder, nullptr, nullptr);
    std::string path = std::string(drive) + folder;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += "sockmend.exe";
    HINSTANCE result = GetShellSeams().shellExecuteA(GetDesktopWindow(), nullptr, path.c_str(), "fix",
                                                     nullptr, SW_HIDE);
    const std::string caption = LoadText(IDS_APP_TITLE, 100);
    // ShellExecute reports failure with values up to 32. A larger value means that the program was
    // started, not that it has finished, hence the pause before the message; the window does not
    // respond during those two seconds.
    if (reinterpret_cast<INT_PTR>(result) > 32) {
        Sleep(2000);
        ZTMessageBox(nullptr, LoadText(IDS_SOCKMEND_DONE, 512).c_str(), caption.c_str(), MB_ICONINFORMATION);
    } else {
        ZTMessageBox(nullptr, LoadText(IDS_SOCKMEND_FAILED, 512).c_str(), caption.c_str(), MB_ICONEXCLAMATION);
    }
}

int CMainWindow::OpenCommentsPage(HWND owner)
{
    CPropertySet global(0, "GlobalProperties");
    char folder[256] = {};
    global.GetString("InstallDir", folder, sizeof folder);
    // Ends the text inside the buffer whatever GetString left there. An empty folder gives the
    // bare name "Comments.url", without a leading backslash.
    folder[sizeof folder - 1] = '\0';
    std::string path = folder;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    path += "Comments.url";
    GetShellSeams().shellExecuteA(owner, nullptr, path.c_str(), "", nullptr, SW_SHOWNORMAL);
    return 0;
}

void CMainWindow::OnSkinRequest(void*, const char* sectionName)
{
    // Settings is the one section answered, in upper or lower case. It goes through WM_COMMAND and
    // so takes the same path as the menu command.
    if (sectionName && lstrcmpiA(sectionName, "Settings") == 0)
        SendMessageA(hwnd_, WM_COMMAND, IDM_PROPERTIES, 0);
}

LRESULT CMainWindow::OnCommand(WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    const UINT id = LOWORD(wParam);
    handled = 0;
    const ShellPaneFactory& factory = GetShellPaneFactory();
    // Null without a wizard, and also when the wizard has no page window. The help and print
    // commands below rely on this to decide where they go.
    HWND wizardPage = wizard_ ? wizard_->GetPageWindow() : nullptr;
    switch (id) {
    case IDM_PROPERTIES:
        OnPropertiesCommand();
        return 0;
    case IDM_ABOUT:
        factory.showAboutBox(hwnd_);
        handled = 1;
        return 0;
    case IDM_HELP_MENU:
        factory.showHelpMenu(hwnd_, isAdministrator_);
        return 0;
    case IDM_HELP_TOPIC:
        if (wizardPage)
            SendMessageA(wizardPage, WM_COMMAND, kWizHelp, 0);
        else if (GetMode() == kModeProperties && properties_->GetPageWindow())
            SendMessageA(properties_->GetPageWindow(), WM_COMMAND, kWizHelp, 0);
        else
            OpenHelpTopic(hwnd_, kHelpContextMain);
        handled = 1;
        return 0;
    case IDM_UPDATER:
        // While the updater is running, a second command is ignored, so the saved navigation state
        // is not overwritten.
        if (!updaterRunning_ && LaunchTool(kUpdaterTool, "") == 0) {
            updaterRunning_ = 1;
            // Translates homeNavState_ back into the wParam that OnNavState takes: 3 becomes 0,
            // anything else 1. OnWizardClosed posts it again.
            savedNavState_ = homeNavState_ != 3 ? 1 : 0;
        }
        handled = 1;
        return 0;
    case IDM_VIEWER_STATE:
        if (CBaseChild* pane = paneHook_.Pane()) {
            // The active pane gets 0 while the viewer is shown beside it and 1 otherwise, also
            // when no viewer was ever made.
            const bool beside = viewer_ && viewer_->IsShownBeside();
            SendMessageA(pane->GetHwnd(), WM_SHELL_VIEWERSTATE, beside ? 0 : 1, 0);
        }
        return 0;
    case IDM_REPAINT:
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case IDM_CLOSE_PROPERTIES:
        return OnCloseProperties(lParam, handled);
    case IDM_PROPERTIES_T:
        if (isAdministrator_ && GetMode() == kModeProperties)
            properties_->OnContextCommand(id);
        return 0;
    case IDM_WIZARD_PRINT:
        if (wizardPage)
            SendMessageA(wizardPage, WM_COMMAND, kWizPrint, 0);
        return 0;
    case IDM_WIZARD_HELP:
        if (wizardPage)
            SendMessageA(wizardPage, WM_COMMAND, kWizHelp, 0);
        else
            OpenHelpTopic(hwnd_, kHelpContextWizard);
        return 0;
    case IDM_USER_GUIDE:
        OpenInstalledDocument("Tidewell_Guide.pdf");
        handled = 1;
        return 0;
    case IDM_REFERENCE_MANUAL:
        OpenInstalledDocument("ERM.pdf");
        handled = 1;
        return 0;
    case IDM_SOCKET_REPAIR:
        OnSocketRepair();
        return 0;
    case IDM_COMMENTS:
        OpenCommentsPage(hwnd_);
        handled = 1;
        return 0;
    case IDM_FETCHWISE:
        LaunchTool(kFetchTool, "");
        handled = 1;
        return 0;
    default:
        break;
    }
    // The properties window comes first. Otherwise the category pane gets the command at the start
    // or after a closed wizard; in wizard mode it is dropped, so the category cannot change behind
    // an open tool.
    if (IsCategoryCommand(id)) {
        if (GetMode() == kModeProperties)
            properties_->OnContextCommand(id);
        else if ((mode_ == kModeStart || mode_ == kModeAfterWizard) && wizButtons_)
            wizButtons_->OnCategoryCommand(id);
    }
    return 0;
}

// --- Shell messages ---------------------------------------------------------------------------

bool CMainWindow::Trusted(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Message parameters are numbers that may stand for addresses. The handlers below ask this
    // before they read through such a parameter, restart Windows or change the loop's filters.
    return IsTrustedShellMessage(hwnd_, message, wParam, lParam);
}

void CMainWindow::OnNavState(WPARAM wParam)
{
    // A wParam of 1 gives 0 and any other value gives 3. Without a category pane the old state is
    // kept.
    if (wizButtons_)
        homeNavState_ = wParam == 1 ? 0 : 3;
    // Brings the pane back to the window's category when the two have drifted apart, but not while
    // the updater runs or the properties window is in use.
    if (!updaterRunning_ && wizButtons_ && currentCategory_ != wizButtons_->GetCurrentCategory() &&
        GetMode() != kModeProperties)
        wizButtons_->SelectCategory(currentCategory_);
}

void CMainWindow::OnSettingsState(WPARAM wParam)
{
    // For an administrator the flag follows the settings state, so administrator commands are off
    // while a wizard is open. For other users it keeps the value from the constructor.
    if (ShellIsUserAdmin())
        isAdministrator_ = wParam != 0 ? 1 : 0;
    CVdkObject* settings = root_.FindByName("Settings");
    // The kind is tested before ControlElementWindow casts the element to a control.
    if (settings && settings->GetKind() == VDK_KIND_CONTROL) {
        if (HWND control = ControlElementWindow(settings))
            EnableWindow(control, wParam ? TRUE : FALSE);
    }
}

void CMainWindow::OnReboot()
{
    OSVERSIONINFOA version = {};
    // On Windows NT systems a process must enable its shutdown privilege before it may restart the
    // machine. If a step here fails, the restart is still requested and Windows decides.
    if (GetCachedOsVersion(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
            TOKEN_PRIVILEGES privileges = {};
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
                AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
            CloseHandle(token);
        }
    }
    GetShellSeams().exitWindowsEx(EWX_REBOOT, 0);
}

void CMainWindow::OnMessageFilter(WPARAM wParam, LPARAM lParam)
{
    win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop();
    // The filter stays the sender's property. It must be sent again with a wParam of 0 before it
    // is destroyed, because the loop keeps the bare pointer.
    auto* filter = reinterpret_cast<win::MessageFilter*>(lParam);
    if (!loop || !filter)
        return;
    if (wParam)
        loop->AddMessageFilter(filter); // kept once
    else
        loop->RemoveMessageFilter(filter);
}

LRESULT CMainWindow::OnShellMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    handled = 0;
    switch (message) {
    case WM_SHELL_WIZARDCLOSED:
        // The wizard posts it with itself in wParam, so the sender cannot be
        // told from another program's post: only the wizard open now counts,
        // compared by value. Anything else would return to the home page,
        // start the uninstaller or end the program for a stranger.
        if (!IsSentFromAnotherThread() && wizard_ && wParam == reinterpret_cast<WPARAM>(wizard_.get()))
            OnWizardClosedMessage(wParam, lParam);
        // Also set for a refused message, so that it ends here instead of going on to default
        // handling.
        handled = 1;
        return 0;
    case WM_SHELL_GETBOLDFONT:
        handled = 1;
        // The font still belongs to resources_; the receiver may draw with it but must not delete
        // it.
        return reinterpret_cast<LRESULT>(resources_.boldFont);
    case WM_SHELL_GETTITLEFONT:
        handled = 1;
        return reinterpret_cast<LRESULT>(resources_.titleFont);
    case WM_SHELL_NAVSTATE:
        OnNavState(wParam);
        return 0;
    case WM_SHELL_SETTINGSSTATE:
        OnSettingsState(wParam);
        return 0;
    case WM_SHELL_REBOOT:
        // Only a tool module of this process, on this thread, may restart
        // Windows.
        if (Trusted(message, wParam, lParam))
            OnReboot();
        return 0;
    case WM_SHELL_GETTOOLTIPS:
        handled = 1;
        return GetTooltips();
    case WM_SHELL_SETTOOLTIPS:
        // Keeps the low byte, so 0x101 is stored as 1. The value goes to storage when tooltips_ is
        // destroyed.
        if (tooltips_.Size())
            tooltips_.Data()[0] = static_cast<BYTE>(lParam & 0xFF);
        handled = 1;
        return 1;
    case WM_SHELL_HELP:
        OpenHelpTopic(hwnd_, static_cast<DWORD>(lParam));
        handled = 1;
        return 0;
    case WM_SHELL_QUERYNAVSTATE:
        handled = 1;
        return homeNavState_ != 3;
    case WM_SHELL_SHOWSETTINGS:
        handled = 1;
        if (!Trusted(message, wParam, lParam))
            return 0;
        {
            // Both texts are copied before the page opens, so they stay valid even if the sender's
            // buffers change meanwhile.
            const std::string name = CopyText(reinterpret_cast<const char*>(wParam));
            const std::string argument = CopyText(reinterpret_cast<const char*>(lParam));
            return ShowPropertiesPage(name.c_str(), TRUE, argument.c_str(), FALSE);
        }
    case WM_SHELL_MESSAGEFILTER:
        if (Trusted(message, wParam, lParam))
            OnMessageFilter(wParam, lParam);
        return 0;
    case WM_SHELL_SETPENDINGMODULE:
        handled = 1;
        if (Trusted(message, wParam, lParam))
            pendingName_ = CopyText(reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_SHELL_REFRESHCATEGORY:
        if (wizButtons_)
            wizButtons_->RefreshCurrentCategory();
        handled = 1;
        return 0;
    case WM_SHELL_REFRESHPROBLEMS:
        if (wizButtons_)
            wizButtons_->UpdateProblemsButton();
        handled = 1;
        return 0;
    case WM_SHELL_REFRESHELEMENT:
        handled = 1;
        // The element name is passed on as the sender's own pointer, without a copy.
        if (wizButtons_ && Trusted(message, wParam, lParam))
            wizButtons_->RefreshElement(reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_SHELL_VIEWFILE:
    case WM_SHELL_GETVIEWER:
        handled = 1;
        if (!Trusted(message, wParam, lParam))
            return -1;
        // Viewing a file, or asking for the viewer, makes one on demand. The close and hide
        // messages below answer 0 when there is none.
        if (IViewerPane* viewer = Viewer())
            return viewer->OnViewerMessage(message, wParam, lParam);
        return -1;
    case WM_SHELL_CLOSEVIEWER:
    case WM_SHELL_HIDEVIEWER:
        handled = 1;
        return viewer_ ? viewer_->OnViewerMessage(message, wParam, lParam) : 0;
    case WM_VDK_LINKCLICKED:
        handled = 1;
        if (Trusted(message, wParam, lParam)) {
            const std::string section = CopyText(reinterpret_cast<const char*>(lParam));
            OnSkinRequest(reinterpret_cast<void*>(wParam), section.c_str());
        }
        return 0;
    default:
        return 0;
    }
}

// --- Skin callbacks ---------------------------------------------------------------------------

TW_EXPORT int TW_CALL KXLaunchHelp(VdkCallArgs* args)
{
    return LaunchFromSkin(args, static_cast<WORD>(IDM_HELP_MENU));
}

// Differs from KXLaunchHelp in the command alone; the checks and the sending are in
// LaunchFromSkin.
TW_EXPORT int TW_CALL KXLaunchSettings(VdkCallArgs* args)
{
    return LaunchFromSkin(args, static_cast<WORD>(IDM_PROPERTIES));
}
