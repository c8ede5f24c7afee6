// Geometry of the bar and its panels: tabs, clicks and menu points, drags
// with snapping, auto-hide slides, turning, panel placement, panel sizes,
// drop rows, list moves, the places of kept records in the save and the
// width fitting of tab texts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BarGeometry.h"
#include "FitText.h"
#include "MonitorList.h"

using namespace quillet;

TEST(BarGeometry, TabSpansOfFullShortenedAndMinimumBars)
{
    struct Case {
        int panels, length;
        int widths[4];
    };
    const Case cases[] = {
        {2, 450, {185, 185}},
        {3, 400, {185, 115, 20}},
        {3, FullBarLength(3), {185, 185, 185}},
        {4, MinBarLength(4), {20, 20, 20, 20}},
        {1, 265, {185}},
    };
    for (const Case& c : cases) {
        const TabSpans spans = ComputeTabSpans(c.panels, c.length);
        int start = 20;
        for (int b = 0; b < c.panels; ++b) {
            EXPECT_EQ(c.widths[b], spans[b].width) << c.panels << " panels, length " << c.length << ", tab " << b;
            EXPECT_EQ(start, spans[b].start);
            start += spans[b].width;
        }
    }
}

TEST(BarGeometry, ClicksAndMenuPointsFindTheirTabs)
{
    // Full-length bar with two panels.
    EndStrip full = ComputeEndStrip(2, 450, 60);
    EXPECT_EQ(2, full.shownTabs);
    EXPECT_EQ(80, full.length);
    struct Case {
        int along, tab;
    };
    for (const Case& c : {Case{19, -1}, Case{20, 0}, Case{204, 0}, Case{205, 1}, Case{390, 1}, Case{391, -1},
                          Case{449, -1}})
        EXPECT_EQ(c.tab, ClickedTab(false, c.along, 450, 2, full.length)) << c.along;

    // Shortened to 400 with three panels: tabs 185, 115, 20.
    const EndStrip cut = ComputeEndStrip(3, 400, 60);
    EXPECT_EQ(2, cut.shownTabs);
    EXPECT_EQ(100, cut.length);
    EXPECT_EQ(1, ClickedTab(false, 310, 400, 3, cut.length));
    EXPECT_EQ(2, ClickedTab(false, 330, 400, 3, cut.length));
    EXPECT_EQ(2, MenuTab(false, 330, 400, 3, cut.length, cut.shownTabs));
    // The same bar upright: 70 pixels below its top a click toggles tab 2,
    // the menu acts on tab 1, the last tab at least partly shown.
    EXPECT_EQ(2, ClickedTab(true, 70, 400, 3, cut.length));
    EXPECT_EQ(1, MenuTab(true, 70, 400, 3, cut.length, cut.shownTabs));
    EXPECT_EQ(-1, ClickedTab(true, 59, 400, 3, cut.length));
    EXPECT_EQ(-1, ClickedTab(true, 381, 400, 3, cut.length));
    EXPECT_EQ(0, ClickedTab(true, 380, 400, 3, cut.length));
    EXPECT_EQ(-1, MenuTab(true, 39, 400, 3, cut.length, cut.shownTabs));
}

TEST(BarGeometry, DraggingSnapsToEdgesAndSlidesAlongThem)
{
    const Rect desktop{0, 0, 1024, 768};
    const Rect bar{300, 300, 750, 320};
    const Point grab{100, 10};
    // Pointer 30 pixels below the top: the bar jumps to y 0 and docks top.
    DragResult r = DragBar(false, true, 0, {400, 30}, grab, bar, desktop);
    EXPECT_EQ(kDockTop, r.dockState);
    EXPECT_EQ(300, r.topLeft.x);
    EXPECT_EQ(0, r.topLeft.y);
    // Docked: while the pointer stays near the top it moves sideways only.
    const Rect docked{300, 0, 750, 20};
    r = DragBar(false, true, kDockTop, {500, 20}, grab, docked, desktop);
    EXPECT_EQ(400, r.topLeft.x);
    EXPECT_EQ(0, r.topLeft.y);
    // Near the bottom: bottom at the desktop's bottom.
    r = DragBar(false, true, 0, {400, 740}, grab, bar, desktop);
    EXPECT_EQ(kDockBottom, r.dockState);
    EXPECT_EQ(748, r.topLeft.y);
    // Mid-screen keeps the state; no snapping without EdgeSnap.
    r = DragBar(false, true, kDockTop, {400, 400}, grab, docked, desktop);
    EXPECT_EQ(kDockTop, r.dockState);
    EXPECT_EQ(390, r.topLeft.y);
    r = DragBar(false, false, 0, {400, 30}, grab, bar, desktop);
    EXPECT_EQ(0, r.dockState);
    EXPECT_EQ(20, r.topLeft.y);
    // Upright bar near the right edge.
    const Rect upright{500, 100, 520, 550};
    r = DragBar(true, true, 0, {1010, 300}, {10, 50}, upright, desktop);
    EXPECT_EQ(kDockRight, r.dockState);
    EXPECT_EQ(1004, r.topLeft.x);
}

