/*
 * Drags edges of a window rectangle with a minimum size of 776 by 532 and compares the resulting
 * edges. A dragged edge stops where the minimum is reached and the opposite side stays put, while
 * movement along an axis without a dragged edge is ignored. A width that is too small from the
 * start grows to the right when neither side edge is dragged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ResizeGeometry.h"

namespace {

TEST(DragResizedRect, MovesTheDraggedEdgesAndKeepsTheMinimumFromTheFixedSide)
{
    const ResizeBox start = {100, 100, 1000, 700}; // 900 by 600
    struct Case {
        const char* name;
        DragEdgeX x;
        DragEdgeY y;
        int32_t dx, dy;
        ResizeBox expected;
    } cases[] = {
        {"left edge out", DragEdgeX::Left, DragEdgeY::None, -50, 0, {50, 100, 1000, 700}},
        {"left edge in, stops at the minimum, right edge fixed", DragEdgeX::Left, DragEdgeY::None,
         300, 0, {224, 100, 1000, 700}},
        {"left edge past the right edge", DragEdgeX::Left, DragEdgeY::None, 2000, 0,
         {224, 100, 1000, 700}},
        {"right edge in, left edge fixed", DragEdgeX::Right, DragEdgeY::None, -300, 0,
         {100, 100, 876, 700}},
        {"top edge in, bottom edge fixed", DragEdgeX::None, DragEdgeY::Top, 0, 200,
         {100, 168, 1000, 700}},
        {"bottom edge in, top edge fixed", DragEdgeX::None, DragEdgeY::Bottom, 0, -200,
         {100, 100, 1000, 632}},
        {"corner out", DragEdgeX::Right, DragEdgeY::Bottom, 10, 20, {100, 100, 1010, 720}},
        {"top-left corner in past both minimums", DragEdgeX::Left, DragEdgeY::Top, 500, 500,
         {224, 168, 1000, 700}},
        {"no edge: nothing moves", DragEdgeX::None, DragEdgeY::None, 40, 40, {100, 100, 1000, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stops follow from the fixed side: 1000 - 776 = 224 for the left edge, 100 + 776 =
        // 876 for the right, 700 - 532 = 168 for the top and 100 + 532 = 632 for the bottom.
        const ResizeBox r = DragResizedRect(start, c.x, c.y, c.dx, c.dy, 776, 532);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(DragResizedRect, AWindowSmallerThanTheMinimumGrowsFromItsLeftAndTopEdges)
{
    // Dragging only the bottom edge of a too narrow window: the width is
    // restored from the left edge.
    const ResizeBox r = DragResizedRect({0, 0, 500, 600}, DragEdgeX::None, DragEdgeY::Bottom, 0, 5, 776, 532);
    EXPECT_EQ(r, (ResizeBox{0, 0, 776, 605}));
}

TEST(DragResizedRect, StaysWithinThe32BitRange)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    // Both the movement and the minimum width would take the right edge beyond the largest value,
    // so it stops there; the left edge is only required not to pass it.
    const ResizeBox r = DragResizedRect({big - 10, 0, big, 600}, DragEdgeX::Right, DragEdgeY::None, 100, 0, 776, 532);
    EXPECT_EQ(r.right, big);
    EXPECT_LE(r.left, r.right);
}

} // namespace
