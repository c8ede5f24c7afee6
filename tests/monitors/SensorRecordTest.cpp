// The sensor monitor's stored record and the arithmetic of its model:
// byte layout, decoding of any block, update-rate units, the cut of doubles,
// the history and the meter's scale and fills.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "SensorRecord.h"

using namespace quillet;

namespace {

uint32_t U32At(const uint8_t* bytes, size_t at)
{
    // The top byte is cast before its shift because a byte promotes to int, and a value from 0x80
    // up shifted by 24 would run into the sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Starts from a zeroed slot, so reserved fields are 0 and the byte that strncpy leaves untouched
// at the end of program terminates even a cut text.
SensorAlarm Alarm(uint32_t id, double threshold, uint32_t priority, uint32_t type, uint32_t action,
                  const char* program)
{
    SensorAlarm alarm = {};
    alarm.id = id;
    alarm.threshold.type = sensorlayout::kThresholdDouble;
    alarm.threshold.value = threshold;
    alarm.priority = priority;
    alarm.thresholdType = type;
    alarm.action = action;
    std::strncpy(alarm.program, program, sizeof alarm.program - 1);
    return alarm;
}

} // namespace

TEST(SensorRecord, EncodesTheFixedLittleEndianLayout)
{
    SensorRecord record = MakeSensorRecord("KERNEL\\CPUUsage", 7, 1);
    record.style = 1;
    record.alarms[0] = Alarm(11, 80.5, 2, 1, 2, "C:\\tools\\fix.exe -q");
    record.alarms[3] = Alarm(12, -3.0, 0, 0, 1, "");
    // Reserved bytes and text tails hold junk in memory; none of it is stored.
    record.alarms[0].reserved1 = 0xAAAAAAAA;
    // The junk would surface at slot offsets 4, 10 to 15, 32 and 300, which are read back below as
    // zero.
    record.alarms[0].reserved2 = 0xBBBBBBBB;
    record.alarms[0].padding = 0xCCCCCCCC;
    std::memset(record.alarms[0].threshold.reserved, 0xDD, sizeof record.alarms[0].threshold.reserved);
    // Index 200 lies past the terminator of the 15-character name, so copying the whole array
    // instead of the text would fail the zero check on bytes 16 to 259.
    record.name[200] = 'x';

    uint8_t bytes[kSensorRecordSize];
    EncodeSensorRecord(record, bytes);
    EXPECT_EQ(0, std::memcmp(bytes, "KERNEL\\CPUUsage", 16));
    for (size_t i = 16; i < 260; ++i)
        ASSERT_EQ(0, bytes[i]) << i;
    // Rate, style and unit follow the 260-byte name. Style and unit are both 1 here; the
    // short-block test tells them apart by setting only offset 264.
    EXPECT_EQ(7u, U32At(bytes, 260));
    EXPECT_EQ(1u, U32At(bytes, 264));
    EXPECT_EQ(1u, U32At(bytes, 268));
    // Slots begin at 272, after the name and three 4-byte words. Each takes 304 bytes: 40 of
    // numbers, 260 of program text and 4 of padding.
    const uint8_t* slot0 = bytes + 272;
    EXPECT_EQ(11u, U32At(slot0, 0));
    EXPECT_EQ(0u, U32At(slot0, 4));
    EXPECT_EQ(5, slot0[8] | slot0[9] << 8);
    for (size_t i = 10; i < 16; ++i)
        EXPECT_EQ(0, slot0[i]) << i;
    // Copied out with memcpy because a byte buffer carries no alignment promise for a double.
    double threshold = 0;
    std::memcpy(&threshold, slot0 + 16, 8);
    EXPECT_EQ(80.5, threshold);
    EXPECT_EQ(2u, U32At(slot0, 24));
    EXPECT_EQ(1u, U32At(slot0, 28));
    EXPECT_EQ(0u, U32At(slot0, 32));
    EXPECT_EQ(2u, U32At(slot0, 36));
    EXPECT_STREQ("C:\\tools\\fix.exe -q", reinterpret_cast<const char*>(slot0 + 40));
    EXPECT_EQ(0u, U32At(slot0, 300));
    // Slot 3 starts at 272 + 912 = 1184. A used slot must keep its place even though slots 1 and 2
    // before it are free.
    const uint8_t* slot3 = bytes + 272 + 3 * 304;
    EXPECT_EQ(12u, U32At(slot3, 0));
    EXPECT_EQ(0u, U32At(bytes + 272 + 304, 0)); // slot 1 free
}

TEST(SensorRecord, AnyBlockDecodesToTerminatedTexts)
{
    // A block of 0x41 bytes: no terminator anywhere.
    std::vector<uint8_t> full(kSensorRecordSize, 0x41);
    const SensorRecord record = DecodeSensorRecord(full.data(), full.size());
    // The text fields are 260 bytes wide, so forcing a terminator into the last byte leaves 259
    // characters.
    EXPECT_EQ(259u, std::strlen(record.name));
    for (const SensorAlarm& alarm : record.alarms)
        EXPECT_EQ(259u, std::strlen(alarm.program));

    // A short block reads as if the rest were zero.
    const uint8_t shortBlock[270] = {'M', 'e', 'm', 0, 0, 0, 0, 0};
    // 270 bytes end in the middle of the unit word at 268 to 271, so decoding has to cope with a
    // field that is only partly there.
    uint8_t withRate[270];
    std::memcpy(withRate, shortBlock, sizeof withRate);
    withRate[260] = 9;
    withRate[264] = 1;
    const SensorRecord cut = DecodeSensorRecord(withRate, sizeof withRate);
    EXPECT_STREQ("Mem", cut.name);
    EXPECT_EQ(9u, cut.rate);
    EXPECT_EQ(1u, cut.style);
    EXPECT_EQ(0u, cut.unit);
    for (const SensorAlarm& alarm : cut.alarms)
        EXPECT_EQ(0u, alarm.id);

    // Nothing at all.
    const SensorRecord empty = DecodeSensorRecord(nullptr, 100);
    // A null block must give an empty record even when the size passed with it is not zero.
    EXPECT_STREQ("", empty.name);
}

TEST(SensorRecord, EncodeDecodeRoundTripKeepsEveryField)
{
    SensorRecord record = MakeSensorRecord("C:\\ % free", 3, 2);
    for (int k = 0; k < 5; ++k)
        record.alarms[k] = Alarm(100u + k, 10.0 * k + 0.25, k % 3, k % 2, k % 3, k == 2 ? "C:\\a b\\c.exe" : "");
    uint8_t bytes[kSensorRecordSize];
    EncodeSensorRecord(record, bytes);
    const SensorRecord back = DecodeSensorRecord(bytes, sizeof bytes);
    // Encoding the decoded record again compares all stored bytes at once. A field that both
    // directions dropped would still match, hence the direct checks after it.
    uint8_t again[kSensorRecordSize];
    EncodeSensorRecord(back, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, sizeof bytes));
    EXPECT_STREQ(record.name, back.name);
    EXPECT_EQ(2u, back.unit);
    EXPECT_EQ(30.25, back.alarms[3].threshold.value);
    EXPECT_STREQ("C:\\a b\\c.exe", back.alarms[2].program);
}

