// The wizard bar's arithmetic: default button, layout, ranges, step images,
// text rows and fitting a text to a width.
#include <gtest/gtest.h>

#include <string>

#include "WizBarLogic.h"

namespace {

// Checks the bar's pure calculations against worked numbers, without creating a window. The tests
// share two helpers: a width table that makes each button 84 pixels wide, and a lookup that turns
// a button flag into its table row. That row is both the expected default button and the index
// into the placement arrays. Text fitting is measured through a callback, so its results don't
// depend on a font.
const int kWidths[kWizBarButtonCount] = {84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84};

// Layout tests use the result as an array index, so they need flags that are in the table. The -1
// for an unknown flag equals the "no default button" answer.
int Row(uint32_t flag)
{
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        if (WizBarButtonTable[row].flag == flag)
            return row;
    }
    return -1;
}

TEST(WizBarLogic, TableCoversEveryFlagAndCommandOnce)
{
    uint32_t flags = 0;
    uint32_t commands = 0;
    for (const WizBarButtonRow& row : WizBarButtonTable) {
        // The overlap test must come before the OR below, or each row would collide with itself.
        EXPECT_EQ(flags & row.flag, 0u);
        flags |= row.flag;
        // The distance from ID_WIZ_OK is the bit number, so command ids have to stay consecutive:
        // ID_WIZ_OK + 3 belongs to flag 8.
        commands |= 1u << (row.command - ID_WIZ_OK);
        // Flags and commands run in the same order.
        EXPECT_EQ(row.flag, 1u << (row.command - ID_WIZ_OK));
    }
    EXPECT_EQ(flags, 0x1FFFu);
    EXPECT_EQ(commands, 0x1FFFu);
}

