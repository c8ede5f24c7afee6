// The wizard bar, its buttons and its focus keeper.
#include "WizBar.h"

#include "ShellMessages.h"
#include "SystemServices.h"
#include "UiResources.h"
#include "VdkGlobalSkin.h"
#include "VdkPackage.h"
#include "WindowTemplates.h"

namespace {

// The timer id is private to a button's window; WM_TIMER in CWizButton leaves other ids alone.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverIntervalMs = 100;

// A null window answers false. The comparison ignores case, so a window whose class reads "Button"
// matches "BUTTON".
bool HasClass(HWND window, const char* className)
{
    char name[64] = {};
    return window && GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, className) == 0;
}

// Clicks `button` as the space key does (pressed and let go), when it is
// visible and enabled; answers whether it did.
bool PressWithSpace(HWND button)
{
    if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button))
        return false;
    // The lParam values imitate a real keystroke: repeat count 1 and scan code 0x39 (space), with
    // bits 30 and 31 added for the release (0xC0390001). Both messages are posted, so the click
    // happens only when the queue is next served, after this function has answered true.
    PostMessageA(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    return true;
}

} // namespace

// --- CWizButton -------------------------------------------------------------------------------

LRESULT CWizButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    switch (message) {
    case WM_MOUSEMOVE:
        // Only the first move of a visit gets in here. The button takes the focus only from a
        // window with the same parent; if the user is typing in a control elsewhere, the focus
        // stays there and the button is merely repainted.
        if (!hover) {
            HWND focus = GetFocus();
            if (focus && GetParent(focus) == GetParent(hwnd_))
                SetFocus(hwnd_);
            else
                InvalidateRect(hwnd_, nullptr, FALSE);
            SetTimer(hwnd_, kHoverTimer, kHoverIntervalMs, nullptr);
            hover = 1;
        }
        break;
    case WM_TIMER: {
        if (wParam != kHoverTimer)
            break;
        POINT cursor;
        GetCursorPos(&cursor);
        // The mouse leaving is found by polling, since moves outside the window don't reach this
        // handler. A button that still holds the focus gives it up through the bar, which moves it
        // to the hidden button; the resulting WM_KILLFOCUS repaints this one. Without the focus it
        // has to repaint itself.
        if (WindowFromPoint(cursor) != hwnd_) {
            KillTimer(hwnd_, kHoverTimer);
            hover = 0;
            if (GetFocus() == hwnd_)
                SendMessageA(GetParent(hwnd_), WM_SHELL_DEFBUTTON_RESTORE, 0, 0);
            else
                InvalidateRect(hwnd_, nullptr, FALSE);
        }
        handled = 1;
        return 0;
    }
    case WM_KILLFOCUS:
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case WM_SETFOCUS: {
        if (command != ID_WIZ_HELP)
            break;
        HWND losing = reinterpret_cast<HWND>(wParam);
        // IsChild looks at any depth, so focus coming from the bar or from a dialog that contains
        // this button ends here. The class test below therefore sees only dialogs that are not
        // ancestors of the button.
        if (losing && (losing == hwnd_ || IsChild(losing, hwnd_))) {
            handled = 1;
            return 0;
        }
        // "#32770" is the system's dialog class. Focus that reaches Help straight from such a
        // window is passed on to the default button by the bar.
        if (HasClass(losing, "#32770")) {
            SendMessageA(GetParent(hwnd_), WM_SHELL_DEFBUTTON_FOCUS, 0, 0);
            handled = 1;
            return 0;
        }
        break;
    }
    // Reporting the background as erased keeps the system from filling it before the button is
    // drawn, which would flicker.
    case WM_ERASEBKGND:
        handled = 1;
        return 1;
    default:
        break;
    }
    (void)lParam;
    return NotHandled(handled);
}

// --- CDefButton -------------------------------------------------------------------------------