TEST(SensorRecord, RateUnitsAndRefusedProducts)
{
    struct Case {
        uint32_t rate, unit;
        bool fits;
        uint32_t seconds;
    };
    // Units 0, 1 and 3 multiply by 1, 60 and 86400, and the unknown unit 9 counts as seconds.
    // 49710 days make 4294944000 seconds, which fits 32 bits; 49711 days make 4295030400, which
    // does not.
    const Case cases[] = {
        {2, 1, true, 120},      {0, 3, true, 0},         {5, 0, true, 5},        {1, 3, true, 86400},
        {49710, 3, true, 4294944000u}, {49711, 3, false, 0}, {71582789, 1, false, 0}, {4294967295u, 0, true, 4294967295u},
        {7, 9, true, 7},
    };
    for (const Case& c : cases) {
        // A marker value: a refused product must leave the caller's variable as it was.
        uint32_t seconds = 12345;
        EXPECT_EQ(c.fits, RateToSeconds(c.rate, c.unit, &seconds)) << c.rate << " " << c.unit;
        if (c.fits)
            EXPECT_EQ(c.seconds, seconds) << c.rate << " " << c.unit;
        else
            EXPECT_EQ(12345u, seconds);
    }
    // The way back rounds down, so 90 seconds are 1 minute and 5 seconds are 0 minutes.
    EXPECT_EQ(1u, SecondsToRate(90, 1));
    EXPECT_EQ(2u, SecondsToRate(120, 1));
    EXPECT_EQ(0u, SecondsToRate(5, 1));
    EXPECT_EQ(1u, SecondsToRate(86399 + 1, 3));
}

