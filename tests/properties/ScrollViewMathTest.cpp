// The scrolling row list's arithmetic, without windows.
#include <gtest/gtest.h>

#include "ScrollViewMath.h"

namespace {

TEST(ScrollViewMath, RequestsMoveWithinTheRows)
{
    // Three rows of 100 in a list 150 high: range 0 to 300, page 150, last
    // useful position 151.
    EXPECT_EQ(151, LastScrollPosition(300, 150));
    struct Case {
        int code;
        int from;
        int thumb;
        int expected;
    };
    const Case cases[] = {
        {kScrollPageDown, 0, 0, 150},    {kScrollPageDown, 150, 0, 151}, {kScrollPageUp, 100, 0, 0},
        {kScrollPageUp, 151, 0, 1},      {kScrollLineDown, 0, 0, 20},    {kScrollLineDown, 140, 0, 151},
        {kScrollLineUp, 10, 0, 0},       {kScrollLineUp, 100, 0, 80},    {kScrollTop, 120, 0, 0},
        {kScrollBottom, 0, 0, 151},      {kScrollThumbTrack, 0, 77, 77}, {kScrollThumbPosition, 0, 0x1FFFF, 0xFFFF},
        {8, 42, 0, 42}, // SB_ENDSCROLL keeps the position
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, NextScrollPosition(c.code, c.from, 300, 150, c.thumb)) << c.code << " from " << c.from;
    // Rows that fit leave nothing to scroll.
    EXPECT_EQ(0, NextScrollPosition(kScrollLineDown, 0, 100, 150, 0));
    EXPECT_EQ(0, NextScrollPosition(kScrollBottom, 0, 100, 150, 0));
    // Extreme sizes stay in range.
    EXPECT_EQ(0x7FFFFFFF, LastScrollPosition(0x7FFFFFFF, 0));
    EXPECT_EQ(0, NextScrollPosition(kScrollPageUp, -2147483647 - 1, 10, 0x7FFFFFFF, 0));
}

TEST(ScrollViewMath, WheelBarAndRowEdges)
{
    EXPECT_EQ(2, WheelLines(100));
    EXPECT_EQ(3, WheelLines(120));
    EXPECT_EQ(0, WheelLines(-39));
    EXPECT_EQ(0, WheelLines(39));
    EXPECT_EQ(-1, WheelLines(-40));
    EXPECT_EQ(-3, WheelLines(-120));

    EXPECT_TRUE(ScrollBarNeeded(150, 300));
    EXPECT_FALSE(ScrollBarNeeded(150, 150));
    EXPECT_FALSE(ScrollBarNeeded(0, 300));

    EXPECT_TRUE(RowEdgeInside(-50, 50, 150));   // cut at the top
    EXPECT_TRUE(RowEdgeInside(100, 200, 150));  // cut at the bottom
    EXPECT_FALSE(RowEdgeInside(0, 150, 150));   // fills the list exactly
    EXPECT_FALSE(RowEdgeInside(200, 300, 150)); // below
}

} // namespace
