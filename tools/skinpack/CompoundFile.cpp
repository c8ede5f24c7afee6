/*
 * Turns an in-memory tree of named streams into the bytes of a compound file. A folder walk feeds
 * each file to the tree under a "/"-separated path, and the tree makes the storages on the way.
 * Writing happens in two steps: the tree is first flattened into a table of directory entries
 * linked by index, then sectors are assigned to the directory, the mini stream and the larger
 * streams before anything is emitted. The entries point into the tree, so it must stay alive and
 * unchanged until the bytes are written. Failures come back as false, with a message when the
 * caller passes a string.
 */
#include "CompoundFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace skinpack {

namespace {

const uint32_t kSectorSize = 512;
const uint32_t kMiniSectorSize = 64;
const uint32_t kMiniStreamCutoff = 4096;
const uint32_t kEntrySize = 128;
const uint32_t kHeaderFatSlots = 109;
const uint32_t kFreeSect = 0xFFFFFFFFu;
const uint32_t kEndOfChain = 0xFFFFFFFEu;
const uint32_t kFatSect = 0xFFFFFFFDu;
const uint32_t kNoStream = 0xFFFFFFFFu;
// The name field of a directory entry is 64 bytes, so 31 characters and the terminator fill it
// exactly.
const size_t kMaxNameChars = 31; // 32 UTF-16 units with the terminator

// An unused directory slot has type 0, which it gets from the zero-filled buffer.
enum EntryType : uint8_t { kTypeStorage = 1, kTypeStream = 2, kTypeRoot = 5 };
enum EntryColour : uint8_t { kRed = 0, kBlack = 1 };

// Stores the low byte first by shifting, so the result does not depend on the host's byte order.
// The caller makes sure the buffer already reaches past `at`.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Folds only a to z, without the locale. CompareEntryNames folds the same range, so two siblings
// with different keys in the tree never compare as equal in the directory.
std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Names are limited to printable ASCII so every reader upper-cases them
// the same way (the directory's sibling order depends on it).
bool CheckName(const std::string& name, std::string* error)
{
    // Returns false so that each check can report and leave in one statement.
    auto fail = [&](const char* why) {
        if (error)
            *error = "\"" + name + "\": " + why;
        return false;
    };
    if (name.empty())
        return fail("empty name");
    if (name.size() > kMaxNameChars)
        return fail("name longer than 31 characters");
    // The unsigned type makes bytes above 0x7F compare as large values, so they are refused rather
    // than seen as negative.
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7E || c == '/' || c == '\\' || c == ':' || c == '!')
            return fail("character not allowed in a compound-file name");
    return true;
}

// Rounds up: 65 bytes in 64-byte units give 2, and 0 bytes give 0, so an empty part takes no
// sectors.
uint32_t CeilDiv(uint64_t n, uint32_t d) { return static_cast<uint32_t>((n + d - 1) / d); }

// One directory entry being laid out.
struct Entry {
    // Borrowed from the tree, which keeps ownership.
    const CompoundTree::Node* node = nullptr;
    uint8_t type = 0;
    uint8_t colour = kBlack;
    // These links are indexes into the entry table, not pointers, so they stay valid when the
    // table grows.
    uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    uint32_t start = kEndOfChain;
    uint32_t size = 0;
};

// Holds the flattened directory. The constructor fixes every entry's id, tree links and colour;
// Write then fills in start and size, which WriteEntry copies out.
class Layout {
public:
    explicit Layout(const CompoundTree::Node& root)
    {
        // The root has to be entry 0: Write skips that index when it places streams, and
        // WriteEntry gives it its fixed name.
        entries_.push_back({});
        entries_[0].node = &root;
        entries_[0].type = kTypeRoot;
        AddChildren(0);
    }

    // Works out every size and position first and only then allocates `out`, so a package that is
    // too large fails with `out` untouched.
    bool Write(std::vector<uint8_t>& out, std::string* error)
    {
        // The mini stream holds every stream below the cut-off, each from
        // a whole mini sector; larger streams take whole sectors.
        std::vector<uint8_t> mini;
        std::vector<uint32_t> miniFat;
        std::vector<size_t> big;
        for (size_t i = 1; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.type != kTypeStream)
                continue;
            const std::vector<uint8_t>& data = e.node->data;
            e.size = static_cast<uint32_t>(data.size());
            // An empty stream takes no sector and keeps the end-of-chain start from its entry.
            if (data.empty())
                continue;
            // The cut-off itself counts as large: 4095 bytes go to the mini stream, 4096 to whole
            // sectors.
            if (data.size() >= kMiniStreamCutoff) {
                big.push_back(i);
                continue;
            }
            const uint32_t first = static_cast<uint32_t>(miniFat.size());
            const uint32_t count = CeilDiv(data.size(), kMiniSectorSize);
            // A 100-byte stream needs two mini sectors. If the table already has 5 slots, slot 5
            // gets 6 and slot 6 gets the end mark.
            for (uint32_t k = 0; k < count; ++k)
                miniFat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
            e.start = first;
            mini.insert(mini.end(), data.begin(), data.end());
            // Zero padding up to the next mini sector keeps the position of each stream equal to
            // its first mini sector times 64.
            mini.resize(static_cast<size_t>(first + count) * kMiniSectorSize, 0);
        }

