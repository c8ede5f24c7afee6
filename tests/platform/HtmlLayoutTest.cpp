#include <gtest/gtest.h>

#include <string>

#include "HtmlLayout.h"
#include "HtmlParser.h"

namespace {

using htmlkit::HtmlFontMetrics;
using htmlkit::HtmlStyle;

// Fixed pitch: 10 pixels a byte at the default size 3, 12 in bold, scaled
// with the size; ascent 3 and descent 1 pixels per size step.
class FixedMeasure : public htmlkit::HtmlMeasure {
public:
    HtmlFontMetrics Metrics(const HtmlStyle& style) override
    {
        HtmlFontMetrics m;
        m.ascent = 3 * style.size;
        m.descent = style.size;
        return m;
    }
    int Width(const HtmlStyle& style, const char*, size_t length) override
    {
        return static_cast<int>(length) * (style.bold ? 12 : 10) * style.size / 3;
    }
};

// Fragments as "x,baseline:text", separated by "|".
std::string Place(const std::string& html, int width, htmlkit::HtmlLayoutResult* result = nullptr)
{
    FixedMeasure measure;
    const htmlkit::HtmlLayoutResult layout =
        htmlkit::HtmlLayout(htmlkit::HtmlParse(html.data(), html.size()), width, measure);
    std::string out;
    int x = -1, line = -1;
    for (const htmlkit::HtmlFragment& f : layout.fragments) {
        if (!out.empty())
            out += '|';
        out += std::to_string(f.x) + "," + std::to_string(f.baseline) + ":" + f.text;
        // Fragments of a line follow each other without gaps or overlap.
        if (f.baseline == line) {
            EXPECT_EQ(f.x, x) << html;
        }
        x = f.x + f.width;
        line = f.baseline;
    }
    if (result)
        *result = layout;
    return out;
}

TEST(HtmlLayout, LinesWrapAtBlanks)
{
    struct Case {
        const char* html;
        int width;
        const char* placed;
    } cases[] = {
        {"hello world", 0, "0,9:hello world"},          // no width: no wrapping
        {"hello world", 1000, "0,9:hello world"},
        {"aaa bbb ccc", 75, "0,9:aaa bbb|0,21:ccc"},
        {"aaa bbb ccc", 70, "0,9:aaa bbb|0,21:ccc"},    // exactly full
        {"aaa bbb ccc", 69, "0,9:aaa|0,21:bbb|0,33:ccc"},
        {"aaaaaaaaaa b", 50, "0,9:aaaaaaaaaa|0,21:b"},  // a long word sticks out
        // A word is not split where its style changes.
        {"x <b>Bo</b>ld", 40, "0,9:x|0,21:Bo|24,21:ld"},
        {"a<br>b", 0, "0,9:a|0,21:b"},
        {"a<br><br>b", 0, "0,9:a|0,33:b"},              // the second break leaves a blank line
        {"<br>a", 0, "0,21:a"},
        {"a<br>", 0, "0,9:a"},
        // One gap of a line between paragraphs, none at the top.
        {"<p>a</p><p>b</p>", 0, "0,9:a|0,33:b"},
        {"<p>a<p><p></p><p>b", 0, "0,9:a|0,33:b"},
        {"<p align=center>ab</p>cd", 100, "40,9:ab|0,33:cd"},
        {"<p align=right>ab cd ef</p>", 55, "5,9:ab cd|35,21:ef"},
        // The tallest text of a line sets its baseline.
        {"<font size=6>A</font>b", 0, "0,18:A|20,18:b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Place(c.html, c.width), c.placed) << c.html << " in " << c.width;
}

TEST(HtmlLayout, ResultSizeIsTheWidestLineAndAllLines)
{
    htmlkit::HtmlLayoutResult layout;
    Place("aaaa bb<br><font size=6>c</font>", 0, &layout);
    EXPECT_EQ(layout.width, 70);
    EXPECT_EQ(layout.height, 12 + 24);

    Place("", 100, &layout);
    EXPECT_TRUE(layout.fragments.empty());
    EXPECT_EQ(layout.height, 0);
}

} // namespace
