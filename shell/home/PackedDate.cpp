#include "PackedDate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

namespace {

constexpr std::uint32_t kYearMask = 0xFFFFF;  // bits 0-19
constexpr std::uint32_t kMonthMask = 0x1F;    // bits 20-24
constexpr std::uint32_t kDayMask = 0x7F;      // bits 25-31
constexpr int kMonthShift = 20;
constexpr int kDayShift = 25;

// The years that SystemTimeToFileTime accepts.
constexpr std::int64_t kFirstFileTimeYear = 1601;
constexpr std::int64_t kLastFileTimeYear = 30827;

// atoi of `count` characters from `offset`; characters past the end of the
// text are not read.
long FieldNumber(const char* text, size_t length, size_t offset, size_t count)
{
    if (offset >= length)
        return 0;
    const std::string field(text + offset, std::min(count, length - offset));
    return std::strtol(field.c_str(), nullptr, 10);
}

// Days since 1 January 1970 of a calendar date (proleptic Gregorian, any year).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate CivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CalendarDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    date.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2);
    return date;
}

} // namespace

PackedDate MakePackedDate(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    return (year & kYearMask) | ((month & kMonthMask) << kMonthShift) |
           ((day & kDayMask) << kDayShift);
}

CalendarDate UnpackDate(PackedDate date)
{
    CalendarDate result;
    result.year = date & 0xFFFF;
    result.month = static_cast<int>((date >> kMonthShift) & kMonthMask);
    result.day = static_cast<int>((date >> kDayShift) & kDayMask);
    return result;
}

PackedDate PackedDateFromText(const char* text)
{
    if (!text || !*text)
        return kNoDate;
    const size_t length = std::strlen(text);
    const long year = FieldNumber(text, length, 0, 4);
    const long month = FieldNumber(text, length, 5, 2);
    const long day = FieldNumber(text, length, 8, 2);
    // A negative field or a month wider than its five bits would spill into
    // the neighbouring fields and make a different date: no date instead.
    if (year < 0 || month < 0 || day < 0 || month > static_cast<long>(kMonthMask))
        return kNoDate;
    return MakePackedDate(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                          static_cast<std::uint32_t>(day));
}

bool IsLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(std::int64_t year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

bool IsValidCalendarDate(const CalendarDate& date)
{
    return date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

CalendarDate NextDay(const CalendarDate& date)
{
    const int inMonth = DaysInMonth(date.year, date.month);
    const int lastDay = inMonth ? inMonth : 31;
    CalendarDate next = date;
    if (next.day < lastDay) {
        ++next.day;
        return next;
    }
    next.day = 1;
    if (++next.month > 12) {
        next.month = 1;
        ++next.year;
    }
    return next;
}

CalendarDate AddDays(const CalendarDate& date, std::uint32_t days)
{
    // Stepping one day at a time up to a stored limit could take billions of
    // steps; from a calendar date on, NextDay is plain calendar addition, so
    // only an invalid start needs stepping (its first month change makes it
    // valid: day 1 of a month in 1-12).
    CalendarDate current = date;
    while (days > 0 && !IsValidCalendarDate(current)) {
        current = NextDay(current);
        --days;
    }
    if (days == 0)
        return current;
    return CivilFromDays(DaysFromCivil(current.year, current.month, current.day) + days);
}

bool IsWithinDaysOf(PackedDate date, std::uint32_t days, const LocalDateTime& now)
{
    const CalendarDate end = AddDays(UnpackDate(date), days);
    if (!IsValidCalendarDate(end) || end.year < kFirstFileTimeYear || end.year > kLastFileTimeYear)
        return false;
    return std::make_tuple(end.year, end.month, end.day, 0, 0, 0, 0) >
           std::make_tuple(static_cast<std::int64_t>(now.year), now.month, now.day, now.hour,
                           now.minute, now.second, now.milliseconds);
}
