/*
 * Runs the window of a skinned hyperlink and builds it from a skin section. VdkCreateHyperLink
 * reads the style, settles the link flags, makes the window and then hands it text, colours and
 * target. Each measurement of the label lands in labelRect_, which hit testing, hover repaints,
 * drawing, the focus rectangle and the tooltip all use. A button release on the label and the
 * Enter or space key end in Navigate, which chooses between handler, shell and parent message. The
 * shell function itself is one atomic pointer shared by all links of the process.
 */
#include "VdkHyperLink.h"

#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "ModulePaths.h"
#include "VdkHandlers.h"
#include "VdkImageElement.h"
#include "VdkProperties.h"
#include "VdkTextStyle.h"
#include "VdkValues.h"

namespace {

std::atomic<VdkShellOpen> g_shellOpen{nullptr};

HINSTANCE ShellOpen(const char* file)
{
    // The pointer is loaded once into a local, so the test and the call see the same value even if
    // VdkSetShellOpen swaps it in between.
    VdkShellOpen open = g_shellOpen.load();
    if (open)
        return open(nullptr, "open", file, nullptr, nullptr, SW_SHOWNORMAL);
    return ShellExecuteA(nullptr, "open", file, nullptr, nullptr, SW_SHOWNORMAL);
}

// A malloc copy of `text`; null for an empty text (and when out of memory).
char* CopyText(const char* text, bool* ok)
{
    *ok = true;
    // An empty text and a failed malloc both give null, and only ok tells them apart. Callers
    // therefore test ok and not the pointer.
    if (!text || !*text)
        return nullptr;
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(size));
    if (!copy) {
        *ok = false;
        return nullptr;
    }
    memcpy(copy, text, size);
    return copy;
}

bool PlainFlag(const CVdkSection& section, const char* key)
{
    // An empty value counts as off; otherwise the flag is on when ParseIntValue gives anything but
    // 0.
    const std::string value = section.Get(key);
    return !value.empty() && ParseIntValue(value.c_str()) != 0;
}

} // namespace

void VdkSetShellOpen(VdkShellOpen open)
{
    g_shellOpen.store(open);
}

HINSTANCE VdkOpenWithShell(HWND window, const char* verb, const char* file, const char* parameters,
                           const char* directory, int show)
{
    VdkShellOpen open = g_shellOpen.load();
    if (open)
        return open(window, verb, file, parameters, directory, show);
    return ShellExecuteA(window, verb, file, parameters, directory, show);
}

CVdkHyperLinkWnd::CVdkHyperLinkWnd(CVdkControl* element, DWORD linkFlags)
    : element_(element), linkFlags_(linkFlags)
{
}

CVdkHyperLinkWnd::~CVdkHyperLinkWnd()
{
    // Both strings come from malloc in CopyText, so they go back through free and not delete.
    free(label_);
    free(target_);
    // The normal font belongs to someone else. The link font is deleted here only when OnCreate
    // made it and set the ownership bit.
    if ((state_ & VDK_LINK_OWNS_FONT) && linkFont_)
        DeleteObject(linkFont_);
}

bool CVdkHyperLinkWnd::MeasureText()
{
    HWND window = Hwnd();
    if (!window || !IsWindow(window))
        return false;
    // Without a label the target is what Paint shows, so it is what gets measured. When there is
    // neither, labelRect_ keeps its earlier value.
    const char* text = label_ ? label_ : target_;
    if (!text)
        return false;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    // Measuring uses the underlined link font even while the plain one is shown, so hovering does
    // not change the label's size.
    HGDIOBJ oldFont = SelectObject(dc, linkFont_ ? static_cast<HGDIOBJ>(linkFont_) : GetStockObject(SYSTEM_FONT));
    RECT rect;
    GetClientRect(window, &rect);
    // DT_CALCRECT draws nothing; it moves the right and bottom edges of the client rectangle to
    // the extent of the text.
    DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    labelRect_ = rect;
    return true;
}

