/*
 * Shrinks a layout rectangle to a window's natural size, handling width and height independently
 * and leaving a direction unchanged when no shrinking applies.
 */
#include "VdkControlPlacement.h"

VdkRect VdkPlaceControl(const VdkRect& rect, uint16_t align, int32_t windowWidth, int32_t windowHeight)
{
    VdkRect placed = rect;
    // In 64 bits: the edges come from layout arithmetic and may be far apart.
    const int64_t width = int64_t(rect.right) - rect.left;
    if (windowWidth > 0 && windowWidth < width) {
        int64_t left = rect.left;
        switch (align & (VDK_ALIGN_CENTER | VDK_ALIGN_RIGHT)) {
        // For left 10, right 110 and a window 40 wide, centring gives 40 to 80 and right alignment
        // 70 to 110.
        case VDK_ALIGN_CENTER:
            left += (width - windowWidth) / 2;
            break;
        case VDK_ALIGN_RIGHT:
            left += width - windowWidth;
            break;
        default:
            break;
        }
        // The casts lose nothing, because both edges lie within the original rectangle.
        placed.left = static_cast<int32_t>(left);
        placed.right = static_cast<int32_t>(left + windowWidth);
    }
    const int64_t height = int64_t(rect.bottom) - rect.top;
    if (windowHeight > 0 && windowHeight < height) {
        int64_t top = rect.top;
        switch (align & (VDK_ALIGN_MIDDLE | VDK_ALIGN_BOTTOM)) {
        case VDK_ALIGN_MIDDLE:
            top += (height - windowHeight) / 2;
            break;
        case VDK_ALIGN_BOTTOM:
            top += height - windowHeight;
            break;
        default:
            break;
        }
        placed.top = static_cast<int32_t>(top);
        // For top 0, bottom 50 and height 20, middle alignment gives 15 to 37.
        placed.bottom = static_cast<int32_t>(top + windowHeight + 2);
    }
    return placed;
}
