/*
 * Lays a run of children along one axis: the extents become a 64-bit length, and that length with
 * an alignment word becomes a start coordinate. The functions share no state.
 */
#include "VdkStack.h"

#include "VdkGeometry.h"

int64_t VdkStackLength(const int32_t* extents, size_t count, int32_t spacing)
{
    int64_t length = 0;
    for (size_t i = 0; i < count; ++i)
        length += static_cast<int64_t>(extents[i]) + spacing;
    return length - spacing;
}

uint16_t VdkStackAlign(const char* text, bool vertical)
{
    const uint16_t centred = vertical ? VDK_ALIGN_MIDDLE : VDK_ALIGN_CENTER;
    if (!text || !*text)
        return centred;
    return VdkParseAlign(centred, text, vertical);
}

int64_t VdkStackStart(int32_t areaStart, int32_t areaExtent, int64_t length, uint16_t align, bool vertical)
{
    const uint16_t centre = vertical ? VDK_ALIGN_MIDDLE : VDK_ALIGN_CENTER;
    const uint16_t farEnd = vertical ? VDK_ALIGN_BOTTOM : VDK_ALIGN_RIGHT;
    int64_t start = areaStart;
    // For an area of 100 at 10 and a run of 40, centring gives 10 + 30 = 40, the far end 10 + 60 =
    // 70.
    if (align & centre)
        start += (areaExtent - length) / 2;
    else if (align & farEnd)
        start += areaExtent - length;
    return start;
}