TEST(BarGeometry, StartDockStateAndAutoHideSlides)
{
    const Rect desktop{0, 0, 1024, 768};
    EXPECT_EQ(kDockBottom, DockStateAtStart(false, {100, 718, 550, 738}, desktop)); // 30 px off the bottom
    EXPECT_EQ(kDockNone, DockStateAtStart(false, {100, 300, 550, 320}, desktop));
    EXPECT_EQ(kDockTop, DockStateAtStart(false, {100, 35, 550, 55}, desktop));
    EXPECT_EQ(kDockLeft, DockStateAtStart(true, {0, 100, 20, 550}, desktop));

    Point at;
    ASSERT_TRUE(SlideOutPosition(kDockTop, {100, 0, 550, 20}, desktop, &at));
    EXPECT_EQ(-17, at.y);
    EXPECT_FALSE(SlideOutPosition(kDockTop, {100, 5, 550, 25}, desktop, &at));
    ASSERT_TRUE(SlideOutPosition(kDockRight, {1004, 0, 1024, 450}, desktop, &at));
    EXPECT_EQ(1021, at.x);
    EXPECT_EQ(0, at.y);
    EXPECT_FALSE(SlideOutPosition(kDockNone, {0, 0, 450, 20}, desktop, &at));
    ASSERT_TRUE(SlideInPosition(kDockTop, {100, -17, 550, 3}, desktop, &at));
    EXPECT_EQ(0, at.y);
    EXPECT_FALSE(SlideInPosition(kDockTop, {100, 0, 550, 20}, desktop, &at));
}

TEST(BarGeometry, TurningKeepsTheButtonStripInPlace)
{
    const Rect upright = TurnedBarRect(true, {100, 0, 550, 20}, 450, 20);
    EXPECT_EQ(490, upright.left);
    EXPECT_EQ(-40, upright.top);
    EXPECT_EQ(20, upright.Width());
    EXPECT_EQ(450, upright.Height());
    const Rect back = TurnedBarRect(false, upright, 20, 450);
    EXPECT_EQ(100, back.left);
    EXPECT_EQ(0, back.top);
    EXPECT_EQ(450, back.Width());
}

TEST(BarGeometry, PanelsHangBelowOrFlipAbove)
{
    const Rect desktop{0, 0, 1024, 768};
    const TabSpans spans = ComputeTabSpans(2, 450);
    bool flip = false;
    Point p = PlacePanel(false, {100, 100, 550, 120}, desktop, spans[1], 185, 25, &flip);
    EXPECT_EQ(305, p.x);
    EXPECT_EQ(120, p.y);
    EXPECT_FALSE(flip);
    // No room below a bar at the bottom: above, and the flag stays set.
    p = PlacePanel(false, {100, 748, 550, 768}, desktop, spans[0], 185, 25, &flip);
    EXPECT_TRUE(flip);
    EXPECT_EQ(723, p.y);
    p = PlacePanel(false, {100, 300, 550, 320}, desktop, spans[0], 185, 25, &flip);
    EXPECT_TRUE(flip);
    EXPECT_EQ(275, p.y);
    // Upright bar at the right edge: panels go left, level with their tab.
    flip = false;
    p = PlacePanel(true, {1004, 0, 1024, 450}, desktop, spans[0], 152, 58, &flip);
    EXPECT_TRUE(flip);
    EXPECT_EQ(852, p.x);
    EXPECT_EQ(450 - 185 - 20, p.y);
}

TEST(PanelGeometry, SizesRegionsAndDropRows)
{
    EXPECT_EQ(58, PanelSize(true, 0).height);
    EXPECT_EQ(152, PanelSize(true, 0).width);
    EXPECT_EQ(25, PanelSize(false, 0).height);
    EXPECT_EQ(185, PanelSize(false, 3).width);
    EXPECT_EQ(71, PanelSize(false, 3).height);
    EXPECT_EQ(33, MonitorRowPosition(false, 2).x);
    EXPECT_EQ(47, MonitorRowPosition(false, 2).y);
    const auto upright = PanelRegionPoints(true, 152, 104);
    EXPECT_EQ(15, upright[5].x);
    EXPECT_EQ(94, upright[5].y);
    EXPECT_EQ(5, upright[8].x);
    EXPECT_EQ(76, upright[8].y);
    // Monitor at row 1 of 3 dropped on the lower half of row 2: one down;
    // on the upper half of row 2: stays.
    EXPECT_EQ(2, DropRow(2 * 23 + 12, true, 1));
    EXPECT_EQ(1, DropRow(2 * 23 + 5, true, 1));
    EXPECT_EQ(3, RowAtOffset(200, 3));
    EXPECT_EQ(0, RowAtOffset(0, 3));
}

