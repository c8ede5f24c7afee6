// Compound files for the package check's tests: a small well-formed file
// built by hand (for the native tests, which have no storage functions) and
// edits that damage any compound file's chains in place. No windows.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace compound {

constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatSect = 0xFFFFFFFD;

inline uint32_t Get32(const std::string& b, size_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void Put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void Put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Offsets inside a file with `shift`-sized sectors.
inline size_t SectorOffset(const std::string& b, uint32_t sector)
{
    const unsigned shift = b[30];
    return (static_cast<size_t>(sector) + 1) << shift;
}

// Entry `sector` of the allocation table (the header's first 109 table
// sectors are enough for the test files).
inline size_t FatEntryOffset(const std::string& b, uint32_t sector)
{
    const unsigned shift = b[30];
    const size_t perSector = (size_t{1} << shift) / 4;
    const uint32_t fatSector = Get32(b, 76 + 4 * (sector / perSector));
    return SectorOffset(b, fatSector) + 4 * (sector % perSector);
}

inline uint32_t Next(const std::string& b, uint32_t sector)
{
    return Get32(b, FatEntryOffset(b, sector));
}

// Makes the chain that starts at `start` point back to its own first sector
// from its last one.
inline void LoopChain(std::string& b, uint32_t start)
{
    uint32_t last = start;
    for (uint32_t next; (next = Next(b, last)) != kEnd;)
        last = next;
    Put32(b, FatEntryOffset(b, last), start);
}

// Offset of the directory entry whose name is `name` (ASCII), or 0.
inline size_t FindEntry(const std::string& b, const char* name)
{
    const unsigned shift = b[30];
    const size_t entriesPerSector = (size_t{1} << shift) / 128;
    for (uint32_t sector = Get32(b, 48); sector != kEnd; sector = Next(b, sector)) {
        for (size_t i = 0; i < entriesPerSector; ++i) {
            const size_t at = SectorOffset(b, sector) + i * 128;
            const size_t length = std::strlen(name);
            bool same = b[at + 64] == static_cast<char>((length + 1) * 2);
            for (size_t c = 0; same && c < length; ++c)
                same = b[at + 2 * c] == name[c] && b[at + 2 * c + 1] == 0;
            if (same)
                return at;
        }
    }
    return 0;
}

// The damages a test applies to a file; each gives a loop or a sector
// outside the file.
inline void LoopDirectoryChain(std::string& b) { LoopChain(b, Get32(b, 48)); }
inline void LoopStreamChain(std::string& b, const char* name) { LoopChain(b, Get32(b, FindEntry(b, name) + 116)); }

// Makes the root entry's chain a loop that no other chain reaches while the
// root claims size 0 and no small stream is left: the file's one fault is
// the chain the storage functions follow on opening it. A sector is added
// at the end for the loop (its table entry must lie in the first table
// sector).
inline void LoopRootChainOfSizeZero(std::string& b)
{
    const unsigned shift = b[30];
    const uint32_t sector = static_cast<uint32_t>((b.size() >> shift) - 1);
    b.resize(b.size() + (size_t{1} << shift), '\0');
    Put32(b, FatEntryOffset(b, sector), sector);
    const size_t root = SectorOffset(b, Get32(b, 48));
    Put32(b, root + 116, sector);
    Put32(b, root + 120, 0);
    // Small streams become empty ones, which own no sectors.
    const size_t entriesPerSector = (size_t{1} << shift) / 128;
    for (uint32_t dir = Get32(b, 48); dir != kEnd; dir = Next(b, dir)) {
        for (size_t i = 0; i < entriesPerSector; ++i) {
            const size_t at = SectorOffset(b, dir) + i * 128;
            if (b[at + 66] == 2 && Get32(b, at + 120) < Get32(b, 56))
                Put32(b, at + 120, 0);
        }
    }
}

// A version 3 file with 512-byte sectors: sector 0 the allocation table,
// 1 the directory, 2 the mini table, 3 the mini stream, 4 onwards the big
// stream "big" (`bigBytes` bytes); the small stream "small" holds 100 bytes
// in the mini stream, in a storage "Sub" beside "big".
inline std::string BuildCompoundFile(size_t bigBytes = 5000)
{
    const size_t bigSectors = (bigBytes + 511) / 512;
    std::string b(512 * (5 + bigSectors), '\0');
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(&b[0], signature, 8);
    Put16(b, 24, 0x3E);
    Put16(b, 26, 3);
    Put16(b, 28, 0xFFFE);
    Put16(b, 30, 9);
    Put16(b, 32, 6);
    Put32(b, 44, 1);    // table sectors
    Put32(b, 48, 1);    // first directory sector
    Put32(b, 56, 4096); // mini stream cut-off
    Put32(b, 60, 2);    // first mini table sector
    Put32(b, 64, 1);
    Put32(b, 68, kEnd); // no table-list extension
    Put32(b, 72, 0);
    for (int i = 0; i < 109; ++i)
        Put32(b, 76 + 4 * i, i == 0 ? 0 : kFree);

    // Allocation table.
    const size_t fat = 512;
    for (size_t i = 0; i < 128; ++i)
        Put32(b, fat + 4 * i, kFree);
    Put32(b, fat + 0, kFatSect);
    Put32(b, fat + 4, kEnd);
    Put32(b, fat + 8, kEnd);
    Put32(b, fat + 12, kEnd);
    for (size_t i = 0; i < bigSectors; ++i)
        Put32(b, fat + 4 * (4 + i), i + 1 == bigSectors ? kEnd : static_cast<uint32_t>(5 + i));

    // Directory: root, "big", "Sub" and, inside it, "small".
    auto entry = [&b](size_t index, const char* name, uint8_t type, uint32_t left, uint32_t right, uint32_t child,
                      uint32_t start, uint32_t size) {
        const size_t at = 1024 + index * 128;
        const size_t length = std::strlen(name);
        for (size_t c = 0; c < length; ++c)
            b[at + 2 * c] = name[c];
        Put16(b, at + 64, static_cast<uint16_t>((length + 1) * 2));
        b[at + 66] = static_cast<char>(type);
        b[at + 67] = 1;
        Put32(b, at + 68, left);
        Put32(b, at + 72, right);
        Put32(b, at + 76, child);
        Put32(b, at + 116, start);
        Put32(b, at + 120, size);
    };
    entry(0, "Root Entry", 5, kFree, kFree, 1, 3, 128);
    entry(1, "big", 2, kFree, 2, kFree, 4, static_cast<uint32_t>(bigBytes));
    entry(2, "Sub", 1, kFree, kFree, 3, kEnd, 0);
    entry(3, "small", 2, kFree, kFree, kFree, 0, 100);

    // Mini table: "small" in mini sectors 0 and 1.
    const size_t mini = 1536;
    for (size_t i = 0; i < 128; ++i)
        Put32(b, mini + 4 * i, kFree);
    Put32(b, mini + 0, 1);
    Put32(b, mini + 4, kEnd);
    return b;
}

} // namespace compound