LRESULT CDefButton::OnMessage(UINT message, WPARAM, LPARAM, LRESULT& handled)
{
    switch (message) {
    case WM_KILLFOCUS:
        // The hidden button stays visible only as long as it has the focus;
        // WM_SHELL_DEFBUTTON_SHOW brings it back.
        ShowWindow(hwnd_, SW_HIDE);
        break;
    case WM_SHELL_DEFBUTTON_SHOW:
        ShowWindow(hwnd_, SW_SHOW);
        // SetFocus delivers WM_SETFOCUS to this same handler before it returns. The flag marks
        // that focus as wanted; without it the handler would send the focus on to the default
        // button at once.
        showing = 1;
        SetFocus(hwnd_);
        showing = 0;
        break;
    case WM_SETFOCUS:
        // Posted rather than sent, so that the focus change in progress is finished before the bar
        // starts another.
        if (!showing)
            PostMessageA(GetParent(hwnd_), WM_SHELL_DEFBUTTON_FOCUS, 0, 0);
        break;
    default:
        break;
    }
    return NotHandled(handled);
}

// --- CWizBar ----------------------------------------------------------------------------------

CWizBar* CreateWizBar(HWND parent, CUiResources* resources)
{
    // The caller owns the bar that is returned. A failed Create leaves nothing behind, as the
    // object is deleted here.
    CWizBar* bar = new CWizBar();
    if (bar->Create(GetModuleHandleA(nullptr), parent, resources) != 0) {
        delete bar;
        return nullptr;
    }
    return bar;
}

CWizBar::~CWizBar()
{
    // The buttons go with the bar's window; their objects let go first.
    hidden_.Detach();
    for (CWizButton& button : buttons_)
        button.Detach();
    // A parent destroys its children with itself, so the window may be gone before the object;
    // hence the IsWindow test.
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
}

// Only a failure to make the bar's own window is reported. A button that can't be made doesn't
// stop the rest, which is why the other methods check each button's handle before using it.
DWORD CWizBar::Create(HINSTANCE instance, HWND parent, CUiResources* resources)
{
    SetClassName("ZTWizBar");
    SetDialog(TRUE);
    SetBackground(NoBackgroundBrush());
    SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | DS_CONTROL);
    const DWORD error = CBaseWindow::Create(instance, parent, 0, 0, 0, 776, 532);
    if (error)
        return error;
    // Detach later returns the bar to this window, whatever host it has been moved to meanwhile.
    owner_ = parent;

    HFONT font = resources && resources->normalFont ? resources->normalFont
                                                    : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // There is no WS_TABSTOP here, so the Tab key passes over this button, unlike the command
    // buttons below.
    hidden_.SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (hidden_.Create(instance, hwnd_, "BUTTON", 0, 0, 0, 0, 0) == 0)
        SetWindowTextA(hidden_.Hwnd(), "");
    // One row index serves buttons_, WizBarButtonTable and the placement arrays, so the buttons
    // must be made in table order.
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        CWizButton& button = buttons_[row];
        const WizBarButtonRow& entry = WizBarButtonTable[row];
        char label[64] = {};
        LoadStringA(instance, entry.labelId, label, sizeof label);
        button.command = entry.command;
        button.label = label;
        button.SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_OWNERDRAW);
        button.SetTitle(label);
        if (button.Create(instance, hwnd_, "BUTTON", entry.command, 0, 0, kWizButtonWidth,
                          kWizButtonHeight) == 0) {
            SetWindowTextA(button.Hwnd(), label);
            SendMessageA(button.Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    vdkSubclassDialog(hwnd_, VDK_SKIN_OWNERDRAW_BUTTONS, vdkGetButtonSkinInfo());

    // Laid out once, to the size the bar has now.
    const std::string package = VdkGetPackageName();
    VdkLoadLayout(&root_, package.c_str(), "/WizardBar.txt", hwnd_);
    // This has to follow the loading of the layout, because the "Progress" element is looked up in
    // root_.
    progress_.Init(hwnd_, resources, root_.FindByName("Progress"));
    return 0;
}

// The mask replaces the former selection and doesn't add to it. Each shown button is also enabled,
// which undoes an earlier EnableButtons, so a page that wants a button shown but disabled must
// disable it afterwards. For example, 0x018 shows Back and Next, hides the others and makes Next
// the default.
void CWizBar::SetButtons(DWORD mask)
{
    shownMask_ = mask;
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        HWND button = buttons_[row].Hwnd();
        if (!button)
            continue;
        if (mask & WizBarButtonTable[row].flag) {
            EnableWindow(button, TRUE);
            ShowWindow(button, SW_SHOWNA);
        } else {
            ShowWindow(button, SW_HIDE);
        }
    }
    // Both calls read shownMask_, so it must hold the new mask by now.
    PickDefaultButton(0);
    Layout();
    if (!hwnd_)
        return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
    PumpPendingMessages(hwnd_);
}

