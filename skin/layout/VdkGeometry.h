// Placement arithmetic of skin elements: the alignment words, the rectangle
// an element takes inside its available area, and moving a placed element.
// Needs no windows.h, so it also builds natively for the sanitizer tests.
#pragma once

#include <cstdint>

// Bits of an element's align and anchor words.
enum VdkAlign : uint16_t {
    VDK_ALIGN_CENTER = 1,
    VDK_ALIGN_RIGHT = 2,
    VDK_ALIGN_MIDDLE = 4,
    VDK_ALIGN_BOTTOM = 8,
};

// Same layout as the Windows RECT (four 32-bit signed edges).
struct VdkRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    bool operator==(const VdkRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const VdkRect& o) const { return !(*this == o); }
};

// What an element's own keys say about its placement.
struct VdkPlacement {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;   // 0 or negative: not set, the element stretches
    int16_t height = 0;
    uint16_t anchor = 0; // VDK_ALIGN_RIGHT / VDK_ALIGN_BOTTOM pin to that edge
    uint16_t align = 0;
    int32_t margins[4] = {0, 0, 0, 0}; // left, top, right, bottom
};

// Applies one "align" (vertical false) or "valign" (vertical true) word to
// `word`: clears that direction's two bits, then "center"/"middle" sets
// centring and "right" (horizontal) or "bottom" (vertical) sets the far
// edge. Any other word, also an empty or null one, leaves them clear.
uint16_t VdkParseAlign(uint16_t word, const char* text, bool vertical);

// The rectangle of an element inside `available` (already the parent's
// rectangle, or the host's client area for a root). False, and `out`
// empty, when nothing of it lies inside the area.
bool VdkCalcPlacement(const VdkPlacement& placement, const VdkRect& available, VdkRect* out);

// Moves a placed rectangle by dx, dy; an align word with VDK_ALIGN_RIGHT
// keeps the old right edge, with VDK_ALIGN_BOTTOM the old bottom edge.
VdkRect VdkOffsetPlacement(const VdkRect& rect, int32_t dx, int32_t dy, uint16_t align);

// Position and size values are kept as 16-bit numbers: a value read from a
// layout text is cut to its low 16 bits.
inline int16_t VdkLow16(int64_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
}

// Empty when it has no area (right <= left or bottom <= top).
inline bool VdkIsRectEmpty(const VdkRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