TEST(SensorRecord, CutToInt32HoldsTheRangeAndNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Converting NaN or an out-of-range double straight to an integer is undefined in C++, so
    // these cases must be settled before any cast.
    EXPECT_EQ(0, CutToInt32(nan));
    EXPECT_EQ(80, CutToInt32(80.7));
    EXPECT_EQ(-80, CutToInt32(-80.7));
    EXPECT_EQ(INT32_MAX, CutToInt32(1e300));
    EXPECT_EQ(INT32_MAX, CutToInt32(inf));
    EXPECT_EQ(INT32_MIN, CutToInt32(-inf));
    EXPECT_EQ(INT32_MAX, CutToInt32(2147483647.5));
    EXPECT_EQ(INT32_MIN, CutToInt32(-2147483648.0));
}

TEST(SensorRecord, HistoryKeepsTheLast25OldestFirst)
{
    int32_t history[kSensorHistory] = {};
    // 26 pushes into 25 places drop the 1, leaving 2 at index 0 and the newest value, 26, at index
    // 24.
    for (int v = 1; v <= 26; ++v)
        PushSensorHistory(history, v);
    for (int i = 0; i < kSensorHistory; ++i)
        EXPECT_EQ(i + 2, history[i]) << i;
}

TEST(SensorRecord, MeterScaleGrowsAndFillsCut)
{
    double scale = 100.0;
    const double values[] = {10, 20, 30};
    const int fills[] = {5, 10, 15};
    // Values within the scale leave it alone. Fills count up to 50 steps: 10 of 100 gives 5.
    for (int i = 0; i < 3; ++i) {
        scale = GrowMeterScale(scale, values[i]);
        EXPECT_EQ(100.0, scale);
        EXPECT_EQ(fills[i], SensorMeterFill(values[i], scale));
    }
    // 150 exceeds the scale, which becomes 2.5 times the value, 375; the fill is then 150 / 375 *
    // 50 = 20.
    scale = GrowMeterScale(scale, 150);
    EXPECT_EQ(375.0, scale);
    EXPECT_EQ(20, SensorMeterFill(150, scale));
    EXPECT_EQ(375.0, GrowMeterScale(scale, 30)); // never shrinks
    EXPECT_EQ(0, SensorMeterFill(-5, 100));
    EXPECT_EQ(0, SensorMeterFill(std::numeric_limits<double>::quiet_NaN(), 100));
    // Columns use 18 steps for a full scale, so half of it gives 9.
    EXPECT_EQ(9, SensorColumnHeight(50, 100));
    EXPECT_EQ(18, SensorColumnHeight(100, 100));
    EXPECT_EQ(0, SensorColumnHeight(-1, 100));
}

TEST(SensorRecord, DefaultAlarmKeepsTheId)
{
    // Threshold, priority, type, action and program all start away from their defaults, so a field
    // the reset skipped would show.
    SensorAlarm alarm = Alarm(42, 9.0, 2, 1, 2, "x");
    DefaultSensorAlarm(alarm);
    EXPECT_EQ(42u, alarm.id);
    EXPECT_EQ(5, alarm.threshold.type);
    EXPECT_EQ(0.0, alarm.threshold.value);
    EXPECT_EQ(1u, alarm.priority);
    EXPECT_EQ(0u, alarm.thresholdType);
    EXPECT_EQ(0u, alarm.action);
    EXPECT_STREQ("", alarm.program);
}
