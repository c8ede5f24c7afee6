/*
 * Parses the "x, y, w, h" text of one button state and cuts the rectangle to its image.
 */
#include "VdkStateRect.h"

#include "VdkValues.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Clamps in 64 bits: x + w must not wrap for numbers near the 32-bit limits.
int Clamp(long long value, int limit)
{
    if (value < 0)
        return 0;
    return value > limit ? limit : static_cast<int>(value);
}

} // namespace

bool VdkParseStateRect(const char* text, int width, int height, VdkStateRect* out)
{
    if (!text || !*text || width <= 0 || height <= 0)
        return false;
    int numbers[4] = {};
    const char* cursor = text;
    for (int& number : numbers) {
        if (!VdkParseInt(cursor, number))
            return false;
        while (IsBlank(*cursor))
            ++cursor;
        if (*cursor == ',')
            ++cursor;
    }
    const long long x = numbers[0];
    const long long y = numbers[1];
    // Both corners are clamped after the addition. In an image 100 wide, x = 90 with w = 30 gives
    // 90 to 100, x = -5 with w = 10 gives 0 to 5, and x = 100 collapses to nothing and is refused.
    const VdkStateRect rect = {Clamp(x, width), Clamp(y, height), Clamp(x + numbers[2], width),
                               Clamp(y + numbers[3], height)};
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    // A null `out` is allowed and turns the call into a mere validity test.
    if (out)
        *out = rect;
    return true;
}
