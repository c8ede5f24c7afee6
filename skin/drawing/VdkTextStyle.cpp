// Reading a text style from the "text" keys of a section.
#include "VdkTextStyle.h"

#include <cstring>

#include "VdkDocument.h"
#include "VdkFontCache.h"
#include "VdkGeometry.h"
#include "VdkObject.h"
#include "VdkProperties.h"
#include "VdkValues.h"

namespace {

const char kDefaultFace[] = "Arial";

// A plain value (no handler, no macros) as an integer; false for a missing
// or empty key.
bool ReadPlainInt(const CVdkSection& section, const char* key, int* out)
{
    const std::string* value = section.Find(key);
    if (!value || value->empty())
        return false;
    *out = ParseIntValue(value->c_str());
    return true;
}

void ReadFlag(const CVdkSection& section, const char* key, BYTE bit, BYTE* flags)
{
    int value = 0;
    if (!ReadPlainInt(section, key, &value))
        return;
    if (value != 0)
        *flags = static_cast<BYTE>(*flags | bit);
    else
        *flags = static_cast<BYTE>(*flags & ~bit);
}

// The two-character sequences "\r" and "\n" become the control characters.
std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            out += text[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void SetFace(LOGFONTA& font, const std::string& face)
{
    // Zeroed first: the font cache compares every byte of the LOGFONT.
    memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    memcpy(font.lfFaceName, face.data(), face.size() < LF_FACESIZE ? face.size() : LF_FACESIZE - 1);
}

} // namespace

CVdkTextStyle::CVdkTextStyle()
    : align_(0), flags_(0), color_(0), selectedColor_(VDK_NO_COLOR), color3d1_(0), color3d2_(0),
      disabledColor_(0), hoverColor_(VDK_NO_COLOR), textX_(-1), textY_(-1), font_(), noClip_(false)
{
}

void CVdkTextStyle::Load(const CVdkSection& section, HWND window, bool defaultToName)
{
    font_.lfQuality = ANTIALIASED_QUALITY;
    font_.lfCharSet = DEFAULT_CHARSET;

    std::string text;
    if (VdkGetStringProperty(section, "text", &text) && !text.empty())
        text_ = text;
    else if (defaultToName)
        text_ = section.GetName();

    std::string face;
    if (!VdkGetStringProperty(section, "text.face", &face) || face.empty())
        face = kDefaultFace;
    SetFace(font_, face);

    VdkGetColorProperty(section, "text.color", &color_);
    VdkGetColorProperty(section, "text.3dcolor1", &color3d1_);
    VdkGetColorProperty(section, "text.3dcolor2", &color3d2_);
    VdkGetColorProperty(section, "text.disabledcolor", &disabledColor_);
    VdkGetColorProperty(section, "text.hovercolor", &hoverColor_);
    VdkGetColorProperty(section, "text.selectedcolor", &selectedColor_);

    const std::string horizontal = section.Get("text.align");
    if (!horizontal.empty())
        align_ = VdkParseAlign(align_, horizontal.c_str(), false);
    const std::string vertical = section.Get("text.valign");
    if (!vertical.empty())
        align_ = VdkParseAlign(align_, vertical.c_str(), true);

    ReadFlag(section, "text.3d", VDK_TEXT_3D, &flags_);
    ReadFlag(section, "text.endellipsis", VDK_TEXT_ENDELLIPSIS, &flags_);
    ReadFlag(section, "text.autowrap", VDK_TEXT_AUTOWRAP, &flags_);

    int value = 0;
    if (ReadPlainInt(section, "text.escape", &value) && value != 0)
        text_ = Unescape(text_);

    ReadFlag(section, "text.ishtml", VDK_TEXT_HTML, &flags_);
    ReadFlag(section, "text.usedefaultfont", VDK_TEXT_DEFAULTFONT, &flags_);
    ReadFlag(section, "text.nosetfont", VDK_TEXT_NOSETFONT, &flags_);

    // Its presence counts, whatever the value: even 0 takes the GUI font.
    const std::string* basedOnDefault = section.Find("text.basedondefaultfont");
    if (basedOnDefault && !basedOnDefault->empty()) {
        LOGFONTA gui = {};
        if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui)) {
            font_ = gui;
            // What follows the face's terminator is not defined; the cache
            // key must not depend on it.
            SetFace(font_, std::string(gui.lfFaceName, strnlen(gui.lfFaceName, LF_FACESIZE)));
        }
    }

    // Points at a fixed 96 dots per inch, so a layout looks the same at any
    // screen resolution; negative asks for the character height.
    if (ReadPlainInt(section, "text.size", &value))
        font_.lfHeight = -MulDiv(value, 96, 72);
    if (ReadPlainInt(section, "text.bold", &value) && value != 0)
        font_.lfWeight = FW_BOLD;
    if (ReadPlainInt(section, "text.italic", &value) && value != 0)
        font_.lfItalic = 1;
    if (ReadPlainInt(section, "text.underline", &value) && value != 0)
        font_.lfUnderline = 1;
    if (ReadPlainInt(section, "text.strikeout", &value) && value != 0)
        font_.lfStrikeOut = 1;
    if (ReadPlainInt(section, "text.weight", &value))
        font_.lfWeight = value;

    ReadPlainInt(section, "text.x", &textX_);
    ReadPlainInt(section, "text.y", &textY_);
    if (ReadPlainInt(section, "text.noclip", &value))
        noClip_ = value != 0;
}

HFONT CVdkTextStyle::GetFont() const
{
    if (flags_ & VDK_TEXT_DEFAULTFONT)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return VdkGetFont(font_);
}