        const uint32_t dirSectors = CeilDiv(entries_.size() * kEntrySize, kSectorSize);
        const uint32_t miniFatSectors = CeilDiv(miniFat.size() * 4, kSectorSize);
        const uint32_t miniSectors = CeilDiv(mini.size(), kSectorSize);
        uint32_t bigSectors = 0;
        for (size_t i : big)
            bigSectors += CeilDiv(entries_[i].size, kSectorSize);
        const uint32_t dataSectors = dirSectors + miniFatSectors + miniSectors + bigSectors;
        // The allocation table covers itself too.
        uint32_t fatSectors = 0;
        // A table sector describes 128 sectors, so adding one can call for another. With 128 data
        // sectors the count goes from 0 to 1, then 129 sectors need a second, and 130 still fit in
        // two.
        while (CeilDiv(static_cast<uint64_t>(dataSectors + fatSectors) * 4, kSectorSize) > fatSectors)
            ++fatSectors;
        // The header can list 109 table sectors, which cover 109 * 128 = 13952 sectors, or 7143424
        // bytes after the header.
        if (fatSectors > kHeaderFatSlots) {
            if (error)
                *error = "package too large for a compound file without extra allocation-table sectors";
            return false;
        }
        const uint32_t total = dataSectors + fatSectors;

        // Slots past the last sector in use keep the free mark.
        std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * (kSectorSize / 4), kFreeSect);
        uint32_t next = 0;
        // Reserves `count` consecutive sectors and links them. With `next` at 5 and a count of 3,
        // slots 5 and 6 point to 6 and 7, slot 7 ends the chain and `next` becomes 8. A count of 0
        // reserves nothing and returns the end mark.
        auto chain = [&](uint32_t count) {
            const uint32_t first = next;
            for (uint32_t k = 0; k < count; ++k)
                fat[first + k] = k + 1 < count ? first + k + 1 : kEndOfChain;
            next += count;
            return count ? first : kEndOfChain;
        };
        const uint32_t dirStart = chain(dirSectors);
        const uint32_t miniFatStart = chain(miniFatSectors);
        const uint32_t miniStart = chain(miniSectors);
        // The root entry's start and size describe the mini stream, which is how a reader finds
        // the small streams.
        entries_[0].start = miniSectors ? miniStart : kEndOfChain;
        entries_[0].size = static_cast<uint32_t>(mini.size());
        for (size_t i : big)
            entries_[i].start = chain(CeilDiv(entries_[i].size, kSectorSize));
        // The table's own sectors come last and in one run, which WriteHeader relies on when it
        // lists them. They are marked as table sectors instead of being chained.
        const uint32_t fatStart = next;
        for (uint32_t k = 0; k < fatSectors; ++k)
            fat[fatStart + k] = kFatSect;

        // The header fills the first 512 bytes, hence one sector more than the total, and sector n
        // begins at (n + 1) * 512. The zero fill also pads the last sector of each large stream.
        out.assign(static_cast<size_t>(total + 1) * kSectorSize, 0);
        WriteHeader(out, fatSectors, fatStart, dirStart, miniFatSectors, miniFatStart);
        auto sectorAt = [](uint32_t sector) { return static_cast<size_t>(sector + 1) * kSectorSize; };

        // This has to follow the chain calls, since WriteEntry copies the start sectors they
        // assigned. The loop also covers the spare slots: 5 entries take two sectors, which leaves
        // 3 of 8 slots unused.
        std::vector<uint8_t> dir(static_cast<size_t>(dirSectors) * kSectorSize, 0);
        for (size_t i = 0; i < dir.size() / kEntrySize; ++i)
            WriteEntry(dir, i);
        std::copy(dir.begin(), dir.end(), out.begin() + sectorAt(dirStart));
        for (size_t k = 0; k < miniFatSectors * (kSectorSize / 4); ++k)
            Put32(out, sectorAt(miniFatStart) + 4 * k, k < miniFat.size() ? miniFat[k] : kFreeSect);
        std::copy(mini.begin(), mini.end(), out.begin() + sectorAt(miniStart));
        for (size_t i : big) {
            const std::vector<uint8_t>& data = entries_[i].node->data;
            std::copy(data.begin(), data.end(), out.begin() + sectorAt(entries_[i].start));
        }
        for (size_t k = 0; k < fat.size(); ++k)
            Put32(out, sectorAt(fatStart) + 4 * k, fat[k]);
        return true;
    }

