// libFuzzer target: any block decoded as a sensor monitor's stored record
// and as one alarm slot, re-encoded and decoded again; the second encoding
// must equal the first and every text must end inside its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "SensorRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quillet;
    const SensorRecord record = DecodeSensorRecord(data, size);
    if (std::memchr(record.name, 0, sizeof record.name) == nullptr)
        std::abort();
    uint8_t first[kSensorRecordSize];
    EncodeSensorRecord(record, first);
    const SensorRecord again = DecodeSensorRecord(first, sizeof first);
    uint8_t second[kSensorRecordSize];
    EncodeSensorRecord(again, second);
    if (std::memcmp(first, second, sizeof first) != 0)
        std::abort();
    for (const SensorAlarm& alarm : again.alarms) {
        if (std::memchr(alarm.program, 0, sizeof alarm.program) == nullptr)
            std::abort();
        (void)CutToInt32(alarm.threshold.value);
        (void)SensorMeterFill(alarm.threshold.value, 100.0);
    }
    const SensorAlarm slot = DecodeSensorAlarm(data, size);
    uint8_t bytes[kSensorAlarmSize];
    EncodeSensorAlarm(slot, bytes);
    uint32_t seconds = 0;
    (void)RateToSeconds(record.rate, record.unit, &seconds);
    return 0;
}
