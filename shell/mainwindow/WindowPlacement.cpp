/*
 * Computes window rectangles from plain numbers: a centred default, or a given rectangle fitted
 * into the work area. The fitting grows, shifts and then cuts, and each step relies on the one
 * before it.
 */
#include "WindowPlacement.h"

ResizeBox DefaultWindowBox(int32_t workWidth, int32_t workHeight, int32_t minWidth, int32_t minHeight)
{
    // A 1024 by 768 work area with a minimum of 776 by 532 gives left 124 and top 118, so the box
    // ends at 900 and 650.
    const int64_t left = (static_cast<int64_t>(workWidth) - minWidth) / 2;
    const int64_t top = (static_cast<int64_t>(workHeight) - minHeight) / 2;
    return ResizeBox{static_cast<int32_t>(left), static_cast<int32_t>(top),
                     static_cast<int32_t>(left + minWidth), static_cast<int32_t>(top + minHeight)};
}

ResizeBox FitWindowBox(const ResizeBox& window, const ResizeBox& work, int32_t minWidth,
                       int32_t minHeight)
{
    // 64-bit arithmetic: the edges come from outside (a stored "Pos").
    int64_t left = window.left, top = window.top, right = window.right, bottom = window.bottom;
    if (right - left < minWidth)
        right = left + minWidth;
    if (bottom - top < minHeight)
        bottom = top + minHeight;
    if (right > work.right) {
        const int64_t d = right - work.right;
        left -= d;
        right -= d;
    }
    if (bottom > work.bottom) {
        const int64_t d = bottom - work.bottom;
        top -= d;
        bottom -= d;
    }
    // Left and top are corrected after right and bottom, so a window too large for the work area
    // keeps its top left corner inside.
    if (left < work.left) {
        const int64_t d = work.left - left;
        left += d;
        right += d;
    }
    if (top < work.top) {
        const int64_t d = work.top - top;
        top += d;
        bottom += d;
    }
    // With work 0 to 1024 and minimum 776, a window from -100 to 1100 is shifted to -176..1024,
    // then to 0..1200, and cut here to 0..1024. If the room is no larger than the minimum, it
    // keeps sticking out.
    if (right > work.right && work.right - left > minWidth)
        right = work.right;
    if (bottom > work.bottom && work.bottom - top > minHeight)
        bottom = work.bottom;
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return ResizeBox{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}
