// The figures a soak records for one program every minute, and what it
// makes of them at the end: the value at the start (after the first minute,
// when caches have filled), the value at the end and the slope per hour of
// the least-squares line through the samples from the first minute on.
// Pure arithmetic and text, no windows.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SoakFigure { kPrivateBytes, kHandles, kGdiObjects, kUserObjects, kSoakFigureCount };

struct SoakSample {
    double minute = 0;
    double values[kSoakFigureCount] = {};
};

struct SoakTrend {
    double start = 0;
    double startMinute = 0;
    double end = 0;
    double endMinute = 0;
    double slopePerHour = 0;
    // The lowest and highest sample from the start on: a slope that start
    // and end do not show comes from samples between them.
    double lowest = 0;
    double highest = 0;
};

// The trend of one figure over `samples` (in time order), counted from the
// first sample at or after `fromMinute`; from the first sample when fewer
// than two lie there. All zero for no samples.
SoakTrend Trend(const std::vector<SoakSample>& samples, SoakFigure figure, double fromMinute = 1.0);

// The lines of the end-of-soak table of one program: a heading with its
// name and `note`, then one line per figure (start, end, lowest and highest
// in between, slope per hour).
std::string TrendTable(const std::string& program, const std::string& note, const std::vector<SoakSample>& samples);

// The name of a figure as the table and the log file give it.
const char* SoakFigureName(SoakFigure figure);