// Visibility, shownMask_ and the default button stay as they are. A flag in both masks ends up
// disabled, because the disabling comes second.
void CWizBar::EnableButtons(DWORD enable, DWORD disable)
{
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        HWND button = buttons_[row].Hwnd();
        if (!button)
            continue;
        if (enable & WizBarButtonTable[row].flag)
            EnableWindow(button, TRUE);
        if (disable & WizBarButtonTable[row].flag)
            EnableWindow(button, FALSE);
    }
}

// The flag must equal a row's flag exactly; a combination such as 0x018 matches no row and answers
// false.
bool CWizBar::PressButton(DWORD flag)
{
    for (int row = 0; row < kWizBarButtonCount; ++row)
        if (WizBarButtonTable[row].flag == flag)
            return PressWithSpace(buttons_[row].Hwnd());
    return false;
}

// This only records the button and doesn't move the focus. When no row matches, the default is
// cleared and 0 is answered.
int CWizBar::PickDefaultButton(DWORD flag)
{
    const int row = WizPickDefaultRow(shownMask_, flag);
    defaultButton_ = row >= 0 ? buttons_[row].Hwnd() : nullptr;
    return row >= 0 ? 1 : 0;
}

void CWizBar::Detach(HWND host)
{
    // A host that no longer holds the bar can't pull it away from its present one.
    if (!hwnd_ || !IsWindow(hwnd_) || GetParent(hwnd_) != host)
        return;
    ShowWindow(hwnd_, SW_HIDE);
    // Moved back to owner_, the window no longer goes down with the host when that is destroyed.
    // It is hidden first so that it doesn't appear in the owner.
    SetParent(hwnd_, owner_);
    progress_.Reset();
}

void CWizBar::Show()
{
    if (hwnd_)
        ShowWindow(hwnd_, SW_SHOW);
}

// The bar takes the bottom 48 pixels: a rect of (0, 0, 776, 532) puts it at y 484, 776 wide. A
// change of size brings WM_SIZE, and with it Layout.
int CWizBar::SetRect(const RECT* rect)
{
    if (!hwnd_ || !rect)
        return -1;
    return SetWindowPos(hwnd_, nullptr, rect->left, rect->bottom - kWizBarHeight, rect->right,
                        kWizBarHeight, SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : -1;
}

HWND CWizBar::GetFocusedButton()
{
    HWND focus = GetFocus();
    if (!focus)
        return nullptr;
    // Any focused window of class BUTTON counts, even one outside the bar. The default button
    // stands in when another kind of control has the focus.
    return HasClass(focus, "BUTTON") ? focus : defaultButton_;
}

int CWizBar::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (progress_.HandleMessage(message, wParam, lParam))
        return 1;
    // The dialog manager turns Enter into IDOK; a zero lParam means that no control sent it, so a
    // real OK control's click passes through. The message counts as taken even if no button could
    // be pressed.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && lParam == 0) {
        HWND focus = GetFocus();
        PressWithSpace(HasClass(focus, "BUTTON") ? focus : defaultButton_);
        return 1;
    }
    // The host still gets this message, since the answer stays 0; the bar merely queues a repaint
    // of its buttons.
    if (message == WM_USER && hwnd_)
        PostMessageA(hwnd_, WM_SHELL_WIZBAR_REPAINT, 0, 0);
    return 0;
}

