/*
 * Reads a tool's button texts, page colours and images out of the default skin package, and
 * measures and draws page text with GDI. A missing document or section is no error: the texts
 * start from the module's name and the colours from the defaults in ToolColours, and what the
 * package supplies replaces them. Texts and images are looked up again on each call, while the
 * colours are kept after the first. Drawing works on the font already selected into the DC, so
 * select it before calling DrawFittedText.
 */
#include "ToolSkin.h"

#include <memory>
#include <vector>

#include "PropertySet.h"
#include "VdkDocument.h"
#include "VdkFontCache.h"
#include "VdkGdiScope.h"
#include "VdkImage.h"
#include "VdkPackage.h"
#include "VdkValues.h"

namespace {

// Replaces the first occurrence only; a second macro in the same text would stay as it is.
void ReplaceProductName(std::string& text)
{
    static const std::string macro = "$(ProductName)";
    const size_t at = text.find(macro);
    if (at == std::string::npos)
        return;
    CPropertySet global;
    text.replace(at, macro.size(), global.GetStdString("ProductName").c_str());
}

// The three-number form is tried first, then the hex form; a value in neither form gives
// `fallback`.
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
    // RGB keeps the low 8 bits of each number, so 256 would become 0.
    if (VdkParseInt(cursor, rgb[0]) && VdkParseInt(cursor, rgb[1]) && VdkParseInt(cursor, rgb[2]))
        return RGB(rgb[0], rgb[1], rgb[2]);
    if (value.compare(0, 2, "0x") != 0 && value.compare(0, 2, "0X") != 0)
        return fallback;
    const int packed = ParseIntValue(value.c_str());
    // The text has red in the high byte but a COLORREF has it in the low one: "0x1B7FA3" is split
    // into 0x1B, 0x7F, 0xA3 and stored as 0x00A37F1B.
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
        // An empty "text1" counts as missing, so the title stays the module's name.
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
    // The static's initialiser runs on the first call, so later changes to the document aren't
    // seen. Each member passes its own default as the fallback.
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
    // A negative height asks for the character height without internal leading: 9 points at 96 dpi
    // give -12.
    font.lfHeight = -MulDiv(points, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    return VdkGetFont(font);
}

namespace {

// Width of the first `count` characters of `text` in the DC's font.
int MeasuredWidth(HDC dc, const char* text, int count)
{
    SIZE size = {};
    return count > 0 && GetTextExtentPoint32A(dc, text, count, &size) ? size.cx : 0;
}

// How many of the first `count` characters of `text` fit into `width`.
int FittingChars(HDC dc, const char* text, int count, int width)
{
    int fit = 0;
    SIZE size = {};
    // A width of zero or less is valid input here, as the room left beside an ellipsis can be
    // negative.
    if (count <= 0 || width <= 0 || !GetTextExtentExPointA(dc, text, count, width, &fit, nullptr, &size))
        return 0;
    return fit;
}

// One line at (x, y), each character advanced by its measured width.
void DrawMeasuredLine(HDC dc, int x, int y, const std::string& line, const RECT& clip)
{
    const int count = static_cast<int>(line.size());
    if (count == 0)
        return;
    std::vector<int> ends(static_cast<size_t>(count));
    SIZE size = {};
    if (!GetTextExtentExPointA(dc, line.c_str(), count, 0, nullptr, ends.data(), &size))
        return;
    std::vector<int> advances(ends.size());
    // `ends` holds running widths from the line's start; differences give the advances: 7, 12, 20
    // become 7, 5, 8.
    for (size_t i = 0; i < ends.size(); ++i)
        advances[i] = ends[i] - (i ? ends[i - 1] : 0);
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, line.c_str(), static_cast<UINT>(count), advances.data());
}

} // namespace

void DrawFittedText(HDC dc, const std::string& text, const RECT& rect, bool wrap)
{
    const int width = rect.right - rect.left;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // At least 1, so that the wrapping loop moves down even when the metrics can't be read.
    const int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    if (!wrap) {
        const int count = static_cast<int>(text.size());
        if (MeasuredWidth(dc, text.c_str(), count) <= width) {
            DrawMeasuredLine(dc, rect.left, rect.top, text, rect);
            return;
        }
        static const char kEllipsis[] = "...";
        const int room = width - MeasuredWidth(dc, kEllipsis, 3);
        size_t kept = static_cast<size_t>(FittingChars(dc, text.c_str(), count, room));
        while (kept > 0 && text[kept - 1] == ' ')
            --kept;
        // With no room for any character, the ellipsis alone is drawn, clipped to the rectangle.
        DrawMeasuredLine(dc, rect.left, rect.top, text.substr(0, kept) + kEllipsis, rect);
        return;
    }
    size_t start = 0;
    for (int y = rect.top; start < text.size() && y < rect.bottom; y += lineHeight) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const int length = static_cast<int>(end - start);
        const int fit = FittingChars(dc, text.c_str() + start, length, width);
        size_t next = end;
        if (fit < length) {
            // The last space the line reaches, one just after its end
            // included; a word wider than the line is broken where it must.
            size_t cut = start + static_cast<size_t>(fit);
            // `fit` is below `length`, so text[cut] is inside the line. For "scan disk" with 7
            // characters fitting, `cut` goes back from 7 to 4 and the line is "scan".
            while (cut > start && text[cut] != ' ')
                --cut;
            // At least one character is taken even when none fits; otherwise `start` would stand
            // still.
            next = cut > start ? cut : start + static_cast<size_t>(fit > 0 ? fit : 1);
        }
        size_t shown = next;
        while (shown > start && text[shown - 1] == ' ')
            --shown;
        DrawMeasuredLine(dc, rect.left, y, text.substr(start, shown - start), rect);
        start = next;
        // Spaces at a wrap are dropped, so the next line doesn't begin indented; those after a
        // line break are kept.
        while (start < text.size() && text[start] == ' ')
            ++start;
        if (start == end && start < text.size())
            ++start; // the line break
    }
}
