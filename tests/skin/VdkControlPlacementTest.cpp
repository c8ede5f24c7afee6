// Where a control element puts a window of natural size inside its
// rectangle (also built natively with sanitizers).
#include <gtest/gtest.h>

#include <climits>

#include "VdkControlPlacement.h"

namespace {

TEST(VdkControlPlacement, AlignCases)
{
    const VdkRect wide = {0, 0, 200, 40};
    struct Case {
        const char* name;
        VdkRect rect;
        uint16_t align;
        int32_t width, height;
        VdkRect expected;
    } cases[] = {
        // 80 x 16 in 200 x 40: placed by the bits, and 2 pixels taller.
        {"centre, middle", wide, VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, 80, 16, {60, 12, 140, 30}},
        {"left, top", wide, 0, 80, 16, {0, 0, 80, 18}},
        {"right, bottom", wide, VDK_ALIGN_RIGHT | VDK_ALIGN_BOTTOM, 80, 16, {120, 24, 200, 42}},
        // Both bits of a direction: neither centre nor far edge.
        {"both horizontal bits", wide, VDK_ALIGN_CENTER | VDK_ALIGN_RIGHT, 80, 16, {0, 0, 80, 18}},
        {"both vertical bits", wide, VDK_ALIGN_MIDDLE | VDK_ALIGN_BOTTOM, 80, 16, {0, 0, 80, 18}},
        // The rectangle exactly as high as the window: its height is kept.
        {"exact height", {0, 0, 200, 16}, VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, 80, 16, {60, 0, 140, 16}},
        {"taller than the rectangle", {0, 0, 200, 10}, VDK_ALIGN_MIDDLE, 80, 16, {0, 0, 80, 10}},
        {"wider than the rectangle", {0, 0, 50, 40}, VDK_ALIGN_CENTER, 80, 16, {0, 0, 50, 18}},
        // No natural size: the window fills the rectangle in that direction.
        {"no size", {5, 6, 105, 56}, VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, 0, 0, {5, 6, 105, 56}},
        {"width only", {5, 6, 105, 56}, VDK_ALIGN_RIGHT | VDK_ALIGN_BOTTOM, 30, 0, {75, 6, 105, 56}},
        {"negative size", {5, 6, 105, 56}, VDK_ALIGN_RIGHT, -30, -4, {5, 6, 105, 56}},
        // Halves truncate toward zero; the offset is kept.
        {"odd difference", {10, 20, 111, 41}, VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, 80, 16, {20, 22, 100, 40}},
        {"negative origin", {-100, -50, -20, -10}, VDK_ALIGN_CENTER | VDK_ALIGN_BOTTOM, 20, 10, {-70, -20, -50, -8}},
        // An inverted rectangle has no room for anything.
        {"inverted", {50, 50, 10, 10}, VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, 20, 10, {50, 50, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VdkRect placed = VdkPlaceControl(c.rect, c.align, c.width, c.height);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.right, c.expected.right);
        EXPECT_EQ(placed.bottom, c.expected.bottom);
    }
}

TEST(VdkControlPlacement, ExtremeEdgesDoNotOverflow)
{
    // The width of this rectangle does not fit in 32 bits.
    const VdkRect huge = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const VdkRect placed = VdkPlaceControl(huge, VDK_ALIGN_RIGHT | VDK_ALIGN_BOTTOM, 100, 50);
    EXPECT_EQ(placed.right, INT_MAX);
    EXPECT_EQ(placed.left, INT_MAX - 100);
    EXPECT_EQ(placed.top, INT_MAX - 50);
    const VdkRect centred = VdkPlaceControl(huge, VDK_ALIGN_CENTER, INT_MAX, 0);
    EXPECT_EQ(int64_t(centred.right) - centred.left, INT_MAX);
}

} // namespace
