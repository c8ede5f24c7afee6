// The fixed byte layout of a sensor monitor's alarm slot and of its stored
// record, shared by Quillet and the sensor engine. Every field has a fixed
// width, so the structs are the same bytes in the 32-bit and the 64-bit
// build; the threshold is our own 16-byte value, not a VARIANT (which is 24
// bytes in a 64-bit build). Needs no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sensorlayout {

// VARIANT type of a threshold held as a double (VT_R8).
constexpr uint16_t kThresholdDouble = 5;

// An alarm's threshold: type at 0, six reserved bytes, the double at 8.
struct SensorThreshold {
    uint16_t type;
    uint8_t reserved[6];
    double value;
};

constexpr size_t kAlarmProgramSize = 260;
constexpr int kAlarmSlots = 5;
constexpr size_t kSensorNameSize = 260;

// One alarm slot (alarm id 0 = free).
struct SensorAlarm {
    uint32_t id;
    uint32_t reserved1;
    SensorThreshold threshold;
    uint32_t priority;      // 0 Low, 1 Medium, 2 High
    uint32_t thresholdType; // 0 If over, 1 If under
    uint32_t reserved2;
    uint32_t action;        // 0 diode only, 1 pop-up warning, 2 launch corrective measure
    char program[kAlarmProgramSize];
    uint32_t padding;
};

// The stored record of a sensor monitor (little-endian).
struct SensorRecord {
    char name[kSensorNameSize];
    uint32_t rate;  // counted in `unit`
    uint32_t style; // 0 Meter, 1 Moving average
    uint32_t unit;  // 0 seconds, 1 minutes, 2 hours, 3 days
    SensorAlarm alarms[kAlarmSlots];
};

static_assert(sizeof(SensorThreshold) == 16, "threshold is 16 bytes");
static_assert(offsetof(SensorThreshold, value) == 8, "threshold value at 8");
static_assert(sizeof(SensorAlarm) == 304, "alarm slot is 304 bytes");
static_assert(offsetof(SensorAlarm, threshold) == 8, "threshold at 8");
static_assert(offsetof(SensorAlarm, priority) == 24, "priority at 24");
static_assert(offsetof(SensorAlarm, thresholdType) == 28, "threshold type at 28");
static_assert(offsetof(SensorAlarm, action) == 36, "action at 36");
static_assert(offsetof(SensorAlarm, program) == 40, "program at 40");
static_assert(offsetof(SensorAlarm, padding) == 300, "padding at 300");
static_assert(sizeof(SensorRecord) == 1792, "record is 1792 bytes");
static_assert(offsetof(SensorRecord, rate) == 260, "rate at 260");
static_assert(offsetof(SensorRecord, style) == 264, "style at 264");
static_assert(offsetof(SensorRecord, unit) == 268, "unit at 268");
static_assert(offsetof(SensorRecord, alarms) == 272, "alarms at 272");

} // namespace sensorlayout
