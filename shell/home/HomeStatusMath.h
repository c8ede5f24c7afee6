// The arithmetic of the home page's top status area, free of windows.h:
// the overall rating from the security and maintenance ratings, the width of
// a health bar and the problem count read from the status library's text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>

// The status library's answer for "no rating".
constexpr uint32_t kNoHealthRating = 0xFFFF;

struct HealthRatings {
    uint32_t overall;
    uint32_t security;
    uint32_t maintenance;
};

// A missing rating (kNoHealthRating) counts as 0 and leaves the overall to
// the other one; with neither there is no rating at all (everything 0).
inline HealthRatings CombineHealthRatings(uint32_t security, uint32_t maintenance)
{
    const bool noSecurity = security == kNoHealthRating;
    const bool noMaintenance = maintenance == kNoHealthRating;
    if (noSecurity && noMaintenance)
        return HealthRatings{0, 0, 0};
    if (noSecurity)
        return HealthRatings{maintenance, 0, maintenance};
    if (noMaintenance)
        return HealthRatings{security, security, 0};
    return HealthRatings{(security + maintenance) / 2, security, maintenance};
}

// The score of a health group (0 to 8, 8 = every counting item good) from
// the sum of its counting items' scores (2 good, 1 warning, 0 otherwise) and
// the most they could sum to (2 per counting item); 8 when nothing counts.
inline int HealthGroupScore(int sum, int most)
{
    return most > 0 ? sum * 8 / most : 8;
}

// The width of a bar showing `value` percent of `fullWidth` pixels.
inline int HealthBarWidth(uint32_t value, int fullWidth)
{
    if (fullWidth <= 0)
        return 0;
    const int64_t width = static_cast<int64_t>(value) * fullWidth / 100;
    return width > fullWidth ? fullWidth : static_cast<int>(width);
}

// "red" below 50, "yellow" up to 99, "green" from 100.
inline const char* HealthFillColour(uint32_t value)
{
    return value < 50 ? "red" : value < 100 ? "yellow" : "green";
}

// 0 for no or an empty text, 1 for "!", else the number the text starts with.
inline int ProblemCountFromText(const char* text)
{
    if (!text || !*text)
        return 0;
    if (std::strcmp(text, "!") == 0)
        return 1;
    return std::atoi(text);
}

// The reports' reset date as stored: "2008-03-07 5:04:09" (the hour is
// printed with a blank flag, so it has no leading zero and brings the blank).
inline std::string FormatResetDate(int year, int month, int day, int hour, int minute, int second)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d% 02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

struct ResetDate {
    int year, month, day, hour, minute, second;
    bool valid; // a plausible date: the sums start there, else at the first row
};

// Reads a stored reset date; fields that do not parse stay 0. A missing or
// garbage text gives no valid date (all rows count).
inline ResetDate ParseResetDate(const char* text)
{
    ResetDate date = {0, 0, 0, 0, 0, 0, false};
    if (!text)
        return date;
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &date.year, &date.month, &date.day, &date.hour, &date.minute,
                &date.second);
    date.valid = date.year >= 1601 && date.year <= 30827 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                 date.day <= 31 && date.hour >= 0 && date.hour < 24 && date.minute >= 0 && date.minute < 60 &&
                 date.second >= 0 && date.second < 62;
    return date;
}