private:
    // Gives the children of entry `parent` directory ids and arranges them
    // as a balanced red-black tree in the readers' name order.
    void AddChildren(size_t parent)
    {
        std::vector<uint32_t> ids;
        // The loop walks the map inside the tree node, not the entry table, so the table may
        // reallocate while entries are added.
        for (const auto& kv : entries_[parent].node->children) {
            Entry e;
            e.node = kv.second.get();
            e.type = e.node->storage ? kTypeStorage : kTypeStream;
            // A storage has no data of its own, so its start is 0 instead of an end mark.
            e.start = e.node->storage ? 0 : kEndOfChain;
            ids.push_back(static_cast<uint32_t>(entries_.size()));
            entries_.push_back(e);
        }
        // The map's order is not enough, because it is alphabetical while the directory puts
        // shorter names first: the map has "AA" before "B", the directory "B" before "AA".
        std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
            return CompareEntryNames(WidenName(entries_[a].node->name), WidenName(entries_[b].node->name)) < 0;
        });
        if (!ids.empty()) {
            int deepest = 0;
            std::vector<int> depth(entries_.size(), 0);
            // The middle name of each range becomes the top of its subtree. Four sorted names put
            // the third on top, the second and fourth below it, and the first under the second;
            // only the first is on the deepest level and turns red. A single child stays black.
            std::function<uint32_t(size_t, size_t, int)> build = [&](size_t lo, size_t hi, int d) -> uint32_t {
                if (lo >= hi)
                    return kNoStream;
                const size_t mid = lo + (hi - lo) / 2;
                const uint32_t id = ids[mid];
                depth[id] = d;
                deepest = std::max(deepest, d);
                entries_[id].left = build(lo, mid, d + 1);
                entries_[id].right = build(mid + 1, hi, d + 1);
                return id;
            };
            entries_[parent].child = build(0, ids.size(), 0);
            // Nodes on the deepest level red, the rest black: every path
            // from the top to an empty link then passes the same number of
            // black nodes, because a midpoint tree's links all end on the
            // last two levels.
            for (uint32_t id : ids)
                entries_[id].colour = (deepest > 0 && depth[id] == deepest) ? kRed : kBlack;
        }
        // Recursion waits until this level is linked. Ids are passed instead of references because
        // each nested call can reallocate the table.
        for (uint32_t id : std::vector<uint32_t>(ids))
            if (entries_[id].type == kTypeStorage)
                AddChildren(id);
    }

    // Expects a zero-filled buffer: header fields not set here are meant to stay 0.
    void WriteHeader(std::vector<uint8_t>& out, uint32_t fatSectors, uint32_t fatStart, uint32_t dirStart,
                     uint32_t miniFatSectors, uint32_t miniFatStart) const
    {
        static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::memcpy(out.data(), kSignature, sizeof kSignature);
        Put16(out, 24, 0x003E);  // minor version
        Put16(out, 26, 0x0003);  // major version: 512-byte sectors
        Put16(out, 28, 0xFFFE);  // little-endian
        Put16(out, 30, 9);       // sector size 2^9
        Put16(out, 32, 6);       // mini sector size 2^6
        Put32(out, 44, fatSectors);
        Put32(out, 48, dirStart);
        Put32(out, 56, kMiniStreamCutoff);
        Put32(out, 60, miniFatSectors ? miniFatStart : kEndOfChain);
        Put32(out, 64, miniFatSectors);
        Put32(out, 68, kEndOfChain); // no extra allocation-table index sectors
        for (uint32_t k = 0; k < kHeaderFatSlots; ++k)
            Put32(out, 76 + 4 * k, k < fatSectors ? fatStart + k : kFreeSect);
    }

    void WriteEntry(std::vector<uint8_t>& dir, size_t i) const
    {
        const size_t at = i * kEntrySize;
        // A spare slot needs explicit "no entry" links, because a link of 0 would refer to the
        // root.
        if (i >= entries_.size()) {
            Put32(dir, at + 68, kNoStream);
            Put32(dir, at + 72, kNoStream);
            Put32(dir, at + 76, kNoStream);
            return;
        }
        const Entry& e = entries_[i];
        const std::u16string name = WidenName(i == 0 ? std::string("Root Entry") : e.node->name);
        for (size_t k = 0; k < name.size(); ++k)
            Put16(dir, at + 2 * k, name[k]);
        // The length is in bytes and counts the terminator, which the zero fill supplies: "Root
        // Entry" gives (10 + 1) * 2 = 22.
        Put16(dir, at + 64, static_cast<uint16_t>((name.size() + 1) * 2));
        dir[at + 66] = e.type;
        dir[at + 67] = e.colour;
        Put32(dir, at + 68, e.left);
        Put32(dir, at + 72, e.right);
        Put32(dir, at + 76, e.child);
        Put32(dir, at + 116, e.start);
        Put32(dir, at + 120, e.size);
    }

    std::vector<Entry> entries_;
};

} // namespace

