// Where the main window goes: its default position on a work area and the
// fitting of a window rectangle into the work area. No windows.h, so it also
// builds natively for the sanitizer tests.
#pragma once

#include <cstdint>

#include "ResizeGeometry.h"

// The default "Pos" on a work area of the given size: centred (the
// difference halved, truncating toward zero, so a work area smaller than the
// window gives a negative edge) at the minimum size.
ResizeBox DefaultWindowBox(int32_t workWidth, int32_t workHeight, int32_t minWidth, int32_t minHeight);

// Fits `window` into `work`: widened and heightened to the minimum size,
// shifted left and up by what passes the right and bottom edges, then right
// and down by what passes the left and top edges, and finally cut at the
// right and bottom edges when the room from the window's left (top) edge to
// the work area's right (bottom) edge is larger than the minimum size.
ResizeBox FitWindowBox(const ResizeBox& window, const ResizeBox& work, int32_t minWidth,
                       int32_t minHeight);
