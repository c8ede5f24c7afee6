// Geometry of the monitor bar and its panels, free of windows.h so that it
// also builds natively: tab spans, clicks and menu points on the bar, the
// drag with edge snapping, auto-hide slides, turning, panel placement beside
// the tabs, panel sizes and regions, and the rows of a drop.
#pragma once

#include <array>
#include <cstdint>

namespace quillet {

constexpr int kBarThickness = 20;
constexpr int kTabLength = 185;
constexpr int kGripLength = 20;
constexpr int kButtonStrip = 60;
constexpr int kMaxPanels = 4;
constexpr int kEdgeDistance = 35;
constexpr int kSlideDistance = 17;
constexpr int kMonitorWidth = 150;
constexpr int kMonitorHeight = 22;
constexpr int kRowPitch = kMonitorHeight + 1;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Point {
    int x = 0, y = 0;
};

enum DockState { kDockNone = 0, kDockLeft = 1, kDockTop = 2, kDockRight = 3, kDockBottom = 4 };

inline int FullBarLength(int panelCount) { return panelCount * kTabLength + 80; }
inline int MinBarLength(int panelCount) { return panelCount * 20 + 80; }
inline bool IsNearEdge(int a, int b) { return a - b <= kEdgeDistance && b - a <= kEdgeDistance; }
inline bool IsPointInRect(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Tab b starts `start` pixels along the bar (from the near end) and is
// `width` long.
struct TabSpan {
    int start = 0;
    int width = 0;
};
using TabSpans = std::array<TabSpan, kMaxPanels>;

// Spans of the first `panelCount` tabs (at most four) of a bar `length` long:
// whole tabs while the rest still fits, then one tab takes what remains and
// every later one is 20 wide.
TabSpans ComputeTabSpans(int panelCount, int length);

// The two values the bar recomputes on every size change: the number of
// tabs shown whole and the length of the far-end strip that addresses the
// cut tabs 20 pixels each. `previousEndStrip` is the value before the change.
struct EndStrip {
    int shownTabs = 4;
    int length = 60;
};
EndStrip ComputeEndStrip(int panelCount, int length, int previousEndStrip);

// The tab toggled by a left click at client coordinate `along` (x for a
// horizontal bar, y from the top for an upright one) on a bar whose client
// extent along its length is `extent`; -1 for none.
int ClickedTab(bool vertical, int along, int extent, int panelCount, int endStripLength);

// The tab that a menu opened at `along` acts on; -1 for none.
int MenuTab(bool vertical, int along, int extent, int panelCount, int endStripLength, int shownTabs);

// Grips: the 20 pixels at either end of the bar's length.
bool IsOnGrip(bool vertical, Point pointer, const Rect& bar);

// One mouse move while dragging: where the bar goes and its dock state.
struct DragResult {
    Point topLeft;
    int dockState = 0;
};
DragResult DragBar(bool vertical, bool edgeSnap, int dockState, Point pointer, Point grab, const Rect& bar,
                   const Rect& desktop);

// Dock state of a bar placed at `bar` when the program starts.
int DockStateAtStart(bool vertical, const Rect& bar, const Rect& desktop);

// Auto-hide: the top-left corner after sliding a docked bar off its edge, or
// back in; false when the bar is not flush with (or not off) its edge.
bool SlideOutPosition(int dockState, const Rect& bar, const Rect& desktop, Point* topLeft);
bool SlideInPosition(int dockState, const Rect& bar, const Rect& desktop, Point* topLeft);

// The window rectangle after turning the bar; `nowVertical` is the new
// orientation.
Rect TurnedBarRect(bool nowVertical, const Rect& window, int clientWidth, int clientHeight);

// Placement of one panel window beside its tab. `flip` is the one flag of
// all panels (far side of the bar), updated in place.
Point PlacePanel(bool vertical, const Rect& bar, const Rect& desktop, const TabSpan& tab, int panelWidth,
                 int panelHeight, bool* flip);

// Panel size for `monitors` monitor rows (an empty panel is one row high).
struct Size {
    int width = 0, height = 0;
};
Size PanelSize(bool vertical, int monitors);
Point MonitorRowPosition(bool vertical, int row);
// The nine corners of the panel's window region over its client size.
std::array<Point, 9> PanelRegionPoints(bool vertical, int width, int height);
// The insertion row under a pointer `offsetY` pixels below the panel's top.
int RowAtOffset(int offsetY, int monitors);
// Row of a drop in the target list; `sourcePosition` is the dragged
// monitor's position in the source list.
int DropRow(int offsetY, bool samePanel, int sourcePosition);

// Settings readers' rules: a panel count read back, and a position read as
// an unsigned word (negative or beyond 5000 pixels becomes 0).
int ClampPanelCount(int32_t stored);
int ClampPosition(uint32_t stored);

} // namespace quillet
