// The readers of the "OnSize" values that arrange named elements, and the
// arithmetic of spreading elements side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutCalls.h"

TEST(LayoutCalls, SplitCommaListKeepsEmptyPiecesAndTrailingBlanks)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"List,Ok,Cancel,Note", {"List", "Ok", "Cancel", "Note"}},
        {"  a,  b ,c", {"a", "b ", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"a,  ", {"a"}},
        {"", {}},
        {"single", {"single"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"kept"};
        SplitCommaList(out, c.text);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(expected, out) << c.text;
    }
    std::vector<std::string> none;
    SplitCommaList(none, nullptr);
    EXPECT_TRUE(none.empty());
}

TEST(LayoutCalls, OnSizeValuesGiveNamesAndIntegers)
{
    std::string names, integers;
    ASSERT_TRUE(ScanOnSizeCall("call FitToPage List,Ok,Cancel,Note 4,6,10,8,10", "FitToPage", names, integers));
    EXPECT_EQ("List,Ok,Cancel,Note", names);
    EXPECT_EQ("4,6,10,8,10", integers);
    // A quoted list may hold blanks; the integers may be blank-separated.
    ASSERT_TRUE(ScanOnSizeCall("call HorizontalAlignObjects 'Ok, Cancel' \"10 5 10\"", "HorizontalAlignObjects",
                               names, integers));
    EXPECT_EQ("Ok, Cancel", names);
    EXPECT_EQ("10 5 10", integers);
    // The function named without arguments, or not at all.
    EXPECT_TRUE(ScanOnSizeCall("call FitToPage", "FitToPage", names, integers));
    EXPECT_EQ("", names);
    EXPECT_EQ("", integers);
    EXPECT_FALSE(ScanOnSizeCall("call HorizontalAlignObjects a,b 1,2,3", "FitToPage", names, integers));
    EXPECT_FALSE(ScanOnSizeCall(nullptr, "FitToPage", names, integers));

    int left = 0, spacing = 0, right = 0;
    EXPECT_TRUE(ParseHorizontalAlignArgs("10,5,10", left, spacing, right));
    EXPECT_EQ(10, left);
    EXPECT_EQ(5, spacing);
    EXPECT_EQ(10, right);
    EXPECT_TRUE(ParseHorizontalAlignArgs(" -3 , 4 7", left, spacing, right));
    EXPECT_EQ(-3, left);
    EXPECT_EQ(4, spacing);
    EXPECT_EQ(7, right);
    for (const char* bad : {"", "10,5", "10,,5", "a,b,c"}) {
        left = spacing = right = 99;
        EXPECT_FALSE(ParseHorizontalAlignArgs(bad, left, spacing, right)) << bad;
    }
    int five[5] = {};
    EXPECT_TRUE(ParseFitToPageArgs("4,6,10,8,10", five));
    EXPECT_EQ(4, five[0]);
    EXPECT_EQ(10, five[4]);
    EXPECT_FALSE(ParseFitToPageArgs("4,6,10,8", five));
}

TEST(LayoutCalls, SpreadsElementsOverTheContainer)
{
    // Three elements over 300 pixels with margins 10 and spacing 5: 90 wide
    // at 10, 105 and 200.
    SpreadPlan plan = {};
    ASSERT_TRUE(PlanSpread(0, 300, 3, 10, 5, 10, plan));
    EXPECT_EQ(90, plan.width);
    EXPECT_EQ(10, plan.firstLeft);
    EXPECT_EQ(95, plan.step);
    // Truncated: 301 - 20 - 10 = 271 / 3 = 90.
    ASSERT_TRUE(PlanSpread(50, 351, 3, 10, 5, 10, plan));
    EXPECT_EQ(90, plan.width);
    EXPECT_EQ(60, plan.firstLeft);
    // Margins wider than the container: no negative width; huge values do
    // not overflow.
    ASSERT_TRUE(PlanSpread(0, 20, 2, 30, 5, 30, plan));
    EXPECT_EQ(0, plan.width);
    ASSERT_TRUE(PlanSpread(0, 100, 3, -2147483647, 2147483647, 0, plan));
    EXPECT_GE(plan.width, 0);
    EXPECT_FALSE(PlanSpread(0, 300, 0, 0, 0, 0, plan));
}
