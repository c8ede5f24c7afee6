/*
 * Makes, paints and runs a skinned button window. Create reads the layout section, prepares
 * pictures or state elements, and attaches the window, which from then on owns the object until
 * OnFinalMessage. The message handlers change bits in state_ and repaint; Draw turns those bits
 * into a picture, or into one visible child element when there is no normal picture. A press takes
 * the mouse capture, and a release clicks only if the capture and the pushed bit are both still
 * there. Handlers named in the layout may destroy the button, so the code around those calls
 * depends on order.
 */
#include "VdkButton.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "VdkControl.h"
#include "VdkControlWindow.h"
#include "VdkDocument.h"
#include "VdkHandlers.h"
#include "VdkImage.h"
#include "VdkMessages.h"
#include "VdkProperties.h"
#include "VdkStateRect.h"
#include "VdkTabRegistry.h"
#include "VdkValues.h"

namespace {

// The keys of the five separate state images, in picture order; element
// mode reads the same keys as section names.
const char* const kImageKeys[VDK_PICTURE_COUNT] = {"image.normal", "image.pushed", "image.focusorhover",
                                                   "Image.Disabled", "Image.Selected"};

// An all-zero rectangle stands for "no part given"; Draw then uses the whole image.
bool InRange(const RECT& rect)
{
    return rect.right > rect.left && rect.bottom > rect.top;
}

} // namespace

// Fails when the key is missing or its text does not parse for an image of this size, and then
// leaves out untouched. With a null out it only checks.
bool VdkReadStateRect(const VdkImageHandle& image, const CVdkSection& section, const char* key, RECT* out)
{
    const std::string* value = section.Find(key);
    if (!value)
        return false;
    VdkStateRect rect;
    if (!VdkParseStateRect(value->c_str(), image.width, image.height, &rect))
        return false;
    if (out)
        *out = RECT{rect.left, rect.top, rect.right, rect.bottom};
    return true;
}

namespace {

// The strip's parts of the states, in picture order; false unless all of
// "Normal", "Hot", "Pushed" and "Disabled" lie in an image of that size.
bool ReadStripRects(const CVdkSection& section, const VdkImageHandle& strip, RECT rects[VDK_PICTURE_COUNT])
{
    // Read into locals first, so a strip with a missing part leaves rects untouched and the caller
    // can go on to the separate images.
    RECT normal, hot, pushed, disabled;
    if (!VdkReadStateRect(strip, section, "Normal", &normal) || !VdkReadStateRect(strip, section, "Hot", &hot) ||
        !VdkReadStateRect(strip, section, "Pushed", &pushed) ||
        !VdkReadStateRect(strip, section, "Disabled", &disabled))
        return false;
    rects[VDK_PICTURE_NORMAL] = normal;
    rects[VDK_PICTURE_PUSHED] = pushed;
    rects[VDK_PICTURE_HOVER] = hot;
    rects[VDK_PICTURE_DISABLED] = disabled;
    // A strip has no key of its own for the selected state, so that state shares the normal part.
    rects[VDK_PICTURE_SELECTED] = normal;
    return true;
}

// True when the element or one above it is hidden: its window then paints
// nothing until it is shown.
bool IsHidden(const CVdkObject& element)
{
    for (const CVdkObject* e = &element; e; e = e->GetParent()) {
        if (!e->IsVisible())
            return true;
    }
    return false;
}

// The state pictures as references, their sizes read from the images'
// headers: the same choice of strip or separate images as the loading in
// Create. False when some image key cannot be read that way (a handler, an
// icon, an image without a readable header); the pictures are then loaded.
bool PeekPictures(const CVdkSection& section, CVdkPackage* package, VdkImageRef refs[VDK_PICTURE_COUNT],
                  VdkImageHandle sizes[VDK_PICTURE_COUNT], RECT rects[VDK_PICTURE_COUNT])
{
    if (!section.Get("Image").empty()) {
        VdkImageRef strip;
        if (!VdkPeekImageProperty(section, "Image", package, &strip))
            return false;
        // Only the width and height are filled in; the part rectangles need nothing else, so no
        // pixels are decoded here.
        VdkImageHandle size;
        size.width = strip.size.cx;
        size.height = strip.size.cy;
        if (ReadStripRects(section, size, rects)) {
            for (int i = 0; i < VDK_PICTURE_COUNT; ++i) {
                // Each state holds its own reference to the strip, and rects tells which part of
                // it the state shows.
                refs[i] = strip.Clone();
                sizes[i] = size;
            }
            return true;
        }
    }
    for (int i = 0; i < VDK_PICTURE_COUNT; ++i) {
        // A state without a key is no failure: its reference stays unset, and ChoosePicture later
        // falls back to the normal picture.
        if (section.Get(kImageKeys[i]).empty())
            continue;
        if (!VdkPeekImageProperty(section, kImageKeys[i], package, &refs[i]))
            return false;
        sizes[i].width = refs[i].size.cx;
        sizes[i].height = refs[i].size.cy;
        rects[i] = refs[i].source;
    }
    return true;
}

} // namespace

