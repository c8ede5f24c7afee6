// CViewer, CViewWindow and the main window's viewer messages.
#include "Viewer.h"

#include <string>

#include "MainWindow.h"
#include "ModulePaths.h"
#include "ShellMessages.h"
#include "StdString.h"
#include "resource.h"

namespace {

constexpr char kViewerLibrary[] = "ztviewer.dll";
// Counts the terminator, so an error text holds at most 511 characters.
constexpr int kErrorTextSize = 512;

// The viewer's folder: "InstallDir" (up to 256 characters), else the
// program's folder; ends with a backslash.
std::string ViewerFolder()
{
    return GetInstallFolder(257);
}

// Answers null when the module lacks the export, which LoadLibrary checks for all six at once. The
// step through void* lets the generic FARPROC become any function pointer type without a compiler
// warning.
template <typename Fn> Fn Lookup(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

// --- CViewer ---------------------------------------------------------------------------------

CViewer::~CViewer()
{
    if (library_)
        FreeLibrary(library_);
    library_ = nullptr;
}

void CViewer::OnViewerError(int) {}

// Loads the library once, looks up its exports and lets InitializeViewer create the window that
// lands in viewer_. Answers 1 when the library is already loaded, ZTV_E_NO_LIBRARY when the file
// or one of its exports is missing, else InitializeViewer's own answer.
int CViewer::LoadLibrary(HWND parent, int mode)
{
    if (library_)
        return 1;
    const std::string folder = ViewerFolder();
    char previous[MAX_PATH] = {};
    const DWORD kept = GetCurrentDirectoryA(MAX_PATH, previous);
    // The current directory belongs to the whole process, so it points to the viewer's folder only
    // for the load, where the system's DLL search can use it.
    SetCurrentDirectoryA(folder.c_str());
    library_ = ::LoadLibraryA((folder + kViewerLibrary).c_str());
    // GetCurrentDirectoryA answers 0 on failure and the size it needs when the buffer is too
    // small: a path of 300 characters gives 301 and leaves nothing usable in `previous`. Only a
    // length below MAX_PATH means a complete path to go back to.
    if (kept && kept < MAX_PATH)
        SetCurrentDirectoryA(previous);
    if (!library_)
        return ZTV_E_NO_LIBRARY;
    initialize_ = Lookup<PFN_InitializeViewer>(library_, "InitializeViewer");
    uninitialize_ = Lookup<PFN_UninitializeViewer>(library_, "UninitializeViewer");
    viewFile_ = Lookup<PFN_ViewFile>(library_, "ViewFile");
    closeFile_ = Lookup<PFN_CloseCurrentFile>(library_, "CloseCurrentFile");
    errorText_ = Lookup<PFN_GetErrorText>(library_, "GetErrorText");
    viewText_ = Lookup<PFN_ViewText>(library_, "ViewText");
    if (!initialize_ || !uninitialize_ || !viewFile_ || !closeFile_ || !errorText_ || !viewText_)
        return ZTV_E_NO_LIBRARY;
    return initialize_(parent, mode, &viewer_);
}

// The common frame of ViewFile, ViewText and CloseFile. `present` tells whether the export was
// found; `call` runs only after that and the window have been checked, so the lambdas can use both
// without tests of their own.
template <class Call> int CViewer::CallLibrary(bool present, Call call, bool fileOpenAfter)
{
    if (!viewer_ || !IsWindow(viewer_) || !present) {
        OnViewerError(ZTV_E_NO_WINDOW);
        return ZTV_E_NO_WINDOW;
    }
    // A call that arrives while another is still running is turned away without OnViewerError, and
    // fileOpen_ keeps its value.
    if (busy_)
        return ZTV_E_BUSY;
    busy_ = 1;
    const int answer = call();
    // Set only by a successful ViewFile; shown text, a close or a failure clears it. The
    // destructor of CViewWindow reads it to decide whether a file must be closed.
    fileOpen_ = fileOpenAfter && answer == 0;
    // busy_ is still set here, so a handler that calls back into the viewer gets ZTV_E_BUSY
    // instead of recursing.
    if (answer != 0)
        OnViewerError(answer);
    busy_ = 0;
    return answer;
}

int CViewer::ViewFile(const char* name, int mode)
{
    return CallLibrary(viewFile_ != nullptr, [&] { return viewFile_(viewer_, name, mode); }, true);
}

int CViewer::ViewText(const char* text, int mode)
{
    return CallLibrary(viewText_ != nullptr, [&] { return viewText_(viewer_, text, mode); }, false);
}

int CViewer::CloseFile()
{
    return CallLibrary(closeFile_ != nullptr, [&] { return closeFile_(viewer_); }, false);
}

// Shows a message box only when `window` belongs to the main window's own object and the dialog
// support loads; otherwise the error passes silently.
void CViewer::ReportError(HWND window, int code)
{
    // These codes end without any message.
    switch (code) {
    case -12:
    case -13:
    case ZTV_E_ALREADY:
    case ZTV_E_NO_PARENT:
    case -22:
        return;
    default:
        break;
    }
    const FrameworkObject owner = GetOwnerWindowObject(window);
    CMainWindow* main = GetMainWindow();
    // The cast turns `main` into its CBaseWindow part, so that the comparison is between addresses
    // of the same base class.
    if (!main || !owner.window || owner.window != static_cast<CBaseWindow*>(main))
        return;
    CDialogSupport& support = main->DialogSupport();
    if (support.Load() != 0 || !support.messageBox)
        return;
    std::string text;
    // Without the library there is no GetErrorText to ask, so the text comes from the program's
    // resources.
    if (errorText_) {
        char buffer[kErrorTextSize] = {};
        errorText_(code, buffer, kErrorTextSize);
        buffer[kErrorTextSize - 1] = '\0';
        text = buffer;
    } else {
        text = LoadStdString(IDS_VIEWER_NOT_INITIALISED);
    }
    const std::string caption = LoadStdString(IDS_APP_TITLE);
    support.messageBox(main->Hwnd(), text.c_str(), caption.c_str(), MB_ICONHAND);
}

// --- CViewWindow -----------------------------------------------------------------------------

CViewWindow::~CViewWindow()
{
    // The order matters: Detach, then close the file, then uninitialize the window. The library
    // must still be loaded for the last two, and it is, since ~CViewer frees it only after this
    // body has run.
    Detach();
    if (fileOpen_ && viewer_ && IsWindow(viewer_) && closeFile_)
        closeFile_(viewer_);
    fileOpen_ = FALSE;
    if (viewer_ && IsWindow(viewer_) && uninitialize_)
        uninitialize_(viewer_);
    viewer_ = nullptr;
}

int CViewWindow::Open(HWND parent, int mode)
{
    const int loaded = LoadLibrary(parent, mode);
    if (loaded != 0) {
        ReportError(parent, loaded);
        // An error alone does not end Open: as long as a viewer window exists it is attached and
        // used.
        if (!viewer_ || !IsWindow(viewer_))
            return ZTV_E_NO_LIBRARY;
    }
    return Attach(viewer_, FALSE);
}

LRESULT CViewWindow::OnMessage(UINT message, WPARAM, LPARAM, LRESULT& handled)
{
    if (message == WM_SHELL_VIEWERPING) {
        handled = 1;
        return SHELL_VIEWER_PING_ANSWER;
    }
    return NotHandled(handled);
}

BOOL CViewWindow::PreTranslateMessage(MSG* msg)
{
    if (!msg || !viewer_ || !IsWindow(viewer_) || !IsWindowVisible(viewer_))
        return FALSE;
    const BOOL consumed = IsDialogMessageA(viewer_, msg);
    // IsDialogMessageA has already handled the Tab key; moving the focus to the parent lets Tab
    // lead out of the viewer.
    if (consumed && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        if (HWND parent = GetParent(viewer_))
            SetFocus(parent);
    }
    return consumed;
}

// --- CViewerPane -----------------------------------------------------------------------------

CViewerPane::~CViewerPane()
{
    // The main window's filter entry points to the view, so it must go before the view is deleted.
    if (view_ && main_)
        main_->RemoveFilter(view_.get());
    view_.reset();
}

HWND CViewerPane::GetHwnd()
{
    return view_ ? view_->ViewerWindow() : nullptr;
}

// Answers 0 when view_ is set, creating it on first use. A view therefore implies a main window,
// which Close and Hide rely on when they use main_ untested.
int CViewerPane::EnsureViewer()
{
    if (view_) {
        HWND viewer = view_->ViewerWindow();
        if (viewer && IsWindow(viewer))
            return 0;
        // The viewer window ended with a window a page had put it in (one
        // that never gave it back): a new viewer replaces the dead one.
        if (main_)
            main_->RemoveFilter(view_.get());
        view_.reset();
    }
    if (!main_ || !main_->Hwnd())
        return ZTV_E_NO_WINDOW;
    view_.reset(new CViewWindow());
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    const int opened = view_->Open(main_->Hwnd(), 1);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    // Dropping the view also frees whatever was loaded, so the next request starts again from
    // nothing.
    if (opened == ZTV_E_NO_LIBRARY) {
        view_.reset();
        return ZTV_E_NO_LIBRARY;
    }
    return 0;
}

// The parent test matters because a page may have taken the viewer into its own window; it is then
// visible, but not beside the pane.
bool CViewerPane::IsShownBeside()
{
    HWND viewer = GetHwnd();
    return viewer && main_ && splitter_.IsCreated() && splitter_.TwoPanes() && IsWindowVisible(viewer) &&
           GetParent(viewer) == main_->Hwnd();
}

void CViewerPane::LayoutBeside(const RECT& area, CBaseChild* pane)
{
    HWND first = pane ? pane->GetHwnd() : nullptr;
    // Another pane became active while the viewer stayed: it goes on top.
    if (first && first != splitter_.FirstPane())
        splitter_.Create(main_->Instance(), main_->Hwnd(), first, GetHwnd());
    splitter_.Layout(area);
}

// Shows a file, or for modes 8 and 9 the text itself. The splitter and layout are touched only
// while the viewer is a child of the main window; in a page's window just the content changes.
LRESULT CViewerPane::ViewFile(WPARAM mode, const char* text)
{
    const int error = EnsureViewer();
    if (error)
        return error;
    CBaseChild* pane = main_->ActivePane();
    if (!pane)
        return 0;
    HWND mainWindow = main_->Hwnd();
    HWND viewer = view_->ViewerWindow();
    HWND first = pane->GetHwnd();
    const bool besideMain = viewer && GetParent(viewer) == mainWindow;
    if (besideMain) {
        splitter_.Create(main_->Instance(), mainWindow, first, viewer);
        RECT area;
        main_->GetPaneArea(&area);
        splitter_.Layout(area);
    }
    const char* shown = text ? text : "";
    int answer;
    if (mode == 8)
        answer = view_->ViewText(shown, ZTV_TEXT_PLAIN);
    else if (mode == 9)
        answer = view_->ViewText(shown, ZTV_TEXT_RTF);
    else
        answer = view_->ViewFile(shown, static_cast<int>(mode));
    if (viewer && GetParent(viewer) == mainWindow) {
        splitter_.ShowPane(viewer, TRUE);
        splitter_.ShowPane(first, TRUE);
        main_->LayoutPane();
        main_->AddFilter(view_.get());
    }
    // The asking page learns whether its file or text is shown.
    return answer;
}

// With `hide` false the viewer stays in place, empty, and the answer is 0 even if closing failed;
// with `hide` true the pane area is laid out again and CloseFile's answer is returned.
LRESULT CViewerPane::Close(bool hide)
{
    if (!view_)
        return 0;
    main_->RemoveFilter(view_.get());
    const int answer = view_->CloseFile();
    if (!hide)
        return 0;
    splitter_.ShowPane(view_->ViewerWindow(), FALSE);
    main_->LayoutPane();
    return answer;
}

LRESULT CViewerPane::GetViewer(HWND* out)
{
    if (!out)
        return ERROR_INVALID_PARAMETER;
    // The viewer is emptied and taken out of the splitter before its handle is handed over.
    // EnsureViewer follows, since the old window may be dead or never made.
    Close(true);
    const int error = EnsureViewer();
    if (error)
        return error;
    *out = view_->ViewerWindow();
    return 0;
}

LRESULT CViewerPane::Hide()
{
    if (!view_)
        return 0;
    HWND viewer = view_->ViewerWindow();
    // Taken back from a page's window first, so that it no longer ends with that window and the
    // layout in Close finds it under the main window.
    if (viewer && IsWindow(viewer) && GetParent(viewer) != main_->Hwnd())
        SetParent(viewer, main_->Hwnd());
    Close(true);
    if (viewer && IsWindow(viewer))
        ShowWindow(viewer, SW_HIDE);
    return 0;
}

// lParam carries a plain pointer, to the text for WM_SHELL_VIEWFILE and to the HWND to fill for
// WM_SHELL_GETVIEWER, so it must be valid in this process until the call returns.
LRESULT CViewerPane::OnViewerMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!main_ || !main_->Hwnd())
        return 0;
    switch (message) {
    case WM_SHELL_VIEWFILE:
        return ViewFile(wParam, reinterpret_cast<const char*>(lParam));
    case WM_SHELL_CLOSEVIEWER:
        return Close(wParam != 0);
    case WM_SHELL_GETVIEWER:
        return GetViewer(reinterpret_cast<HWND*>(lParam));
    case WM_SHELL_HIDEVIEWER:
        return Hide();
    default:
        return 0;
    }
}

namespace {

std::unique_ptr<IViewerPane> MakeViewerPane()
{
    // The main window is looked up when the pane is made, not when the factory is registered.
    return std::unique_ptr<IViewerPane>(new CViewerPane(GetMainWindow()));
}

} // namespace

void RegisterViewerPane()
{
    // Keeps what other modules registered.
    ShellPaneFactory factory = GetShellPaneFactory();
    factory.makeViewer = MakeViewerPane;
    SetShellPaneFactory(factory);
}
