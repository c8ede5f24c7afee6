// CMainWindow: creation, position, layout band, panes and painting.
#include "MainWindow.h"

#include <commctrl.h>

#include <string>

#include "ModulePaths.h"
#include "PropertySet.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "StartupRecord.h"
#include "StartupTimeline.h"
#include "SystemServices.h"
#include "VdkImage.h"
#include "VdkPackage.h"
#include "VdkValues.h"
#include "WindowPlacement.h"
#include "WindowTemplates.h"
#include "ZtpmLoader.h"
#include "resource.h"

namespace {

// Set by the constructor and cleared by the destructor, so the skin callbacks can find the window
// without owning it. Null before and after its life.
CMainWindow* g_mainWindow = nullptr;
// Optional: Run skips the call while this is null.
void (*g_hideSplash)() = nullptr;

// The positions matter: PreTranslateMessage picks tables by index, 1 in any mode, 3 for wizards, 0
// and 2 outside them.
constexpr int kAcceleratorIds[4] = {IDR_ACCEL_CATEGORIES, IDR_ACCEL_ALWAYS, IDR_ACCEL_PROPERTIES,
                                    IDR_ACCEL_WIZARD};

ResizeBox ToBox(const RECT& r)
{
    return ResizeBox{r.left, r.top, r.right, r.bottom};
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means that the path was cut off, and the folder is then left empty. The
    // result has no backslash at its end: C:\App\shell.exe gives C:\App.
    std::string folder(path, length < MAX_PATH ? length : 0);
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

} // namespace

CMainWindow* GetMainWindow()
{
    return g_mainWindow;
}

void SetHideSplashFunction(void (*hideSplash)())
{
    g_hideSplash = hideSplash;
}

// --- CNoResizeChildWindow ------------------------------------------------------------

void CNoResizeChildWindow::AttachPane(CBaseChild* pane)
{
    // The old window is released before the new one is taken, since this object can sit in one
    // window's message chain at a time.
    if (subclassed_)
        Detach();
    subclassed_ = false;
    // The pane is remembered even when its window is missing or is a popup and so not subclassed;
    // Pane() and SetPaneRect still work for it.
    pane_ = pane;
    HWND window = pane ? pane->GetHwnd() : nullptr;
    if (window && IsWindow(window) && !(GetWindowLongA(window, GWL_STYLE) & WS_POPUP))
        subclassed_ = Attach(window, FALSE) == 0;
}

void CNoResizeChildWindow::SetPaneRect(const RECT& rect)
{
    // The size is recorded even without a pane.
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
    if (pane_)
        pane_->SetRect(&rect);
}

LRESULT CNoResizeChildWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    if (message != WM_NCHITTEST)
        return NotHandled(handled);
    // The pane's own answer (the rest of the chain below this object).
    LRESULT hit = savedProc_ ? CallWindowProcA(savedProc_, hwnd_, message, wParam, lParam)
                             : DefWindowProcA(hwnd_, message, wParam, lParam);
    handled = 1;
    // Every answer but HTCLIENT becomes HTNOWHERE, so the pane's edges cannot be dragged: a right
    // border that reports HTRIGHT, for example, no longer starts a resize.
    return hit == HTCLIENT ? HTCLIENT : HTNOWHERE;
}

// --- Construction ----------------------------------------------------------------------

bool RepairBeforeDefragFlag = false;

CMainWindow::CMainWindow()
{
    // Runs before any window exists and may wait for a library to be registered, see
    // CreateQuickScan.
    quickScan_ = CreateQuickScan();
    isAdministrator_ = ShellIsUserAdmin() ? 1 : 0;
    g_mainWindow = this;
}

CMainWindow::~CMainWindow()
{
    // The window goes first, while every member its WM_DESTROY handling
    // reads ("Pos", the panes) is still alive.
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    // The main window is already gone, so the panes are freed directly, without showing another
    // one in their place.
    DeleteProperties();
    wizard_.reset();
    wizButtons_.reset();
    viewer_.reset();
    paneHook_.AttachPane(nullptr);
    // Comes after the panes are gone, because they may still run code from the tool libraries.
    GetShellPaneFactory().purgeToolLibraries(TRUE);
    // Left alone if another main window has taken the place since.
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    if (quickScan_) {
        quickScan_->Release();
        quickScan_ = nullptr;
    }
    root_.DeleteChildren();
    for (HACCEL& table : accelerators_) {
        if (table)
            DestroyAcceleratorTable(table);
        table = nullptr;
    }
    // "Tooltips" and "Pos" are saved by their own destructors, in that order
    // (members are destroyed in reverse order of declaration).
}

