// The soak's end-of-run figures: the start after the first minute, the end,
// and the least-squares slope per hour that says whether a figure grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoakSeries.h"

namespace {

std::vector<SoakSample> Series(const std::vector<double>& handles)
{
    std::vector<SoakSample> samples;
    for (size_t i = 0; i < handles.size(); ++i) {
        SoakSample sample;
        sample.minute = static_cast<double>(i);
        sample.values[kHandles] = handles[i];
        sample.values[kPrivateBytes] = 1024.0 * 1024.0 + 2048.0 * static_cast<double>(i);
        samples.push_back(sample);
    }
    return samples;
}

TEST(SoakSeries, TrendSkipsTheFirstMinuteAndFitsTheRest)
{
    struct Case {
        const char* name;
        std::vector<double> handles;
        double start, end, slopePerHour, lowest, highest;
    };
    const Case cases[] = {
        // Start-up fills caches in the first minute; flat after it.
        {"flat after start-up", {10, 40, 40, 40, 40}, 40, 40, 0, 40, 40},
        {"one more every minute", {10, 40, 41, 42, 43}, 40, 43, 60, 40, 43},
        // One sample taken while a window was open: the slope it makes is
        // shown with the highest sample, start and end staying equal.
        {"one high sample", {10, 40, 40, 40, 40, 56, 40}, 40, 40, 82.2857142857143, 40, 56},
        // Noise around a flat line: the slope stays near 0.
        {"noise", {10, 40, 42, 40, 42, 40, 42, 40}, 40, 40, 0, 40, 42},
        // Too short to leave out the first minute.
        {"two samples", {10, 13}, 10, 13, 180, 10, 13},
    };
    for (const Case& c : cases) {
        const SoakTrend trend = Trend(Series(c.handles), kHandles);
        EXPECT_DOUBLE_EQ(trend.start, c.start) << c.name;
        EXPECT_DOUBLE_EQ(trend.end, c.end) << c.name;
        EXPECT_NEAR(trend.slopePerHour, c.slopePerHour, c.slopePerHour == 0 ? 8.0 : 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(trend.lowest, c.lowest) << c.name;
        EXPECT_DOUBLE_EQ(trend.highest, c.highest) << c.name;
    }
    const SoakTrend none = Trend({}, kHandles);
    EXPECT_EQ(none.start, 0);
    EXPECT_EQ(none.slopePerHour, 0);
}

TEST(SoakSeries, TableGivesEveryFigureWithItsSlope)
{
    const std::string table = TrendTable("Tidewell", "3 cycles", Series({10, 40, 41, 42, 43}));
    EXPECT_EQ(table.rfind("Tidewell (3 cycles)\n", 0), 0u) << table;
    EXPECT_NE(table.find("start (min 1)"), std::string::npos) << table;
    EXPECT_NE(table.find("end (min 4)"), std::string::npos) << table;
    // Private bytes in KB: 1 MB + 2 KB a minute is +120 KB an hour.
    EXPECT_NE(table.find("private bytes"), std::string::npos) << table;
    EXPECT_NE(table.find("+120 KB"), std::string::npos) << table;
    EXPECT_NE(table.find("+60.0"), std::string::npos) << table;
    EXPECT_NE(table.find("40..43"), std::string::npos) << table;
    EXPECT_NE(table.find("1026 KB..1032 KB"), std::string::npos) << table;
    for (const char* name : {"GDI objects", "USER objects"})
        EXPECT_NE(table.find(name), std::string::npos) << name;
}

} // namespace
