/*
 * Merges log amounts of different byte units into one total, scales a total for display, and
 * writes the SQL conditions that select the rows. Rows go one by one through AddLogAmount, which
 * brings both sides to the larger unit before adding; ScaleLogAmount then works on the finished
 * total. Nothing is kept between calls: the caller owns the total and its unit.
 */
#include "LogAmount.h"

#include <cstdio>
#include <limits>

namespace {

// Whole part after adding one half (cut toward zero), the rounding that the
// stored totals were written with, so a total reads back the same; values
// beyond 64 bits stop at the limit.
int64_t RoundHalfUp(double value)
{
    value += 0.5;
    // The limit lies slightly below 2^63, since converting a double outside the 64-bit range to an
    // integer is undefined.
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

int64_t ConvertLogAmount(int64_t amount, int steps)
{
    double value = static_cast<double>(amount);
    for (int i = 0; i < steps; ++i)
        value /= 1024.0;
    return RoundHalfUp(value);
}

int64_t SaturatedAdd(int64_t a, int64_t b)
{
    int64_t sum;
    // The builtin reports overflow instead of wrapping. Only operands of the same sign can
    // overflow, so the sign of b alone tells which limit applies.
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

void AddLogAmount(LogAmount& total, int64_t amount, int unit)
{
    if (unit == total.unit) {
        total.amount = SaturatedAdd(total.amount, amount);
    } else if (unit < total.unit) {
        total.amount = SaturatedAdd(total.amount, ConvertLogAmount(amount, total.unit - unit));
    } else {
        // The old total must be converted before its unit is replaced. For example, 1536 bytes
        // plus 3 KB: 1536 / 1024 is 1.5, rounded to 2, which gives 5 KB.
        total.amount = SaturatedAdd(ConvertLogAmount(total.amount, unit - total.unit), amount);
        total.unit = unit;
    }
}

double ScaleLogAmount(int64_t amount, int& unit)
{
    double value = static_cast<double>(amount);
    // 999 bytes stay as they are, while 1000 bytes become 0.9765625 KB and are returned as 0.98
    // with the unit raised by one.
    while (value > 999.0 && unit < kLogUnitTB) {
        value /= 1024.0;
        ++unit;
    }
    // Two decimals, rounded as the stored totals are (RoundHalfUp).
    return static_cast<double>(RoundHalfUp(value * 100.0)) / 100.0;
}

std::string LogDateText(const LogDateTime& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string LogTimeText(const LogDateTime& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

namespace {

// " and (<p>EventDate || <p>EventTime <op> '<date><time>') "
std::string DateComparison(const LogDateTime& t, const char* prefix, const char* op)
{
    // Date and time are joined without a separator on both sides. As every field has a fixed width
    // with leading zeros, comparing the texts orders them by time. The leading "and" means a
    // condition must come before this clause.
    std::string clause = " and (";
    clause += prefix;
    clause += "EventDate || ";
    clause += prefix;
    clause += "EventTime ";
    clause += op;
    clause += " '";
    clause += LogDateText(t);
    clause += LogTimeText(t);
    clause += "') ";
    return clause;
}

} // namespace

std::string LogDateClause(const LogDateTime* from, const LogDateTime* to, const char* prefix)
{
    // Appending a null pointer to a string is undefined, so null is treated as no prefix.
    if (!prefix)
        prefix = "";
    std::string clause;
    if (from)
        clause += DateComparison(*from, prefix, ">=");
    if (to)
        clause += DateComparison(*to, prefix, "<=");
    return clause;
}

std::string LogSumWhere(int eventId, int reportCategory, const std::string& dateClause)
{
    char where[96];
    std::snprintf(where, sizeof where, "%s == %d and %s == %d ", "UniqueEventId", eventId,
                  "ReportCategory", reportCategory);
    return where + dateClause;
}
