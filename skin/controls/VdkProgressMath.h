// The arithmetic of the skinned progress bar, free of windows.h: which of
// the two image sets a slice takes, where the middle is split between the
// filled and the empty look, and the "x, y, w, h" bounds of a slice.
#pragma once

// Slices of a nine-part image set, in key order.
enum VdkProgressSlice {
    VDK_SLICE_LT = 0,
    VDK_SLICE_TOP = 1,
    VDK_SLICE_RT = 2,
    VDK_SLICE_LEFT = 3,
    VDK_SLICE_MIDDLE = 4,
    VDK_SLICE_RIGHT = 5,
    VDK_SLICE_LB = 6,
    VDK_SLICE_BOTTOM = 7,
    VDK_SLICE_RB = 8,
};
const int kVdkProgressSlices = 9;

// Whether slice `index` wants its hilite (filled) part for the range and
// position: never when high is 0 or not above low, or when the position is
// at or below low; the right column (2, 5, 8) only once the position
// reaches high; every other slice as soon as the position is above low.
bool VdkProgressWantsHilite(int index, int low, int high, int position);

// Whether the middle is drawn split (the range is valid and the position
// is above low).
bool VdkProgressIsSplit(int low, int high, int position);

// The MulDiv of the system: a * b / c rounded to the nearest integer
// (halves away from zero); -1 when c is 0 or the result does not fit.
int VdkMulDiv(int a, int b, int c);

// Pixels of a middle `width` wide that take the filled look: MulDiv(width,
// min(position, high), high), measured from 0 (not from low), kept within
// 0 .. width (a negative range can give a negative or too large quotient).
// 0 for a width below 1 or high 0.
int VdkProgressSplit(int width, int high, int position);

// Reads the bounds of a slice, "x, y, w, h" (blanks allowed, one comma after
// each number), into left, top, right, bottom. False when a number is
// missing, w or h is below 1, x or y is below 0, or x + w or y + h does not
// fit in 32 bits. The rectangle is not clamped to any image.
bool VdkParseSliceBounds(const char* text, int out[4]);
