// Arithmetic of the splitter that stacks the active pane and the file
// viewer in the main window's pane area; no windows.h, so it also builds
// natively for the sanitizer tests.
#pragma once

#include <cstdint>

// Height of the bar between the two panes, in pixels.
constexpr int32_t kSplitterBarHeight = 5;

struct SplitBox {
    int32_t left, top, right, bottom;
    bool operator==(const SplitBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct SplitPlan {
    int32_t split;   // y of the bar's top edge
    SplitBox first;  // the upper pane
    SplitBox second; // the lower pane
};

// Both panes in `area`: the first gets `ratio` of the height less the bar
// (truncated toward zero), the bar follows, the second takes the rest. A
// ratio outside 0..1 or an area too small for the bar gives panes of
// height 0, never negative ones.
SplitPlan PlanTwoPanes(const SplitBox& area, double ratio);

// Whether y lies on the bar: strictly between the first pane's bottom and
// the second pane's top (the pane edges themselves are not the bar).
bool IsOnSplitterBar(int32_t y, const SplitBox& first, const SplitBox& second);

// Whether a drag may end at y: from the first pane's top to the second
// pane's bottom, both included.
bool IsInsideSplitPanes(int32_t y, const SplitBox& first, const SplitBox& second);

// The ratio after the button was released at y: (y - area top) / area
// height when y is inside the panes and the area has a height; else the
// old ratio stays.
double RatioAfterRelease(int32_t y, const SplitBox& area, const SplitBox& first, const SplitBox& second,
                         double ratio);

// Which pane fills the area while only one is shown.
enum class SinglePane : uint8_t { Neither, First, Second };
SinglePane PaneFillingArea(bool firstVisible, bool secondVisible);
