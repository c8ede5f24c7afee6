#include <gtest/gtest.h>

#include <cstdint>

#include "PackedDate.h"

namespace {

CalendarDate Date(std::int64_t year, int month, int day)
{
    CalendarDate date;
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

bool Same(const CalendarDate& a, const CalendarDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string Text(const CalendarDate& d)
{
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// The tools' rule written out step by step, as the reference for the direct
// computation: past the 31st, past the 30th of April, June, September and
// November, and past the 29th (or the 28th outside leap years) of February
// comes the 1st of the next month; after December comes January.
CalendarDate StepDays(CalendarDate d, std::uint32_t days)
{
    for (std::uint32_t i = 0; i < days; ++i) {
        const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
        int last = 31;
        if (d.month == 4 || d.month == 6 || d.month == 9 || d.month == 11)
            last = 30;
        else if (d.month == 2)
            last = leap ? 29 : 28;
        if (d.day >= last) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        } else {
            ++d.day;
        }
    }
    return d;
}

LocalDateTime Now(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                  int ms = 0)
{
    LocalDateTime now;
    now.year = year;
    now.month = month;
    now.day = day;
    now.hour = hour;
    now.minute = minute;
    now.second = second;
    now.milliseconds = ms;
    return now;
}

} // namespace

TEST(PackedDate, FromTextPacksYearMonthAndDay)
{
    struct Case {
        const char* text;
        PackedDate expected;
    };
    const Case cases[] = {
        {"2008-03-07", 238028760u},
        {"2008-03-07 12:30:00", 238028760u}, // what follows the day is not read
        {"2008/03/07", 238028760u},          // any separators
        {"1999-12-31", MakePackedDate(1999, 12, 31)},
        {"2008-03", MakePackedDate(2008, 3, 0)}, // short text: no reading past its end
        {"2008", MakePackedDate(2008, 0, 0)},
        {"20", MakePackedDate(20, 0, 0)},
        {"2008-1x-07", MakePackedDate(2008, 1, 7)}, // atoi stops at the first non-digit
        {"2008-13-45", MakePackedDate(2008, 13, 45)}, // fits its bits; not a calendar date
        {"", kNoDate},
        {nullptr, kNoDate},
        {"abcd-ef-gh", kNoDate},
        {"2008--1-07", kNoDate}, // a negative month would spill into the year
        {"-008-03-07", kNoDate}, // a negative year would fill every bit
        {"2008-99-07", kNoDate}, // month wider than five bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackedDateFromText(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(PackedDate, FieldsAreReadFromTheirBits)
{
    const CalendarDate d = UnpackDate(238028760u);
    EXPECT_TRUE(Same(d, Date(2008, 3, 7))) << Text(d);
    // A reader takes only the low 16 bits of the 20-bit year field.
    const CalendarDate wide = UnpackDate(MakePackedDate(0x10000 + 2008, 12, 31));
    EXPECT_TRUE(Same(wide, Date(2008, 12, 31))) << Text(wide);
    EXPECT_EQ(MakePackedDate(2008, 3, 7), 2008u + (3u << 20) + (7u << 25));
}

TEST(PackedDate, NextDayCrossesMonthLeapDayAndYearEnds)
{
    struct Case {
        CalendarDate from;
        CalendarDate expected;
    };
    const Case cases[] = {
        {Date(2001, 2, 28), Date(2001, 3, 1)},   // not a leap year
        {Date(2000, 2, 28), Date(2000, 2, 29)},  // divisible by 400: leap
        {Date(2000, 2, 29), Date(2000, 3, 1)},
        {Date(1900, 2, 28), Date(1900, 3, 1)},   // divisible by 100 only: not leap
        {Date(2004, 2, 28), Date(2004, 2, 29)},
        {Date(1999, 12, 31), Date(2000, 1, 1)},
        {Date(2008, 4, 30), Date(2008, 5, 1)},
        {Date(2008, 11, 30), Date(2008, 12, 1)},
        {Date(2008, 1, 31), Date(2008, 2, 1)},
        {Date(2008, 7, 31), Date(2008, 8, 1)},
        {Date(2008, 3, 7), Date(2008, 3, 8)},
        {Date(2008, 4, 31), Date(2008, 5, 1)},   // invalid: past the month's end
        {Date(2008, 13, 31), Date(2009, 1, 1)},  // month outside 1-12 rolls on
        {Date(2008, 0, 5), Date(2008, 0, 6)},
    };
    for (const Case& c : cases) {
        const CalendarDate next = NextDay(c.from);
        EXPECT_TRUE(Same(next, c.expected)) << Text(c.from) << " -> " << Text(next);
        const CalendarDate added = AddDays(c.from, 1);
        EXPECT_TRUE(Same(added, c.expected)) << Text(c.from) << " +1 -> " << Text(added);
    }
}

TEST(PackedDate, AddDaysMatchesDayByDayStepping)
{
    // Valid dates around month, leap-day and year ends, and invalid ones that
    // the tools could have stored (day 0, past the month's end, month 0 or
    // above 12, the widest fields).
    const CalendarDate starts[] = {
        Date(2008, 3, 7),   Date(2000, 2, 28), Date(2001, 2, 28), Date(1900, 2, 27),
        Date(1999, 12, 31), Date(2096, 1, 15), Date(1601, 1, 1),  Date(0, 1, 1),
        Date(2008, 3, 0),   Date(2008, 4, 31), Date(2001, 2, 30), Date(2008, 0, 0),
        Date(2008, 13, 1),  Date(2008, 31, 127), Date(65535, 12, 31),
    };
    const std::uint32_t counts[] = {0, 1, 2, 27, 28, 29, 30, 31, 32, 59, 60, 365, 366,
                                    400, 1461, 36524, 146097, 146098, 1000003};
    for (const CalendarDate& start : starts) {
        for (std::uint32_t n : counts) {
            const CalendarDate expected = StepDays(start, n);
            const CalendarDate actual = AddDays(start, n);
            EXPECT_TRUE(Same(actual, expected))
                << Text(start) << " + " << n << ": " << Text(actual) << " instead of "
                << Text(expected);
        }
    }
}

TEST(PackedDate, IsWithinDaysComparesMidnightWithNow)
{
    const PackedDate march7 = PackedDateFromText("2008-03-07");
    struct Case {
        PackedDate date;
        std::uint32_t days;
        LocalDateTime now;
        bool expected;
    };
    const Case cases[] = {
        {march7, 10, Now(2008, 3, 16, 23, 59, 59, 999), true},
        {march7, 10, Now(2008, 3, 17), false}, // equal is not later
        {march7, 10, Now(2008, 3, 17, 10), false},
        {march7, 11, Now(2008, 3, 17, 10), true},
        {MakePackedDate(2001, 2, 28), 1, Now(2001, 2, 28, 12), true},
        {MakePackedDate(1999, 12, 31), 1, Now(1999, 12, 31, 23, 59), true},
        {MakePackedDate(1999, 12, 31), 1, Now(2000, 1, 1, 0, 0, 0, 1), false},
        {MakePackedDate(2008, 13, 1), 0, Now(1700, 1, 1), false}, // not a calendar date
        {MakePackedDate(2008, 2, 30), 0, Now(1700, 1, 1), false},
        {MakePackedDate(1500, 1, 1), 10, Now(1500, 1, 1), false}, // before file times
        {kNoDate, 30, Now(2008, 3, 7), false},
        // A huge stored limit is computed at once; beyond the years that a
        // file time holds the result is not later, as a failed conversion.
        {march7, 10000000u, Now(2008, 3, 7), true},
        {march7, 0xFFFFFFFFu, Now(2008, 3, 7), false},
    };
    for (const Case& c : cases) {
        const CalendarDate d = UnpackDate(c.date);
        EXPECT_EQ(IsWithinDaysOf(c.date, c.days, c.now), c.expected)
            << Text(d) << " + " << c.days << " vs " << c.now.year << "-" << c.now.month << "-"
            << c.now.day << " " << c.now.hour << ":" << c.now.minute;
    }
}
