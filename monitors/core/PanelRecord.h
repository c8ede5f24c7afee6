// The stored form of a panel: the 88-byte little-endian value "Cat<n>" of
// the property set "System Monitors". Only the name, the visible flag and
// the alarms survive a reload; the window and list words are written for
// the record's sake but never read back (a 64-bit handle or pointer has no
// place in a 32-bit word, and the window is made anew at every start).
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillet {

constexpr size_t kPanelRecordSize = 88;
constexpr size_t kPanelNameSize = 52;
constexpr int kPanelNameMaxInput = 15;

struct PanelFields {
    char name[kPanelNameSize] = {};
    uint32_t visible = 0;
    int32_t alarms = 0;
};

struct StoredPanelRecord {
    uint8_t bytes[kPanelRecordSize];
};
static_assert(sizeof(StoredPanelRecord) == 88, "the stored panel record is 88 bytes");

// Offsets of the 32-bit words of the stored record.
constexpr size_t kPanelWindowOffset = 52;
constexpr size_t kPanelVisibleOffset = 60;
constexpr size_t kPanelAlarmsOffset = 64;
constexpr size_t kPanelFirstOffset = 80;
constexpr size_t kPanelLastOffset = 84;

// `windowWord` is the low 32 bits of the panel window's handle at saving.
StoredPanelRecord EncodePanelRecord(const PanelFields& fields, uint32_t windowWord);

// Reads a stored record; a name without terminator is cut at byte 51, the
// reserved bytes, window and list words are ignored. `size` below 88 reads
// the missing bytes as zero.
PanelFields DecodePanelRecord(const void* data, size_t size);

// Copies `name` into the record's name field, cut to fit and zero-padded.
void SetPanelName(PanelFields& fields, const char* name);

} // namespace quillet
