#include "ShellStartup.h"

#include <objbase.h>
#include <ole2.h>
#include <commctrl.h>

#include <cstring>

#include "BootwardenEngine.h"
#include "CompatLayers.h"
#include "HtmlKit.h"
#include "PageRequest.h"
#include "PropertySet.h"
#include "ScopedWin.h"
#include "Splash.h"
#include "StartupTimeline.h"
#include "StartupRecord.h"
#include "StdString.h"
#include "SystemServices.h"
#include "VdkPackage.h"
#include "VdkGlobalSkin.h"
#include "WindowTemplates.h"
#include "ZTDlgSup.h"
#include "resource.h"

static_assert(sizeof(OSVERSIONINFOA) == 148, "\"LastRunVersion\" holds a 148-byte OSVERSIONINFOA");

namespace {

constexpr char kGlobalProperties[] = "GlobalProperties";
constexpr char kUpdaterModule[] = "Brisklane";
constexpr char kHomePage[] = " ";

bool SystemIsUserAdmin()
{
    return IsUserAdmin();
}

int DialogSupportMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    return ZTMessageBox(owner, text, caption, flags);
}

// COM, the common controls and the application module, first of all.
void StartupPrologue(HINSTANCE instance)
{
    CoInitialize(nullptr);
    // Lets the system finish its per-thread set-up of the window manager
    // before the first window class is registered.
    DefWindowProcA(nullptr, WM_NULL, 0, 0);
    // The common controls come first: the splash's progress bar is one of
    // them, and under Wine the splash thread's connection to the display
    // waits while this thread loads libraries, so a load made later holds
    // the splash up instead of overlapping the driver's own loading.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    TimelineMark("common controls initialised");
    win::AppModule::Instance().Init(instance);
}

} // namespace

namespace {

// The status-monitor library is loaded and freed by each of its calls; the
// home page makes several while it is built. Holding one reference of our
// own from before the first of them until the window is up keeps the
// library mapped in between, so those calls no longer load, relocate and
// free it each time.
class StartupLibraryHold {
public:
    StartupLibraryHold() : gaugewell_(LoadLibraryA("Gaugewell.dll")) {}
    void Release() { gaugewell_.Reset(); }

private:
    ScopedModule gaugewell_;
};

// From the main window's construction to its destruction, which frees the
// tool libraries; the engines that they may still use are shut down after.
void RunMainWindow(HINSTANCE instance, const char* line, bool runUpdater, MainAppInfo& record,
                   const StartupSeams& seams)
{
    StartupLibraryHold libraries;
    std::unique_ptr<IShellMainWindow> window = seams.makeMainWindow ? seams.makeMainWindow() : nullptr;
    TimelineMark("main window object made");
    if (!window || window->Create(instance) != 0)
        return;
    TimelineMark("main window created");
    if (!DispatchCommandLine(instance, line, runUpdater, record, *window, seams))
        return;
    TimelineMark("command line dispatched");
    QHTM_Initialize(instance);
    TimelineMark("HTML kit initialised");
    libraries.Release();
    window->Run(record.switchV != 0 && record.settingsMode == 0);
    HtmlKitShutdown();
}

} // namespace

StartupSeams DefaultStartupSeams()
{
    return StartupSeams{SystemIsUserAdmin, DialogSupportMessageBox, nullptr, nullptr, nullptr, nullptr};
}

bool IsProductSkinUsable()
{
    return VdkLoadDocument(VdkGetPackageName().c_str(), "/MainUITW.txt") != nullptr;
}

