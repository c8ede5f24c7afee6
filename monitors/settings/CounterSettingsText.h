// The windows.h-free parts of a counter monitor's settings and painting:
// the label and unit kind of a counter name, the update rate shown as a
// number and a unit, the alarm list's lines and the meter's figures.
#pragma once

#include <cstddef>
#include <string>

namespace quillet {

enum CounterUnitKind { kUnitNone = 0, kUnitPercent = 1, kUnitPerSecond = 2, kUnitAverage = 3 };

// The label of a counter name (at most 29 characters) and its unit kind:
// the first of "%", "/sec" and "Avg." that the name holds decides.
int SplitCounterName(std::string* label, const char* counterName);

// An update rate in seconds shown as a number of seconds (0), minutes (1),
// hours (2) or days (3): minutes when the seconds are over 60, then hours
// when those minutes are over 60, then days when those hours are over 24,
// each division cut toward zero.
void RateToDisplay(int seconds, int* number, int* unit);
// The rate in seconds for a number typed in a unit; 0 (or less) becomes
// 5, and a rate beyond the largest 32-bit number is held there.
int RateFromDisplay(long long number, int unit);

// An alarm list line "<threshold word> <limit>: <action word>", at most 59
// characters.
std::string CounterAlarmLine(const char* thresholdWord, double limit, const char* actionWord);

// The meter's fill width for a tested value (percentages only): half a
// pixel per percent, cut toward zero, within the 50-pixel frame.
int MeterFillWidth(int kind, double tested);
// The figure painted on the meter: the value rounded to no decimals, then
// "%" for a percentage or "/s" for a rate.
std::string MeterValueText(int kind, double tested);

} // namespace quillet