// True when the set opens and holds a text for the name. The text itself is not looked at.
bool CMainWindow::IsModuleRegistered(const char* moduleName)
{
    CPropertySet modules(1, "Modules");
    char text[260] = {};
    return modules.IsOpen() && modules.GetString(moduleName, text, sizeof text);
}

bool CMainWindow::RegisterQuickScanLibrary()
{
    const std::string folder = ProgramFolder();
    // The path is quoted because a program folder often contains spaces; /s keeps regsvr32 from
    // showing its message boxes.
    const std::string parameters = "/s \"" + folder + "\\" + kQuickScanLibrary + "\"";
    HINSTANCE result = GetShellSeams().shellExecuteA(nullptr, nullptr, "regsvr32.exe", parameters.c_str(),
                                                     folder.c_str(), SW_HIDE);
    // True means that regsvr32 was started, not that the library is registered yet.
    // CreateQuickScan therefore tries several times afterwards.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ISecurityEngine* CMainWindow::CreateQuickScan()
{
    // A module that is not listed costs no waiting time and leaves the window without a quick scan
    // engine.
    if (!IsModuleRegistered(kQuickScanModule))
        return nullptr;
    auto create = []() -> ISecurityEngine* {
        void* object = nullptr;
        if (FAILED(CreateManagedObject(CLSID_SecurityEngine, nullptr, ZTPM_CONTEXT_ENGINE,
                                       IID_ISecurityEngine, &object)))
            return nullptr;
        return static_cast<ISecurityEngine*>(object);
    };
    ISecurityEngine* engine = create();
    // The component may not be registered yet: register its library (the
    // registration runs in another process) and try again a few times.
    if (!engine && RegisterQuickScanLibrary()) {
        // Waits half a second before each of at most five attempts, 2.5 seconds in all, and stops
        // at the first engine. The caller owns the reference it gets and releases it in the
        // destructor.
        for (int attempt = 0; attempt < 5 && !engine; ++attempt) {
            Sleep(500);
            engine = create();
        }
    }
    if (engine)
        engine->Initialize(1, 1, 1, 0);
    return engine;
}

// Gives a view into the buffer of pos_, not a copy, so a change through the pointer is what gets
// saved later. Null when the buffer is too small for the record.
StoredWindowPos* CMainWindow::Pos()
{
    return pos_.Size() >= sizeof(StoredWindowPos) ? reinterpret_cast<StoredWindowPos*>(pos_.Data())
                                                  : nullptr;
}

BYTE CMainWindow::GetTooltips()
{
    // Without a buffer the answer is 1, the same default that Create stores when no value was
    // saved.
    return tooltips_.Size() ? tooltips_.Data()[0] : 1;
}

// Returns 0 on success, a Windows error code when the window cannot be made, or -1 when the
// category pane cannot.
int CMainWindow::Create(HINSTANCE instance)
{
    instance_ = instance;
    WatchPostedShellMessages();
    resources_.Init();
    MinWindowSize = MinWindowSizeRecord{kMainMinWidth, kMainMinHeight};

    const bool havePos = pos_.Load(0, 5, kPosValueName, kMainSetName);
    StoredWindowPos* pos = Pos();
    // Even when nothing was stored, the buffer must exist, since the default position is written
    // into it next.
    if (!pos)
        return static_cast<int>(ERROR_OUTOFMEMORY);
    if (!havePos) {
        // The screen size stands in if the work area cannot be read.
        RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        const ResizeBox box = DefaultWindowBox(work.right - work.left, work.bottom - work.top,
                                               kMainMinWidth, kMainMinHeight);
        *pos = StoredWindowPos{0, box.left, box.top, box.right - box.left, box.bottom - box.top};
    }

    {
        CPropertySet global(0, "GlobalProperties");
        char className[260] = {};
        global.GetString("MainUIWndClass", className, sizeof className);
        className[sizeof className - 1] = '\0';
        SetClassName(className);
    }
    char title[101] = {};
    LoadStringA(instance, IDS_APP_TITLE, title, sizeof title);
    SetTitle(title);
    SetIconId(IDI_MAIN_WINDOW);
    SetBackground(nullptr);
    // Class name, title, icon and style have to be set before CBaseWindow::Create uses them. A
    // window that was maximized when it was last closed starts maximized.
    SetStyle(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (pos->maximized ? WS_MAXIMIZE : 0));

    for (int i = 0; i < 4; ++i)
        accelerators_[i] = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kAcceleratorIds[i]));

    // WM_CREATE arrives inside this call, so OnCreate may already have moved the window and
    // corrected the stored position when it returns.
    const DWORD error = CBaseWindow::Create(instance, nullptr, 0, pos->left, pos->top, pos->width, pos->height);
    if (error)
        return static_cast<int>(error);

    // Marks the window for as long as it lives; OnDestroy removes the property again.
    SetPropA(hwnd_, kTopLevelPopupProperty, reinterpret_cast<HANDLE>(1));
    SetMainAppWindow(StartupRecord(), hwnd_);

    // The product's skin package stays open while the window lives. Every
    // layout, text and image of the window, its category pane and home page
    // is read from it, dozens of loads during start-up alone; each would
    // otherwise open the compound file anew (check its structure, open the
    // storage) and close it again once its stream is read.
    skinPackage_ = VdkOpenPackage(VdkGetPackageName().c_str(), kVdkPackageMode);
    if (!GetWizButtons())
        return -1;
    TimelineMark("category pane made");

    const std::string package = VdkGetPackageName();
    VdkLoadLayout(&root_, package.c_str(), "/MainUITW.txt", hwnd_);
    if (auto global = VdkLoadSection(package.c_str(), "/settings.ini", "Global")) {
        const std::string* value = global->Find("clientarea.y");
        // The height of the layout band at the top; the panes begin below it. Without the key it
        // is 0, and the panes fill the whole client area.
        clientAreaY_ = value ? ParseIntValue(value->c_str()) : 0;
    }

    // Posted, so it waits until Run starts the message loop. The 0 makes OnNavState store 3.
    PostMessageA(hwnd_, WM_SHELL_NAVSTATE, 0, 0);

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);

    // Tooltips are on until a setting has been saved. The size test guards the write against an
    // empty buffer.
    if (!tooltips_.Load(0, 1, kTooltipsValueName, kMainSetName) && tooltips_.Size())
        tooltips_.Data()[0] = 1;

    ApplySkinFile(hwnd_, "skin.inf");
    EnsureMinClientSize(hwnd_, MinWindowSize.width, MinWindowSize.height);
    return 0;
}

