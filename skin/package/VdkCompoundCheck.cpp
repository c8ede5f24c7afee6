/*
 * Decides whether the sector chains and directory links of a compound file can be followed to an
 * end. Checker::Run works in a fixed order, since each step supplies the tables and bounds of the
 * next: header fields, allocation table, directory chain, mini allocation table, then the
 * directory tree with the chain of each non-empty stream. The first fault ends the check. WalkFat
 * and WalkMini stamp the sectors they pass in owner tables, which is how a loop is told from a
 * chain that merely joins an earlier one.
 */
#include "VdkCompoundCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderFatEntries = 109;
constexpr size_t kDirectoryEntryBytes = 128;
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Holds the tables of one file while it is checked. A Checker serves a single Run, because the
// stamps and tables of one pass stay in its members.
class Checker {
public:
    Checker(uint64_t fileSize, const VdkFileReader& read) : fileSize_(fileSize), read_(read) {}

    VdkCompoundFault Run()
    {
        uint8_t header[kHeaderBytes];
        if (fileSize_ < kHeaderBytes || !read_(0, header, sizeof header))
            return VdkCompoundFault::kHeader;
        if (std::memcmp(header, kSignature, sizeof kSignature) != 0 || Read16(header + 28) != 0xFFFE)
            return VdkCompoundFault::kHeader;
        const uint16_t majorVersion = Read16(header + 26);
        const uint16_t sectorShift = Read16(header + 30);
        const uint16_t miniShift = Read16(header + 32);
        // The shifts are tested before anything is computed from them: they give sectors of 512 or
        // 4096 bytes and mini sectors smaller than those.
        if ((sectorShift != 9 && sectorShift != 12) || miniShift == 0 || miniShift >= sectorShift)
            return VdkCompoundFault::kHeader;
        sectorShift_ = sectorShift;
        miniShift_ = miniShift;
        sectorBytes_ = size_t{1} << sectorShift;
        wideSizes_ = majorVersion >= 4;
        // Sector n starts at (n + 1) sectors; a last sector cut short by the
        // end of the file still counts.
        sectorsInFile_ = fileSize_ > sectorBytes_ ? (fileSize_ - sectorBytes_ + sectorBytes_ - 1) >> sectorShift_ : 0;

        const uint32_t fatSectors = Read32(header + 44);
        const uint32_t firstDirectory = Read32(header + 48);
        miniCutoff_ = Read32(header + 56);
        const uint32_t firstMiniFat = Read32(header + 60);
        const uint32_t firstDifat = Read32(header + 68);
        // Table sectors must be distinct places in the file, so a larger count is impossible;
        // refusing it here also bounds the memory ReadFat reserves.
        if (fatSectors > sectorsInFile_)
            return VdkCompoundFault::kFatChain;

        VdkCompoundFault fault = ReadFat(header, fatSectors, firstDifat);
        if (fault != VdkCompoundFault::kNone)
            return fault;
        // Only sectors that both lie in the file and have a table entry can
        // be part of a chain.
        validSectors_ = std::min<uint64_t>(sectorsInFile_, fat_.size());
        owner_.assign(static_cast<size_t>(validSectors_), 0);

        std::vector<uint32_t> chain;
        // An end-of-chain start walks successfully to an empty chain. CheckDirectory reads the
        // root entry without a size test, so at least one sector is required here.
        if (!WalkFat(firstDirectory, chain) || chain.empty())
            return VdkCompoundFault::kDirectoryChain;
        std::vector<uint8_t> directory;
        // Zero fill gives an entry lost past the end of the file sibling links of 0, so a link to
        // it leads back to the visited root and counts as a tree fault.
        if (!ReadSectors(chain, 0x00, directory))
            return VdkCompoundFault::kRead;

        if (firstMiniFat != kEndOfChain) {
            if (!WalkFat(firstMiniFat, chain))
                return VdkCompoundFault::kMiniFatChain;
            std::vector<uint8_t> bytes;
            // With 0xFF fill the missing entries read as 0xFFFFFFFF, a marker that fails a walk
            // reaching it.
            if (!ReadSectors(chain, 0xFF, bytes))
                return VdkCompoundFault::kRead;
            miniFat_.resize(bytes.size() / 4);
            for (size_t i = 0; i < miniFat_.size(); ++i)
                miniFat_[i] = Read32(&bytes[i * 4]);
        }
        return CheckDirectory(directory);
    }

private:
    // Reads one sector; a sector cut short by the end of the file is filled
    // up with `fill`.
    bool ReadSector(uint32_t sector, uint8_t fill, uint8_t* out) const
    {
        const uint64_t offset = (static_cast<uint64_t>(sector) + 1) << sectorShift_;
        if (offset >= fileSize_)
            return false;
        const size_t available = static_cast<size_t>(std::min<uint64_t>(sectorBytes_, fileSize_ - offset));
        std::memset(out + available, fill, sectorBytes_ - available);
        return read_(offset, out, available);
    }

