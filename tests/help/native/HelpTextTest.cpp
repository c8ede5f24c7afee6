// The windows.h-free text logic of the Help menu and the About box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HelpText.h"

namespace {

// Runs three string functions over tables of inputs and expected results: a version number turned
// into text, that text put into a caption format, and a typed character matched to a menu item. No
// window is needed, so each test simply walks its table. Half packs two 16-bit parts into one
// 32-bit value, the first in the upper bits.
uint32_t Half(uint32_t high, uint32_t low)
{
    return (high << 16) | low;
}

TEST(FormatVersionText, DropsTrailingZeroParts)
{
    struct Case {
        uint32_t a, b, c, d;
        const char* text;
    };
    const Case cases[] = {
        {10, 3, 20, 1, "10.3.20.1"}, {10, 3, 20, 0, "10.3.20"}, {10, 3, 0, 0, "10.3"},
        {10, 3, 0, 5, "10.3.0.5"},   {0, 0, 0, 0, "0.0"},       {65535, 65535, 65535, 65535, "65535.65535.65535.65535"},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        EXPECT_EQ(FormatVersionText(Half(c.c, c.d), Half(c.a, c.b), &text), 1);
        EXPECT_EQ(text, c.text);
    }
}

TEST(FillVersionLine, ReplacesOnlyTheFirstPercentS)
{
    struct Case {
        const char* format;
        bool filled;
        const char* text;
    };
    const Case cases[] = {
        {"Version %s", true, "Version 10.3"},
        {"%s", true, "10.3"},
        {"Version %s (%s) %d %n %%", true, "Version 10.3 (%s) %d %n %%"}, // never a printf format
        {"Version", false, "Version"},
        {"", false, ""},
        {"100% %", false, "100% %"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(FillVersionLine(c.format, "10.3", &text), c.filled) << c.format;
        EXPECT_EQ(text, c.text) << c.format;
    }
}

TEST(MatchMenuMnemonic, LastMatchWinsWithoutRegardToCase)
{
    // Null entries count as positions, so &Brisklane is 5. A doubled && is no mnemonic, which
    // leaves C for the chips.
    const std::vector<const char*> items = {"&Help Topics", nullptr, "&Product Manual", "E&mergency Response Manual",
                                            nullptr, "&Brisklane", nullptr, "&About Tidewell Utilities...",
                                            "&apple", "Fish && &Chips", "No mnemonic", "Trailing &"};
    struct Case {
        unsigned char typed;
        int position;
    };
    const Case cases[] = {
        {'h', 0}, {'H', 0}, {'p', 2}, {'m', 3}, {'b', 5}, {'a', 8}, {'A', 8}, {'c', 9},
        {'z', -1}, {'&', -1}, {'n', -1}, {' ', -1}, {0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchMenuMnemonic(items.data(), items.size(), c.typed), c.position) << c.typed;
    EXPECT_EQ(MatchMenuMnemonic(nullptr, 3, 'a'), -1);
    EXPECT_EQ(MatchMenuMnemonic(items.data(), 0, 'h'), -1);
}

} // namespace
