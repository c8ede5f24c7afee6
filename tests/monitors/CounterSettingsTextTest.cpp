// A counter monitor's label, rate display, alarm lines and meter figures.
#include <gtest/gtest.h>

#include <string>

#include "CounterSettingsText.h"

namespace {

using namespace quillet;

// The label depends on where the marker stands: a leading "%" leaves the text after it, a later
// one the text before it, so "Disk 50% busy" gives "Disk 50". Labels stop at 29 characters, as the
// last case shows.
TEST(CounterSettingsText, SplitCounterNameTable)
{
    const struct {
        const char* name;
        const char* label;
        int kind;
    } cases[] = {
        {"% Processor Time", " Processor Time", kUnitPercent},
        {"Disk 50% busy", "Disk 50", kUnitPercent},
        {"Pages/sec", "Pages", kUnitPerSecond},
        {"Avg. Disk sec/Transfer", "Disk sec/Transfer", kUnitAverage},
        {"Threads", "Threads", kUnitNone},
        // "%" is looked for first, wherever it stands.
        {"Avg. % Busy/sec", "Avg. ", kUnitPercent},
        {"Avg.", "", kUnitAverage},
        {"", "", kUnitNone},
        {"An extremely long counter name of many words", "An extremely long counter nam", kUnitNone},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that the cases expecting an empty label prove it was written.
        std::string label = "unchanged";
        EXPECT_EQ(SplitCounterName(&label, c.name), c.kind) << c.name;
        EXPECT_EQ(label, c.label) << c.name;
    }
    // The label may be null when only the kind is wanted.
    EXPECT_EQ(SplitCounterName(nullptr, "x/sec"), kUnitPerSecond);
}

// A limit itself stays in the smaller unit: 60 is 60 seconds, 61 becomes 1 minute. The remainder
// is dropped, so 61 seconds would convert back as 60.
TEST(CounterSettingsText, RateShownInTheLargestUnitOverItsLimit)
{
    const struct {
        int seconds, number, unit;
    } cases[] = {
        {5, 5, 0}, {60, 60, 0}, {61, 1, 1}, {120, 2, 1}, {3600, 60, 1}, {3660, 1, 2},
        {86400, 24, 2}, {90000, 1, 3}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        int number = -1, unit = -1;
        RateToDisplay(c.seconds, &number, &unit);
        EXPECT_EQ(number, c.number) << c.seconds;
        EXPECT_EQ(unit, c.unit) << c.seconds;
    }
    EXPECT_EQ(RateFromDisplay(1, 3), 86400);
    EXPECT_EQ(RateFromDisplay(2, 1), 120);
    // Zero in a known unit gives five seconds, not zero.
    EXPECT_EQ(RateFromDisplay(0, 2), 5);
    EXPECT_EQ(RateFromDisplay(7, 9), 7) << "an unknown unit counts in seconds";
    EXPECT_EQ(RateFromDisplay(9223372036854775807LL, 3), 0x7FFFFFFF) << "held, not wrapped";
}

TEST(CounterSettingsText, AlarmLineAndMeterFigures)
{
    EXPECT_EQ(CounterAlarmLine("If over", 50.0, "Diode alert only"), "If over 50.000000: Diode alert only");
    // The whole text would take 74 characters; it is cut at 59.
    EXPECT_EQ(CounterAlarmLine("If under", 1e30, "Launch corrective measure").size(), 59u);

    EXPECT_EQ(MeterValueText(kUnitPercent, 37.6), "38%");
    // 37.6% of the 50 full width is 18.8, cut to 18; the rounded 38 shown as text would give 19.
    EXPECT_EQ(MeterFillWidth(kUnitPercent, 37.6), 18);
    EXPECT_EQ(MeterValueText(kUnitPerSecond, 1234.4), "1234/s");
    // Only percentages have a full scale to fill.
    EXPECT_EQ(MeterFillWidth(kUnitPerSecond, 1234.4), 0);
    EXPECT_EQ(MeterValueText(kUnitNone, 7.0), "7");
    EXPECT_EQ(MeterFillWidth(kUnitPercent, 100.0), 50);
    EXPECT_EQ(MeterFillWidth(kUnitPercent, 250.0), 50) << "never past the frame";
    EXPECT_EQ(MeterFillWidth(kUnitPercent, -3.0), 0);
}

} // namespace