    bool ReadSectors(const std::vector<uint32_t>& sectors, uint8_t fill, std::vector<uint8_t>& out) const
    {
        out.assign(sectors.size() * sectorBytes_, 0);
        for (size_t i = 0; i < sectors.size(); ++i) {
            if (!ReadSector(sectors[i], fill, &out[i * sectorBytes_]))
                return false;
        }
        return true;
    }

    // Collects the allocation-table sectors from the header's list and the
    // chain of extension sectors, then reads the table.
    VdkCompoundFault ReadFat(const uint8_t* header, uint32_t fatSectors, uint32_t firstDifat)
    {
        std::vector<uint32_t> fatList;
        fatList.reserve(fatSectors);
        for (size_t i = 0; i < kHeaderFatEntries && fatList.size() < fatSectors; ++i)
            fatList.push_back(Read32(header + 76 + i * 4));
        std::vector<bool> seen(static_cast<size_t>(sectorsInFile_), false);
        std::vector<uint8_t> sector(sectorBytes_);
        // The last word of an extension sector links to the next one, leaving 127 numbers in a
        // 512-byte sector. A table of 300 sectors takes 109 from the header, 127 from the first
        // extension and 64 from the second.
        const size_t perSector = sectorBytes_ / 4 - 1;
        uint32_t next = firstDifat;
        while (fatList.size() < fatSectors) {
            // seen stops a looping extension chain; the link after the last needed number is not
            // followed.
            if (next >= sectorsInFile_ || seen[next])
                return VdkCompoundFault::kFatChain;
            seen[next] = true;
            if (!ReadSector(next, 0xFF, sector.data()))
                return VdkCompoundFault::kRead;
            for (size_t i = 0; i < perSector && fatList.size() < fatSectors; ++i)
                fatList.push_back(Read32(&sector[i * 4]));
            next = Read32(&sector[perSector * 4]);
        }
        std::vector<bool> used(static_cast<size_t>(sectorsInFile_), false);
        for (uint32_t id : fatList) {
            if (id >= sectorsInFile_ || used[id])
                return VdkCompoundFault::kFatChain;
            used[id] = true;
        }
        std::vector<uint8_t> bytes;
        if (!ReadSectors(fatList, 0xFF, bytes))
            return VdkCompoundFault::kRead;
        fat_.resize(bytes.size() / 4);
        for (size_t i = 0; i < fat_.size(); ++i)
            fat_[i] = Read32(&bytes[i * 4]);
        return VdkCompoundFault::kNone;
    }

    // Walks a chain of the allocation table from `start` into `chain`.
    // False when it repeats a sector or names one outside the file. A chain
    // that runs into a chain walked before ends there: that rest is known
    // to end well, and stopping keeps the whole check linear.
    bool WalkFat(uint32_t start, std::vector<uint32_t>& chain)
    {
        chain.clear();
        const uint32_t stamp = ++chainCount_;
        for (uint32_t sector = start; sector != kEndOfChain; sector = fat_[sector]) {
            if (sector > kMaxRegularSector || sector >= validSectors_)
                return false;
            // Meeting the current stamp again means a loop: the chain 5, 7, 5 fails at the second
            // 5.
            if (owner_[sector] == stamp)
                return false;
            // An older stamp comes from a walk that succeeded, since a failed one ends the check.
            // A sector is thus stamped at most once over all walks, and chain holds just the
            // sectors this walk was first to reach.
            if (owner_[sector] != 0)
                break;
            owner_[sector] = stamp;
            chain.push_back(sector);
        }
        return true;
    }

    // The same for a small stream's chain in the mini stream.
    bool WalkMini(uint32_t start)
    {
        // Draws on the same counter as WalkFat, though the stamps go to miniOwner_; mini sector
        // numbers count from the start of the mini stream, not of the file.
        const uint32_t stamp = ++chainCount_;
        for (uint32_t sector = start; sector != kEndOfChain; sector = miniFat_[sector]) {
            if (sector > kMaxRegularSector || sector >= miniSectors_)
                return false;
            if (miniOwner_[sector] == stamp)
                return false;
            if (miniOwner_[sector] != 0)
                break;
            miniOwner_[sector] = stamp;
        }
        return true;
    }

    uint64_t EntrySize(const uint8_t* entry) const
    {
        const uint64_t low = Read32(entry + 120);
        // Version 3 files may leave garbage in the high half.
        return wideSizes_ ? (low | (static_cast<uint64_t>(Read32(entry + 124)) << 32)) : low;
    }

