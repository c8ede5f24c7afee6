/*
 * Translates sensor records between structs and fixed byte offsets, and supplies the arithmetic
 * from readings to meter and column sizes. Decoding runs through a bounds-checked reader, and the
 * same alarm routines serve a single alarm and the slots inside a record. Encoder and decoder each
 * spell out the offsets, so a change to one needs the same change in the other. No state is
 * shared: callers own the records, the history and the scale.
 */
#include "SensorRecord.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace quillet {

namespace {

// Reads a block as if it were followed by zeros.
class Reader {
public:
    // A null block gets size zero, so the range test in Byte turns its reads into zeros.
    Reader(const void* bytes, size_t size) : bytes_(static_cast<const uint8_t*>(bytes)), size_(bytes ? size : 0) {}
    uint8_t Byte(size_t at) const { return at < size_ ? bytes_[at] : 0; }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8); }
    uint32_t U32(size_t at) const
    {
        // Bytes are widened to unsigned before shifting; as a promoted int, a top byte of 0x80 or
        // more would overflow.
        return static_cast<uint32_t>(Byte(at)) | static_cast<uint32_t>(Byte(at + 1)) << 8 |
               static_cast<uint32_t>(Byte(at + 2)) << 16 | static_cast<uint32_t>(Byte(at + 3)) << 24;
    }
    uint64_t U64(size_t at) const { return static_cast<uint64_t>(U32(at)) | static_cast<uint64_t>(U32(at + 4)) << 32; }
    // A text field of `size` bytes, always ended by its last byte.
    void Text(size_t at, char* out, size_t size) const
    {
        for (size_t i = 0; i < size; ++i)
            out[i] = static_cast<char>(Byte(at + i));
        // Replaces whatever was read there, so a completely filled field loses its last character;
        // `size` must be at least 1.
        out[size - 1] = '\0';
    }

private:
    const uint8_t* bytes_;
    size_t size_;
};

void PutU16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU64(uint8_t* out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out + 4, static_cast<uint32_t>(value >> 32));
}

// The text up to its terminator (or the field's last byte), zeros after.
void PutText(uint8_t* out, const char* text, size_t size)
{
    std::memset(out, 0, size);
    for (size_t i = 0; i + 1 < size && text[i] != '\0'; ++i)
        out[i] = static_cast<uint8_t>(text[i]);
}

SensorAlarm ReadAlarm(const Reader& in, size_t at)
{
    SensorAlarm alarm = {};
    alarm.id = in.U32(at);
    alarm.threshold.type = in.U16(at + 8);
    const uint64_t bits = in.U64(at + 16);
    std::memcpy(&alarm.threshold.value, &bits, sizeof bits);
    alarm.priority = in.U32(at + 24);
    alarm.thresholdType = in.U32(at + 28);
    alarm.action = in.U32(at + 36);
    in.Text(at + 40, alarm.program, sizeof alarm.program);
    return alarm;
}

} // namespace

SensorAlarm DecodeSensorAlarm(const void* bytes, size_t size)
{
    return ReadAlarm(Reader(bytes, size), 0);
}

void EncodeSensorAlarm(const SensorAlarm& alarm, uint8_t* out)
{
    // Clearing first zeroes the gaps between fields, such as bytes 4 to 7 and 10 to 15; `out`
    // needs room for a whole alarm.
    std::memset(out, 0, kSensorAlarmSize);
    PutU32(out, alarm.id);
    PutU16(out + 8, alarm.threshold.type);
    uint64_t bits = 0;
    std::memcpy(&bits, &alarm.threshold.value, sizeof bits);
    PutU64(out + 16, bits);
    PutU32(out + 24, alarm.priority);
    PutU32(out + 28, alarm.thresholdType);
    PutU32(out + 36, alarm.action);
    PutText(out + 40, alarm.program, sizeof alarm.program);
}

