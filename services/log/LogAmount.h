// Pure arithmetic and text of the log statistics: amounts with byte units,
// their merging and scaling for display, and the date clauses of the select.
#pragma once

#include <cstdint>
#include <string>

// Unit codes of the "Severity" column; each step is a factor of 1024. Any
// other code means the amount has no unit.
enum LogUnit : int {
    kLogUnitBytes = 2,
    kLogUnitKB = 3,
    kLogUnitMB = 4,
    kLogUnitGB = 5,
    kLogUnitTB = 6,
};

inline bool IsLogByteUnit(int unit) { return unit >= kLogUnitBytes && unit <= kLogUnitTB; }

// A running total; it always holds the largest unit added so far.
struct LogAmount {
    int64_t amount = 0;
    int unit = kLogUnitBytes;
};

// `amount` divided by 1024 `steps` times, rounded half up to a whole number.
// Kept in 64 bits: terabytes of bytes do not fit a 32-bit result.
int64_t ConvertLogAmount(int64_t amount, int steps);

// Adds `amount` in byte unit `unit` to `total`: a smaller unit is converted
// into the total's unit, a larger one converts the total into it.
void AddLogAmount(LogAmount& total, int64_t amount, int unit);

// Sum of two amounts that stops at the 64-bit limits instead of wrapping.
int64_t SaturatedAdd(int64_t a, int64_t b);

// The amount as a real number in the unit that shows it in at most three
// whole digits (not beyond TB), rounded to two decimals; `unit` steps up.
double ScaleLogAmount(int64_t amount, int& unit);

// A date and time of day as the log stores them.
struct LogDateTime {
    int year, month, day;
    int hour, minute, second;
};

// "YYYY-MM-DD" and "hh:mm:ss", the forms of "EventDate" and "EventTime".
std::string LogDateText(const LogDateTime& t);
std::string LogTimeText(const LogDateTime& t);

// The where-clause addition that keeps rows at or after `from` and at or
// before `to` (either may be null); `prefix` goes before each column name.
// Built from numbers only, so no outside text reaches the statement.
std::string LogDateClause(const LogDateTime* from, const LogDateTime* to, const char* prefix);

// The where text that picks the rows of one event kind and report category,
// followed by the date clause.
std::string LogSumWhere(int eventId, int reportCategory, const std::string& dateClause);
