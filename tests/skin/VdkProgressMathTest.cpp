// The progress bar's arithmetic: which set each slice takes, the split of
// the middle, and the bounds of a slice (also built natively with
// sanitizers).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "VdkProgressMath.h"

namespace {

// The nine slices as a string of 'h' (hilite) and 'n' (normal), index 0 first.
std::string Looks(int low, int high, int position)
{
    std::string looks;
    for (int i = 0; i < kVdkProgressSlices; ++i)
        looks += VdkProgressWantsHilite(i, low, high, position) ? 'h' : 'n';
    return looks;
}

TEST(VdkProgressMath, SliceChoice)
{
    struct Case {
        int low, high, position;
        const char* looks;
    } cases[] = {
        {0, 100, 0, "nnnnnnnnn"},     // at the lower limit: all normal
        {0, 100, -5, "nnnnnnnnn"},    // below it
        {0, 100, 1, "hhnhhnhhn"},     // 0, 1, 3, 4, 6, 7 filled, right column not
        {0, 100, 99, "hhnhhnhhn"},
        {0, 100, 100, "hhhhhhhhh"},   // at the upper limit: all filled
        {0, 100, 150, "hhhhhhhhh"},
        {0, 0, 50, "nnnnnnnnn"},      // high 0
        {50, 50, 60, "nnnnnnnnn"},    // high not above low
        {80, 20, 60, "nnnnnnnnn"},
        {-100, 0, 0, "nnnnnnnnn"},    // high 0 even with a negative low
        {-100, -50, -60, "hhnhhnhhn"}, // an all-negative range works like any other
        {-100, 100, -99, "hhnhhnhhn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.looks, Looks(c.low, c.high, c.position)) << c.low << ".." << c.high << " at " << c.position;
}

TEST(VdkProgressMath, SplitIsMeasuredFromZeroAndClamped)
{
    struct Case {
        int width, low, high, position;
        bool split;
        int pixels;
    } cases[] = {
        {200, 0, 100, 1, true, 2},
        {200, 50, 150, 100, true, 133},  // MulDiv(200, 100, 150), not from the lower limit
        {200, 0, 100, 100, true, 200},
        {200, 0, 100, 250, true, 200},   // the position counts up to high only
        {3, 0, 2, 1, true, 2},           // 1.5 rounds up, like MulDiv
        {200, 0, 100, 0, false, 0},
        {200, 0, 0, 5, false, 0},
        // A negative lower limit: a negative position would give a negative
        // split and overrun the right column; it stays at 0.
        {200, -100, 100, -50, true, 0},
        // An all-negative range gives a quotient above 1: the whole middle.
        {200, -100, -50, -60, true, 200},
        {0, 0, 100, 50, true, 0},
        {-20, 0, 100, 50, true, 0},
        {INT_MAX, 0, INT_MAX, INT_MAX - 1, true, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.split, VdkProgressIsSplit(c.low, c.high, c.position)) << c.width << " " << c.position;
        if (c.split) {
            EXPECT_EQ(c.pixels, VdkProgressSplit(c.width, c.high, c.position)) << c.width << " " << c.position;
        }
    }
}

TEST(VdkProgressMath, MulDivMatchesTheSystem)
{
    EXPECT_EQ(133, VdkMulDiv(200, 100, 150));
    EXPECT_EQ(2, VdkMulDiv(3, 1, 2));
    EXPECT_EQ(-2, VdkMulDiv(-3, 1, 2)); // halves away from zero
    EXPECT_EQ(-2, VdkMulDiv(3, 1, -2));
    EXPECT_EQ(-1, VdkMulDiv(5, 5, 0));
    EXPECT_EQ(-1, VdkMulDiv(INT_MAX, INT_MAX, 1));
}

TEST(VdkProgressMath, SliceBounds)
{
    struct Case {
        const char* text;
        bool ok;
        int rect[4];
    } cases[] = {
        {"4,0,1,12", true, {4, 0, 5, 12}},
        {"  4 , 0 ,\t1 , 12 ", true, {4, 0, 5, 12}},
        {"0,0,12,8", true, {0, 0, 12, 8}},
        {"4,0,0,12", false, {}},    // w 0
        {"4,0,1,0", false, {}},     // h 0
        {"-1,0,1,12", false, {}},   // x below 0
        {"0,-1,1,12", false, {}},
        {"4,0,1", false, {}},       // three numbers
        {"", false, {}},
        {"a,b,c,d", false, {}},
        {"2147483647,0,1,1", false, {}}, // x + w past 32 bits
        {"0,2147483000,1,1000", false, {}},
        {"2147483646,0,1,1", true, {2147483646, 0, 2147483647, 1}},
    };
    for (const Case& c : cases) {
        int out[4] = {-7, -7, -7, -7};
        EXPECT_EQ(c.ok, VdkParseSliceBounds(c.text, out)) << c.text;
        if (c.ok) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.rect[i], out[i]) << c.text << " #" << i;
        }
    }
    int out[4];
    EXPECT_FALSE(VdkParseSliceBounds(nullptr, out));
}

} // namespace