int CMainWindow::Run(BOOL show)
{
    if (show && hwnd_)
        ShowWindow(hwnd_, SW_SHOW);
    TimelineMark("main window shown");
    // The splash goes after the main window was shown, so there is no moment with nothing on the
    // screen.
    if (g_hideSplash)
        g_hideSplash();
    // The timer makes OnMessage purge the tool libraries with FALSE at each tick; the destructor
    // purges them with TRUE.
    if (hwnd_)
        SetTimer(hwnd_, kTimerPurgeLibraries, kPurgeIntervalMs, nullptr);
    RunModalLoop();
    // The loop can end with the window still open, for example after PostQuitMessage. Destroying
    // it here lets OnDestroy note the position.
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    return 0;
}

// --- Messages ----------------------------------------------------------------------------

RECT CMainWindow::WorkAreaOfWindow() const
{
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Null when the window touches no monitor, as after a second screen was unplugged. The primary
    // work area is used then, and the full screen size if that fails too.
    HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONULL);
    MONITORINFO info = {sizeof info};
    if (monitor && GetMonitorInfoA(monitor, &info))
        work = info.rcWork;
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

LRESULT CMainWindow::OnCreate()
{
    const RECT work = WorkAreaOfWindow();
    RECT window;
    GetWindowRect(hwnd_, &window);
    const ResizeBox fitted = FitWindowBox(ToBox(window), ToBox(work), kMainMinWidth, kMainMinHeight);
    // A stored position may no longer fit the screen. The corrected box is saved at once and the
    // window moved; a box that already fits is left untouched.
    if (fitted != ToBox(window)) {
        if (StoredWindowPos* pos = Pos()) {
            pos->left = fitted.left;
            pos->top = fitted.top;
            pos->width = fitted.right - fitted.left;
            pos->height = fitted.bottom - fitted.top;
            pos_.Save();
        }
        MoveWindow(hwnd_, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                   FALSE);
    }
    SetForegroundWindow(hwnd_);
    return 0;
}

void CMainWindow::OnDestroy()
{
    RemovePropA(hwnd_, kTopLevelPopupProperty);
    // A minimized window has no useful position, so the record keeps its earlier values.
    if (!IsMinimized()) {
        if (StoredWindowPos* pos = Pos()) {
            pos->maximized = IsMaximized();
            // For a maximized window just the flag is stored, and the last normal position stays
            // for the next restore. Width and height are kept up to date by WM_SIZE.
            if (!pos->maximized) {
                RECT window;
                GetWindowRect(hwnd_, &window);
                pos->left = window.left;
                pos->top = window.top;
            }
        }
    }
    SetMainAppWindow(StartupRecord(), nullptr);
    CloseHelpWindows();
}

