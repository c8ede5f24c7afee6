/*
 * Turns a ratio into two pane boxes with a bar between them, and a mouse position back into a
 * ratio for the next plan. The hit tests work on the boxes as given. Edges are combined in 64 bits
 * and clamped when stored, so extreme coordinates cannot overflow.
 */
#include "SplitterGeometry.h"

#include <cmath>

namespace {

int32_t Clamp(int64_t value)
{
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

SplitPlan PlanTwoPanes(const SplitBox& area, double ratio)
{
    const int64_t height = static_cast<int64_t>(area.bottom) - area.top;
    const int64_t usable = height - kSplitterBarHeight;
    double share = static_cast<double>(usable) * ratio;
    // Keeps the conversion defined for any ratio (a NaN counts as 0).
    if (!(share > -4e9))
        share = -4e9;
    if (share > 4e9)
        share = 4e9;
    // For an area from 0 to 405 and ratio 0.5, the usable height is 400 and the split 200: first
    // pane 0 to 200, second 205 to 405, and the bar answers to y from 201 to 204.
    const int64_t split = static_cast<int64_t>(area.top) + static_cast<int64_t>(std::trunc(share));
    SplitPlan plan;
    plan.split = Clamp(split);
    // An area 3 high at ratio 0.5 gives a split of -1; the first pane then ends at 0 and the
    // second is 4 to 4, both empty.
    const int64_t firstBottom = split < area.top ? area.top : split;
    const int64_t secondTop = split + kSplitterBarHeight;
    plan.first = SplitBox{area.left, area.top, area.right, Clamp(firstBottom)};
    plan.second = SplitBox{area.left, Clamp(secondTop), area.right,
                           Clamp(area.bottom < secondTop ? secondTop : area.bottom)};
    return plan;
}

bool IsOnSplitterBar(int32_t y, const SplitBox& first, const SplitBox& second)
{
    return first.bottom < y && y < second.top;
}

bool IsInsideSplitPanes(int32_t y, const SplitBox& first, const SplitBox& second)
{
    return first.top <= y && y <= second.bottom;
}

double RatioAfterRelease(int32_t y, const SplitBox& area, const SplitBox& first, const SplitBox& second,
                         double ratio)
{
    if (!IsInsideSplitPanes(y, first, second))
        return ratio;
    const int64_t height = static_cast<int64_t>(area.bottom) - area.top;
    // An area without height has no share to measure: the ratio stays.
    if (height <= 0)
        return ratio;
    return static_cast<double>(static_cast<int64_t>(y) - area.top) / static_cast<double>(height);
}

SinglePane PaneFillingArea(bool firstVisible, bool secondVisible)
{
    if (firstVisible && secondVisible)
        return SinglePane::Neither;
    // With neither pane visible the answer is still Second.
    return firstVisible ? SinglePane::First : SinglePane::Second;
}
