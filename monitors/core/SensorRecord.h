// The sensor monitor's stored record and the arithmetic of its model that
// needs no windows: the little-endian codec of the 1792-byte record, the
// update-rate units, the cut of a double to a 32-bit integer, the value
// history and the meter's scale and fills.
#pragma once

#include <cstddef>
#include <cstdint>

#include "SensorRecordLayout.h"

namespace quillet {

using sensorlayout::SensorAlarm;
using sensorlayout::SensorRecord;
using sensorlayout::SensorThreshold;

constexpr size_t kSensorRecordSize = sizeof(SensorRecord);
constexpr size_t kSensorAlarmSize = sizeof(SensorAlarm);
constexpr int kSensorHistory = 25;

// Any block of bytes decodes to a record: a short block reads as if the
// missing bytes were zero, and the name and every program end by byte 259.
SensorRecord DecodeSensorRecord(const void* bytes, size_t size);
// The 1792 stored bytes: reserved and padding bytes zero, and the bytes
// after each text's terminator zero.
void EncodeSensorRecord(const SensorRecord& record, uint8_t (&out)[kSensorRecordSize]);
SensorAlarm DecodeSensorAlarm(const void* bytes, size_t size);
void EncodeSensorAlarm(const SensorAlarm& alarm, uint8_t* out);

// A fresh record: all zero, the name (cut to 259 bytes), rate and unit set,
// style Meter, no alarms.
SensorRecord MakeSensorRecord(const char* name, uint32_t rate, uint32_t unit);

// A new alarm's defaults (the id is kept): threshold 0.0 as a double,
// Medium priority, If over, diode alert only, no program.
void DefaultSensorAlarm(SensorAlarm& alarm);

// Seconds in one unit (0 seconds, 1 minutes, 2 hours, 3 days); units
// outside 0..3 count as seconds.
uint32_t RateUnitFactor(uint32_t unit);
// Rate in `unit` to seconds; false when the seconds do not fit 32 bits.
bool RateToSeconds(uint32_t rate, uint32_t unit, uint32_t* seconds);
// Seconds to the rate shown in `unit`, cut toward zero.
uint32_t SecondsToRate(uint32_t seconds, uint32_t unit);

// A double cut toward zero into 32 bits: held to the int range, NaN gives 0.
int32_t CutToInt32(double value);

// Moves the history one place toward the oldest end and stores `value` as
// the newest.
void PushSensorHistory(int32_t (&history)[kSensorHistory], int32_t value);

// The meter's full scale after `value`: raised to value x 2.5 when the value
// exceeds it, never lowered.
double GrowMeterScale(double scale, double value);
// Width of the meter's fill (50 pixels full), cut toward zero, 0..50.
int SensorMeterFill(double value, double scale);
// Height of a history column (18 pixels full), cut toward zero, 0..18.
int SensorColumnHeight(int32_t entry, double scale);

} // namespace quillet
