/*
 * Turns the text of an "OnSize" value into element names, numbers and pixel positions.
 * ScanOnSizeCall cuts the name list and the integer text out of the value; SplitCommaList takes
 * the first apart, and ParseHorizontalAlignArgs or ParseFitToPageArgs the second, both through
 * ParseIntegerList. PlanSpread then works out a placement from such numbers. No state is kept
 * between calls.
 */
#include "LayoutCalls.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "VdkValues.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int Clamp(int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

void SplitCommaList(std::vector<std::string>& out, const char* text)
{
    if (!text)
        return;
    const char* cursor = text;
    while (*cursor) {
        while (IsBlank(*cursor))
            ++cursor;
        const char* comma = std::strchr(cursor, ',');
        if (!comma) {
            if (*cursor)
                out.emplace_back(cursor);
            return;
        }
        out.emplace_back(cursor, comma);
        cursor = comma + 1;
    }
}

bool ScanOnSizeCall(const char* value, const char* function, std::string& names, std::string& integers)
{
    names.clear();
    integers.clear();
    if (!value || !function || !*function)
        return false;
    const char* found = std::strstr(value, function);
    if (!found)
        return false;
    const char* cursor = found + std::strlen(function);
    VdkNextToken(cursor, names);
    VdkNextToken(cursor, integers);
    return true;
}

bool ParseIntegerList(const char* text, int* out, int count)
{
    if (!text || !*text || !out)
        return false;
    const char* cursor = text;
    for (int i = 0; i < count; ++i) {
        // Integers read before a missing one stay in `out`, which is why the two callers below
        // read into a local array and copy it to their own outputs only after success.
        if (!VdkParseInt(cursor, out[i]))
            return false;
        if (*cursor == ',')
            ++cursor;
    }
    return true;
}

bool ParseHorizontalAlignArgs(const char* text, int& left, int& spacing, int& right)
{
    int values[3] = {0, 0, 0};
    if (!ParseIntegerList(text, values, 3))
        return false;
    left = values[0];
    spacing = values[1];
    right = values[2];
    return true;
}

bool ParseFitToPageArgs(const char* text, int (&values)[5])
{
    int read[5] = {0, 0, 0, 0, 0};
    if (!ParseIntegerList(text, read, 5))
        return false;
    for (int i = 0; i < 5; ++i)
        values[i] = read[i];
    return true;
}

bool PlanSpread(int containerLeft, int containerRight, int count, int left, int spacing, int right,
                SpreadPlan& plan)
{
    if (count <= 0)
        return false;
    // 64-bit, so margins and spacings from a layout text cannot overflow.
    const int64_t free = static_cast<int64_t>(containerRight) - containerLeft - left - right -
                         static_cast<int64_t>(count - 1) * spacing;
    // With a container from 0 to 200, three elements, margins of 10 and a spacing of 5, 170 pixels
    // are free: width 56, first left edge 10, step 61. The 2 pixels lost to truncation stay unused
    // at the right.
    const int64_t width = free / count;
    plan.width = width > 0 ? Clamp(width) : 0;
    plan.firstLeft = Clamp(static_cast<int64_t>(containerLeft) + left);
    plan.step = Clamp(static_cast<int64_t>(plan.width) + spacing);
    return true;
}
