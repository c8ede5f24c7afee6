/*
 * Works out a dragged rectangle by treating width and height as two independent axes, with no
 * state kept between calls.
 */
#include "ResizeGeometry.h"

#include <algorithm>
#include <limits>

namespace {

int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, std::numeric_limits<int32_t>::min()),
                                                  std::numeric_limits<int32_t>::max()));
}

// One axis: `low` and `high` edges, `dragLow`/`dragHigh` tell which moves.
void DragAxis(int32_t& low, int32_t& high, bool dragLow, bool dragHigh, int32_t distance,
              int32_t minimum)
{
    // Wider than the inputs, so the sums cannot overflow.
    int64_t lo = low, hi = high;
    if (dragLow)
        lo += distance;
    else if (dragHigh)
        hi += distance;
    // Also applies when neither edge is dragged; the high edge then moves. Dragging the left edge
    // of 100 to 900 by 200 with a minimum of 776 gives 124, not 300.
    if (hi - lo < minimum) {
        if (dragLow)
            lo = hi - minimum;
        else
            hi = lo + minimum;
    }
    low = Clamp32(lo);
    high = Clamp32(hi);
}

} // namespace

ResizeBox DragResizedRect(const ResizeBox& start, DragEdgeX x, DragEdgeY y, int32_t dx,
                          int32_t dy, int32_t minWidth, int32_t minHeight)
{
    ResizeBox r = start;
    DragAxis(r.left, r.right, x == DragEdgeX::Left, x == DragEdgeX::Right, dx, minWidth);
    DragAxis(r.top, r.bottom, y == DragEdgeY::Top, y == DragEdgeY::Bottom, dy, minHeight);
    return r;
}