void CMainWindow::OnGetMinMaxInfo(MINMAXINFO* info)
{
    const RECT work = WorkAreaOfWindow();
    info->ptMaxSize.x = work.right - work.left;
    info->ptMaxSize.y = work.bottom - work.top;
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    // The minimum is given for the client area, so the frame is added. With a minimum width of
    // 600, a window 816 wide and a client area 800 wide, the limit is 616. It is worked out once
    // and then reused.
    if (!minTrackWidth_) {
        RECT window, client;
        GetWindowRect(hwnd_, &window);
        GetClientRect(hwnd_, &client);
        minTrackWidth_ = MinWindowSize.width + (window.right - window.left) - client.right;
        minTrackHeight_ = MinWindowSize.height + (window.bottom - window.top) - client.bottom;
    }
    info->ptMinTrackSize.x = minTrackWidth_;
    info->ptMinTrackSize.y = minTrackHeight_;
}

void CMainWindow::OnPaint(HDC dc, HWND child)
{
    // Without a device context this is an ordinary paint of the window. With one, a child asks for
    // the part of the band that lies behind it, so it can look transparent.
    if (!dc) {
        PAINTSTRUCT ps;
        HDC paintDc = BeginPaint(hwnd_, &ps);
        RECT band;
        GetClientRect(hwnd_, &band);
        band.bottom = clientAreaY_;
        // Drawing goes through memory first to avoid flicker. An empty band skips it, but EndPaint
        // below still has to run, or Windows would keep sending WM_PAINT.
        if (paintDc && band.bottom > band.top && band.right > band.left) {
            win::MemoryDC memory(paintDc, band);
            root_.Paint(hwnd_, memory);
        }
        EndPaint(hwnd_, &ps);
        TimelineMark("main window painted");
        return;
    }
    if (!child || !IsWindow(child))
        return;
    // The part of the band under the child, in the child's coordinates.
    RECT childRect;
    GetWindowRect(child, &childRect);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&childRect), 2);
    POINT old;
    // Moves the origin so that the band lines up with the child: for a child at (10, 80), the
    // window's point (10, 80) lands on the child's (0, 0).
    OffsetViewportOrgEx(dc, -childRect.left, -childRect.top, &old);
    root_.Paint(child, dc);
    // The device context belongs to the caller, so its origin is put back.
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

LRESULT CMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    switch (message) {
    case WM_CREATE:
        handled = 1;
        return OnCreate();
    case WM_DESTROY:
        OnDestroy();
        handled = 1;
        return 0;
    case WM_SIZE:
        LayoutPane();
        // Maximized and minimized sizes are not recorded, so the record keeps the size to return
        // to.
        if (wParam == SIZE_RESTORED) {
            if (StoredWindowPos* pos = Pos()) {
                RECT window;
                GetWindowRect(hwnd_, &window);
                pos->width = window.right - window.left;
                pos->height = window.bottom - window.top;
            }
        }
        handled = 1;
        return 1;
    case WM_ACTIVATE:
        if (wizButtons_)
            wizButtons_->OnActivate(wParam, lParam);
        return NotHandled(handled);
    case WM_SETFOCUS:
        // The main window passes the keyboard focus on to the active pane.
        if (CBaseChild* pane = paneHook_.Pane()) {
            if (HWND window = pane->GetHwnd())
                SetFocus(window);
        }
        return NotHandled(handled);
    case WM_PAINT:
        OnPaint(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        handled = 1;
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because OnPaint covers the band and the pane covers
        // the rest; erasing first would flicker.
        handled = 1;
        return 1;
    case WM_ENDSESSION:
        // The end of a session is treated as the close of a wizard; an open one that is the active
        // pane is deleted.
        return OnWizardClosed(message, wParam, lParam, handled);
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        handled = 1;
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam, handled);
    case WM_TIMER:
        if (wParam == kTimerPurgeLibraries)
            GetShellPaneFactory().purgeToolLibraries(FALSE);
        return NotHandled(handled);
    case WM_DISPLAYCHANGE:
        // The skin engine keeps the screen's colour depth between image
        // loads; images loaded from now on look at the new one.
        VdkForgetScreenFormat();
        return NotHandled(handled);
    default:
        return OnShellMessage(message, wParam, lParam, handled);
    }
}

