// The splitter's arithmetic (also built natively with sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SplitterGeometry.h"

namespace {

// Checks the arithmetic behind the splitter without opening a window. PlanTwoPanes turns an area
// and a ratio into a split row and two boxes with a five-row bar between them; the hit tests and
// RatioAfterRelease work on such boxes, and the ratio a release yields feeds the next plan. Rows
// are absolute, so the area's top offset counts. The ratio applies to the height less the bar:
// (405 - 5) * 0.5 = 200.
TEST(SplitterGeometry, TwoPanesShareTheHeightLessTheBar)
{
    struct Case {
        SplitBox area;
        double ratio;
        int32_t split, firstBottom, secondTop, secondBottom;
    };
    const Case cases[] = {
        {{0, 0, 300, 405}, 0.5, 200, 200, 205, 405},      // 200, bar, 200
        {{10, 50, 300, 455}, 0.5, 250, 250, 255, 455},    // offset area
        {{0, 0, 300, 405}, 300.0 / 405, 296, 296, 301, 405},
        {{0, 0, 300, 406}, 0.5, 200, 200, 205, 406},      // truncated toward zero
        {{0, 0, 300, 5}, 0.5, 0, 0, 5, 5},                // only the bar fits
        {{0, 10, 300, 12}, 0.5, 9, 10, 14, 14},           // too small: no negative pane
        {{0, 0, 300, 100}, 0.0, 0, 0, 5, 100},
        {{0, 0, 300, 100}, 1.0, 95, 95, 100, 100},
    };
    // In the too small case the height is 2, so (2 - 5) * 0.5 = -1.5 is cut to -1 and split
    // becomes 10 - 1 = 9. The first pane's bottom is held at its top, 10, and the second pane runs
    // from 9 + 5 = 14 to 14: split may leave the area, but no pane gets a negative height.
    for (const Case& c : cases) {
        const SplitPlan plan = PlanTwoPanes(c.area, c.ratio);
        EXPECT_EQ(plan.split, c.split) << c.area.bottom << " " << c.ratio;
        EXPECT_EQ(plan.first, (SplitBox{c.area.left, c.area.top, c.area.right, c.firstBottom}));
        EXPECT_EQ(plan.second, (SplitBox{c.area.left, c.secondTop, c.area.right, c.secondBottom}));
        EXPECT_GE(plan.first.bottom, plan.first.top);
        EXPECT_GE(plan.second.bottom, plan.second.top);
    }
}

TEST(SplitterGeometry, OddRatiosStayDefined)
{
    // NaN and the infinities have no integer value, and converting them or an outsized product to
    // an integer unchecked is undefined in C++.
    const SplitBox area = {0, 0, 100, 2000000000};
    for (double ratio : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        const SplitPlan plan = PlanTwoPanes(area, ratio);
        EXPECT_GE(plan.first.bottom, plan.first.top);
        EXPECT_GE(plan.second.bottom, plan.second.top);
    }
    // This height is 2^32 - 1, so a 32-bit bottom - top would overflow.
    const SplitPlan extreme = PlanTwoPanes({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0.5);
    EXPECT_GE(extreme.second.bottom, extreme.second.top);
}

TEST(SplitterGeometry, BarIsStrictlyBetweenThePanesAndDragsEndInsideThem)
{
    const SplitBox first = {0, 0, 300, 200};
    const SplitBox second = {0, 205, 300, 405};
    EXPECT_FALSE(IsOnSplitterBar(200, first, second)) << "the first pane's edge row";
    EXPECT_TRUE(IsOnSplitterBar(201, first, second));
    EXPECT_TRUE(IsOnSplitterBar(204, first, second));
    EXPECT_FALSE(IsOnSplitterBar(205, first, second)) << "the second pane's edge row";
    EXPECT_TRUE(IsInsideSplitPanes(0, first, second));
    EXPECT_TRUE(IsInsideSplitPanes(405, first, second));
    EXPECT_FALSE(IsInsideSplitPanes(-1, first, second));
    EXPECT_FALSE(IsInsideSplitPanes(406, first, second));
}

TEST(SplitterGeometry, ReleaseSetsTheRatioOnlyInsideThePanesOfARealArea)
{
    const SplitBox area = {0, 0, 300, 405};
    const SplitBox first = {0, 0, 300, 200};
    const SplitBox second = {0, 205, 300, 405};
    // The release row is divided by the full height, while the plan multiplies by the height less
    // the bar: 300 / 405 * 400 = 296.3, hence 296 below and not 300.
    EXPECT_DOUBLE_EQ(RatioAfterRelease(300, area, first, second, 0.5), 300.0 / 405);
    EXPECT_EQ(PlanTwoPanes(area, RatioAfterRelease(300, area, first, second, 0.5)).split, 296);
    EXPECT_DOUBLE_EQ(RatioAfterRelease(-3, area, first, second, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(RatioAfterRelease(500, area, first, second, 0.25), 0.25);
    // An area of height 0 (the window minimized to nothing): no division
    // by zero, the ratio stays.
    const SplitBox flat = {0, 100, 300, 100};
    const SplitBox flatPane = {0, 100, 300, 100};
    const double kept = RatioAfterRelease(100, flat, flatPane, flatPane, 0.4);
    EXPECT_DOUBLE_EQ(kept, 0.4);
    EXPECT_FALSE(std::isnan(kept));
}

TEST(SplitterGeometry, OnePaneFillsTheAreaUnlessBothAreShown)
{
    EXPECT_EQ(PaneFillingArea(true, false), SinglePane::First);
    EXPECT_EQ(PaneFillingArea(false, true), SinglePane::Second);
    // With no pane shown the answer is still the second one; Neither means that both share the
    // area.
    EXPECT_EQ(PaneFillingArea(false, false), SinglePane::Second);
    EXPECT_EQ(PaneFillingArea(true, true), SinglePane::Neither);
}

} // namespace