    VdkCompoundFault CheckDirectory(const std::vector<uint8_t>& directory)
    {
        const size_t entries = directory.size() / kDirectoryEntryBytes;
        const uint8_t* root = directory.data();
        if (root[66] != kTypeRoot)
            return VdkCompoundFault::kDirectoryTree;

        // The mini stream, held in the root entry's chain. The chain is
        // walked whenever the root names a start, whatever its size says:
        // the storage functions follow it on opening the file even when the
        // size is 0, and a loop there would hold them for minutes.
        std::vector<uint32_t> chain;
        const uint32_t miniStreamStart = Read32(root + 116);
        if (miniStreamStart != kEndOfChain) {
            if (!WalkFat(miniStreamStart, chain))
                return VdkCompoundFault::kStreamChain;
            const uint64_t miniBytes = static_cast<uint64_t>(chain.size()) << sectorShift_;
            // A mini sector must lie in the mini stream and have an entry in the mini table. Three
            // 512-byte sectors with a mini shift of 6 hold 1536 >> 6 = 24 of them.
            miniSectors_ = std::min<uint64_t>(miniBytes >> miniShift_, miniFat_.size());
        }
        miniOwner_.assign(static_cast<size_t>(miniSectors_), 0);

        std::vector<bool> visited(entries, false);
        std::vector<uint32_t> pending;
        visited[0] = true;
        pending.push_back(Read32(root + 76));
        // An explicit stack keeps a long run of siblings from deepening the call stack.
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoStream)
                continue;
            // Reaching an entry by two links is refused as well, so the number of visits cannot
            // exceed the number of entries.
            if (id >= entries || visited[id])
                return VdkCompoundFault::kDirectoryTree;
            visited[id] = true;
            const uint8_t* entry = &directory[id * kDirectoryEntryBytes];
            pending.push_back(Read32(entry + 68));
            pending.push_back(Read32(entry + 72));
            if (entry[66] == kTypeStorage)
                pending.push_back(Read32(entry + 76));
            // Placed after the links are queued, so the siblings of entries that are not streams
            // are still visited.
            if (entry[66] != kTypeStream)
                continue;
            const uint64_t size = EntrySize(entry);
            if (size == 0)
                continue;
            const uint32_t start = Read32(entry + 116);
            // The cutoff comes from the header: at 4096 a stream of 4095 bytes is looked up in the
            // mini table and one of 4096 in the main table. chain is only scratch space here.
            const bool ok = size < miniCutoff_ ? WalkMini(start) : WalkFat(start, chain);
            if (!ok)
                return VdkCompoundFault::kStreamChain;
        }
        return VdkCompoundFault::kNone;
    }

    const uint64_t fileSize_;
    // A reference, so the caller's reader must outlive the Checker.
    const VdkFileReader& read_;
    unsigned sectorShift_ = 9;
    unsigned miniShift_ = 6;
    size_t sectorBytes_ = 512;
    bool wideSizes_ = false;
    uint64_t sectorsInFile_ = 0;
    uint64_t validSectors_ = 0;
    uint64_t miniSectors_ = 0;
    uint32_t miniCutoff_ = 4096;
    uint32_t chainCount_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    // Which chain walked a sector first (0: none yet).
    std::vector<uint32_t> owner_;
    std::vector<uint32_t> miniOwner_;
};

} // namespace

VdkCompoundFault VdkCheckCompoundFile(uint64_t fileSize, const VdkFileReader& read)
{
    Checker checker(fileSize, read);
    return checker.Run();
}

VdkCompoundFault VdkCheckCompoundBytes(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return VdkCheckCompoundFile(size, [bytes, size](uint64_t offset, void* buffer, size_t count) {
        // Comparing with size - offset avoids the overflow that offset + count could have.
        if (offset > size || count > size - offset)
            return false;
        if (count)
            std::memcpy(buffer, bytes + offset, count);
        return true;
    });
}

const char* VdkCompoundFaultName(VdkCompoundFault fault)
{
    // No default label, so a compiler can warn when a new fault has no text; the last return
    // covers values outside the enumeration.
    switch (fault) {
    case VdkCompoundFault::kNone: return "well-formed";
    case VdkCompoundFault::kHeader: return "bad header";
    case VdkCompoundFault::kRead: return "sector cannot be read";
    case VdkCompoundFault::kFatChain: return "allocation-table list loops or leaves the file";
    case VdkCompoundFault::kDirectoryChain: return "directory chain loops or leaves the file";
    case VdkCompoundFault::kMiniFatChain: return "mini allocation-table chain loops or leaves the file";
    case VdkCompoundFault::kDirectoryTree: return "directory tree loops or points outside";
    case VdkCompoundFault::kStreamChain: return "stream chain loops or leaves the file";
    }
    return "unknown";
}