void CWizBar::Layout()
{
    if (!hwnd_)
        return;
    RECT client;
    GetClientRect(hwnd_, &client);
    int widths[kWizBarButtonCount];
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        // The standard width stands in for a button without a window, so widths has no unset
        // entry.
        RECT r = {0, 0, kWizButtonWidth, kWizButtonHeight};
        if (buttons_[row].Hwnd())
            GetWindowRect(buttons_[row].Hwnd(), &r);
        widths[row] = r.right - r.left;
    }
    WizBarPlacement placement;
    WizLayoutBar(shownMask_, widths, client.right - client.left, client.bottom - client.top,
                 progress_.IsActive(), &placement);
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        HWND button = buttons_[row].Hwnd();
        // Hidden rows keep their old position until a later mask shows them.
        if (!button || !placement.placed[row])
            continue;
        SetWindowPos(button, nullptr, client.left + placement.x[row], client.top + placement.y[row], 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(button, nullptr, TRUE);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void CWizBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc) {
        RECT client;
        GetClientRect(hwnd_, &client);
        if (client.right > client.left && client.bottom > client.top) {
            // The bar is composed off screen, the host's background first and the progress display
            // over it. The memory context ends with this block, while dc is still valid, before
            // EndPaint.
            win::MemoryDC memory(dc, client);
            HWND parent = GetParent(hwnd_);
            if (parent)
                SendMessageA(parent, WM_PAINT, reinterpret_cast<WPARAM>(memory.Get()),
                             reinterpret_cast<LPARAM>(hwnd_));
            // This paint covers the whole bar, the display's area included.
            progress_.MarkRefreshed();
            progress_.Redraw(memory, TRUE);
        }
    }
    EndPaint(hwnd_, &ps);
}

LRESULT CWizBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        handled = 1;
        return 0;
    case WM_PAINT:
        OnPaint();
        handled = 1;
        return 0;
    case WM_ERASEBKGND:
        handled = 1;
        return 1;
    case WM_COMMAND:
        // The current parent is looked up each time, so commands follow the bar to whichever host
        // holds it.
        if (HWND parent = GetParent(hwnd_))
            PostMessageA(parent, message, wParam, lParam);
        handled = 1;
        return 0;
    case WM_SHELL_DEFBUTTON_RESTORE:
        SendMessageA(hidden_.Hwnd(), WM_SHELL_DEFBUTTON_SHOW, 0, 0);
        handled = 1;
        return 0;
    case WM_SHELL_DEFBUTTON_FOCUS:
        // Without a default button the focus stays where it is and handled is left untouched.
        if (defaultButton_) {
            SetFocus(defaultButton_);
            handled = 1;
        }
        return 0;
    case WM_SHELL_ISFOCUSBUTTON:
        handled = 1;
        return reinterpret_cast<HWND>(wParam) == GetFocusedButton() ? 1 : 0;
    case WM_SHELL_WIZBAR_REPAINT:
        for (CWizButton& button : buttons_) {
            if (button.Hwnd())
                InvalidateRect(button.Hwnd(), nullptr, FALSE);
        }
        return NotHandled(handled);
    case WM_VDK_PAINTBKGND: {
        // Also the question whether the bar paints backgrounds on demand
        // (no context): yes, but there is nothing to paint then.
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND parent = GetParent(hwnd_);
        if (dc && parent && lParam)
            SendMessageA(parent, WM_PAINT, wParam, lParam);
        handled = 1;
        return 1;
    }
    default:
        return NotHandled(handled);
    }
}
