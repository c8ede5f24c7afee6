// libFuzzer target: parses a label's HTML and places it in lines of a width
// taken from the input, checking what every parse and placing promises.
#include <cstddef>
#include <cstdint>

#include "HtmlLayout.h"
#include "HtmlParser.h"

namespace {

class FixedMeasure : public htmlkit::HtmlMeasure {
public:
    htmlkit::HtmlFontMetrics Metrics(const htmlkit::HtmlStyle& style) override
    {
        htmlkit::HtmlFontMetrics m;
        m.ascent = 3 * style.size + (style.bold ? 1 : 0);
        m.descent = style.size;
        return m;
    }
    int Width(const htmlkit::HtmlStyle& style, const char*, size_t length) override
    {
        return static_cast<int>(length) * (style.bold ? 9 : 7);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const std::vector<htmlkit::HtmlItem> items = htmlkit::HtmlParse(text, size);
    for (const htmlkit::HtmlItem& item : items) {
        if (item.kind == htmlkit::HtmlItem::Text && item.text.empty())
            __builtin_trap(); // text items are never empty
        if (item.style.size < htmlkit::kMinSize || item.style.size > htmlkit::kMaxSize)
            __builtin_trap();
    }
    const int width = size ? data[0] * 2 : 0;
    FixedMeasure measure;
    const htmlkit::HtmlLayoutResult layout = htmlkit::HtmlLayout(items, width, measure);
    for (const htmlkit::HtmlFragment& f : layout.fragments) {
        if (f.x < 0 || f.baseline <= 0 || f.baseline > layout.height)
            __builtin_trap(); // every fragment lies inside the placed area
        if (f.text.empty())
            __builtin_trap();
    }
    return 0;
}
