// Where a control element puts its window inside the rectangle layout gave
// it. Needs no windows.h, so it also builds natively for the sanitizer tests.
#pragma once

#include <cstdint>

#include "VdkGeometry.h"

// A window with a natural size (width or height > 0) smaller than `rect` in
// a direction is placed by the align bits of that direction
// (VDK_ALIGN_CENTER / VDK_ALIGN_RIGHT, VDK_ALIGN_MIDDLE / VDK_ALIGN_BOTTOM;
// neither: left or top) and given its natural size; a window placed so
// vertically is 2 pixels taller than its natural height. In a direction
// where it has no natural size, or is not smaller, it takes `rect`'s extent.
VdkRect VdkPlaceControl(const VdkRect& rect, uint16_t align, int32_t windowWidth, int32_t windowHeight);
