// HTML display kit: parses a label's HTML, places it in lines with GDI
// measurements and draws it with TextOut, clipped to the rectangle.
#define TW_BUILDING_HTMLKIT
#include "HtmlKit.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "HtmlLayout.h"
#include "HtmlParser.h"

using htmlkit::HtmlFontMetrics;
using htmlkit::HtmlStyle;

namespace {

const char kDefaultFace[] = "Arial";
// Character heights in pixels of the HTML sizes 1 to 7; the default size 3
// matches the 10-point labels of the skins.
const int kPixelHeights[htmlkit::kMaxSize] = {9, 11, 13, 16, 19, 24, 32};

// The kit's fonts, one per face, height and weight, slant and underline;
// shared by all threads and freed by HtmlKitShutdown.
class FontCache {
public:
    HFONT Get(const HtmlStyle& style)
    {
        const int size = style.size < htmlkit::kMinSize   ? htmlkit::kMinSize
                         : style.size > htmlkit::kMaxSize ? htmlkit::kMaxSize
                                                          : style.size;
        const Key key(style.face.empty() ? kDefaultFace : style.face, size, style.bold, style.italic,
                      style.underline);
        std::lock_guard<std::mutex> guard(lock_);
        auto it = fonts_.find(key);
        if (it != fonts_.end())
            return it->second;
        LOGFONTA font = {};
        font.lfHeight = -kPixelHeights[size - 1];
        font.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
        font.lfItalic = style.italic ? 1 : 0;
        font.lfUnderline = style.underline ? 1 : 0;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfQuality = ANTIALIASED_QUALITY;
        strncpy(font.lfFaceName, std::get<0>(key).c_str(), LF_FACESIZE - 1);
        HFONT made = CreateFontIndirectA(&font);
        if (made)
            fonts_.emplace(key, made);
        return made;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& entry : fonts_)
            DeleteObject(entry.second);
        fonts_.clear();
    }

private:
    typedef std::tuple<std::string, int, bool, bool, bool> Key;
    std::mutex lock_;
    std::map<Key, HFONT> fonts_;
};

FontCache& Fonts()
{
    static FontCache fonts;
    return fonts;
}

COLORREF ToColorRef(uint32_t rgb)
{
    if (rgb == htmlkit::kDefaultColor)
        return RGB(0, 0, 0);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Measures with the fonts of the kit selected into the target DC; the DC's
// own state is restored by the caller.
class GdiMeasure : public htmlkit::HtmlMeasure {
public:
    explicit GdiMeasure(HDC dc) : dc_(dc) {}

    HtmlFontMetrics Metrics(const HtmlStyle& style) override
    {
        Select(style);
        TEXTMETRICA tm = {};
        HtmlFontMetrics m;
        if (GetTextMetricsA(dc_, &tm)) {
            m.ascent = tm.tmAscent;
            m.descent = tm.tmDescent;
        }
        return m;
    }

    int Width(const HtmlStyle& style, const char* text, size_t length) override
    {
        Select(style);
        SIZE size = {0, 0};
        if (!GetTextExtentPoint32A(dc_, text, static_cast<int>(length), &size))
            return 0;
        return size.cx;
    }

    void Select(const HtmlStyle& style)
    {
        HFONT font = Fonts().Get(style);
        if (font && font != selected_) {
            SelectObject(dc_, font);
            selected_ = font;
        }
    }

private:
    HDC dc_;
    HFONT selected_ = nullptr;
};

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // On FreeLibrary the fonts go with the kit; at process exit other
    // threads are gone mid-call, so nothing is touched then.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        Fonts().Clear();
    return TRUE;
}

TW_HTMLKIT_API BOOL TW_CALL QHTM_Initialize(HINSTANCE instance)
{
    return TRUE;
}

TW_HTMLKIT_API BOOL TW_CALL HtmlRenderToRect(HDC dc, LPCSTR source, HINSTANCE module, UINT flags,
                                             const RECT* rect)
{
    if (!dc || !source || !rect || !(flags & HTML_RENDER_FROM_TEXT))
        return FALSE;
    const int width = rect->right - rect->left;
    if (width <= 0 || rect->bottom <= rect->top)
        return TRUE;
    const int saved = SaveDC(dc);
    if (!saved)
        return FALSE;
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    if (!(flags & HTML_RENDER_TRANSPARENT))
        FillRect(dc, rect, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);

    const std::vector<htmlkit::HtmlItem> items = htmlkit::HtmlParse(source, strlen(source));
    GdiMeasure measure(dc);
    const htmlkit::HtmlLayoutResult layout = htmlkit::HtmlLayout(items, width, measure);
    for (const htmlkit::HtmlFragment& fragment : layout.fragments) {
        measure.Select(fragment.style);
        SetTextColor(dc, ToColorRef(fragment.style.color));
        TextOutA(dc, rect->left + fragment.x, rect->top + fragment.baseline, fragment.text.data(),
                 static_cast<int>(fragment.text.size()));
    }
    RestoreDC(dc, saved);
    return TRUE;
}

TW_HTMLKIT_API void TW_CALL HtmlKitShutdown()
{
    Fonts().Clear();
}
