#include "ToolSkin.h"

#include <memory>

#include "PropertySet.h"
#include "VdkDocument.h"
#include "VdkFontCache.h"
#include "VdkGdiScope.h"
#include "VdkImage.h"
#include "VdkPackage.h"
#include "VdkValues.h"

namespace {

void ReplaceProductName(std::string& text)
{
    static const std::string macro = "$(ProductName)";
    const size_t at = text.find(macro);
    if (at == std::string::npos)
        return;
    CPropertySet global;
    text.replace(at, macro.size(), global.GetStdString("ProductName").c_str());
}

COLORREF ReadColour(const CVdkSection& section, const char* key, COLORREF fallback)
{
    std::string value;
    if (!section.GetValue(key, value))
        return fallback;
    // "0xRRGGBB" (what the palette gives) or three numbers "r, g, b".
    for (char& c : value)
        if (c == ',')
            c = ' ';
    const char* cursor = value.c_str();
    int rgb[3] = {};
    if (VdkParseInt(cursor, rgb[0]) && VdkParseInt(cursor, rgb[1]) && VdkParseInt(cursor, rgb[2]))
        return RGB(rgb[0], rgb[1], rgb[2]);
    if (value.compare(0, 2, "0x") != 0 && value.compare(0, 2, "0X") != 0)
        return fallback;
    const int packed = ParseIntValue(value.c_str());
    return RGB((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF);
}

} // namespace

ToolTexts LoadToolTexts(const std::string& module)
{
    ToolTexts texts;
    texts.title = module;
    const std::unique_ptr<CVdkDocument> document =
        VdkLoadDocument(VdkGetPackageName().c_str(), "/WizToolButton.ini");
    if (const CVdkSection* section = document ? document->FindSection(module) : nullptr) {
        std::string value;
        if (section->GetValue("text1", value) && !value.empty())
            texts.title = value;
        section->GetValue("text2", texts.description);
        section->GetValue("image", texts.image);
    }
    ReplaceProductName(texts.title);
    ReplaceProductName(texts.description);
    return texts;
}

const ToolColours& GetToolColours()
{
    static const ToolColours colours = [] {
        ToolColours c;
        const std::unique_ptr<CVdkDocument> document =
            VdkLoadDocument(VdkGetPackageName().c_str(), "/ToolPage.txt");
        if (const CVdkSection* s = document ? document->FindSection("Colors") : nullptr) {
            c.background = ReadColour(*s, "background", c.background);
            c.border = ReadColour(*s, "border", c.border);
            c.text = ReadColour(*s, "text", c.text);
            c.text2 = ReadColour(*s, "text-2", c.text2);
            c.accent = ReadColour(*s, "accent", c.accent);
            c.hover = ReadColour(*s, "hover", c.hover);
            c.track = ReadColour(*s, "track", c.track);
            c.tint = ReadColour(*s, "tint", c.tint);
        }
        return c;
    }();
    return colours;
}

VdkImageHandle LoadToolImage(const char* file)
{
    if (!file || !*file)
        return VdkImageHandle();
    std::string path = file;
    if (path[0] != '/')
        path.insert(0, "/");
    return VdkLoadImageFile(VdkGetPackageName().c_str(), path.c_str(), 0, nullptr);
}

HFONT ToolFont(int points, bool bold)
{
    LOGFONTA font = {};
    const VdkWindowDC screen(nullptr);
    font.lfHeight = -MulDiv(points, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    return VdkGetFont(font);
}
