// CBaseWindow and its window procedure, the pane interface's defaults and
// the framework's small window helpers.
#include "WindowFramework.h"
#include "WindowTemplates.h"

// The least outer size, in pixels, that a mouse drag may leave a popup. CPopupWindow::TrackResize
// reads it at each mouse move, so a new value applies at once, even to a drag under way.
MinWindowSizeRecord MinWindowSize = {776, 532};

namespace {

// The object whose CreateWindowExA is under way on this thread. WM_CREATE
// takes its object from the creation parameter only when it is this one, so
// a window of a framework class created elsewhere, with a parameter of its
// own, is never taken for an object.
thread_local CBaseWindow* t_creating = nullptr;

HBRUSH StockLightGrey()
{
    return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

} // namespace

// The window procedures look at the `handled` word, not at the return value: zero there sends the
// message on to default processing.
LRESULT NotHandled(LRESULT& handled)
{
    handled = 0;
    return 0;
}

// --- CBaseWindow ---------------------------------------------------------------

CBaseWindow::CBaseWindow() = default;

// DestroyWindow sends WM_DESTROY before it returns, and BaseWindowProc still finds this object.
// The derived parts are already gone, so OnMessage runs as CBaseWindow's own version; a derived
// class that wants to see WM_DESTROY has to destroy its window earlier.
CBaseWindow::~CBaseWindow()
{
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
}

void CBaseWindow::SetBackground(HBRUSH brush)
{
    // Passing the brush already held leaves ownership as it is. A different one becomes the
    // object's own, except null and the NoBackgroundBrush marker, which are only noted in
    // background_.
    if (brush != background_)
        ownBrush_.Reset(brush && brush != NoBackgroundBrush() ? brush : nullptr);
    background_ = brush;
}

LRESULT CBaseWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT& handled)
{
    return NotHandled(handled);
}

// An override must clear `handled` to keep the default result, because the word does not arrive as
// zero: BaseWindowProc passes that result in it.
LRESULT CBaseWindow::OnAfterDefault(UINT, WPARAM, LPARAM, LRESULT& handled)
{
    return NotHandled(handled);
}

// Answers 0 or a Windows error code. The class keeps the icon, cursor, brush and style of the
// object that registered it; Create skips this step when the name is already known, so later
// objects under that name share those settings.
DWORD CBaseWindow::RegisterWindowClass(const char* className)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = classStyle_;
    wc.lpfnWndProc = BaseWindowProc;
    // DefDlgProcA, which BaseWindowProc calls for dialog objects, keeps its state in these extra
    // window bytes.
    wc.cbWndExtra = dialog_ ? DLGWINDOWEXTRA : 0;
    wc.hInstance = instance_;
    if (iconId_ >= 0) {
        wc.hIcon = static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(iconId_), IMAGE_ICON, 0,
                                                 0, LR_DEFAULTSIZE));
        wc.hIconSm = static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(iconId_), IMAGE_ICON,
                                                   16, 16, LR_DEFAULTCOLOR));
    }
    wc.hCursor = cursor_ ? cursor_ : LoadCursorA(nullptr, IDC_ARROW);
    // A null class brush means the system erases nothing, so such a window has to paint its whole
    // area. A null background_ is different: it selects the light grey stock brush.
    if (background_ == NoBackgroundBrush())
        wc.hbrBackground = nullptr;
    else
        wc.hbrBackground = background_ ? background_ : StockLightGrey();
    wc.lpszMenuName = menuId_ >= 0 ? MAKEINTRESOURCEA(menuId_) : nullptr;
    wc.lpszClassName = className;

    auto tryBoth = [](const WNDCLASSEXA& ex) {
        if (RegisterClassExA(&ex))
            return true;
        // The older structure has no small icon, so a class registered this way loses hIconSm and
        // nothing else.
        WNDCLASSA plain = {ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance,
                           ex.hIcon, ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
        return RegisterClassA(&plain) != 0;
    };
    if (tryBoth(wc))
        return 0;
    // An own brush the system would not take: once more with the stock one
    // (the object keeps its brush and still deletes it).
    if (OwnsBrush()) {
        wc.hbrBackground = StockLightGrey();
        if (tryBoth(wc))
            return 0;
    }
    // The fallback code keeps a failure from being answered as 0, which Create would take for
    // success.
    const DWORD error = GetLastError();
    return error ? error : ERROR_CANNOT_FIND_WND_CLASS;
}