// Returns false only when the attach step drops the control. A refused window still returns true,
// but without setting *window, which is written only at the very end. The section must be present,
// as it is dereferenced at once.
bool CVdkButtonWnd::Create(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    const CVdkSection& section = *creation.section;
    const SIZE noIconSize = {0, 0};

    VdkImageHandle images[VDK_PICTURE_COUNT];
    RECT rects[VDK_PICTURE_COUNT] = {};
    // A button hidden when it is made paints nothing until it is shown: its
    // pictures are decoded then (the pane's one-click card and scroll
    // buttons are 3840 pixels wide, megabytes that the first screen never
    // draws). Only their sizes are read now, from the images' headers, for
    // the strip's parts and the element's size.
    VdkImageRef pending[VDK_PICTURE_COUNT];
    // The hidden check comes first, so a visible button never pays for the peek and loads its
    // pictures directly.
    const bool deferred = IsHidden(control) && PeekPictures(section, creation.package, pending, images, rects);
    if (!deferred) {
        // A peek that failed part way may have filled some references and rectangles. They are
        // cleared, because a reference left over would be loaded at the first draw over the
        // picture loaded here.
        for (VdkImageRef& ref : pending)
            ref = VdkImageRef();
        for (RECT& rect : rects)
            rect = RECT{0, 0, 0, 0};
        // A strip: one image with the part of each state given by its own key.
        VdkImageHandle strip;
        bool stripped = false;
        if (VdkGetImageProperty(section, "Image", &strip, creation.package, nullptr, noIconSize) &&
            !strip.IsEmpty()) {
            // An image that loads but lacks one of the four parts does not count as a strip; the
            // separate image keys are then tried.
            stripped = ReadStripRects(section, strip, rects);
            if (stripped) {
                for (VdkImageHandle& image : images)
                    image = strip;
            }
        }
        if (!stripped) {
            for (int i = 0; i < VDK_PICTURE_COUNT; ++i) {
                RECT source = {0, 0, 0, 0};
                if (VdkGetImageProperty(section, kImageKeys[i], &images[i], creation.package, &source, noIconSize))
                    rects[i] = source;
            }
        }
    }

    auto* button = new CVdkButtonWnd;
    button->element_ = &control;
    // Both handlers get one argument text: "onlbuttondown"'s when it binds.
    button->onClick_ = VdkResolveHandler(VDK_CALL_EVENT, section.Get("onclick").c_str(), &button->args_, &section);
    button->onLButtonDown_ =
        VdkResolveHandler(VDK_CALL_EVENT, section.Get("onlbuttondown").c_str(), &button->args_, &section);
    button->textStyle_.Load(section, creation.host, false);

    // The normal picture decides the mode. Without it the same keys are read as names of child
    // elements, and pictures found for the other states are not used.
    if (!images[VDK_PICTURE_NORMAL].IsEmpty() || pending[VDK_PICTURE_NORMAL].IsSet()) {
        const VdkImageHandle& normal = images[VDK_PICTURE_NORMAL];
        const RECT& part = rects[VDK_PICTURE_NORMAL];
        if (control.GetWidth() == 0) {
            const int partWidth = part.right - part.left;
            // A width of zero is taken from the normal part if that is narrower than the image.
            // For a 300 pixel strip whose normal part runs from 0 to 60 the button becomes 60
            // wide; with an empty part it becomes 300. The height works the same way.
            control.SetWidth(partWidth > 0 && partWidth < normal.width ? partWidth : normal.width);
        }
        if (control.GetHeight() == 0) {
            const int partHeight = part.bottom - part.top;
            control.SetHeight(partHeight > 0 && partHeight < normal.height ? partHeight : normal.height);
        }
        for (int i = 0; i < VDK_PICTURE_COUNT; ++i) {
            button->images_[i] = images[i];
            button->rects_[i] = rects[i];
            button->pending_[i] = std::move(pending[i]);
        }
    } else {
        for (int i = 0; i < VDK_PICTURE_COUNT; ++i)
            VdkGetStringProperty(section, kImageKeys[i], &button->elementNames_[i]);
    }

    HWND made = nullptr;
    // Handlers, text style and pictures are set before this call, because window messages can
    // reach the object while it is being attached.
    switch (VdkAttachControlWindow(button, control, creation, kVdkButtonStyle, &made)) {
    case VdkWindowOutcome::Dropped:
        return false;
    case VdkWindowOutcome::Refused:
        return true;
    case VdkWindowOutcome::Adopted:
        // An adopted window already exists and sends no new WM_CREATE, so the step that OnCreate
        // does for a created window is done here.
        button->MakeOwnerDraw();
        break;
    case VdkWindowOutcome::Created:
        break;
    }
    // From here on the window owns the object (OnFinalMessage).

    int tabId = 0;
    if (VdkGetIntProperty(section, "TabID", &tabId))
        VdkTabRegistry::Add(static_cast<uint32_t>(tabId), made);

    static const struct {
        const char* key;
        DWORD bit;
    } kFlagKeys[] = {{"transparent", VDK_BUTTON_TRANSPARENT},
                     {"tabbehavior", VDK_BUTTON_TAB},
                     {"handcursor", VDK_BUTTON_HANDCURSOR}};
    for (const auto& flag : kFlagKeys) {
        const std::string value = section.Get(flag.key);
        // A missing key leaves the bit at its default, while "0" clears it explicitly.
        if (!value.empty())
            button->SetStateBit(flag.bit, ParseIntValue(value.c_str()) != 0);
    }

    if (creation.tooltipText)
        button->SetTooltipText(creation.tooltipText);

    std::string enabledArgs;
    // Asked once, at creation. The button is disabled only if the handler succeeds and its result
    // is 0; without a handler, or when the call fails, it stays as it is. The block carries only
    // the argument text, no element.
    if (VdkHandler enabled = VdkResolveHandler(VDK_CALL_INT, section.Get("enabled").c_str(), &enabledArgs, &section)) {
        VdkCallArgs block = {};
        block.args = reinterpret_cast<UINT_PTR>(enabledArgs.c_str());
        if (enabled(&block) && block.result == 0)
            EnableWindow(made, FALSE);
    }
    *window = made;
    return true;
}