bool CVdkHyperLinkWnd::SetText(const char* text)
{
    // The stored label may be passed back in. It must be caught before the free below, which would
    // otherwise destroy the text about to be copied.
    if (text && text == label_)
        return true;
    free(label_);
    bool ok;
    label_ = CopyText(text, &ok);
    if (!ok)
        return false;
    MeasureText();
    HWND window = Hwnd();
    if (window && IsWindow(window)) {
        // SetWindowTextA sends WM_SETTEXT back to this window. While the bit is set, OnSetText
        // passes that message to the default procedure instead of calling SetText again.
        state_ |= VDK_LINK_SETTING_TEXT;
        SetWindowTextA(window, text ? text : "");
        state_ &= ~VDK_LINK_SETTING_TEXT;
        if (element_) {
            // The element first learns the size of the new label and is then laid out again within
            // its present rectangle, which moves the window to match.
            element_->SetWindowSize(labelRect_.right - labelRect_.left, labelRect_.bottom - labelRect_.top);
            const RECT& rect = element_->GetRect();
            element_->Layout(SIZE{rect.right - rect.left, rect.bottom - rect.top});
        }
    }
    return true;
}

bool CVdkHyperLinkWnd::SetHyperLink(const char* text)
{
    free(target_);
    bool ok;
    target_ = CopyText(text, &ok);
    if (!ok)
        return false;
    // With no label the target is the visible text, so a new target changes the label rectangle. A
    // link with a label keeps its measurement.
    if (!label_)
        MeasureText();
    // A target creates the tooltip on demand. Clearing the target does not create one and merely
    // updates a tooltip that already exists.
    if (target_ ? EnsureToolTip() : toolTip_ != nullptr) {
        TOOLINFOA info = {};
        // The V1 size ends the structure at lpszText. Older common controls reject a larger one.
        info.cbSize = TTTOOLINFOA_V1_SIZE;
        info.hwnd = Hwnd();
        // Without TTF_IDISHWND this is a plain number: the tool is a rectangle inside the window,
        // identified by hwnd and uId together.
        info.uId = 1;
        // One tool per link: a second target replaces the first one's tool
        // instead of stacking a tool of the same identifier under it.
        SendMessageA(toolTip_, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
        SendMessageA(toolTip_, TTM_ACTIVATE, TRUE, 0);
        info.rect = labelRect_;
        info.lpszText = target_;
        SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    return true;
}

bool CVdkHyperLinkWnd::Navigate()
{
    // A handler takes precedence over both the shell and the parent message, whatever the flags
    // are. No member is read after the call, because a handler that destroys the window can lead
    // to OnFinalMessage deleting this object.
    if (onClick_) {
        VdkCallArgs args = {};
        args.element = reinterpret_cast<UINT_PTR>(element_);
        args.args = reinterpret_cast<UINT_PTR>(argText_.c_str());
        onClick_(&args);
        return true;
    }
    if (!(linkFlags_ & VDK_LINK_COMMAND)) {
        const INT_PTR result = reinterpret_cast<INT_PTR>(ShellOpen(target_ ? target_ : ""));
        // ShellExecuteA reports success with a value above 32. A result of 31 returns false and
        // leaves the link unvisited; 33 marks it visited and repaints it.
        if (result > 32) {
            state_ |= VDK_LINK_VISITED;
            InvalidateRect(Hwnd(), nullptr, TRUE);
        }
        return result > 32;
    }
    if (element_) {
        // The parent gets the link object in wParam and the section name in lParam. The name
        // pointer belongs to the section, not to the message.
        SendMessageA(GetParent(Hwnd()), WM_VDK_LINKCLICKED, reinterpret_cast<WPARAM>(this),
                     reinterpret_cast<LPARAM>(element_->GetSection().GetName().c_str()));
    }
    return true;
}

bool CVdkHyperLinkWnd::InLabel(LPARAM lParam) const
{
    // The coordinates are signed: while the mouse is captured they can lie left of or above the
    // window. A low word of 0xFFFB has to become -5, not 65531.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&labelRect_, point) != FALSE;
}

void CVdkHyperLinkWnd::EndHover()
{
    // Does nothing unless a hover underline is showing, so OnMouseMove can call it for each move
    // outside the label without causing repaints.
    if ((linkFlags_ & VDK_LINK_HOVER_UNDERLINE) && (state_ & VDK_LINK_HOVER)) {
        state_ &= ~VDK_LINK_HOVER;
        InvalidateRect(Hwnd(), &labelRect_, TRUE);
        UpdateWindow(Hwnd());
    }
}

LRESULT CVdkHyperLinkWnd::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    // The default handling runs first, and its -1 is passed on because it makes the window
    // creation fail.
    const LRESULT result = DefaultProc();
    if (result == -1)
        return result;
    HWND window = Hwnd();
    cursor_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)); // IDC_HAND
    // A font given through SetNormalFont before Create is kept. Otherwise the parent's font is
    // used, and the system font if the parent reports none.
    if (!normalFont_) {
        normalFont_ = reinterpret_cast<HFONT>(SendMessageA(GetParent(window), WM_GETFONT, 0, 0));
        if (!normalFont_)
            normalFont_ = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    }
    if (!linkFont_) {
        LOGFONTA font = {};
        // The link font is the normal font with the underline switched on. If this fails linkFont_
        // stays null, and Paint falls back to the normal font.
        if (GetObjectA(normalFont_, sizeof font, &font)) {
            font.lfUnderline = TRUE;
            linkFont_ = CreateFontIndirectA(&font);
            if (linkFont_)
                state_ |= VDK_LINK_OWNS_FONT;
        }
    }
    return result;
}

