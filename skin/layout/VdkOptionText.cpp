#include "VdkOptionText.h"

#include <climits>
#include <cstdint>

#include "VdkText.h"

bool VdkOptionFlag(const char* text)
{
    return text && VdkCompareNoCase(text, "true") == 0;
}

int VdkOptionInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (VdkIsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    // Accumulated in 64 bits and held just past the 32-bit range, so that
    // any number of digits neither overflows nor wraps.
    int64_t value = 0;
    const int64_t limit = static_cast<int64_t>(INT_MAX) + 1;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value <= limit)
            value = value * 10 + (*p - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
