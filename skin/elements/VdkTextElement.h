// The text element ("type" "text", kind 2): one text style that measures its
// text and shrinks its rectangle to it, placed inside the rectangle layout
// gave it by the style's alignment.
#pragma once

#include "VdkObject.h"
#include "VdkTextStyle.h"

class CVdkText : public CVdkObject {
public:
    CVdkText();

    // Keeps the rectangle layout gives as the outer rectangle; the element's
    // own rectangle becomes the text box: the measured size (plus 2 pixels
    // of height) placed by the style's alignment, or the whole outer
    // rectangle in a direction the text does not fit in or was not measured.
    void SetRect(const RECT& rect) override;
    // The base keys, then the "text" keys; a text element without "text"
    // shows its section's name.
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    // The text, then the base painting (background, border, children) over it.
    void Paint(HWND window, HDC dc) override;

    // Replaces the text and measures it as one line in the style's font on
    // `window`'s DC (the screen's for null); wrapped and HTML texts are not
    // measured. Answers the measured width, or 0 when the text is equal
    // (compared exactly) and `force` is not set. Nothing is laid out or
    // repainted: callers call SetRect with GetOuterRect() again and repaint.
    int SetText(HWND window, const char* text, bool force);

    const CVdkTextStyle& GetStyle() const { return style_; }
    const RECT& GetOuterRect() const { return outer_; }
    // 0, 0 when not measured.
    SIZE GetMeasuredSize() const { return SIZE{measuredWidth_, measuredHeight_}; }

private:
    RECT outer_ = {0, 0, 0, 0};
    CVdkTextStyle style_;
    int measuredWidth_ = 0;
    int measuredHeight_ = 0;
};
