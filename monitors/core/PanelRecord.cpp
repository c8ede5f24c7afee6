#include "PanelRecord.h"

#include <cstring>

namespace quillet {

namespace {

void PutWord(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetWord(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

} // namespace

StoredPanelRecord EncodePanelRecord(const PanelFields& fields, uint32_t windowWord)
{
    StoredPanelRecord stored{};
    // Stopping at 51 bytes leaves the last name byte zero, so the stored name keeps a terminator.
    const size_t length = strnlen(fields.name, kPanelNameSize - 1);
    std::memcpy(stored.bytes, fields.name, length);
    PutWord(stored.bytes + kPanelWindowOffset, windowWord);
    PutWord(stored.bytes + kPanelVisibleOffset, fields.visible);
    PutWord(stored.bytes + kPanelAlarmsOffset, static_cast<uint32_t>(fields.alarms));
    return stored;
}

PanelFields DecodePanelRecord(const void* data, size_t size)
{
    StoredPanelRecord stored{};
    if (data)
        std::memcpy(stored.bytes, data, size < kPanelRecordSize ? size : kPanelRecordSize);
    PanelFields fields;
    std::memcpy(fields.name, stored.bytes, kPanelNameSize - 1);
    fields.name[kPanelNameSize - 1] = '\0';
    const size_t length = std::strlen(fields.name);
    // Clears leftovers behind the terminator, so equal names have equal bytes.
    std::memset(fields.name + length, 0, kPanelNameSize - length);
    fields.visible = GetWord(stored.bytes + kPanelVisibleOffset);
    fields.alarms = static_cast<int32_t>(GetWord(stored.bytes + kPanelAlarmsOffset));
    return fields;
}

void SetPanelName(PanelFields& fields, const char* name)
{
    // The field is cleared before the copy, so `name` must not point into it.
    std::memset(fields.name, 0, kPanelNameSize);
    if (name)
        std::memcpy(fields.name, name, strnlen(name, kPanelNameSize - 1));
}

} // namespace quillet
