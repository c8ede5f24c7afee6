// Packed dates, the form in which the tools record when they last ran, and
// the day arithmetic of the quick-status items. Pure data logic: no windows.h.
#pragma once

#include <cstdint>

// Year in bits 0-19, month in bits 20-24, day in bits 25-31; 0 = no date.
using PackedDate = std::uint32_t;

constexpr PackedDate kNoDate = 0;

struct CalendarDate {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
};

// A local wall-clock time, as GetLocalTime gives it.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// Packs the fields; each is masked to its bits.
PackedDate MakePackedDate(std::uint32_t year, std::uint32_t month, std::uint32_t day);

// The fields as a reader takes them: the low 16 bits of the year, the month
// and the day (not checked).
CalendarDate UnpackDate(PackedDate date);

// "YYYY-MM-DD..." (any separators): the year from characters 0-3, the month
// from 5-6 and the day from 8-9, each read as a decimal number; a field that
// is missing or not a number reads as 0. Empty or null text gives kNoDate,
// and so does a field that cannot be packed (negative, or a month above 31).
PackedDate PackedDateFromText(const char* text);

bool IsLeapYear(std::int64_t year);
// Days in `month` (1-12) of `year`; 0 for a month outside 1-12.
int DaysInMonth(std::int64_t year, int month);
bool IsValidCalendarDate(const CalendarDate& date);

// The day after `date` by the tools' calendar rule: past the month's last
// day (or past the 31st of a month outside 1-12) comes the 1st of the next
// month; after December comes January of the next year.
CalendarDate NextDay(const CalendarDate& date);

// `days` applications of NextDay, computed directly: an invalid date is
// stepped until it becomes a calendar date (at most 32 steps), the rest is
// one jump over a day count, so any `days` takes the same short time.
CalendarDate AddDays(const CalendarDate& date, std::uint32_t days);

// True when `date` plus `days` days, at 00:00:00, is later than `now`. A
// result that is not a calendar date, or lies outside the years 1601-30827
// that a Windows file time can hold, is never later.
bool IsWithinDaysOf(PackedDate date, std::uint32_t days, const LocalDateTime& now);