TEST(WizBarLogic, DefaultButtonByPriority)
{
    // A flag of 0 leaves the choice to the mask. The last case names Cancel although its mask
    // holds only Next, so the explicit flag need not be in the mask.
    struct Case {
        uint32_t mask;
        uint32_t flag;
        int row;
    } cases[] = {
        {WIZ_BTN_BACK | WIZ_BTN_NEXT | WIZ_BTN_CANCEL, 0, Row(WIZ_BTN_NEXT)},
        {WIZ_BTN_HELP, 0, -1},
        {WIZ_BTN_OK | WIZ_BTN_APPLY, 0, Row(WIZ_BTN_APPLY)},
        {WIZ_BTN_OK | WIZ_BTN_STOP | WIZ_BTN_DONE, 0, Row(WIZ_BTN_OK)},
        {WIZ_BTN_STOP | WIZ_BTN_DONE, 0, Row(WIZ_BTN_STOP)},
        {WIZ_BTN_DONE | WIZ_BTN_FINISH, 0, Row(WIZ_BTN_DONE)},
        {0, 0, -1},
        // An explicit flag wins over the mask.
        {WIZ_BTN_NEXT, WIZ_BTN_CANCEL, Row(WIZ_BTN_CANCEL)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WizPickDefaultRow(c.mask, c.flag), c.row) << std::hex << c.mask;
}

TEST(WizBarLogic, LayoutPlacesGroupsFromBothEdges)
{
    WizBarPlacement p;
    // From the right edge: Next at 668, Back at 574, Cancel at 480.
    WizLayoutBar(WIZ_BTN_BACK | WIZ_BTN_NEXT | WIZ_BTN_CANCEL, kWidths, 776, 48, false, &p);
    // Cancel, Back, Next from left to right, ending 24 pixels from the edge.
    EXPECT_EQ(p.x[Row(WIZ_BTN_NEXT)], 776 - 24 - 84);
    EXPECT_EQ(p.x[Row(WIZ_BTN_BACK)], 776 - 24 - 84 - 10 - 84);
    EXPECT_EQ(p.x[Row(WIZ_BTN_CANCEL)], 776 - 24 - 3 * 84 - 2 * 10);
    EXPECT_EQ(p.y[Row(WIZ_BTN_NEXT)], 13);
    EXPECT_FALSE(p.placed[Row(WIZ_BTN_HELP)]);
    EXPECT_FALSE(p.placed[Row(WIZ_BTN_OK)]);

    WizLayoutBar(WIZ_BTN_HELP | WIZ_BTN_SETTINGS, kWidths, 776, 48, false, &p);
    EXPECT_EQ(p.x[Row(WIZ_BTN_HELP)], 20);
    EXPECT_EQ(p.x[Row(WIZ_BTN_SETTINGS)], 20 + 84 + 10);
    WizLayoutBar(WIZ_BTN_HELP, kWidths, 776, 48, true, &p);
    EXPECT_EQ(p.x[Row(WIZ_BTN_HELP)], 50) << "the progress display is active";

    // Every right-group button, in the documented order.
    WizLayoutBar(0x1FFF & ~(WIZ_BTN_HELP | WIZ_BTN_SETTINGS), kWidths, 2000, 48, false, &p);
    const uint32_t order[] = {WIZ_BTN_CANCEL, WIZ_BTN_STOP, WIZ_BTN_PRINT, WIZ_BTN_SAVE, WIZ_BTN_UNDO,
                              WIZ_BTN_BACK,   WIZ_BTN_NEXT, WIZ_BTN_OK,    WIZ_BTN_APPLY, WIZ_BTN_FINISH,
                              WIZ_BTN_DONE};
    // Starts at 1 because each button is compared with its left neighbour; 94 is 84 of width plus
    // a gap of 10.
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
        EXPECT_EQ(p.x[Row(order[i])] - p.x[Row(order[i - 1])], 94);
}

TEST(WizBarLogic, RangesOrderTheirEndsAndClampPositions)
{
    WizRange range;
    WizSetRange(&range, (0u << 16) | 100u); // low word 100, high word 0
    EXPECT_EQ(range.low, 0u);
    EXPECT_EQ(range.high, 100u);
    // Equal ends are widened by one, which keeps the span used for the fraction above zero.
    WizSetRange(&range, (5u << 16) | 5u);
    EXPECT_EQ(range.low, 5u);
    EXPECT_EQ(range.high, 6u);
    WizSetPosition(&range, 0);
    EXPECT_EQ(range.position, 5u);
    EXPECT_DOUBLE_EQ(WizRangeFraction(range), 0.0);
    WizSetPosition(&range, 0xFFFFFFFFu);
    EXPECT_EQ(range.position, 6u);
    EXPECT_DOUBLE_EQ(WizRangeFraction(range), 1.0);

    // The ends are now packed the other way round from the first call, and still come out as 0 and
    // 200; position 50 is then 25 %.
    WizSetRange(&range, 200u << 16);
    WizSetPosition(&range, 50);
    EXPECT_EQ(WizPercent(WizRangeFraction(range)), 25);
    // 1 of 200 is 0.5 %, which rounding would show as 1.
    WizSetPosition(&range, 1);
    EXPECT_EQ(WizPercent(WizRangeFraction(range)), 0) << "truncated, not rounded";
}

TEST(WizBarLogic, StepsShowTheLargestNumberNotAboveThePercentage)
{
    // The number counts only when digits start the name and an underscore follows somewhere: "50"
    // gives 0, "7x_b" gives 7. A number too big for 32 bits becomes the maximum.
    struct Name {
        const char* name;
        uint32_t step;
    } names[] = {{"0_empty", 0}, {"25_quarter", 25}, {"100_", 100}, {"50", 0}, {"_5", 0},
                 {"x1_a", 0},    {"7x_b", 7},         {"", 0},      {"99999999999_big", 0xFFFFFFFFu}};
    for (const Name& n : names)
        EXPECT_EQ(WizStepNumber(n.name), n.step) << n.name;
    EXPECT_EQ(WizStepNumber(nullptr), 0u);

    const uint32_t steps[] = {0, 25, 50, 100};
    EXPECT_EQ(WizPickStep(steps, 4, 20), -1) << "0 never qualifies";
    // The result is an index, not a step: 50 at index 2 is the largest step up to 60.
    EXPECT_EQ(WizPickStep(steps, 4, 60), 2);
    EXPECT_EQ(WizPickStep(steps, 4, 100), 3);
    EXPECT_EQ(WizPickStep(steps, 4, 25), 1);
    // Out of order: a later, smaller step is no candidate.
    const uint32_t shuffled[] = {50, 25, 75};
    EXPECT_EQ(WizPickStep(shuffled, 3, 60), 0);
    EXPECT_EQ(WizPickStep(shuffled, 3, 80), 2);
    EXPECT_EQ(WizPickStep(steps, 0, 80), -1);
}

TEST(WizBarLogic, TextRows)
{
    // The 13 added equals (40 - 13) / 2, truncated.
    EXPECT_EQ(WizSingleTextRow(10, 40, 13), 10 + 13);
    int first = 0, second = 0;
    WizTwoTextRows(10, 40, 13, &first, &second);
    EXPECT_EQ(first, 10 + 14 / 3 + 2);
    // Multiplying first matters: 2 * 14 / 3 is 9, while 2 * (14 / 3) would be 8. The rows land at
    // 16 and 32.
    EXPECT_EQ(second, 10 + 13 + 2 * 14 / 3);
}

// Every character is 6 pixels wide.
int FixedWidth(void* calls, const char*, size_t length)
{
    // Counting the calls lets a test prove that no measuring took place.
    ++*static_cast<int*>(calls);
    return static_cast<int>(length) * 6;
}

TEST(WizBarLogic, FitTextCutsAndAppendsDots)
{
    // An uncut text needs its width plus 5 to be strictly below the limit. A cut text needs its
    // prefix plus 18 for the dots to be within it: at 30, "abc" would need 36, so "ab" remains.
    struct Case {
        std::string text;
        int available;
        std::string expected;
    } cases[] = {
        {"abcdef", 42, "abcdef"},        // 36 + 5 < 42
        {"abcdef", 41, "abc..."},        // exact fit: 36 + 5 = 41 is cut
        {"abcdef", 30, "ab..."},         // 12 + 18 = 30 fits
        {"abcdef", 19, "..."},           // nothing before the dots fits
        {"abcdef", 18, ""},              // dots exactly as wide: left out
        {"", 3, ""},                     // 0 + 5 is not below 3: cut to nothing, no room for dots
        {"", 6, ""},
    };
    for (const Case& c : cases) {
        // Fitting edits the string in place, so a copy keeps the original for the failure message.
        std::string text = c.text;
        int calls = 0;
        EXPECT_EQ(WizFitText(&text, c.available, FixedWidth, &calls), c.expected.size());
        EXPECT_EQ(text, c.expected) << c.text << " in " << c.available;
    }
    std::string longText(1025, 'x');
    int calls = 0;
    // At 6 pixels a character this text is far wider than 10, yet its full length comes back.
    EXPECT_EQ(WizFitText(&longText, 10, FixedWidth, &calls), 1025u);
    EXPECT_EQ(calls, 0) << "over-long texts are not measured";
}

} // namespace