// Answers 0 or a Windows error code. A window the object already has is destroyed first, so one
// object never holds two.
DWORD CBaseWindow::Create(HINSTANCE instance, HWND parent, UINT_PTR menuOrId, int x, int y,
                          int width, int height)
{
    instance_ = instance;
    if (hwnd_) {
        if (IsWindow(hwnd_))
            DestroyWindow(hwnd_);
        // BaseWindowProc has cleared this already for its own windows; a window with a foreign
        // procedure, or a handle that was already dead, needs it done here.
        hwnd_ = nullptr;
    }

    const char* className = className_.GetLength() ? className_.GetAnsi() : nullptr;
    if (!className || !*className)
        className = dialog_ ? kGenericDialogClassName : kGenericClassName;
    // Without a title the window gets its class name as its text, so the title passed on is never
    // empty.
    const char* title = title_.GetLength() ? title_.GetAnsi() : nullptr;
    if (!title || !*title)
        title = className;
    menuOrId_ = menuOrId;

    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExA(instance_, className, &existing)) {
        if (DWORD error = RegisterWindowClass(className))
            return error;
    }

    DWORD exStyle = exStyle_;
    HMENU menu = nullptr;
    // For a child window the menu parameter of CreateWindowExA is the control id. Other windows
    // get null there and so take the menu of their class; their menuOrId is only stored.
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside a pane, but is set only when no
    // extended style was chosen.
    if (style_ & WS_CHILD) {
        menu = reinterpret_cast<HMENU>(menuOrId);
        if (exStyle == 0)
            exStyle = WS_EX_CONTROLPARENT;
    }

    // Creations nest: a WM_CREATE handler may call Create on a pane of its own. With a popup
    // creating one pane, t_creating goes from null to popup, pane, popup and back to null.
    CBaseWindow* outer = t_creating;
    t_creating = this;
    SetLastError(0);
    HWND created = CreateWindowExA(exStyle, className, title, style_, x, y, width, height, parent,
                                   menu, instance_, this);
    // Read at once, since the calls below may change the thread's error code.
    const DWORD error = GetLastError();
    t_creating = outer;
    if (!created) {
        // Refused by its own WM_CREATE: the window is gone, and Wine sends
        // it no WM_DESTROY, so the object may still name it.
        if (hwnd_)
            RemovePropA(hwnd_, kWindowObjectProperty);
        hwnd_ = nullptr;
    } else if (!hwnd_ && IsWindow(created)) {
        // A class whose procedure is not ours (a system class such as
        // "STATIC", or one registered elsewhere under this name): the object
        // hears none of its messages but still owns the window.
        hwnd_ = created;
    }
    if (hwnd_)
        return 0;
    // A window refused by its own WM_CREATE leaves no error code; creation
    // still failed.
    return error ? error : ERROR_CANCELLED;
}

// Asks the object first, then the default procedure, then OnAfterDefault. The object is tied to
// the window only at WM_CREATE, so earlier messages such as WM_NCCREATE find no property and go
// straight to DefWindowProcA.
LRESULT CALLBACK BaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* object = create ? static_cast<CBaseWindow*>(create->lpCreateParams) : nullptr;
        if (!object || object != t_creating)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        // Both links are made before the handler runs, so messages sent while it works, for
        // example by resizing the window, already reach the object.
        SetPropA(hwnd, kWindowObjectProperty, object);
        object->hwnd_ = hwnd;
        LRESULT handled = 0;
        const LRESULT result = object->OnMessage(message, wParam, lParam, handled);
        // A handler that answers -1 with `handled` set makes CreateWindowExA return null, which
        // Create reports as a failure.
        return handled ? result : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto* object = static_cast<CBaseWindow*>(GetPropA(hwnd, kWindowObjectProperty));
    if (!object)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT handled = 0;
    LRESULT result = object->OnMessage(message, wParam, lParam, handled);
    if (!handled && win::IsEmptyNonClientPaint(hwnd, message)) {
        result = 0;
    } else if (!handled) {
        result = object->dialog_ ? DefDlgProcA(hwnd, message, wParam, lParam)
                                 : DefWindowProcA(hwnd, message, wParam, lParam);
        // The word goes in as the default result and comes back as a yes or no. If the default
        // gave 1 and the override returns 5 with the word non-zero, the answer is 5; with the word
        // cleared it stays 1.
        LRESULT word = result;
        const LRESULT after = object->OnAfterDefault(message, wParam, lParam, word);
        if (word)
            result = after;
    }
    // WM_NCDESTROY too: a window refused during creation gets no WM_DESTROY
    // under Wine.
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        RemovePropA(hwnd, kWindowObjectProperty);
        // The object is still used here after its handlers have run, so none of them may delete
        // it. Clearing hwnd_ is also what ends CPopupWindow::RunModalLoop.
        object->hwnd_ = nullptr;
    }
    return result;
}