SensorRecord DecodeSensorRecord(const void* bytes, size_t size)
{
    const Reader in(bytes, size);
    SensorRecord record = {};
    in.Text(0, record.name, sizeof record.name);
    record.rate = in.U32(260);
    record.style = in.U32(264);
    record.unit = in.U32(268);
    for (int k = 0; k < sensorlayout::kAlarmSlots; ++k)
        record.alarms[k] = ReadAlarm(in, 272 + kSensorAlarmSize * static_cast<size_t>(k));
    return record;
}

void EncodeSensorRecord(const SensorRecord& record, uint8_t (&out)[kSensorRecordSize])
{
    std::memset(out, 0, sizeof out);
    PutText(out, record.name, sizeof record.name);
    PutU32(out + 260, record.rate);
    PutU32(out + 264, record.style);
    PutU32(out + 268, record.unit);
    for (int k = 0; k < sensorlayout::kAlarmSlots; ++k)
        EncodeSensorAlarm(record.alarms[k], out + 272 + kSensorAlarmSize * static_cast<size_t>(k));
}

SensorRecord MakeSensorRecord(const char* name, uint32_t rate, uint32_t unit)
{
    SensorRecord record = {};
    if (name) {
        const size_t length = std::strlen(name);
        std::memcpy(record.name, name, length < sizeof record.name - 1 ? length : sizeof record.name - 1);
    }
    record.rate = rate;
    record.unit = unit;
    return record;
}

void DefaultSensorAlarm(SensorAlarm& alarm)
{
    // Saved because the reset below wipes the whole alarm, program text included.
    const uint32_t id = alarm.id;
    alarm = SensorAlarm();
    alarm.id = id;
    alarm.threshold.type = sensorlayout::kThresholdDouble;
    alarm.threshold.value = 0.0;
    alarm.priority = 1;
    alarm.thresholdType = 0;
    alarm.action = 0;
}

uint32_t RateUnitFactor(uint32_t unit)
{
    switch (unit) {
    case 1: return 60;
    case 2: return 3600;
    case 3: return 86400;
    default: return 1;
    }
}

bool RateToSeconds(uint32_t rate, uint32_t unit, uint32_t* seconds)
{
    // Multiplied in 64 bits so the overflow can be seen: 50000 days make 4320000000 seconds, above
    // 4294967295, so the result is false and `*seconds` stays untouched.
    const uint64_t product = static_cast<uint64_t>(rate) * RateUnitFactor(unit);
    if (product > std::numeric_limits<uint32_t>::max())
        return false;
    *seconds = static_cast<uint32_t>(product);
    return true;
}

uint32_t SecondsToRate(uint32_t seconds, uint32_t unit)
{
    return seconds / RateUnitFactor(unit);
}

int32_t CutToInt32(double value)
{
    // NaN is tested first because it fails both range comparisons and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void PushSensorHistory(int32_t (&history)[kSensorHistory], int32_t value)
{
    // Index 0 is the oldest entry and drops out; going upward reads each entry before it is
    // overwritten.
    for (int i = 0; i + 1 < kSensorHistory; ++i)
        history[i] = history[i + 1];
    history[kSensorHistory - 1] = value;
}

double GrowMeterScale(double scale, double value)
{
    // With scale 100, a value of 120 raises it to 300, leaving headroom; NaN compares false and
    // keeps the old scale.
    return value > scale ? value * 2.5 : scale;
}

namespace {

int Portion(double value, double scale, int full)
{
    // Written as a negation so that a NaN scale is caught along with zero and negative ones.
    if (!(scale > 0))
        return 0;
    // Value 75 on scale 100 with 50 full gives 37.5, cut to 37; a value of 200 gives 100 and is
    // held to 50.
    const int32_t cut = CutToInt32(value / scale * full);
    return cut < 0 ? 0 : cut > full ? full : cut;
}

} // namespace

int SensorMeterFill(double value, double scale)
{
    return Portion(value, scale, 50);
}

int SensorColumnHeight(int32_t entry, double scale)
{
    return Portion(static_cast<double>(entry), scale, 18);
}

} // namespace quillet
