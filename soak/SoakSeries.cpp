/*
 * Condenses a program's samples into one trend per figure and lays the trends out as a text table.
 * TrendTable calls Trend for each figure and formats the numbers through Amount. The samples must
 * be in time order, since the start is found by scanning forward and the end is taken from the
 * last one.
 */
#include "SoakSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SoakTrend Trend(const std::vector<SoakSample>& samples, SoakFigure figure, double fromMinute)
{
    SoakTrend trend;
    if (samples.empty())
        return trend;
    // Samples at minutes 0, 1, 2 and 3 start at index 1 with the default fromMinute. With only 0
    // and 1, a single sample would be left, so all are used.
    size_t first = 0;
    while (first < samples.size() && samples[first].minute < fromMinute)
        ++first;
    if (samples.size() - first < 2)
        first = 0;
    const size_t count = samples.size() - first;
    trend.start = samples[first].values[figure];
    trend.startMinute = samples[first].minute;
    trend.end = samples.back().values[figure];
    trend.endMinute = samples.back().minute;
    trend.lowest = trend.highest = trend.start;
    for (size_t i = first; i < samples.size(); ++i) {
        trend.lowest = std::min(trend.lowest, samples[i].values[figure]);
        trend.highest = std::max(trend.highest, samples[i].values[figure]);
    }
    // A lone sample has no slope; start, end, lowest and highest are all its value.
    if (count < 2)
        return trend;
    // Least squares around the means: 100, 102 and 104 handles at minutes 1, 2 and 3 give
    // covariance 4 and variance 2, so 2 a minute and 120 an hour.
    double meanX = 0, meanY = 0;
    for (size_t i = first; i < samples.size(); ++i) {
        meanX += samples[i].minute;
        meanY += samples[i].values[figure];
    }
    meanX /= static_cast<double>(count);
    meanY /= static_cast<double>(count);
    double covariance = 0, variance = 0;
    for (size_t i = first; i < samples.size(); ++i) {
        const double dx = samples[i].minute - meanX;
        covariance += dx * (samples[i].values[figure] - meanY);
        variance += dx * dx;
    }
    // The variance is zero when all samples share one minute, and the slope is then given as 0.
    trend.slopePerHour = variance > 0 ? covariance / variance * 60.0 : 0.0;
    return trend;
}

const char* SoakFigureName(SoakFigure figure)
{
    switch (figure) {
    case kPrivateBytes: return "private bytes";
    case kHandles: return "handles";
    case kGdiObjects: return "GDI objects";
    case kUserObjects: return "USER objects";
    case kSoakFigureCount: break;
    }
    // Reached for kSoakFigureCount, which is the array size and loop bound and not a figure.
    return "?";
}

namespace {

// Bytes as KB with a sign where asked, so a table of 50 MB figures still
// shows a growth of a few KB.
std::string Amount(SoakFigure figure, double value, bool sign)
{
    char text[64];
    // 2048 bytes with a sign become "+2 KB". Other figures get a decimal only when signed, so a
    // slope of half a handle per hour still shows.
    if (figure == kPrivateBytes)
        std::snprintf(text, sizeof text, sign ? "%+.0f KB" : "%.0f KB", value / 1024.0);
    else
        std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.0f", value);
    return text;
}

} // namespace

std::string TrendTable(const std::string& program, const std::string& note, const std::vector<SoakSample>& samples)
{
    std::string table = program + (note.empty() ? "" : " (" + note + ")") + "\n";
    char line[256];
    // Needed only for the minutes in the heading, which depend on the sample times and so are the
    // same for each figure.
    const SoakTrend first = Trend(samples, kPrivateBytes);
    std::snprintf(line, sizeof line, "  %-14s %16s %16s %24s %16s\n", "figure",
                  ("start (min " + std::to_string(static_cast<int>(std::lround(first.startMinute))) + ")").c_str(),
                  ("end (min " + std::to_string(static_cast<int>(std::lround(first.endMinute))) + ")").c_str(),
                  "lowest..highest", "slope per hour");
    table += line;
    for (int f = 0; f < kSoakFigureCount; ++f) {
        const SoakFigure figure = static_cast<SoakFigure>(f);
        const SoakTrend trend = Trend(samples, figure);
        const std::string range =
            Amount(figure, trend.lowest, false) + ".." + Amount(figure, trend.highest, false);
        // Uses the same column widths as the heading line; the two have to change together.
        std::snprintf(line, sizeof line, "  %-14s %16s %16s %24s %16s\n", SoakFigureName(figure),
                      Amount(figure, trend.start, false).c_str(), Amount(figure, trend.end, false).c_str(),
                      range.c_str(), Amount(figure, trend.slopePerHour, true).c_str());
        table += line;
    }
    return table;
}