// --- CBaseChild ------------------------------------------------------------------

int CBaseChild::SetRect(const RECT* rect)
{
    HWND hwnd = GetHwnd();
    if (!rect || !hwnd || !IsWindow(hwnd))
        return -1;
    // Turns edges into a size: {10, 20, 110, 70} places the pane at 10, 20 with width 100 and
    // height 50.
    return SetWindowPos(hwnd, nullptr, rect->left, rect->top, rect->right - rect->left,
                        rect->bottom - rect->top, SWP_NOZORDER);
}

// Answers -1 without a window, else whether the pane was visible before. Hiding also disables it,
// so it takes no input; showing enables it again, even if it had been disabled separately.
int CBaseChild::Hide(BOOL hide)
{
    HWND hwnd = GetHwnd();
    if (!hwnd || !IsWindow(hwnd))
        return -1;
    EnableWindow(hwnd, !hide);
    return ShowWindow(hwnd, hide ? SW_HIDE : SW_SHOW);
}

BOOL CBaseChild::PreTranslateMessage(MSG*)
{
    return FALSE;
}

HWND CBaseChild::GetTopPopup()
{
    return FindTopLevelPopup(GetHwnd());
}

FrameworkObject CBaseChild::GetOwnerObject()
{
    return GetOwnerWindowObject(GetHwnd());
}

// A pane with a window overrides this. With null, SetRect and Hide answer -1 and GetTopPopup finds
// nothing.
HWND CBaseChild::GetHwnd()
{
    return nullptr;
}

// --- Helpers ------------------------------------------------------------------

HWND FindTopLevelPopup(HWND window)
{
    while (window && IsWindow(window)) {
        // The search starts at the window itself. The property lets a window without WS_POPUP
        // count as the top one.
        if ((GetWindowLongA(window, GWL_STYLE) & WS_POPUP) || GetPropA(window, kTopLevelPopupProperty))
            return window;
        window = GetParent(window);
    }
    return nullptr;
}

FrameworkObject GetOwnerWindowObject(HWND window)
{
    FrameworkObject object;
    HWND top = FindTopLevelPopup(window);
    if (!top)
        return object;
    // A framework window wins; the subclass chain is looked at only when the window has no
    // CBaseWindow.
    object.window = static_cast<CBaseWindow*>(GetPropA(top, kWindowObjectProperty));
    if (!object.window)
        object.subclass = static_cast<CSubclassWindow*>(GetPropA(top, kSubclassChainProperty));
    return object;
}

// Posted, not sent, so the window lays itself out after the current message is done. The size
// passed is the outer one.
int PostSizeMessage(HWND window)
{
    RECT rect;
    if (!IsWindow(window) || !GetWindowRect(window, &rect))
        return 0;
    PostMessageA(window, WM_SIZE, 0, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
    return 1;
}

void ShowProgramIcon(HWND window, int iconId)
{
    // Shared icons: the system keeps one copy per size for the process, so
    // nothing is freed here.
    HINSTANCE program = GetModuleHandleA(nullptr);
    const struct {
        WPARAM which;
        int width, height;
    } sizes[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
                 {ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}};
    for (const auto& size : sizes) {
        HANDLE icon = LoadImageA(program, MAKEINTRESOURCEA(iconId), IMAGE_ICON, size.width, size.height, LR_SHARED);
        // A size that fails to load leaves the window's present icon for that size in place.
        if (icon)
            SendMessageA(window, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
    }
}

void EnsureMinClientSize(HWND window, int minWidth, int minHeight)
{
    RECT client, outer;
    if (!GetClientRect(window, &client) || !GetWindowRect(window, &outer))
        return;
    // A client rectangle starts at 0, 0, so right and bottom are its size. The shortfall is added
    // to the outer size: a client width of 700 with a minimum of 776 turns an outer width of 716
    // into 792. The window is never shrunk.
    const int growX = minWidth > client.right ? minWidth - client.right : 0;
    const int growY = minHeight > client.bottom ? minHeight - client.bottom : 0;
    if (!growX && !growY)
        return;
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + growX,
                 outer.bottom - outer.top + growY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT ChildRectIn(HWND host, HWND child)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Takes the visible direct children out of the clip region, so painting the window does not draw
// over them. The clip stays on `dc` after the return, and the area of hidden children is still
// painted.
void ExcludeVisibleChildren(HWND window, HDC dc)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const RECT rect = ChildRectIn(window, child);
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
}
