/*
 * Plain conversions between counter settings and their displayed form, with no shared state, so
 * the calls can come in any order. The kind that SplitCounterName returns is the one the two meter
 * functions take to choose a fill and a suffix.
 */
#include "CounterSettingsText.h"

#include <cstdio>
#include <cstring>

namespace quillet {

namespace {

constexpr size_t kLabelLimit = 29;
constexpr size_t kAlarmLineLimit = 59;
constexpr int kMeterWidth = 50;

} // namespace

int SplitCounterName(std::string* label, const char* counterName)
{
    const std::string name = counterName != nullptr ? counterName : "";
    std::string cut = name;
    int kind = kUnitNone;
    size_t at = name.find('%');
    if (at != std::string::npos) {
        // A leading "%" is dropped and the rest kept, space included: "% Used" gives " Used". A
        // later one ends the label, so "Used %" gives "Used ".
        cut = at == 0 ? name.substr(1) : name.substr(0, at);
        kind = kUnitPercent;
    } else if ((at = name.find("/sec")) != std::string::npos) {
        cut = name.substr(0, at);
        kind = kUnitPerSecond;
    } else if (name.find("Avg.") != std::string::npos) {
        cut = name.size() > 5 ? name.substr(5) : std::string();
        kind = kUnitAverage;
    }
    if (label != nullptr) {
        *label = cut.substr(0, kLabelLimit);
    }
    return kind;
}

// The cut remainders are lost: 5400 seconds become 90 minutes, then 1 hour, which RateFromDisplay
// turns into 3600.
void RateToDisplay(int seconds, int* number, int* unit)
{
    int r = seconds;
    int u = 0;
    // Each larger unit is only considered once the smaller one was taken,
    // so 3600 seconds read as 60 minutes.
    if (r > 60) {
        u = 1;
        r /= 60;
        if (r > 60) {
            u = 2;
            r /= 60;
            if (r > 24) {
                u = 3;
                r /= 24;
            }
        }
    }
    *number = r;
    *unit = u;
}

int RateFromDisplay(long long number, int unit)
{
    static const long long kFactors[] = {1, 60, 3600, 86400};
    const long long factor = unit >= 0 && unit <= 3 ? kFactors[unit] : 1;
    // Dividing this by the factor tests the range without multiplying first. For days the bound is
    // 2147483647 / 86400 = 24855, so 24856 days are held.
    constexpr long long kLargest = 0x7FFFFFFF;
    if (number <= 0) {
        return 5;
    }
    // A rate too large for the engine's counter is held at the largest one.
    if (number > kLargest / factor) {
        return static_cast<int>(kLargest);
    }
    return static_cast<int>(number * factor);
}

std::string CounterAlarmLine(const char* thresholdWord, double limit, const char* actionWord)
{
    char line[kAlarmLineLimit + 1] = {};
    std::snprintf(line, sizeof line, "%s %f: %s", thresholdWord != nullptr ? thresholdWord : "", limit,
                  actionWord != nullptr ? actionWord : "");
    return line;
}

int MeterFillWidth(int kind, double tested)
{
    if (kind != kUnitPercent) {
        return 0;
    }
    const double width = tested * 0.5;
    // The negated test also sends NaN to 0.
    if (!(width > 0)) {
        return 0;
    }
    // Compared before the cast, because converting a double beyond int's range is undefined; 75
    // percent gives 37.5, cut to 37.
    return width >= kMeterWidth ? kMeterWidth : static_cast<int>(width);
}

std::string MeterValueText(int kind, double tested)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%1.0f", tested);
    std::string out = text;
    if (kind == kUnitPercent) {
        out += "%";
    } else if (kind == kUnitPerSecond) {
        out += "/s";
    }
    return out;
}

} // namespace quillet
