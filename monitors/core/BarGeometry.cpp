/*
 * Turns sizes, pointer positions and dock states into positions, rectangles and tab indexes,
 * keeping nothing between calls. What must persist, such as the end strip length, the dock state
 * and the flip flag, is handed in and returned to the caller. ComputeEndStrip supplies the strip
 * values that ClickedTab and MenuTab take, while PlacePanel takes a span from ComputeTabSpans.
 * Tabs count from the left of a horizontal bar but from the bottom of an upright one, whose button
 * strip is at the top.
 */
#include "BarGeometry.h"

namespace quillet {

TabSpans ComputeTabSpans(int panelCount, int length)
{
    TabSpans spans{};
    int start = kGripLength;
    for (int b = 0; b < panelCount && b < kMaxPanels; ++b) {
        int width = kTabLength;
        // The test asks whether tabs 0 to b at full length leave 20 for each later tab plus the
        // grip and the button strip. With 4 panels and length 600, tabs 0 and 1 stay 185, tab 2
        // gets 600 - 390 - 80 = 130 and tab 3 gets 600 - 520 - 60 = 20, which leaves 60 for the
        // buttons.
        if ((b + 1) * kTabLength + (panelCount - b + 3) * 20 >= length)
            width = length - start - (panelCount - b + 2) * 20;
        if (width < 0)
            width = 0;
        spans[b] = {start, width};
        start += width;
    }
    return spans;
}

EndStrip ComputeEndStrip(int panelCount, int length, int previousEndStrip)
{
    EndStrip strip;
    // The result depends on the strip length of the previous call, so that value has to be carried
    // along. With 4 panels, length 600 and a previous strip of 80, 499 / 185 + 1 gives 3 tabs and
    // a new strip of 100.
    strip.shownTabs = (length - previousEndStrip - 21) / kTabLength + 1;
    strip.length = (panelCount - strip.shownTabs + 4) * 20;
    return strip;
}

int ClickedTab(bool vertical, int along, int extent, int panelCount, int endStripLength)
{
    int tab;
    if (!vertical) {
        if (along < 20 || along > extent - kButtonStrip)
            return -1;
        // The full-length division is only a first answer. Inside the end strip it is replaced by
        // counting 20-pixel steps back from the buttons: with extent 600, 4 panels and a strip of
        // 100, a click at 510 gives 4 - 30 / 20 - 1 = tab 2.
        tab = (along - 20) / kTabLength;
        if (along > extent - endStripLength)
            tab = panelCount - (extent - along - kButtonStrip) / 20 - 1;
    } else {
        if (along < kButtonStrip || along > extent - 20)
            return -1;
        tab = (extent - along - 20) / kTabLength;
        if (along < endStripLength)
            tab = panelCount - (along - kButtonStrip) / 20 - 1;
    }
    // A bar longer than its tabs yields an index past the last panel, which becomes -1 here.
    return tab >= 0 && tab < panelCount ? tab : -1;
}

int MenuTab(bool vertical, int along, int extent, int panelCount, int endStripLength, int shownTabs)
{
    int tab;
    if (!vertical) {
        if (along < 20 || along > extent - kButtonStrip)
            return -1;
        if (along > extent - endStripLength)
            tab = panelCount - (extent - along - kButtonStrip) / 20 - 1;
        else
            tab = (along - 20) / kTabLength;
    } else {
        const int fromBottom = extent - along;
        if (fromBottom < 20 || along < 40)
            return -1;
        tab = (fromBottom - 20) / kTabLength;
        // An upright bar does not use the end strip here: any point beyond the last shown tab
        // counts as that tab.
        if (tab > shownTabs - 1)
            tab = shownTabs - 1;
    }
    return tab >= 0 && tab < panelCount ? tab : -1;
}

bool IsOnGrip(bool vertical, Point p, const Rect& bar)
{
    // Only the coordinate along the bar is tested, so the pointer must already be known to be over
    // the bar.
    if (vertical)
        return p.y < bar.top + kGripLength || p.y > bar.bottom - kGripLength;
    return p.x < bar.left + kGripLength || p.x > bar.right - kGripLength;
}

DragResult DragBar(bool vertical, bool edgeSnap, int dockState, Point p, Point grab, const Rect& bar,
                   const Rect& desktop)
{
    const bool nearEdge = vertical ? (IsNearEdge(p.x, desktop.left) || IsNearEdge(p.x, desktop.right))
                                   : (IsNearEdge(p.y, desktop.top) || IsNearEdge(p.y, desktop.bottom));
    DragResult result;
    // The incoming dock state is kept unless the pointer comes near an edge below.
    result.dockState = dockState;
    result.topLeft = {p.x - grab.x, p.y - grab.y};
    if (nearEdge && edgeSnap) {
        if (dockState == kDockLeft || dockState == kDockRight)
            result.topLeft = {bar.left, p.y - grab.y};
        else if (dockState == kDockTop || dockState == kDockBottom)
            result.topLeft = {p.x - grab.x, bar.top};
    }
    if (!edgeSnap)
        return result;
    const int width = bar.Width();
    const int height = bar.Height();
    // Snapping goes by the pointer, not the bar's own edge, and replaces only the coordinate
    // across the bar. With the desktop's right at 1920 and a bar 20 wide, a pointer at 1890 is
    // within 35 and puts the left side at 1900. The left and top edges are tested first and win if
    // both are near.
    if (!vertical) {
        if (IsNearEdge(p.y, desktop.top)) {
            result.dockState = kDockTop;
            result.topLeft.y = desktop.top;
        } else if (IsNearEdge(p.y, desktop.bottom)) {
            result.dockState = kDockBottom;
            result.topLeft.y = desktop.bottom - height;
        }
    } else {
        if (IsNearEdge(p.x, desktop.left)) {
            result.dockState = kDockLeft;
            result.topLeft.x = desktop.left;
        } else if (IsNearEdge(p.x, desktop.right)) {
            result.dockState = kDockRight;
            result.topLeft.x = desktop.right - width;
        }
    }
    return result;
}

int DockStateAtStart(bool vertical, const Rect& bar, const Rect& desktop)
{
    // Only the two edges parallel to the bar count. The bar itself is not moved, so one up to 35
    // pixels off an edge still starts as docked there.
    if (!vertical) {
        if (IsNearEdge(bar.top, desktop.top))
            return kDockTop;
        if (IsNearEdge(bar.bottom, desktop.bottom))
            return kDockBottom;
    } else {
        if (IsNearEdge(bar.left, desktop.left))
            return kDockLeft;
        if (IsNearEdge(bar.right, desktop.right))
            return kDockRight;
    }
    return kDockNone;
}

bool SlideOutPosition(int dockState, const Rect& bar, const Rect& desktop, Point* topLeft)
{
    *topLeft = {bar.left, bar.top};
    // The corner is filled in even when the result is false. Requiring a flush bar stops a second
    // slide: a bar from 1900 to 1920 on a 1920 desktop moves to 1917, leaving 3 pixels visible,
    // and is then refused because its right side is 1937.
    switch (dockState) {
    case kDockLeft:
        if (bar.left != 0)
            return false;
        topLeft->x = -kSlideDistance;
        return true;
    case kDockTop:
        if (bar.top != 0)
            return false;
        topLeft->y = -kSlideDistance;
        return true;
    case kDockRight:
        if (bar.right != desktop.right)
            return false;
        topLeft->x += kSlideDistance;
        return true;
    case kDockBottom:
        if (bar.bottom != desktop.bottom)
            return false;
        topLeft->y += kSlideDistance;
        return true;
    default:
        return false;
    }
}

bool SlideInPosition(int dockState, const Rect& bar, const Rect& desktop, Point* topLeft)
{
    *topLeft = {bar.left, bar.top};
    // The move is a fixed 17 pixels however far the bar is off its edge, so it exactly undoes a
    // slide that began flush.
    switch (dockState) {
    case kDockLeft:
        if (bar.left >= desktop.left)
            return false;
        topLeft->x += kSlideDistance;
        return true;
    case kDockTop:
        if (bar.top >= desktop.top)
            return false;
        topLeft->y += kSlideDistance;
        return true;
    case kDockRight:
        if (bar.right <= desktop.right)
            return false;
        topLeft->x -= kSlideDistance;
        return true;
    case kDockBottom:
        if (bar.bottom <= desktop.bottom)
            return false;
        topLeft->y -= kSlideDistance;
        return true;
    default:
        return false;
    }
}

Rect TurnedBarRect(bool nowVertical, const Rect& w, int clientWidth, int clientHeight)
{
    // The button strip stays near where it was.
    Rect r;
    // The client sizes are those before the turn and swap roles below. A bar at (100, 500) with
    // client size 820 by 20 turns to left 860, top 460, right 880, bottom 1280; turning that back
    // restores (100, 500) when window and client sizes match.
    if (nowVertical) {
        r.left = w.right - kButtonStrip;
        r.top = w.top - 40;
    } else {
        r.left = w.left - clientHeight + kButtonStrip;
        r.top = w.top + 40;
    }
    r.right = r.left + clientHeight;
    r.bottom = r.top + clientWidth;
    return r;
}

Point PlacePanel(bool vertical, const Rect& bar, const Rect& desktop, const TabSpan& tab, int panelWidth,
                 int panelHeight, bool* flip)
{
    Point at;
    if (vertical) {
        // Spans of an upright bar run up from the bottom, so the tab's top edge is found by
        // subtracting both start and width.
        at.y = bar.bottom - tab.width - tab.start;
        // The panel keeps its current side while it fits there and otherwise changes side without
        // testing the other one. The comparison is strict, so a panel that would just touch the
        // desktop edge also switches. Because the flag is shared, the result for one panel affects
        // the next call.
        if (!*flip) {
            if (bar.right + panelWidth < desktop.right) {
                at.x = bar.right;
            } else {
                *flip = true;
                at.x = bar.left - panelWidth;
            }
        } else if (bar.left - panelWidth > desktop.left) {
            at.x = bar.left - panelWidth;
        } else {
            *flip = false;
            at.x = bar.right;
        }
    } else {
        at.x = bar.left + tab.start;
        if (!*flip) {
            if (bar.bottom + panelHeight < desktop.bottom) {
                at.y = bar.bottom;
            } else {
                *flip = true;
                at.y = bar.top - panelHeight;
            }
        } else if (bar.top - panelHeight > desktop.top) {
            at.y = bar.top - panelHeight;
        } else {
            *flip = false;
            at.y = bar.bottom;
        }
    }
    return at;
}

Size PanelSize(bool vertical, int monitors)
{
    const int rows = monitors < 1 ? 1 : monitors;
    if (vertical)
        return {152, rows * kRowPitch + 35};
    return {kTabLength, rows * kRowPitch + 2};
}

Point MonitorRowPosition(bool vertical, int row)
{
    // The offset of 33 leaves 2 pixels to the right of a 150-wide monitor in a 185-wide panel.
    return {vertical ? 2 : 33, row * kRowPitch + 1};
}

std::array<Point, 9> PanelRegionPoints(bool vertical, int w, int h)
{
    // These points round off one corner, the top left in the horizontal form. They must stay in
    // this order, since the nine points trace the outline in sequence.
    static const Point kCurve[4] = {{10, 15}, {18, 13}, {24, 9}, {28, 5}};
    std::array<Point, 9> points{};
    if (!vertical) {
        points[0] = {30, 0};
        points[1] = {w, 0};
        points[2] = {w, h};
        points[3] = {0, h};
        points[4] = {0, 15};
        for (int i = 0; i < 4; ++i)
            points[5 + i] = kCurve[i];
    } else {
        points[0] = {0, h - 30};
        points[1] = {0, 0};
        points[2] = {w, 0};
        points[3] = {w, h};
        points[4] = {15, h};
        for (int i = 0; i < 4; ++i)
            points[5 + i] = {kCurve[i].y, h - kCurve[i].x};
    }
    return points;
}

int RowAtOffset(int offsetY, int monitors)
{
    // Adding 11, about half the 23-pixel pitch, picks the nearest row boundary: offset 11 gives
    // row 0 and 12 gives row 1. A result equal to the monitor count means after the last row.
    int row = (offsetY + 11) / kRowPitch;
    if (row < 0)
        row = 0;
    return row > monitors ? monitors : row;
}

int DropRow(int offsetY, bool samePanel, int sourcePosition)
{
    int row = (offsetY + 11) / kRowPitch;
    if (row < 0)
        row = 0;
    // Taking the dragged monitor out of its own list moves later rows up by one. From position 1,
    // offset 70 gives 81 / 23 = 3, which becomes 2. There is no upper limit here, unlike in
    // RowAtOffset.
    if (samePanel && row > sourcePosition)
        --row;
    return row;
}

int ClampPanelCount(int32_t stored)
{
    if (stored > kMaxPanels)
        return kMaxPanels;
    return stored < 0 ? 0 : stored;
}

int ClampPosition(uint32_t stored)
{
    // A stored -1 reads as 4294967295, so one comparison covers negative values too and keeps the
    // cast in range.
    return stored > 5000u ? 0 : static_cast<int>(stored);
}

} // namespace quillet
