/*
 * Works out list positions in pixels, holding no state. NextScrollPosition takes its upper limit
 * from LastScrollPosition, and both compute in 64 bits before Clamp narrows the result, so sums
 * near the int limits cannot overflow.
 */
#include "ScrollViewMath.h"

namespace {

int Clamp(long long value, int low, int high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return static_cast<int>(value);
}

} // namespace

int LastScrollPosition(int total, int page)
{
    // 500 pixels of rows in a page of 200 give 301; rows much shorter than the page give a
    // negative value, which becomes 0.
    const long long last = static_cast<long long>(total) + 1 - page;
    return Clamp(last, 0, 0x7FFFFFFF);
}

int NextScrollPosition(int code, int position, int total, int page, int thumb)
{
    const int last = LastScrollPosition(total, page);
    const long long p = position;
    switch (code) {
    case kScrollLineUp:
        return Clamp(p - kScrollLinePixels, 0, last);
    case kScrollLineDown:
        return Clamp(p + kScrollLinePixels, 0, last);
    case kScrollPageUp:
        return Clamp(p - page, 0, last);
    case kScrollPageDown:
        return Clamp(p + page, 0, last);
    case kScrollTop:
        return 0;
    case kScrollBottom:
        return last;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return thumb & 0xFFFF;
    default:
        return position;
    }
}

int WheelLines(int distance)
{
    // Division truncates toward zero, so 100 gives 2 and -100 gives -2.
    return distance / kWheelDistancePerLine;
}

bool ScrollBarNeeded(int clientHeight, int totalHeight)
{
    return clientHeight != 0 && clientHeight < totalHeight;
}

bool RowEdgeInside(int top, int bottom, int clientHeight)
{
    // A row that exactly fills or overlaps both ends of the client area gives false.
    return (top > 0 && top < clientHeight) || (bottom > 0 && bottom < clientHeight);
}
