// The plain hyperlink of the window-template layer.
#include "WindowTemplates.h"

#include <commctrl.h>
#include <shellapi.h>

namespace win {

namespace {

// Turns a static control into a clickable link: it draws the text itself, follows mouse, focus and
// keyboard, and hands the target to the shell. SubclassStatic takes over the window, then prepares
// the fonts, the label rectangle and the tip in that order, because the rectangle is measured with
// the fonts and the tip covers the rectangle. Messages then arrive in ProcessWindowMessage, whose
// hit tests share labelRect_ with the painting. Changes of hover, focus or visited state only
// invalidate the window; Paint reads them when it draws.
HFONT FontVariant(HFONT base, bool underline)
{
    LOGFONTA font = {};
    // A null or unreadable base falls back to the stock GUI font. The font returned is a new one
    // that the caller must delete.
    if (!base || !GetObjectA(base, sizeof font, &font))
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfUnderline = underline ? TRUE : FALSE;
    return CreateFontIndirectA(&font);
}

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return std::string();
    // One byte more than the length, for the terminator. The reported length may be larger than
    // the real one, so the string is then cut to what was copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, &text[0], length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

} // namespace

HyperLink::~HyperLink()
{
    // The tip is an owned popup, which the system may already have destroyed together with its
    // owner.
    if (toolTip_ && IsWindow(toolTip_))
        DestroyWindow(toolTip_);
    if (normalFont_)
        DeleteObject(normalFont_);
    if (underlineFont_)
        DeleteObject(underlineFont_);
}

void HyperLink::SetTarget(const char* target)
{
    target_ = target ? target : "";
    if (toolTip_) {
        TTTOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        tool.hwnd = Hwnd();
        // The tip control finds a tool by window and id, so both must match those given in
        // AddToolTip.
        tool.uId = 1;
        tool.lpszText = const_cast<char*>(target_.c_str());
        SendMessageA(toolTip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

BOOL HyperLink::SubclassStatic(HWND window)
{
    // Must come first: the steps below work on Hwnd(), which this call sets.
    if (!Subclass(window))
        return FALSE;
    // A static without SS_NOTIFY lets the mouse through to its parent.
    SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) | SS_NOTIFY | WS_TABSTOP);
    MakeFonts();
    MeasureLabel();
    if (!(style_ & kNoToolTip))
        AddToolTip();
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

void HyperLink::MakeFonts()
{
    // The old fonts are free to go: MeasureLabel and Paint select the previous font back before
    // they return.
    if (normalFont_)
        DeleteObject(normalFont_);
    if (underlineFont_)
        DeleteObject(underlineFont_);
    // The font found here belongs to the control or its parent. It is only copied from, never
    // deleted.
    HFONT base = reinterpret_cast<HFONT>(SendMessageA(Hwnd(), WM_GETFONT, 0, 0));
    if (!base)
        base = reinterpret_cast<HFONT>(SendMessageA(GetParent(Hwnd()), WM_GETFONT, 0, 0));
    normalFont_ = FontVariant(base, false);
    underlineFont_ = FontVariant(base, true);
}

void HyperLink::MeasureLabel()
{
    HWND window = Hwnd();
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    const std::string text = WindowText(window);
    RECT rect = {0, 0, 0, 0};
    if (HDC dc = GetDC(window)) {
        HGDIOBJ old = SelectObject(dc, underlineFont_ ? underlineFont_ : normalFont_);
        // DT_CALCRECT measures without drawing. DT_NOPREFIX counts an ampersand as a plain
        // character, as Paint draws it.
        DrawTextA(dc, text.c_str(), -1, &rect, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    // The type is a number in the masked bits, not a set of flags, so it is compared whole. For a
    // client width of 200 and a text width of 60, SS_CENTER gives 70 to 130 and SS_RIGHT gives 140
    // to 200.
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE) & SS_TYPEMASK;
    const int width = rect.right - rect.left;
    int left = 0;
    if (style == SS_CENTER)
        left = (client.right - width) / 2;
    else if (style == SS_RIGHT)
        left = client.right - width;
    labelRect_ = RECT{left, 0, left + width, rect.bottom - rect.top};
    // Text of width 250, left-aligned in a client width of 200, ends at 200, so the hot area stays
    // inside the window.
    if (labelRect_.right > client.right)
        labelRect_.right = client.right;
}

void HyperLink::AddToolTip()
{
    if (toolTip_)
        return;
    toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, nullptr, nullptr);
    if (!toolTip_)
        return; // the common controls are not loaded: a link without a tip
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // With TTF_SUBCLASS the tip control watches the link's mouse messages itself; nothing has to
    // be relayed to it.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = Hwnd();
    tool.uId = 1;
    tool.rect = labelRect_;
    tool.lpszText = const_cast<char*>(target_.c_str());
    SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool HyperLink::InLabel(LPARAM lParam) const
{
    // The coordinates are signed: under capture the mouse can be left of the window, and 0xFFFB
    // must read as -5, not 65531.
    const POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    return PtInRect(&labelRect_, point) != FALSE;
}

BOOL HyperLink::Navigate()
{
    if (target_.empty())
        return FALSE;
    const ShellOpen open = open_ ? open_ : ShellOpen(ShellExecuteA);
    const HINSTANCE result = open(Hwnd(), "open", target_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    visited_ = true;
    if (Hwnd())
        InvalidateRect(Hwnd(), nullptr, FALSE);
    // ShellExecuteA reports success by a value above 32; the result is not a real instance handle.
    return reinterpret_cast<INT_PTR>(result) > 32 ? TRUE : FALSE;
}

void HyperLink::PaintBackground(HDC dc, const RECT& client)
{
    HWND parent = GetParent(Hwnd());
    // Asking the parent for the brush lets the link blend into its background. The parent may also
    // change the DC's text colour, so Paint sets its own afterwards.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Hwnd())));
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

void HyperLink::Paint(HDC dc)
{
    RECT client;
    GetClientRect(Hwnd(), &client);
    PaintBackground(dc, client);
    // Measured again for each paint, since a change of size is not handled as a message of its
    // own.
    MeasureLabel();
    const bool underline = !(style_ & kUnderlineHover) || hover_;
    HGDIOBJ oldFont = SelectObject(dc, underline ? underlineFont_ : normalFont_);
    COLORREF colour = visited_ ? kVisitedColor : kLinkColor;
    // Later choices win: hover replaces the link or visited colour, and a disabled window replaces
    // them all with grey.
    if (hover_)
        colour = kHoverColor;
    if (!IsWindowEnabled(Hwnd()))
        colour = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const std::string text = WindowText(Hwnd());
    RECT label = labelRect_;
    DrawTextA(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    if (GetFocus() == Hwnd()) {
        // DrawFocusRect inverts pixels; the background filled above keeps it from cancelling a
        // rectangle drawn earlier.
        RECT focus = labelRect_;
        InflateRect(&focus, 1, 0);
        DrawFocusRect(dc, &focus);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
}

BOOL HyperLink::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                     DWORD mapId)
{
    if (mapId != 0)
        return FALSE;
    switch (message) {
    case WM_PAINT: {
        // A DC in wParam is drawn on directly. Otherwise BeginPaint supplies one and validates the
        // update region, without which WM_PAINT would keep coming.
        if (wParam) {
            Paint(reinterpret_cast<HDC>(wParam));
        } else {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(dc);
            EndPaint(hwnd, &ps);
        }
        result = 0;
        return TRUE;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        result = 0;
        return TRUE;
    case WM_NCHITTEST:
        result = HTCLIENT;
        return TRUE;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            // WM_SETCURSOR carries no position, so the cursor is asked for its own. Outside the
            // label the default processing chooses the cursor.
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(hwnd, &point);
            if (PtInRect(&labelRect_, point)) {
                SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
                result = TRUE;
                return TRUE;
            }
        }
        return FALSE;
    case WM_MOUSEMOVE: {
        const bool inside = InLabel(lParam);
        // Repaints only when the label's edge is crossed. A leave request is used up once
        // delivered, so it is made anew at each entry.
        if (inside != hover_) {
            hover_ = inside;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (inside)
                TrackMouseLeave(hwnd);
        }
        result = 0;
        return TRUE;
    }
    case WM_MOUSELEAVE:
        if (hover_) {
            hover_ = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        result = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        if (InLabel(lParam)) {
            SetFocus(hwnd);
            // Capture brings the button's release here even when the mouse has left the window;
            // releasing outside the label cancels the click.
            SetCapture(hwnd);
            pressed_ = true;
        }
        result = 0;
        return TRUE;
    case WM_LBUTTONUP:
        if (pressed_) {
            pressed_ = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            if (InLabel(lParam))
                Navigate();
        }
        result = 0;
        return TRUE;
    case WM_CHAR:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            Navigate();
            result = 0;
            return TRUE;
        }
        return FALSE;
    case WM_GETDLGCODE:
        result = DLGC_WANTCHARS;
        return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        result = 0;
        return TRUE;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        result = 0;
        return TRUE;
    case WM_SETTEXT:
        // The default processing stores the new text first, because MeasureLabel reads it back
        // from the window.
        result = DefaultProc();
        MeasureLabel();
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case WM_SETFONT:
        // The control must hold the new font before MakeFonts asks for it with WM_GETFONT.
        result = DefaultProc();
        MakeFonts();
        MeasureLabel();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace win
