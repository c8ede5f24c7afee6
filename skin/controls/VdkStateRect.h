// The state rectangles of a button strip: one image holding the pictures of
// all states, each state's part given by a key "x, y, w, h". No windows.h,
// so it also builds natively for the sanitizers and the fuzzer.
#pragma once

// Left, top, right, bottom of a part of an image.
struct VdkStateRect {
    int left;
    int top;
    int right;
    int bottom;
};

// Reads "x, y, w, h" (blanks allowed around the numbers and commas) as the
// rectangle (x, y, x + w, y + h), clamped to 0..width and 0..height. False,
// with `out` untouched, for a null or empty text, a missing number, or when
// nothing of the rectangle lies inside the image.
bool VdkParseStateRect(const char* text, int width, int height, VdkStateRect* out);