std::u16string WidenName(const std::string& name)
{
    std::u16string w;
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
    // different UTF-16 unit.
    for (unsigned char c : name)
        w.push_back(c);
    return w;
}

int CompareEntryNames(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t k = 0; k < a.size(); ++k) {
        char16_t x = a[k], y = b[k];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

CompoundTree::CompoundTree() { root_.storage = true; }

bool CompoundTree::AddStream(const std::string& path, std::vector<uint8_t> data, std::string* error)
{
    std::vector<std::string> names;
    size_t from = 0;
    // Empty parts are dropped, so "a//b/" gives "a" and "b". Stepping past the end of the path
    // after the last part ends the loop.
    while (from <= path.size()) {
        size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        if (to > from)
            names.push_back(path.substr(from, to - from));
        from = to + 1;
    }
    if (names.empty()) {
        if (error)
            *error = "\"" + path + "\": empty stream path";
        return false;
    }
    // Keeps the size within the 32-bit field of the directory entry, so the cast in Layout::Write
    // loses nothing.
    if (data.size() > 0x7FFFFFFFu) {
        if (error)
            *error = "\"" + path + "\": stream too large";
        return false;
    }
    Node* node = &root_;
    for (size_t k = 0; k < names.size(); ++k) {
        // The check comes before the map lookup, which would otherwise leave a null child behind
        // for a refused name. Storages made for earlier parts of the path stay in the tree.
        if (!CheckName(names[k], error))
            return false;
        const bool last = k + 1 == names.size();
        // Looking up by the upper-case key makes "Skin" and "skin" the same child, which keeps the
        // spelling that was added first.
        auto& slot = node->children[Upper(names[k])];
        if (slot) {
            // An existing child is acceptable only as a storage on the way. An existing storage
            // cannot become a stream, and nothing can be placed below a stream.
            if (last || !slot->storage) {
                if (error)
                    *error = "\"" + path + "\": path already used";
                return false;
            }
        } else {
            slot.reset(new Node);
            slot->name = names[k];
            slot->storage = !last;
            if (last)
                slot->data = std::move(data);
        }
        node = slot.get();
    }
    return true;
}

bool CompoundTree::Write(std::vector<uint8_t>& out, std::string* error) const
{
    // The layout borrows the nodes of this tree and lives only for this call, so its pointers
    // cannot outlast them.
    Layout layout(root_);
    return layout.Write(out, error);
}

bool WriteFile(const std::string& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors on bytes still in the buffer. A failed open also
    // leaves the stream in a failed state, so this one result covers opening and writing.
    return static_cast<bool>(f.flush());
}

namespace {

// `prefix` is the path inside the package, either empty or ending in "/". Storages come only from
// AddStream, so a folder with no files beneath it leaves nothing in the package.
bool AddFolderUnder(CompoundTree& tree, const std::string& folder, const std::string& prefix, std::string* error)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        if (error)
            *error = folder + ": cannot list the folder";
        return false;
    }
    // The names are collected and the listing closed before any recursion, so nested folders do
    // not hold several directory handles open at once.
    std::vector<std::string> names;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // Makes the outcome independent of the order in which the system lists names, such as which
    // bad name is reported first.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            if (error)
                *error = path + ": cannot read";
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!AddFolderUnder(tree, path, prefix + name + "/", error))
                return false;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (error)
                *error = path + ": cannot read";
            return false;
        }
        // The extra parentheses around the first iterator are needed; without them the line would
        // declare a function.
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!tree.AddStream(prefix + name, std::move(data), error))
            return false;
    }
    return true;
}

} // namespace

bool AddFolder(CompoundTree& tree, const std::string& folder, std::string* error)
{
    return AddFolderUnder(tree, folder, "", error);
}

} // namespace skinpack
