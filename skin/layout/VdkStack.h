// The arithmetic of the arranging handlers that stack an element's visible
// children top to bottom or line them up left to right: the length of the
// run, where it starts in the parent, and the alignment word a
// "children.valign" or "children.align" value gives. No windows.h, so it
// also builds natively for the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>

// Length of a run of `count` extents with `spacing` between neighbours:
// the sum of (extent + spacing), minus one spacing. Computed in 64 bits, so
// large spacings or many children never overflow; -spacing for no extents.
int64_t VdkStackLength(const int32_t* extents, size_t count, int32_t spacing);

// The alignment word of a stack: centred (VDK_ALIGN_MIDDLE vertically,
// VDK_ALIGN_CENTER across) when `text` is null or empty, else the word
// VdkParseAlign reads from it in that direction ("top" and "left" give 0).
uint16_t VdkStackAlign(const char* text, bool vertical);

// Where a run of `length` starts in an area that begins at `areaStart` and
// is `areaExtent` long: at the start, centred ((extent - length) / 2,
// truncated toward zero, so a run longer than the area starts before it),
// or at the far end ("bottom" vertically, "right" across).
int64_t VdkStackStart(int32_t areaStart, int32_t areaExtent, int64_t length, uint16_t align, bool vertical);
