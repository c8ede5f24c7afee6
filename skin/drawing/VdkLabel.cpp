// Drawing a text style: single-line, wrapped, 3-D and HTML labels.
#include "VdkTextStyle.h"

#include "HtmlKit.h"
#include "VdkGdiScope.h"
#include "VdkGeometry.h"
#include "VdkObject.h"

namespace {

// Puts back the DC's background mode and text colour.
class TextColorScope {
public:
    // The constructor reads the DC's mode and colour, so the scope has to be created before either
    // is changed.
    explicit TextColorScope(HDC dc) : dc_(dc), mode_(GetBkMode(dc)), color_(GetTextColor(dc)) {}
    ~TextColorScope()
    {
        SetTextColor(dc_, color_);
        SetBkMode(dc_, mode_);
    }
    TextColorScope(const TextColorScope&) = delete;
    TextColorScope& operator=(const TextColorScope&) = delete;

private:
    HDC dc_;
    int mode_;
    COLORREF color_;
};

} // namespace

// `rect` is a copy, so the offsets and the wrapped-text shift below never reach the caller except
// through `measured`.
void CVdkTextStyle::Draw(HDC dc, RECT rect, BYTE disabled, BYTE hover, RECT* measured,
                         UINT extraFormat, BYTE selected, BYTE measureOnly) const
{
    COLORREF color = color_;
    if (hover && hoverColor_ != VDK_NO_COLOR)
        color = hoverColor_;
    else if (selected && selectedColor_ != VDK_NO_COLOR)
        color = selectedColor_;

    // The HTML sets its own fonts, colours and placement.
    if (flags_ & VDK_TEXT_HTML) {
        HtmlRenderToRect(dc, text_.c_str(), nullptr, HTML_RENDER_FROM_TEXT | HTML_RENDER_TRANSPARENT,
                         &rect);
        return;
    }

    UINT format = extraFormat | ((flags_ & VDK_TEXT_AUTOWRAP) ? DT_WORDBREAK : DT_SINGLELINE);
    if (flags_ & VDK_TEXT_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    // An offset replaces the alignment of its direction.
    const WORD horizontal = align_ & (VDK_ALIGN_CENTER | VDK_ALIGN_RIGHT);
    // Any negative value means no offset, while 0 is a real offset: it pins the text to the left
    // edge even when the style is centred or right-aligned.
    if (textX_ < 0) {
        if (horizontal == VDK_ALIGN_CENTER)
            format |= DT_CENTER;
        else if (horizontal == VDK_ALIGN_RIGHT)
            format |= DT_RIGHT;
    } else {
        rect.left += textX_;
    }
    const WORD vertical = align_ & (VDK_ALIGN_MIDDLE | VDK_ALIGN_BOTTOM);
    if (textY_ < 0) {
        if (vertical == VDK_ALIGN_MIDDLE)
            format |= DT_VCENTER;
        else if (vertical == VDK_ALIGN_BOTTOM)
            format |= DT_BOTTOM;
    } else {
        rect.top += textY_;
    }
    // DT_NOCLIP goes only to the drawing calls; the DT_CALCRECT calls use plain `format`.
    const UINT drawFormat = format | (noClip_ ? DT_NOCLIP : 0);

    // Declared ahead of `font`, so it is destroyed after it; both undo their changes on leaving
    // the function.
    TextColorScope colors(dc);
    SetBkMode(dc, TRANSPARENT);
    VdkSelectObject font(dc, (flags_ & VDK_TEXT_NOSETFONT) ? nullptr : GetFont());
    SetTextColor(dc, disabled ? disabledColor_ : color);

    const int length = static_cast<int>(text_.size());
    // The shadow goes down first so the text covers it. With `rect` at left 10, top 5, color3d2_
    // is drawn at 12, 6, then color3d1_ at 11, 6, and the text last at 10, 5. Disabled text has no
    // shadow, so restoring `color` afterwards is right.
    if (!measureOnly && (flags_ & VDK_TEXT_3D) && !disabled && !(flags_ & VDK_TEXT_AUTOWRAP)) {
        RECT shadow = rect;
        shadow.left += 2;
        shadow.top += 1;
        SetTextColor(dc, color3d2_);
        DrawTextA(dc, text_.c_str(), length, &shadow, drawFormat);
        shadow = rect;
        shadow.left += 1;
        shadow.top += 1;
        SetTextColor(dc, color3d1_);
        DrawTextA(dc, text_.c_str(), length, &shadow, drawFormat);
        SetTextColor(dc, color);
    }

    // DrawText places only single lines vertically; wrapped text is moved
    // down by hand.
    if ((flags_ & VDK_TEXT_AUTOWRAP) && (align_ & (VDK_ALIGN_MIDDLE | VDK_ALIGN_BOTTOM))) {
        // DT_CALCRECT overwrites its rectangle, so a copy is measured; its width decides where
        // lines break. In a 100-pixel area, 40 pixels of text move down 30 for middle and 60 for
        // bottom. Text as tall as the area or taller stays at the top.
        RECT calc = rect;
        DrawTextA(dc, text_.c_str(), length, &calc, format | DT_CALCRECT);
        const int textHeight = calc.bottom - calc.top;
        const int height = rect.bottom - rect.top;
        if (textHeight < height) {
            if (align_ & VDK_ALIGN_MIDDLE)
                rect.top += (height - textHeight) / 2;
            else
                rect.top += height - textHeight;
        }
    }

    // Measured after the shifts, so the result starts from the rectangle the text is drawn in.
    if (measured) {
        *measured = rect;
        DrawTextA(dc, text_.c_str(), length, measured, format | DT_CALCRECT);
    }
    if (!measureOnly)
        DrawTextA(dc, text_.c_str(), length, &rect, drawFormat);
}
