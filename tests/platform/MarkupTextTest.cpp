// The mark-up renderer's parser, native and under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkupText.h"

namespace {

// Paragraphs written back as "[C|L]" + runs as "<size,bold,colour>text".
std::string Describe(const char* markup)
{
    std::string out;
    for (const MarkupParagraph& p : ParseMarkup(markup)) {
        out += p.align == MarkupAlign::Centre ? "[C]" : "[L]";
        for (const MarkupRun& r : p.runs) {
            out += "<" + std::to_string(r.size) + "," + (r.bold ? "b" : "-") + "," +
                   std::to_string(r.colour) + ">" + r.text;
        }
        out += "|";
    }
    return out;
}

TEST(MarkupText, Table)
{
    const struct {
        const char* markup;
        const char* expected;
    } cases[] = {
        {"", "[L]|"},
        {"plain", "[L]<2,-,0>plain|"},
        // The alarm heading: size, bold, colour, centred, then a left
        // paragraph after two line breaks; attributes carry over until
        // a code changes them (the colour of "The").
        {"\\P3\\B1\\C6\\ACHIGH Priority Alarm\\n\\n\\AL\\P2\\B0The \\B1\\C9cpu\\C0\\B0 monitor",
         "[C]<3,b,6>HIGH Priority Alarm|[C]|[L]<2,-,6>The <2,b,9>cpu<2,-,0> monitor|"},
        // Escapes: one backslash, one percent; a lone percent stays.
        {"100%% \\\\server 5%", "[L]<2,-,0>100% \\server 5%|"},
        // Malformed codes show as they stand.
        {"a\\Xb\\P\\Bq\\AZ\\", "[L]<2,-,0>a\\Xb\\P\\Bq\\AZ\\|"},
        // Clamped sizes; colours outside the palette, however large, are
        // the default colour.
        {"\\P0a\\P9b\\C16c\\C99999999999999d", "[L]<1,-,0>a<7,-,0>bcd|"},
        // A code in a paragraph's middle aligns the whole paragraph.
        {"left\\ACcentre\\nnext", "[C]<2,-,0>leftcentre|[C]<2,-,0>next|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(c.markup), c.expected) << c.markup;
    }
    EXPECT_EQ(Describe(nullptr), "[L]|");
}

TEST(MarkupText, SizesAndPalette)
{
    EXPECT_EQ(MarkupPointSize(2), 10);
    EXPECT_EQ(MarkupPointSize(3), 12);
    EXPECT_EQ(MarkupPointSize(-4), 8);
    EXPECT_EQ(MarkupPointSize(50), 36);
    EXPECT_EQ(MarkupPaletteColour(0), 0u);
    EXPECT_NE(MarkupPaletteColour(6), MarkupPaletteColour(9)) << "heading and names differ";
    EXPECT_EQ(MarkupPaletteColour(kMarkupPaletteSize), 0u);
}

} // namespace