BOOL CMainWindow::PreTranslateMessage(MSG* msg)
{
    if (!hwnd_)
        return FALSE;
    // In the properties window Up and Down move among the page's controls
    // and the bar's buttons, as in any dialog: its dialog keys get them
    // instead of the category keys of table 130.
    if (properties_ && msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
        HWND window = properties_->GetHwnd();
        // FALSE leaves the key to the other filters, among them the properties window that
        // ActivatePane added.
        if (window && (msg->hwnd == window || IsChild(window, msg->hwnd)))
            return FALSE;
    }
    // The common table is asked first. In wizard mode the wizard table replaces the category table
    // and the properties table is left out, so category keys do nothing there.
    const HACCEL order[3] = {accelerators_[1], mode_ == kModeWizard ? accelerators_[3] : accelerators_[0],
                             mode_ == kModeWizard ? nullptr : accelerators_[2]};
    for (HACCEL table : order) {
        if (table && TranslateAcceleratorA(hwnd_, table, msg))
            return TRUE;
    }
    return FALSE;
}

// --- Panes ---------------------------------------------------------------------------------

void CMainWindow::GetPaneArea(RECT* area)
{
    GetClientRect(hwnd_, area);
    // In a very low window the top can end up below the bottom; LayoutPane then counts the height
    // as 0.
    area->top += clientAreaY_;
}

int CMainWindow::LayoutPane()
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(hwnd_, &client);
    // The band is laid out even when there is no pane, in which case the method stops below with
    // -1.
    root_.Layout(SIZE{client.right, client.bottom});
    InvalidateRect(hwnd_, nullptr, TRUE);

    CBaseChild* pane = paneHook_.Pane();
    if (!pane)
        return -1;
    RECT area;
    GetPaneArea(&area);
    const int width = area.right > area.left ? area.right - area.left : 0;
    const int height = area.bottom > area.top ? area.bottom - area.top : 0;
    // The available size goes out packed in two words, and the pane may write a larger one over
    // it. If it does not answer, the size stays the same and the window does not grow.
    DWORD size = MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height));
    if (HWND window = pane->GetHwnd())
        SendMessageA(window, WM_SHELL_QUERYPANESIZE, 0, reinterpret_cast<LPARAM>(&size));
    const int wanted[2] = {LOWORD(size), HIWORD(size)};
    RECT frame;
    GetWindowRect(hwnd_, &frame);
    // Grows the frame by what is missing: with 600 available, 640 wanted and a frame of 616, the
    // new width is 656. The change brings WM_SIZE and a fresh layout, so this pass ends here; a
    // missing height is dealt with in that next pass.
    if (wanted[0] > width) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + wanted[0] - width, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    if (wanted[1] > height) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + wanted[1] - height,
                     SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    // A viewer shown beside the pane divides the area between the two itself; otherwise the pane
    // gets all of it.
    if (viewer_ && viewer_->IsShownBeside())
        viewer_->LayoutBeside(area, pane);
    else
        paneHook_.SetPaneRect(area);
    return 0;
}

int CMainWindow::OnPaneActivated(CBaseChild*)
{
    return 0;
}

int CMainWindow::ActivatePane(CBaseChild* pane, BOOL show)
{
    if (pane && properties_ && pane == static_cast<CBaseChild*>(properties_.get())) {
        // The properties window is a window of its own beside the active
        // pane: it joins the loop's filters (its dialog keys: Tab, the
        // arrows, Enter, Esc) without taking the pane's place, and leaves
        // them when it is deleted.
        pane->Hide(0);
        AddFilter(pane);
        if (HWND window = pane->GetHwnd())
            SetFocus(window);
        return 0;
    }
    if (CBaseChild* active = paneHook_.Pane()) {
        // The old pane is hidden and loses its filter but is not deleted; that is left to its
        // owner.
        active->Hide(1);
        RemoveFilter(active);
        // Puts the program's title back, in case the old pane had set its own.
        SetWindowTextA(hwnd_, title_.GetAnsi() ? title_.GetAnsi() : "");
    }
    paneHook_.AttachPane(pane);
    // A pane attached without show stays hidden and gets no keys. OnWizardClosed uses this when
    // another tool follows at once.
    if (pane && show) {
        OnPaneActivated(pane);
        AddFilter(pane);
        // The layout comes before the pane is made visible, so it appears at its final size.
        LayoutPane();
        if (HWND window = pane->GetHwnd())
            SetFocus(window);
        pane->Hide(0);
    }
    return 0;
}
