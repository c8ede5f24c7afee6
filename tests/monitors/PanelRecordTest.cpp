// The stored panel record "Cat<n>": its fixed little-endian layout, and what
// survives a reload.
#include <gtest/gtest.h>

#include <cstring>

#include "PanelRecord.h"

using namespace quillet;

TEST(PanelRecord, EncodesTheFixedLayout)
{
    PanelFields fields;
    SetPanelName(fields, "Resources");
    fields.visible = 1;
    fields.alarms = -2;
    const StoredPanelRecord stored = EncodePanelRecord(fields, 0x00012345u);
    EXPECT_EQ(0, std::memcmp(stored.bytes, "Resources\0\0\0", 12));
    for (size_t i = 9; i < 52; ++i)
        EXPECT_EQ(0, stored.bytes[i]) << i;
    const uint8_t window[4] = {0x45, 0x23, 0x01, 0x00};
    EXPECT_EQ(0, std::memcmp(stored.bytes + 52, window, 4));
    EXPECT_EQ(1, stored.bytes[60]);
    const uint8_t minusTwo[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(stored.bytes + 64, minusTwo, 4));
    for (size_t i : {56, 68, 72, 76, 80, 84})
        EXPECT_EQ(0, stored.bytes[i] | stored.bytes[i + 1] | stored.bytes[i + 2] | stored.bytes[i + 3]) << i;
}

TEST(PanelRecord, ReloadKeepsNameVisibilityAndAlarmsOnly)
{
    StoredPanelRecord stored;
    std::memset(stored.bytes, 0xAB, sizeof stored.bytes); // garbage everywhere
    std::memcpy(stored.bytes, "Hardware", 9);
    stored.bytes[60] = 0;
    stored.bytes[61] = stored.bytes[62] = stored.bytes[63] = 0;
    stored.bytes[64] = 3;
    stored.bytes[65] = stored.bytes[66] = stored.bytes[67] = 0;
    const PanelFields fields = DecodePanelRecord(stored.bytes, sizeof stored.bytes);
    EXPECT_STREQ("Hardware", fields.name);
    EXPECT_EQ(0u, fields.visible);
    EXPECT_EQ(3, fields.alarms);
    for (size_t i = 9; i < kPanelNameSize; ++i)
        EXPECT_EQ(0, fields.name[i]);
    // Re-encoding gives a clean record with the same name.
    const StoredPanelRecord clean = EncodePanelRecord(fields, 0);
    EXPECT_EQ(0, clean.bytes[56] | clean.bytes[70] | clean.bytes[80] | clean.bytes[87]);
}

TEST(PanelRecord, UnterminatedNamesAndShortValues)
{
    // A name filling all 52 bytes is cut at byte 51 instead of being read on.
    StoredPanelRecord stored{};
    std::memset(stored.bytes, 'N', 52);
    stored.bytes[60] = 1;
    PanelFields fields = DecodePanelRecord(stored.bytes, sizeof stored.bytes);
    EXPECT_EQ(51u, std::strlen(fields.name));
    EXPECT_EQ(1u, fields.visible);
    // A short value reads its missing bytes as zero.
    fields = DecodePanelRecord("Disk", 4);
    EXPECT_STREQ("Disk", fields.name);
    EXPECT_EQ(0u, fields.visible);
    fields = DecodePanelRecord(nullptr, 0);
    EXPECT_STREQ("", fields.name);
    // Names set longer than the field are cut.
    SetPanelName(fields, std::string(80, 'x').c_str());
    EXPECT_EQ(51u, std::strlen(fields.name));
}
