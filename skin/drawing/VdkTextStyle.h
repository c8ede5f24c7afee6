// The text style of every skinned label: the text, its font, the colours of
// the normal, hover, selected and disabled states, a 3-D shadow, alignment,
// wrapping, ellipsis, offsets and an HTML mode, read from the "text" keys of
// a section and drawn into a rectangle. Shared by the text element and the
// skinned windows.
#pragma once

#include <windows.h>

#include <string>

class CVdkSection;

// Bits of CVdkTextStyle's flags, named after their keys.
enum VdkTextFlags : BYTE {
    VDK_TEXT_3D = 1,           // "text.3d": a shadow in the two 3-D colours
    VDK_TEXT_AUTOWRAP = 2,     // "text.autowrap": word wrap instead of one line
    VDK_TEXT_ENDELLIPSIS = 4,  // "text.endellipsis"
    VDK_TEXT_HTML = 8,         // "text.ishtml": the HTML kit draws the text
    VDK_TEXT_DEFAULTFONT = 16, // "text.UseDefaultFont": the system's GUI font
    VDK_TEXT_NOSETFONT = 32,   // "text.NoSetFont": whatever font the DC has
};

class CVdkTextStyle {
public:
    // Black text, no hover or selected colour, alignment by the align word,
    // the LOGFONT zeroed (Load fills it).
    CVdkTextStyle();

    // Reads the "text" keys of `section`. Without a "text" key, the text is
    // the section's name when `defaultToName` is set and stays as it was
    // otherwise; other missing keys leave their fields as they were.
    void Load(const CVdkSection& section, HWND window, bool defaultToName);

    // The font of the style from the process-wide font cache, or the stock
    // GUI font with VDK_TEXT_DEFAULTFONT; never deleted by the caller. Null
    // when the font cannot be made.
    HFONT GetFont() const;

    // Draws (or with `measureOnly` only measures) the text into `rect`. The
    // state flags pick the colour: disabled, else hover, else selected,
    // else normal, where a state without a colour of its own takes the
    // normal one. `measured`, when given, receives the rectangle the text
    // takes (not for HTML texts). `extraFormat` is added to the DrawText
    // format. The DC's background mode, font and text colour are restored.
    void Draw(HDC dc, RECT rect, BYTE disabled, BYTE hover, RECT* measured, UINT extraFormat,
              BYTE selected, BYTE measureOnly) const;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    WORD GetAlign() const { return align_; }
    BYTE GetFlags() const { return flags_; }
    COLORREF GetColor() const { return color_; }
    void SetColor(COLORREF color) { color_ = color; }
    COLORREF GetSelectedColor() const { return selectedColor_; }
    COLORREF Get3dColor1() const { return color3d1_; }
    COLORREF Get3dColor2() const { return color3d2_; }
    COLORREF GetDisabledColor() const { return disabledColor_; }
    COLORREF GetHoverColor() const { return hoverColor_; }
    int GetTextX() const { return textX_; }
    int GetTextY() const { return textY_; }
    const LOGFONTA& GetLogFont() const { return font_; }
    bool IsNoClip() const { return noClip_; }

private:
    WORD align_;
    BYTE flags_;
    COLORREF color_;
    COLORREF selectedColor_;
    COLORREF color3d1_;
    COLORREF color3d2_;
    COLORREF disabledColor_;
    COLORREF hoverColor_;
    int textX_; // -1: place by the horizontal alignment
    int textY_; // -1: place by the vertical alignment
    std::string text_;
    LOGFONTA font_;
    bool noClip_;
};
