#include "VdkTextElement.h"

#include <climits>

#include "VdkControl.h"
#include "VdkGdiScope.h"

namespace {

// The window of a control element (kind 3); null when it has none.
HWND ControlWindowOf(const CVdkObject* control)
{
    if (!control || control->GetKind() != VDK_KIND_CONTROL)
        return nullptr;
    return static_cast<const CVdkControl*>(control)->GetWindow();
}

// Where a box of `size` goes in [start, start + available): centred, at the
// far end, else at the start.
LONG PlaceStart(LONG start, int available, int size, bool centre, bool farEnd)
{
    if (centre)
        return start + (available - size) / 2;
    if (farEnd)
        return start + available - size;
    return start;
}

} // namespace

CVdkText::CVdkText() : CVdkObject(VDK_KIND_TEXT) {}

void CVdkText::SetRect(const RECT& rect)
{
    outer_ = rect;
    RECT box = rect;
    const WORD align = style_.GetAlign();
    const int width = rect.right - rect.left;
    if (measuredWidth_ > 0 && measuredWidth_ < width) {
        box.left = PlaceStart(rect.left, width, measuredWidth_, (align & VDK_ALIGN_CENTER) != 0,
                              (align & VDK_ALIGN_RIGHT) != 0);
        box.right = box.left + measuredWidth_;
    }
    const int height = rect.bottom - rect.top;
    if (measuredHeight_ > 0 && measuredHeight_ < height) {
        // The 2 spare pixels stay inside the outer rectangle.
        const int boxHeight = measuredHeight_ + 2 < height ? measuredHeight_ + 2 : height;
        box.top = PlaceStart(rect.top, height, boxHeight, (align & VDK_ALIGN_MIDDLE) != 0,
                             (align & VDK_ALIGN_BOTTOM) != 0);
        box.bottom = box.top + boxHeight;
    }
    CVdkObject::SetRect(box);
}

bool CVdkText::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                              CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    style_.Load(section_, window, true);
    const std::string text = style_.GetText();
    SetText(window, text.c_str(), true);
    return true;
}

int CVdkText::SetText(HWND window, const char* text, bool force)
{
    const std::string value = text ? text : "";
    if (!force && value == style_.GetText())
        return 0;
    measuredWidth_ = 0;
    measuredHeight_ = 0;
    style_.SetText(value);
    // Wrapped and HTML texts take the whole rectangle layout gives them.
    if (style_.GetFlags() & (VDK_TEXT_AUTOWRAP | VDK_TEXT_HTML))
        return 0;

    VdkWindowDC dc(window);
    if (!dc.Get())
        return 0;
    VdkSelectObject font(dc.Get(), style_.GetFont());
    RECT r = {0, 0, INT_MAX, INT_MAX};
    DrawTextA(dc.Get(), value.c_str(), static_cast<int>(value.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    if (width != INT_MAX && height != INT_MAX) {
        measuredWidth_ = width;
        measuredHeight_ = height;
    }
    return measuredWidth_;
}

void CVdkText::Paint(HWND window, HDC dc)
{
    if (!visible_)
        return;
    if (!style_.GetText().empty()) {
        bool disabled = false;
        if (parent_ && parent_->GetKind() == VDK_KIND_CONTROL) {
            HWND control = ControlWindowOf(parent_);
            disabled = control && !IsWindowEnabled(control);
        }
        // A text shrunk to its measured width has the rest of its layout
        // rectangle free beside it: glyphs that reach a pixel past their
        // advance width (the last stroke of a "d" at small sizes) are not
        // cut off at the box's edge.
        const bool shrunk = measuredWidth_ > 0 && measuredWidth_ < outer_.right - outer_.left;
        style_.Draw(dc, rect_, disabled ? 1 : 0, 0, nullptr, shrunk ? DT_NOCLIP : 0, 0, 0);
    }
    CVdkObject::Paint(window, dc);
}