CVdkButtonWnd::~CVdkButtonWnd()
{
    // The text came from _strdup, so it goes back through free, not delete.
    free(tooltipText_);
    tooltipText_ = nullptr;
}

void CVdkButtonWnd::OnFinalMessage(HWND)
{
    // The window is gone and held the object, which Create made with new. Nothing may use a member
    // after this.
    delete this;
}

bool CVdkButtonWnd::DrawImage(HDC dc, int x, int y, int width, int height, const VdkImageHandle& image, int sx,
                              int sy, DWORD rop, const VdkImageHandle* target)
{
    return VdkBlitImage(dc, x, y, width, height, image, sx, sy, rop, target);
}

void CVdkButtonWnd::MakeOwnerDraw()
{
    HWND hwnd = Hwnd();
    const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    // The type bits are replaced, not or-ed: BS_RADIOBUTTON | BS_OWNERDRAW
    // would be 0xF, which is no owner-drawn button.
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
        SetWindowLongPtrA(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
    // A text given before the window existed could only be stored; this is where it gets its
    // tooltip.
    if (tooltipText_ && EnsureTooltip()) {
        SendMessageA(tooltip_, TTM_ACTIVATE, TRUE, 0);
        UpdateTool();
    }
}

// The tooltip window is made when the button first has a text to show: a
// tooltip is a top-level window, whose creation costs milliseconds, and
// most buttons of a layout never get a text.
bool CVdkButtonWnd::EnsureTooltip()
{
    if (tooltip_)
        return true;
    HWND hwnd = Hwnd();
    if (!hwnd || !IsWindow(hwnd))
        return false;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    tooltip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    return tooltip_ != nullptr;
}

// Keeps its own copy of the text, so the caller's buffer may go. Null removes the text and
// silences the tooltip but keeps its window for later use. False means only that the copy could
// not be allocated: a tooltip window that cannot be made still gives true, with the text stored.
bool CVdkButtonWnd::SetTooltipText(const char* text)
{
    free(tooltipText_);
    tooltipText_ = nullptr;
    if (!text) {
        if (tooltip_)
            SendMessageA(tooltip_, TTM_ACTIVATE, FALSE, 0);
        return true;
    }
    tooltipText_ = _strdup(text);
    if (!tooltipText_)
        return false;
    if (EnsureTooltip()) {
        SendMessageA(tooltip_, TTM_ACTIVATE, TRUE, 0);
        UpdateTool();
    }
    return true;
}

void CVdkButtonWnd::UpdateTool()
{
    if (!tooltip_ || !tooltipText_)
        return;
    TOOLINFOA tool = {};
    // The shorter V2 size is used because older common controls refuse the full structure.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    // The parent's handle and the button's handle together identify the tool, so the lookup below
    // must use the same pair.
    tool.hwnd = GetParent(Hwnd());
    tool.uId = reinterpret_cast<UINT_PTR>(Hwnd());
    tool.lpszText = tooltipText_;
    TOOLINFOA found = {};
    found.cbSize = TTTOOLINFOA_V2_SIZE;
    found.hwnd = tool.hwnd;
    found.uId = tool.uId;
    // One tool per button: a tool that is there gets the new text.
    if (SendMessageA(tooltip_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&found)))
        SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    else
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// UpdateWindow paints before it returns, so a pressed look is on screen before a click handler,
// which may take long, starts.
void CVdkButtonWnd::RepaintNow()
{
    InvalidateRect(Hwnd(), nullptr, TRUE);
    UpdateWindow(Hwnd());
}

// The first matching state wins: pushed, hover, disabled, selected, then focus, which borrows the
// hover picture. A state without a picture falls back to normal, so a selected button with no
// "Image.Selected" looks like an ordinary one.
VdkButtonPicture CVdkButtonWnd::ChoosePicture() const
{
    HWND hwnd = Hwnd();
    const bool enabled = hwnd && IsWindowEnabled(hwnd);
    VdkButtonPicture picture = VDK_PICTURE_NORMAL;
    if (state_ & VDK_BUTTON_PUSHED)
        picture = VDK_PICTURE_PUSHED;
    else if (!(state_ & VDK_BUTTON_NOHOVER) && (state_ & VDK_BUTTON_HOVER))
        picture = VDK_PICTURE_HOVER;
    else if (!enabled)
        picture = VDK_PICTURE_DISABLED;
    else if (state_ & VDK_BUTTON_SELECTED)
        picture = VDK_PICTURE_SELECTED;
    else if (state_ & VDK_BUTTON_FOCUS)
        picture = VDK_PICTURE_HOVER;
    if (!HasPicture(picture))
        picture = VDK_PICTURE_NORMAL;
    return picture;
}

// A picture still waiting to be decoded counts as present.
bool CVdkButtonWnd::HasPicture(int picture) const
{
    return !images_[picture].IsEmpty() || pending_[picture].IsSet();
}

// Decodes all waiting pictures at the first draw. Each reference is cleared whatever the load
// gave, so a picture that fails is not tried again on later paints.
void CVdkButtonWnd::LoadPendingPictures()
{
    for (int i = 0; i < VDK_PICTURE_COUNT; ++i) {
        if (pending_[i].IsSet()) {
            images_[i] = pending_[i].Load();
            pending_[i] = VdkImageRef();
        }
    }
}

void CVdkButtonWnd::ShowStateElement()
{
    if (!element_)
        return;
    CVdkObject* elements[VDK_PICTURE_COUNT] = {};
    for (int i = 0; i < VDK_PICTURE_COUNT; ++i) {
        if (elementNames_[i].empty())
            continue;
        elements[i] = element_->FindByName(elementNames_[i].c_str());
        // All state elements are hidden before one is shown. The order matters when two states
        // name the same element: hiding last would hide the chosen one too.
        if (elements[i])
            elements[i]->SetVisible(FALSE);
    }
    const bool enabled = IsWindowEnabled(Hwnd()) != FALSE;
    CVdkObject* chosen = nullptr;
    if (state_ & VDK_BUTTON_PUSHED)
        chosen = elements[VDK_PICTURE_PUSHED];
    else if (state_ & VDK_BUTTON_HOVER)
        chosen = elements[VDK_PICTURE_HOVER];
    else if (!enabled)
        chosen = elements[VDK_PICTURE_DISABLED];
    else if (state_ & VDK_BUTTON_SELECTED)
        chosen = elements[VDK_PICTURE_SELECTED];
    // Also reached when the state applies but its element is missing. A pushed button without a
    // pushed element therefore shows the hover element if it is enabled and has the focus, else
    // the normal one.
    if (!chosen) {
        if ((state_ & VDK_BUTTON_FOCUS) && enabled && elements[VDK_PICTURE_HOVER])
            chosen = elements[VDK_PICTURE_HOVER];
        else
            chosen = elements[VDK_PICTURE_NORMAL];
    }
    if (chosen)
        chosen->SetVisible(TRUE);
}

// Paints from back to front: background, state picture, child elements, label, focus rectangle.
// Each step draws over the ones before, so the order is what keeps the text visible.
void CVdkButtonWnd::Draw(HDC dc, const RECT& client)
{
    if (state_ & VDK_BUTTON_TRANSPARENT)
        VdkPaintBackground(Hwnd(), dc, &store_);
    // Must come before images_ is used: until then a deferred button's entries hold only sizes,
    // with no pixels to draw.
    LoadPendingPictures();
    if (!IsElementMode()) {
        const VdkButtonPicture picture = ChoosePicture();
        const VdkImageHandle& image = images_[picture];
        const RECT& source = rects_[picture];
        int width = client.right - client.left;
        int height = client.bottom - client.top;
        // The picture is drawn at its own size, not stretched to the client area. A 60 pixel part
        // of a 300 pixel strip draws 60 pixels; without a part the whole image is drawn.
        if (element_) {
            width = image.width;
            height = image.height;
            if (InRange(source)) {
                width = source.right - source.left < width ? source.right - source.left : width;
                height = source.bottom - source.top < height ? source.bottom - source.top : height;
            }
        }
        DrawImage(dc, 0, 0, width, height, image, source.left, source.top, SRCCOPY, nullptr);
    } else {
        ShowStateElement();
    }
    // The qualified call runs the base class's Paint even if the control overrides it. It comes
    // after ShowStateElement so that the visibility just set applies to this paint.
    if (element_)
        element_->CVdkObject::Paint(Hwnd(), dc);
    if (!GetLabel().empty()) {
        textStyle_.Draw(dc, client, IsWindowEnabled(Hwnd()) ? 0 : 1, (state_ & VDK_BUTTON_HOVER) ? 1 : 0, nullptr,
                        0, (state_ & VDK_BUTTON_SELECTED) ? 1 : 0, 0);
    }
    if ((state_ & VDK_BUTTON_FOCUS) && IsWindowEnabled(Hwnd()))
        VdkDrawFocusRect(dc, client);
}

LRESULT CVdkButtonWnd::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
{
    MakeOwnerDraw();
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (tooltip_) {
        DestroyWindow(tooltip_);
        // Cleared so that later mouse messages are not relayed to a destroyed window.
        tooltip_ = nullptr;
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnWindowPosChanged(UINT, WPARAM, LPARAM, BOOL& handled)
{
    InvalidateRect(Hwnd(), nullptr, TRUE);
    // The message has to go on: the default procedure makes WM_SIZE out of it, and WM_SIZE is what
    // drops the background copy of the old size.
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnRelayMouse(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The tool is registered without TTF_SUBCLASS, so the tooltip sees the mouse only through
    // these relayed messages. Without them it would never pop up.
    if (tooltip_) {
        MSG msg = {};
        msg.hwnd = Hwnd();
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        SendMessageA(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    RECT client;
    GetClientRect(Hwnd(), &client);
    // A sender may pass its own DC in wParam; the button then draws straight into it, without
    // BeginPaint or a buffer.
    if (wParam) {
        Draw(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Hwnd(), &ps);
    if (dc) {
        // The buffer lives only in this block, so it is finished with dc before EndPaint releases
        // that DC.
        win::MemoryDC memory(dc, client);
        Draw(memory, client);
    }
    EndPaint(Hwnd(), &ps);
    return 0;
}

LRESULT CVdkButtonWnd::OnFocus(UINT message, WPARAM, LPARAM, BOOL& handled)
{
    SetStateBit(VDK_BUTTON_FOCUS, message == WM_SETFOCUS);
    RepaintNow();
    handled = FALSE;
    return 0;
}

void CVdkButtonWnd::CallHandler(VdkHandler handler)
{
    VdkCallArgs block = {};
    // The cast to CVdkObject comes before the cast to an integer, so a handler that turns the
    // number back into a CVdkObject pointer gets the right address. The block lies on the stack
    // and is valid only during the call.
    block.element = reinterpret_cast<UINT_PTR>(static_cast<CVdkObject*>(element_));
    block.args = reinterpret_cast<UINT_PTR>(args_.c_str());
    handler(&block);
}

LRESULT CVdkButtonWnd::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&)
{
    HWND hwnd = Hwnd();
    SetCapture(hwnd);
    // The pushed look depends on really having the capture, since without it the button-up may go
    // to another window.
    if (GetCapture() == hwnd) {
        SetStateBit(VDK_BUTTON_PUSHED, true);
        RepaintNow();
    }
    if (onLButtonDown_)
        CallHandler(onLButtonDown_);
    // The handler may have destroyed the window, and with it this object. The check uses the local
    // handle because no member may be read in that case.
    if (!IsWindow(hwnd))
        return 0;
    SetFocus(hwnd);
    if ((state_ & VDK_BUTTON_TAB) && element_) {
        // Releases the other control windows of the group.
        if (CVdkObject* parent = element_->GetParent()) {
            for (size_t i = 0; i < parent->GetChildCount(); ++i) {
                CVdkObject* sibling = parent->GetChild(i);
                // The kind check is what makes the cast below valid; siblings that are not
                // controls have no window to release.
                if (!sibling || sibling == element_ || sibling->GetKind() != VDK_KIND_CONTROL)
                    continue;
                if (HWND other = static_cast<CVdkControl*>(sibling)->GetWindow())
                    SendMessageA(other, WM_VDK_SETPUSHED, 0, 0);
            }
        }
        // A tab stays pushed; without the capture its button-up clicks nothing.
        ReleaseCapture();
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

// The second press of a quick double click arrives as this message instead of WM_LBUTTONDOWN.
// Capture and pushed state are set again so that the following release clicks a second time;
// "onlbuttondown" is not called.
LRESULT CVdkButtonWnd::OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&)
{
    if (GetCapture() != Hwnd())
        SetCapture(Hwnd());
    if (!(state_ & VDK_BUTTON_PUSHED)) {
        SetStateBit(VDK_BUTTON_PUSHED, true);
        RepaintNow();
    }
    return 0;
}

LRESULT CVdkButtonWnd::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&)
{
    HWND hwnd = Hwnd();
    UpdateTool();
    if (GetCapture() == hwnd) {
        // Read before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
        // clears the bit and the click would be lost. If the mouse was dragged off the button,
        // OnMouseMove has cleared the bit already and nothing is clicked.
        const bool pushed = (state_ & VDK_BUTTON_PUSHED) != 0;
        ReleaseCapture();
        if (pushed) {
            // A layout handler replaces the WM_COMMAND notice to the parent; the two are never
            // both sent. No member is used afterwards, as either may destroy the button.
            if (onClick_)
                CallHandler(onClick_);
            else
                SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                             reinterpret_cast<LPARAM>(hwnd));
        }
    }
    return 0;
}

LRESULT CVdkButtonWnd::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Tab buttons keep the pushed bit when the capture goes; it is cleared when a sibling tab is
    // pressed and sends WM_VDK_SETPUSHED.
    if ((state_ & VDK_BUTTON_PUSHED) && !(state_ & VDK_BUTTON_TAB)) {
        SetStateBit(VDK_BUTTON_PUSHED, false);
        RepaintNow();
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnEnable(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The enabled state affects the picture, the text style and the focus rectangle, so all are
    // redrawn.
    RepaintNow();
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    HWND hwnd = Hwnd();
    if (GetCapture() == hwnd) {
        // With the capture held the mouse can be left of or above the window. The casts keep the
        // sign: a low word of 0xFFFB becomes -5, not 65531.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(hwnd, &point);
        RECT window;
        GetWindowRect(hwnd, &window);
        const bool inside = PtInRect(&window, point) != FALSE;
        // Repaints only when the mouse crosses the edge, not on each move.
        if (inside != ((state_ & VDK_BUTTON_PUSHED) != 0)) {
            SetStateBit(VDK_BUTTON_PUSHED, inside);
            RepaintNow();
        }
    } else if (!(state_ & VDK_BUTTON_HOVER)) {
        SetStateBit(VDK_BUTTON_HOVER, true);
        RepaintNow();
        // Windows reports leaving only when asked, and once per request. Asking as hover begins is
        // enough, because OnMouseLeave clears the bit and the next move asks again.
        win::TrackMouseLeave(hwnd);
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
{
    if (state_ & VDK_BUTTON_HOVER) {
        SetStateBit(VDK_BUTTON_HOVER, false);
        RepaintNow();
    }
    return 0;
}

LRESULT CVdkButtonWnd::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // A held key repeats WM_KEYDOWN; the check of the bit lets only the first one repaint.
    if (wParam == VK_SPACE && !(state_ & VDK_BUTTON_PUSHED)) {
        SetStateBit(VDK_BUTTON_PUSHED, true);
        RepaintNow();
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // The standard procedure reports the click (WM_COMMAND to the parent).
    if (wParam == VK_SPACE && (state_ & VDK_BUTTON_PUSHED)) {
        SetStateBit(VDK_BUTTON_PUSHED, false);
        RepaintNow();
    }
    handled = FALSE;
    return 0;
}

LRESULT CVdkButtonWnd::OnSaveBackground(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Only transparent buttons need the host's picture under them.
    if (state_ & VDK_BUTTON_TRANSPARENT)
        handled = FALSE;
    // With handled left as it came in, the message ends here, so an opaque button never stores a
    // copy.
    return 0;
}

LRESULT CVdkButtonWnd::OnSetPushed(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // Changes only the look: bit 0 of wParam sets or clears the pushed state, and no click handler
    // runs.
    SetStateBit(VDK_BUTTON_PUSHED, (wParam & 1) != 0);
    RepaintNow();
    return 1;
}

// Plays a press and a release in turn, so a plain button runs both of its handlers. A tab button
// gives up the capture during the press, so for it only "onlbuttondown" runs.
LRESULT CVdkButtonWnd::OnClick(UINT, WPARAM, LPARAM, BOOL&)
{
    BOOL handled = TRUE;
    OnLButtonDown(WM_LBUTTONDOWN, 0, 0, handled);
    OnLButtonUp(WM_LBUTTONUP, 0, 0, handled);
    return 1;
}

LRESULT CVdkButtonWnd::OnGetText(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    char* out = reinterpret_cast<char*>(lParam);
    // A size of 0 must leave here, as wParam - 1 below would wrap around to a huge number.
    if (wParam == 0 || !out)
        return 0;
    const std::string& label = GetLabel();
    size_t count = label.size();
    // The buffer size includes the terminator: a size of 5 with the label "Cancel" copies "Canc"
    // and returns 4.
    if (count > wParam - 1)
        count = wParam - 1;
    memcpy(out, label.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

LRESULT CVdkButtonWnd::OnSetText(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const LRESULT result = DefaultProc();
    // The label follows the window text only when the standard procedure accepted it, so the two
    // stay the same.
    if (result) {
        const char* text = reinterpret_cast<const char*>(lParam);
        SetLabel(text ? text : "");
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }
    return result;
}

LRESULT CVdkButtonWnd::OnSetCursor(UINT, WPARAM, LPARAM, BOOL&)
{
    SetCursor(LoadCursorA(nullptr, (state_ & VDK_BUTTON_HANDCURSOR) ? IDC_HAND : IDC_ARROW));
    return 0;
}

LRESULT CVdkButtonWnd::OnSetValue(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    const COLORREF old = textStyle_.GetColor();
    // The value is the text colour. The old one is returned, so a sender can put it back later.
    textStyle_.SetColor(static_cast<COLORREF>(wParam));
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return static_cast<LRESULT>(old);
}

LRESULT CVdkButtonWnd::OnSetState(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Both bits are rewritten on each call: wParam 1 with lParam 0 selects the button and also
    // allows the hover picture again.
    SetStateBit(VDK_BUTTON_SELECTED, wParam != 0);
    SetStateBit(VDK_BUTTON_NOHOVER, lParam != 0);
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return 0;
}
