#include "VdkGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

bool EqualsNoCase(const char* text, const char* word)
{
    for (; *text && *word; ++text, ++word) {
        char c = *text;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *word)
            return false;
    }
    return *text == 0 && *word == 0;
}

// Layout values come from layout texts and may be anything a 32-bit integer
// holds; the edges are computed wide and clamped so that extreme margins
// give an empty rectangle instead of a wrapped one.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, v)));
}

struct Span {
    int64_t lo;
    int64_t hi;
};

// One direction (horizontal or vertical) of a placement: offset from the
// near edge or pin to the far edge, then align inside the area keeping the
// span's own length.
Span PlaceSpan(Span area, int64_t offset, int64_t length, bool pinFar, unsigned alignBits,
               unsigned centerBit, unsigned farBit)
{
    Span s = area;
    if (pinFar && length > 0) {
        s.lo = area.hi - length;
    } else {
        s.lo = area.lo + offset;
        if (length > 0)
            s.hi = s.lo + length;
    }
    const int64_t own = s.hi - s.lo;
    const unsigned bits = alignBits & (centerBit | farBit);
    if (bits == centerBit) {
        // C++ division truncates toward zero, as the placement rule wants.
        s.lo = area.lo + (area.hi - area.lo - own) / 2;
        s.hi = s.lo + own;
    } else if (bits == farBit) {
        s.hi = area.hi;
        s.lo = s.hi - own;
    }
    return s;
}

} // namespace

uint16_t VdkParseAlign(uint16_t word, const char* text, bool vertical)
{
    const uint16_t center = vertical ? VDK_ALIGN_MIDDLE : VDK_ALIGN_CENTER;
    const uint16_t far = vertical ? VDK_ALIGN_BOTTOM : VDK_ALIGN_RIGHT;
    word = static_cast<uint16_t>(word & ~(center | far));
    if (!text)
        return word;
    if (EqualsNoCase(text, "center") || EqualsNoCase(text, "middle"))
        word |= center;
    else if (EqualsNoCase(text, vertical ? "bottom" : "right"))
        word |= far;
    return word;
}

bool VdkCalcPlacement(const VdkPlacement& p, const VdkRect& available, VdkRect* out)
{
    const Span areaH{int64_t(available.left) + p.margins[0], int64_t(available.right) - p.margins[2]};
    const Span areaV{int64_t(available.top) + p.margins[1], int64_t(available.bottom) - p.margins[3]};
    const Span h = PlaceSpan(areaH, p.x, p.width, (p.anchor & VDK_ALIGN_RIGHT) != 0, p.align,
                             VDK_ALIGN_CENTER, VDK_ALIGN_RIGHT);
    const Span v = PlaceSpan(areaV, p.y, p.height, (p.anchor & VDK_ALIGN_BOTTOM) != 0, p.align,
                             VDK_ALIGN_MIDDLE, VDK_ALIGN_BOTTOM);
    const int64_t left = std::max(h.lo, areaH.lo);
    const int64_t right = std::min(h.hi, areaH.hi);
    const int64_t top = std::max(v.lo, areaV.lo);
    const int64_t bottom = std::min(v.hi, areaV.hi);
    const VdkRect r{Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
    if (VdkIsRectEmpty(r)) {
        *out = VdkRect{0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

VdkRect VdkOffsetPlacement(const VdkRect& rect, int32_t dx, int32_t dy, uint16_t align)
{
    VdkRect r{Clamp32(int64_t(rect.left) + dx), Clamp32(int64_t(rect.top) + dy),
              Clamp32(int64_t(rect.right) + dx), Clamp32(int64_t(rect.bottom) + dy)};
    if (align & VDK_ALIGN_RIGHT)
        r.right = rect.right;
    if (align & VDK_ALIGN_BOTTOM)
        r.bottom = rect.bottom;
    return r;
}
