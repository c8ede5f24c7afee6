/*
 * Stateless integer helpers that turn a progress range and position into drawing decisions, plus a
 * parser for slice rectangles. Products and sums are formed in 64 bits and narrowed to int only
 * after a range check or a clamp.
 */
#include "VdkProgressMath.h"

#include <cstdint>

#include "VdkText.h"
#include "VdkValues.h"

bool VdkProgressWantsHilite(int index, int low, int high, int position)
{
    if (high == 0 || high <= low)
        return false;
    if (position <= low)
        return false;
    const bool rightColumn = index == VDK_SLICE_RT || index == VDK_SLICE_RIGHT || index == VDK_SLICE_RB;
    return !(position < high && rightColumn);
}

bool VdkProgressIsSplit(int low, int high, int position)
{
    return high != 0 && high > low && position > low;
}

int VdkMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t divisor = c;
    int64_t product = static_cast<int64_t>(a) * b;
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    // Half the divisor is added away from zero before the truncating division: 5 * 1 / 2 becomes
    // (5 + 1) / 2 = 3, and -5 * 1 / 2 becomes (-5 - 1) / 2 = -3.
    const int64_t half = divisor / 2;
    const int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < -INT32_MAX)
        return -1;
    return static_cast<int>(result);
}

int VdkProgressSplit(int width, int high, int position)
{
    if (width < 1 || high == 0)
        return 0;
    const int filled = position < high ? position : high;
    // MulDiv's rounding in 64 bits, so that a quotient MulDiv could not
    // answer is clamped like any other instead of reading as -1.
    int64_t divisor = high;
    // Width 200, high 50 and position 20 give (4000 + 25) / 50 = 80 filled pixels.
    int64_t product = static_cast<int64_t>(width) * filled;
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    const int64_t half = divisor / 2;
    const int64_t split = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (split < 0)
        return 0;
    return split > width ? width : static_cast<int>(split);
}

bool VdkParseSliceBounds(const char* text, int out[4])
{
    if (!text || !*text)
        return false;
    int n[4];
    const char* cursor = text;
    for (int i = 0; i < 4; ++i) {
        if (!VdkParseInt(cursor, n[i]))
            return false;
        while (VdkIsSpace(*cursor))
            ++cursor;
        // The comma is optional, so "1 2 3 4" reads like "1,2,3,4"; whatever follows the fourth
        // number is ignored.
        if (*cursor == ',')
            ++cursor;
    }
    if (n[0] < 0 || n[1] < 0 || n[2] < 1 || n[3] < 1)
        return false;
    const int64_t right = static_cast<int64_t>(n[0]) + n[2];
    const int64_t bottom = static_cast<int64_t>(n[1]) + n[3];
    if (right > INT32_MAX || bottom > INT32_MAX)
        return false;
    // Written only after all checks, so a refused text leaves `out` as it was. "10, 5, 20, 8"
    // becomes 10, 5, 30, 13.
    out[0] = n[0];
    out[1] = n[1];
    out[2] = static_cast<int>(right);
    out[3] = static_cast<int>(bottom);
    return true;
}
