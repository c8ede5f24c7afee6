/*
 * Returns the full length when the whole text fits, and otherwise narrows down prefix lengths by
 * measuring.
 */
#include "FitText.h"

#include <cstring>

namespace quillet {

int FitText(const TextMeasure& measure, const char* text, int width)
{
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    int extent = 0;
    if (length == 0 || (measure(text, length, &extent) && extent <= width))
        return length;
    // Binary search for the longest prefix whose extent fits.
    int low = 0, high = length, previous = 0;
    for (;;) {
        const int middle = (low + high) / 2;
        // A repeated middle means the range has closed: low 2 and high 3 give 2 again, and low is
        // the answer.
        if (middle == previous)
            return low;
        if (!measure(text, middle, &extent))
            return high;
        if (extent > width)
            high = middle;
        else
            low = middle;
        previous = middle;
    }
}

} // namespace quillet