bool OfferCompatLayerRemoval(const char* title, const StartupSeams& seams)
{
    char ownPath[512];
    const char* path = seams.programPath;
    if (!path) {
        GetLongModulePath(ownPath, sizeof ownPath);
        path = ownPath;
    }
    if (IsCompatLayerFree(path))
        return false;

    StdString offer;
    FormatResourceString(offer, IDS_COMPAT_MODE_FOUND, title);
    if (seams.messageBox(nullptr, offer.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    const UINT outcome = RemoveCompatLayers(path) ? IDS_COMPAT_MODE_REMOVED : IDS_COMPAT_MODE_NOT_REMOVED;
    seams.messageBox(nullptr, LoadStdString(outcome).c_str(), title, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

bool IsOsUpgraded(const OSVERSIONINFOA& stored, const OSVERSIONINFOA& current)
{
    if (stored.dwPlatformId != current.dwPlatformId)
        return true;
    return current.dwPlatformId == VER_PLATFORM_WIN32_NT && current.dwMajorVersion >= 6 &&
           stored.dwMajorVersion < 6;
}

void CheckLastRunVersion(CPropertySet& globals, const StartupSeams& seams)
{
    OSVERSIONINFOA current = {};
    if (seams.currentVersion) {
        current = *seams.currentVersion;
    } else {
        current.dwOSVersionInfoSize = sizeof current;
        GetVersionExA(&current);
    }
    OSVERSIONINFOA stored = {};
    if (!globals.GetBinary("LastRunVersion", &stored, sizeof stored)) {
        globals.SetBinary("LastRunVersion", &current, sizeof current);
        return;
    }
    // The value is left as it is, so the advice comes at every start until
    // the product is installed again (which removes it).
    if (IsOsUpgraded(stored, current))
        seams.messageBox(nullptr, LoadStdString(IDS_OS_UPGRADED).c_str(),
                         globals.GetStdString("ProductName").c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool AskFirstRun(CPropertySet& globals, const char* commandLine, const StartupSeams& seams)
{
    if (!seams.isUserAdmin())
        return false;
    const bool empty = !commandLine || !commandLine[0];
    if (!empty && lstrcmpiA(commandLine, kUpdaterModule) != 0)
        return false;
    DWORD firstRun = 0;
    if (!globals.GetDword("FirstRun", &firstRun))
        firstRun = 0;
    if (firstRun != 0)
        return false;
    bool runUpdater = false;
    if (empty)
        runUpdater = seams.messageBox(nullptr, LoadStdString(IDS_FIRST_RUN_UPDATE).c_str(),
                                      globals.GetStdString("ProductName").c_str(),
                                      MB_YESNO | MB_ICONQUESTION) == IDYES;
    globals.SetDword("FirstRun", 1);
    return runUpdater;
}

bool IsModuleAllowedForUser(HINSTANCE instance, const char* moduleName, const StartupSeams& seams)
{
    CPropertySet modules(1, "Modules");
    char name[256] = {};
    DWORD word = 0;
    DWORD size = 0;
    bool allowed = true; // a module that "Modules" does not list is open to all
    for (bool more = modules.GetFirstValueName(name, &word, &size, sizeof name); more && name[0];
         more = modules.GetNextValueName(name, &word, &size, sizeof name)) {
        if (lstrcmpiA(name, moduleName) != 0)
            continue;
        char value[256] = {};
        allowed = modules.GetString(name, value, sizeof value) && ModuleValueAllowsUsers(value);
        break;
    }
    if (!allowed) {
        StdString caption;
        caption.Load(IDS_ADMIN_REQUIRED_CAPTION, instance);
        StdString text;
        text.Load(IDS_ADMIN_REQUIRED_TOOL, instance);
        seams.messageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
    }
    return allowed;
}

bool DispatchCommandLine(HINSTANCE instance, const char* commandLine, bool runUpdater,
                         MainAppInfo& record, IShellMainWindow& window, const StartupSeams& seams)
{
    const char* line = commandLine ? commandLine : "";
    if (!line[0] || GetFileAttributesA(line) != INVALID_FILE_ATTRIBUTES) {
        window.LaunchTool(runUpdater ? kUpdaterModule : kHomePage);
        return true;
    }

    const bool isAdmin = seams.isUserAdmin();
    PageRequest request;
    if (WalkPageOptions(line, isAdmin, &request) == OptionWalk::SettingsRefused) {
        StdString caption;
        caption.Load(IDS_ADMIN_REQUIRED_CAPTION, instance);
        StdString text;
        text.Load(IDS_ADMIN_REQUIRED_SETTINGS, instance);
        seams.messageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
        return false;
    }
    if (!isAdmin && !IsModuleAllowedForUser(instance, request.pageName, seams))
        return false;
    // A name too long for any module cannot be opened: the home page shows,
    // as for any page that fails to open.
    if (request.nameTooLong ||
        window.ShowPropertiesPage(request.pageName, request.settings, request.argument, true) < 0) {
        window.LaunchTool(kHomePage);
        return true;
    }
    record.settingsMode = request.settings ? 1 : 0;
    return true;
}

namespace {

// The skin check, with the product's package opened first and left open in
// `package`: the check reads it and the main window holds it from its
// creation, so it is not closed and opened again in between (an open checks
// the compound file's structure).
bool CheckProductSkin(CVdkPackageRef& package)
{
    package = VdkOpenPackage(VdkGetPackageName().c_str(), kVdkPackageMode);
    return IsProductSkinUsable();
}

} // namespace

int RunShell(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand,
             const StartupSeams& seams)
{
    const char* line = commandLine ? commandLine : "";
    MainAppInfo& record = StartupRecord();

    TimelineWatchThread();
    TimelineMark("entry");
    // The splash thread starts first: connecting to the display takes it
    // tens of milliseconds, spent while this thread sets up and makes its
    // checks. It makes no window until ShowSplash below, so an early end
    // (compatibility layers, an unusable skin) shows none.
    PrepareSplash(&record, line);
    StartupPrologue(instance);
    TimelineMark("prologue done");
    {
        CCrashHandlerHook crashHook(instance);
        OleInitialize(nullptr);
        InitCommonControls();
        TimelineMark("OLE initialised");
        vdkInitGlobalSkin();
        TimelineMark("global skin initialised");
        CPropertySet globals(1, kGlobalProperties);
        const StdString title = LoadStdString(IDS_APP_TITLE);
        TimelineMark("GlobalProperties open");

        if (!OfferCompatLayerRemoval(title.c_str(), seams)) {
            CheckLastRunVersion(globals, seams);
            TouchOffMarker();
            const bool runUpdater = AskFirstRun(globals, line, seams);
            TimelineMark("start-up checks done");

            // Without its skin the main window would be an empty frame with
            // nothing to click: say what is wrong and end instead.
            CVdkPackageRef skinPackage;
            const bool skinUsable = seams.isSkinUsable ? seams.isSkinUsable() : CheckProductSkin(skinPackage);
            if (!skinUsable) {
                skinPackage.Reset();
                StdString text;
                const StdString package = globals.GetStdString("ProductName") + ".vdk";
                FormatResourceString(text, IDS_SKIN_UNUSABLE, title.c_str(), package.c_str());
                seams.messageBox(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
            } else {
                TimelineMark("skin checked");
                // The splash thread starts before the start-up manager and the
                // main window object (with its quick-scan component) are
                // made: the splash takes tens of milliseconds to appear, and
                // they are made meanwhile, not before it.
                ShowSplash(TRUE, &record, line);
                TimelineMark("splash thread started");
                BW_InitKX(instance, previous, showCommand);
                TimelineMark("start-up manager initialised");
                RunMainWindow(instance, line, runUpdater, record, seams);
                skinPackage.Reset();
                ShowSplash(FALSE, &record, line);
                // A splash thread killed by the process's end could hold a
                // lock that the end itself needs; it is given time to finish.
                WaitForSplashThread(5000);
                BW_ShutdownKX();
            }
            OleUninitialize();
            TouchOnMarker();
        } else {
            OleUninitialize();
        }
        // The title, then "GlobalProperties", then the crash hook end here,
        // in reverse order of their making.
    }
    // A splash thread started at the entry and never shown (start-up ended
    // before the splash was due) ends without a window.
    ShowSplash(FALSE, &record, line);
    WaitForSplashThread(5000);
    win::AppModule::Instance().Term();
    CoUninitialize();
    return 0;
}