// The tooltip window is made when the link first gets a target to show: a
// tooltip is a top-level window, whose creation costs milliseconds, and
// command links never have a target.
bool CVdkHyperLinkWnd::EnsureToolTip()
{
    if (toolTip_)
        return true;
    HWND window = Hwnd();
    if (!window || !IsWindow(window))
        return false;
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    toolTip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    return toolTip_ != nullptr;
}

LRESULT CVdkHyperLinkWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The tooltip is owned by this window, so the system may already have destroyed it along with
    // its owner; hence the IsWindow test.
    if (toolTip_ && IsWindow(toolTip_))
        DestroyWindow(toolTip_);
    toolTip_ = nullptr;
    handled = FALSE; // on to the store, which drops its copy
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnMouseRelay(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The tool is registered without TTF_SUBCLASS, so the tooltip sees the mouse only through
    // these relayed messages. This entry precedes the specific mouse handlers in the message map,
    // and clearing handled lets the message go on to them.
    if (!(linkFlags_ & VDK_LINK_NOTOOLTIP) && toolTip_) {
        MSG msg = {};
        msg.hwnd = Hwnd();
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        msg.time = GetMessageTime();
        GetCursorPos(&msg.pt);
        SendMessageA(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // WM_PRINTCLIENT supplies its own DC in wParam. BeginPaint would be wrong there, as no paint
    // cycle is under way.
    if (wParam) {
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Hwnd(), &ps);
    if (dc)
        Paint(dc);
    EndPaint(Hwnd(), &ps);
    return 0;
}

void CVdkHyperLinkWnd::Paint(HDC dc)
{
    HWND window = Hwnd();
    RECT client;
    GetClientRect(window, &client);

    // The picture of the nearest image element around the link.
    const CVdkImage* under = nullptr;
    // The search starts at the link's element and climbs through its parents. The kind test is
    // what makes the cast to CVdkImage valid.
    for (const CVdkObject* up = element_; up; up = up->GetParent()) {
        if (up->GetKind() == VDK_KIND_IMAGE || up->GetKind() == VDK_KIND_NINEPART) {
            under = static_cast<const CVdkImage*>(up);
            break;
        }
    }
    // The layers go down in order and later ones cover earlier ones: colour fill, picture, stored
    // background, then text.
    if (backgroundColor_ != CLR_INVALID) {
        const COLORREF old = SetBkColor(dc, backgroundColor_);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
        SetBkColor(dc, old);
    }
    if (under && element_) {
        const VdkImageHandle& image = under->GetImage();
        if (image.kind == 0 && image.handle) {
            const RECT& mine = element_->GetRect();
            const RECT& its = under->GetRect();
            // The source offset is the link's position within the picture's element. A link at x
            // 120 over a picture at x 100 copies from column 20, so the two line up.
            VdkBlitImage(dc, 0, 0, client.right, client.bottom, image, mine.left - its.left, mine.top - its.top,
                         SRCCOPY, nullptr);
        }
    }
    if (state_ & VDK_LINK_TRANSPARENT)
        VdkPaintBackground(window, dc, &store_);

    SetBkMode(dc, TRANSPARENT);
    COLORREF colour;
    // The override colour wins for an enabled window as well as for a disabled one; the visited
    // and grey colours count only without it.
    if (state_ & VDK_LINK_OVERRIDE)
        colour = overrideColor_;
    else if (IsWindowEnabled(window))
        colour = (state_ & VDK_LINK_VISITED) ? visitedColor_ : linkColor_;
    else
        colour = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF oldColour = SetTextColor(dc, colour);

    HFONT font = linkFont_;
    // A hover-underline link is drawn plain until the mouse is over it. Links without that flag
    // stay underlined.
    if (!linkFont_ || ((linkFlags_ & VDK_LINK_HOVER_UNDERLINE) && !(state_ & VDK_LINK_HOVER)))
        font = normalFont_;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;

    const char* text = label_ ? label_ : target_;
    if (text) {
        RECT rect = labelRect_;
        UINT format = DT_SINGLELINE;
        if (state_ & VDK_LINK_ELLIPSIS) {
            format |= DT_END_ELLIPSIS;
            // labelRect_ has the full text width, at which no ellipsis would appear. Cutting it to
            // the client area, say from 120 to 80 pixels, makes DT_END_ELLIPSIS shorten the text.
            IntersectRect(&rect, &rect, &client);
        }
        if (clippingOffset_ != 0) {
            // The offset shifts the start of the text but not the right edge. With a label from 0
            // to 80 and an offset of 5, the last 5 pixels pass the edge, which DT_NOCLIP allows.
            rect.left += clippingOffset_;
            format |= DT_NOCLIP;
        }
        DrawTextA(dc, text, -1, &rect, format);
    }
    if (GetFocus() == window)
        VdkDrawFocusRect(dc, labelRect_);

    SetTextColor(dc, oldColour);
    if (oldFont)
        SelectObject(dc, oldFont);
}

LRESULT CVdkHyperLinkWnd::OnFocus(UINT, WPARAM, LPARAM, BOOL&)
{
    // Serves both gaining and losing the focus, since Paint decides from GetFocus whether to draw
    // the rectangle.
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (HasTarget() && InLabel(lParam)) {
        SetCursor(cursor_);
        if ((linkFlags_ & VDK_LINK_HOVER_UNDERLINE) && !(state_ & VDK_LINK_HOVER)) {
            state_ |= VDK_LINK_HOVER;
            InvalidateRect(Hwnd(), &labelRect_, TRUE);
            UpdateWindow(Hwnd());
            // Leave tracking is requested once per hover, on entry. Without it no WM_MOUSELEAVE
            // would end the underline when the mouse goes straight out of the window.
            win::TrackMouseLeave(Hwnd());
        }
        return 0;
    }
    EndHover();
    handled = FALSE;
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
{
    EndHover();
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (InLabel(lParam)) {
        SetFocus(Hwnd());
        // Capture brings the button release here even when the mouse has left the window, so
        // OnButtonUp can let go of it.
        SetCapture(Hwnd());
    }
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // The capture is given up before Navigate, so a handler that opens another window does not run
    // while the mouse is still held.
    if (GetCapture() == Hwnd())
        ReleaseCapture();
    if (InLabel(lParam))
        Navigate();
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam == 13 || wParam == ' ')
        Navigate();
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (HasTarget()) {
        POINT point;
        if (GetCursorPos(&point) && ScreenToClient(Hwnd(), &point) && PtInRect(&labelRect_, point)) {
            SetCursor(cursor_);
            // A nonzero result ends cursor processing. Outside the label the message goes on, so
            // the usual cursor comes back.
            return 1;
        }
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnEnable(UINT, WPARAM, LPARAM, BOOL&)
{
    InvalidateRect(Hwnd(), nullptr, TRUE);
    UpdateWindow(Hwnd());
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnSetFont(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    normalFont_ = reinterpret_cast<HFONT>(wParam);
    if (lParam) {
        InvalidateRect(Hwnd(), nullptr, TRUE);
        UpdateWindow(Hwnd());
    }
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    // The stored background is kept: the message does not reach the store.
    const LRESULT result = DefaultProc();
    MeasureText();
    return result;
}

LRESULT CVdkHyperLinkWnd::OnSetText(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (state_ & VDK_LINK_SETTING_TEXT)
        return DefaultProc();
    const char* text = reinterpret_cast<const char*>(lParam);
    // The current window text is compared first, so setting the same text again causes no new
    // measurement or layout. A different text goes through SetText, which stores it in the window
    // itself.
    int length = GetWindowTextLengthA(Hwnd());
    std::string current(static_cast<size_t>(length) + 1, '\0');
    length = GetWindowTextA(Hwnd(), &current[0], length + 1);
    current.resize(length > 0 ? static_cast<size_t>(length) : 0);
    if (current != (text ? text : ""))
        SetText(text);
    return 1;
}

LRESULT CVdkHyperLinkWnd::OnSetBkColor(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    backgroundColor_ = static_cast<COLORREF>(wParam);
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnSetDisabledColor(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    overrideColor_ = static_cast<COLORREF>(lParam);
    if (wParam)
        state_ |= VDK_LINK_OVERRIDE;
    else
        state_ &= ~VDK_LINK_OVERRIDE;
    return 0;
}

LRESULT CVdkHyperLinkWnd::OnSaveBackground(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    store_.OnSaveBackground(Hwnd(), reinterpret_cast<HWND>(wParam), reinterpret_cast<HDC>(lParam));
    return 0;
}

bool VdkCreateHyperLink(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    const CVdkSection& section = *creation.section;

    CVdkTextStyle style;
    style.Load(section, creation.host, true);
    control.SetPlacementAlign(style.GetAlign());

    std::string url;
    VdkGetStringProperty(section, "url", &url);
    DWORD flags = 0;
    // A link without "url" is a command link: unless a handler is found, its clicks go to the
    // parent.
    if (url.empty())
        flags |= VDK_LINK_COMMAND;
    if (!style.GetLogFont().lfUnderline)
        flags |= VDK_LINK_HOVER_UNDERLINE;
    if (PlainFlag(section, "notooltip"))
        flags |= VDK_LINK_NOTOOLTIP;

    COLORREF background = CLR_INVALID;
    VdkGetColorProperty(section, "bgcolor", &background);

    auto* link = new CVdkHyperLinkWnd(&control, flags);
    std::string argText;
    VdkHandler onClick = VdkResolveHandler(VDK_CALL_EVENT, section.Get("onclick").c_str(), &argText, &section);
    // A handler named without an argument receives the section name instead, so it can tell which
    // link was clicked.
    if (onClick && argText.empty())
        argText = section.GetName();
    link->SetClickHandler(onClick, onClick ? argText : section.GetName());
    if (PlainFlag(section, "transparent"))
        link->AddState(VDK_LINK_TRANSPARENT);
    // This has to come before Create, because OnCreate derives the underlined link font from the
    // normal font.
    link->SetNormalFont(style.GetFont());

    HWND made = link->Create(creation.host, win::kDefaultRect, nullptr, kVdkButtonStyle, 0, creation.id);
    if (!made) {
        delete link;
        return false;
    }
    // The text waits until the window exists, because MeasureText needs its DC. The default
    // rectangle passed to Create is replaced by the label's size.
    link->SetText(style.GetText().c_str());
    link->SetColors(style.GetColor(), style.GetColor());
    if (background != CLR_INVALID)
        link->SetBackgroundColor(background);
    if (!url.empty())
        link->SetHyperLink(MakeModulePath(url.c_str()).c_str());
    if (creation.tooltipText)
        link->SetHyperLink(creation.tooltipText);
    if (style.GetFlags() & VDK_TEXT_ENDELLIPSIS)
        link->AddState(VDK_LINK_ELLIPSIS);
    // SetText has already sized the element, but with an empty label the rectangle was measured
    // later, by SetHyperLink, which does not resize the element. This covers that case too.
    const RECT& label = link->GetLabelRect();
    control.SetWindowSize(label.right - label.left, label.bottom - label.top);
    int offset = 0;
    if (VdkGetIntProperty(section, "clippingOffset", &offset))
        link->SetClippingOffset(offset);
    *window = made;
    return true;
}