TEST(PanelGeometry, MovingMonitorsBetweenLists)
{
    MonitorList a{1, 2, 3};
    MonitorList b{7};
    // Lower half of the row below: one down.
    ASSERT_TRUE(MoveMonitor(a, a, 2, DropRow(2 * 23 + 12, true, MonitorPosition(a, 2))));
    EXPECT_EQ((MonitorList{1, 3, 2}), a);
    // Upper half: unchanged.
    ASSERT_TRUE(MoveMonitor(a, a, 3, DropRow(2 * 23 + 5, true, MonitorPosition(a, 3))));
    EXPECT_EQ((MonitorList{1, 3, 2}), a);
    // To another panel, at its top and beyond its end.
    ASSERT_TRUE(MoveMonitor(a, b, 1, 0));
    EXPECT_EQ((MonitorList{3, 2}), a);
    EXPECT_EQ((MonitorList{1, 7}), b);
    ASSERT_TRUE(MoveMonitor(a, b, 2, 9));
    EXPECT_EQ((MonitorList{1, 7, 2}), b);
    MonitorList empty;
    ASSERT_TRUE(MoveMonitor(a, empty, 3, 4));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ((MonitorList{3}), empty);
    EXPECT_FALSE(MoveMonitor(a, b, 42, 0));
    EXPECT_EQ((MonitorList{1, 7, 2}), b);
}

TEST(PanelGeometry, KeptRecordsKeepTheirPlaceAmongTheSavedMonitors)
{
    struct Case {
        const char* what;
        std::vector<int> readAt;
        int live;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"nothing changed", {1}, 2, {1}},
        {"two kept, monitors between", {0, 2, 3}, 2, {0, 2, 3}},
        {"a monitor before it removed", {2}, 1, {1}},
        {"every monitor removed", {1, 4}, 0, {0, 1}},
        {"only kept records", {0, 1, 2}, 0, {0, 1, 2}},
        {"monitors added after it", {0}, 5, {0}},
        {"the last of a hundred", {99}, 99, {99}},
        {"none kept", {}, 3, {}},
        {"positions that do not rise", {3, 3, 1}, 4, {3, 4, 5}},
        {"a negative position", {-2}, 1, {0}},
    };
    for (const Case& c : cases) {
        const std::vector<int> got = KeptRecordPositions(c.readAt, c.live);
        EXPECT_EQ(c.want, got) << c.what;
        // Every position of the save is used once: the kept ones rise and
        // stay below the total, the monitors fill the rest.
        const int total = c.live + static_cast<int>(c.readAt.size());
        for (size_t m = 0; m < got.size(); ++m) {
            EXPECT_LT(got[m], total) << c.what;
            if (m) {
                EXPECT_LT(got[m - 1], got[m]) << c.what;
            }
        }
    }
}

TEST(FitText, CountsTheCharactersThatFit)
{
    int calls = 0;
    const TextMeasure sevenEach = [&calls](const char*, int count, int* extent) {
        ++calls;
        *extent = count * 7;
        return true;
    };
    EXPECT_EQ(15, FitText(sevenEach, "System Monitors", 200));
    EXPECT_EQ(14, FitText(sevenEach, "System Monitors", 104));
    EXPECT_EQ(5, FitText(sevenEach, "System Monitors", 35));
    EXPECT_EQ(0, FitText(sevenEach, "System Monitors", 6));
    EXPECT_EQ(0, FitText(sevenEach, "", 0));
    calls = 0;
    FitText(sevenEach, "Resources and more", 40);
    EXPECT_LE(calls, 7);
    const TextMeasure failing = [](const char*, int, int*) { return false; };
    EXPECT_EQ(9, FitText(failing, "Resources", 10));
}

TEST(BarSettingsRules, PanelCountAndPositionsReadBack)
{
    EXPECT_EQ(4, ClampPanelCount(7));
    EXPECT_EQ(0, ClampPanelCount(-3));
    EXPECT_EQ(2, ClampPanelCount(2));
    EXPECT_EQ(0, ClampPosition(6000));
    EXPECT_EQ(0, ClampPosition(0xFFFFFFEFu));
    EXPECT_EQ(5000, ClampPosition(5000));
}
