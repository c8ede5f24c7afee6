// The build machine's compound-file writer, checked by an independent
// reader of the format: header, allocation tables, the directory's sibling
// trees (order and red-black shape) and every stream's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CompoundFile.h"

namespace {

using skinpack::CompoundTree;

uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened before its shift because as a plain int a value of 0x80 or more
    // would move into the sign bit. There is no range check, so the caller must know that at + 3
    // lies inside the buffer.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// kEnd closes a sector chain, while kNone in a directory link means that there is no sibling or
// child.
const uint32_t kEnd = 0xFFFFFFFEu;
const uint32_t kNone = 0xFFFFFFFFu;

// Reads a version-3 compound file back into path -> bytes, checking the
// structure on the way (gtest failures name what is wrong).
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& file) : f_(file) {}

    bool Read(std::map<std::string, std::vector<uint8_t>>& streams)
    {
        static const uint8_t kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        // The size test comes first so that the signature and every fixed header field can be read
        // in bounds. Whole sectors also guarantee that a sector number below sectors_ has its full
        // 512 bytes in the file.
        if (f_.size() < 512 || f_.size() % 512 != 0 || std::memcmp(f_.data(), kSig, 8) != 0) {
            ADD_FAILURE() << "no compound-file header, or a file size that is not whole sectors";
            return false;
        }
        EXPECT_EQ(Get16(f_, 26), 3);
        EXPECT_EQ(Get16(f_, 28), 0xFFFE);
        EXPECT_EQ(Get16(f_, 30), 9);
        EXPECT_EQ(Get16(f_, 32), 6);
        EXPECT_EQ(Get32(f_, 56), 4096u);
        // The loop below finds allocation-table sectors only through the header's own list, which
        // has room for (512 - 76) / 4 = 109 of them. An end marker here says that the list does
        // not continue elsewhere.
        EXPECT_EQ(Get32(f_, 68), kEnd);
        // The header fills the first 512 bytes and is not counted, so a file of 1024 bytes has one
        // sector.
        sectors_ = static_cast<uint32_t>(f_.size() / 512 - 1);
        const uint32_t fatSectors = Get32(f_, 44);
        for (uint32_t k = 0; k < fatSectors; ++k) {
            const uint32_t s = Get32(f_, 76 + 4 * k);
            if (s >= sectors_) {
                ADD_FAILURE() << "allocation-table sector out of the file";
                return false;
            }
            for (uint32_t i = 0; i < 128; ++i)
                fat_.push_back(Get32(f_, Offset(s) + 4 * i));
        }
        // Chain checks a sector number against sectors_ only and then uses it as an index into
        // fat_, so the table must have at least that many entries.
        if (fat_.size() < sectors_) {
            ADD_FAILURE() << "allocation table does not cover the file";
            return false;
        }
        // This needs a second pass, because the entry describing one table sector may lie in a
        // table sector that is loaded later.
        for (uint32_t k = 0; k < fatSectors; ++k)
            EXPECT_EQ(fat_[Get32(f_, 76 + 4 * k)], 0xFFFFFFFDu) << "allocation-table sector not marked as such";
        std::vector<uint8_t> dir;
        if (!Chain(Get32(f_, 48), dir, nullptr))
            return false;
        std::vector<uint8_t> miniFatBytes;
        if (Get32(f_, 60) != kEnd && !Chain(Get32(f_, 60), miniFatBytes, nullptr))
            return false;
        for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat_.push_back(Get32(miniFatBytes, i));
        entries_ = dir.size() / 128;
        dir_ = dir;
        // Directory entries are 128 bytes long with their type at byte 66. The test for no entries
        // must come first, since it guards that read.
        if (entries_ == 0 || dir_[66] != 5) {
            ADD_FAILURE() << "no root entry";
            return false;
        }
        // The root entry's own chain holds the bytes of all small streams together; Stream later
        // cuts them out in units of 64.
        if (Get32(dir_, 116) != kEnd && !Chain(Get32(dir_, 116), mini_, nullptr))
            return false;
        seen_.assign(entries_, false);
        // Marking the root as used makes a link back to it a reported failure instead of an
        // endless recursion.
        seen_[0] = true;
        return Storage(0, "", streams);
    }

private:
    size_t Offset(uint32_t sector) const { return (static_cast<size_t>(sector) + 1) * 512; }

    bool Chain(uint32_t start, std::vector<uint8_t>& out, size_t* count)
    {
        size_t n = 0;
        for (uint32_t s = start; s != kEnd; s = fat_[s]) {
            // A valid chain cannot visit more sectors than the file has, so the count stops a
            // chain that runs in a circle. The test also runs before the loop header looks up
            // fat_[s], which keeps that index in range.
            if (s >= sectors_ || ++n > sectors_) {
                ADD_FAILURE() << "broken sector chain";
                return false;
            }
            out.insert(out.end(), f_.begin() + Offset(s), f_.begin() + Offset(s) + 512);
        }
        if (count)
            *count = n;
        return true;
    }

    std::string Name(size_t id) const
    {
        std::string name;
        const uint16_t bytes = Get16(dir_, id * 128 + 64);
        // The stored length is in bytes and includes a two-byte terminator: "abc" has length 8,
        // and k takes 0, 2 and 4. Adding to k rather than subtracting from the length keeps a
        // length of 0 from wrapping round.
        for (size_t k = 0; k + 2 < bytes; k += 2)
            name.push_back(static_cast<char>(Get16(dir_, id * 128 + k)));
        return name;
    }

    // Walks the sibling tree under a storage: in-order names strictly
    // increasing in the readers' order, the root black, no red node with a
    // red child, the same number of black nodes on every path.
    bool Storage(size_t id, const std::string& prefix, std::map<std::string, std::vector<uint8_t>>& streams)
    {
        std::vector<size_t> order;
        bool ok = true;
        // Returns the number of black nodes on a path down from the node, counting an empty link
        // as one. It is a std::function because the lambda has to call itself.
        std::function<int(uint32_t, bool)> walk = [&](uint32_t node, bool parentRed) -> int {
            if (node == kNone)
                return 1;
            if (node >= entries_ || seen_[node]) {
                ADD_FAILURE() << "directory entry used twice or out of range";
                ok = false;
                return 0;
            }
            seen_[node] = true;
            const bool red = dir_[node * 128 + 67] == 0;
            if (red && parentRed) {
                ADD_FAILURE() << "red entry under a red entry: " << Name(node);
                ok = false;
            }
            const int left = walk(Get32(dir_, node * 128 + 68), red);
            order.push_back(node);
            const int right = walk(Get32(dir_, node * 128 + 72), red);
            if (left != right) {
                ADD_FAILURE() << "unequal black heights under " << Name(node);
                ok = false;
            }
            return left + (red ? 0 : 1);
        };
        const uint32_t top = Get32(dir_, id * 128 + 76);
        if (top != kNone && top < entries_ && dir_[top * 128 + 67] == 0) {
            ADD_FAILURE() << "red top of a sibling tree";
            ok = false;
        }
        // Passing true as the parent's colour makes a red top fail inside the walk too. A top that
        // is out of range is also left for the walk to report.
        walk(top, true);
        // Comparing neighbours is enough to prove the whole order, and equal names fail as well.
        // The order itself comes from skinpack::CompareEntryNames, so a mistake in that function
        // would not show here.
        for (size_t k = 1; k < order.size(); ++k) {
            if (skinpack::CompareEntryNames(skinpack::WidenName(Name(order[k - 1])),
                                            skinpack::WidenName(Name(order[k]))) >= 0) {
                ADD_FAILURE() << "siblings out of order: " << Name(order[k - 1]) << ", " << Name(order[k]);
                ok = false;
            }
        }
        for (size_t node : order) {
            const std::string path = prefix + Name(node);
            const uint8_t type = dir_[node * 128 + 66];
            if (type == 1) {
                // The call stands left of && so that the remaining entries are still read after an
                // earlier failure.
                ok = Storage(node, path + "/", streams) && ok;
            } else if (type == 2) {
                // Indexing the map creates the entry even when the stream is empty, so files of no
                // bytes still appear in the result.
                ok = Stream(node, streams[path]) && ok;
            } else {
                ADD_FAILURE() << "unexpected entry type " << int(type);
                ok = false;
            }
        }
        return ok;
    }

    bool Stream(size_t id, std::vector<uint8_t>& out)
    {
        const uint32_t size = Get32(dir_, id * 128 + 120);
        EXPECT_EQ(Get32(dir_, id * 128 + 124), 0u);
        const uint32_t start = Get32(dir_, id * 128 + 116);
        if (size == 0)
            return true;
        // The size alone decides where the bytes are: 4095 bytes take 64 small units, 4096 bytes
        // take 8 full sectors.
        if (size >= 4096) {
            size_t count = 0;
            if (!Chain(start, out, &count))
                return false;
            EXPECT_EQ(count, (size + 511) / 512u) << "chain length of a large stream";
        } else {
            size_t n = 0;
            for (uint32_t s = start; s != kEnd; s = miniFat_[s]) {
                // The unit must exist both in the small table and in the root's data, and the
                // count again stops a circular chain.
                if (s >= miniFat_.size() || (static_cast<size_t>(s) + 1) * 64 > mini_.size() || ++n > miniFat_.size()) {
                    ADD_FAILURE() << "broken mini chain";
                    return false;
                }
                out.insert(out.end(), mini_.begin() + s * 64, mini_.begin() + (s + 1) * 64);
            }
            EXPECT_EQ(n, (size + 63) / 64u) << "chain length of a small stream";
        }
        if (out.size() < size) {
            ADD_FAILURE() << "stream shorter than its size";
            return false;
        }
        // Chains deliver whole units, so the padding is cut off here: 70 bytes arrive as two
        // units, 128 bytes.
        out.resize(size);
        return true;
    }

    // Only a reference is kept, so the file's bytes must outlive the reader. Read appends to the
    // tables below without clearing them, so each Reader serves a single call.
    const std::vector<uint8_t>& f_;
    uint32_t sectors_ = 0;
    std::vector<uint32_t> fat_, miniFat_;
    std::vector<uint8_t> dir_, mini_;
    size_t entries_ = 0;
    std::vector<bool> seen_;
};

// The pattern repeats only after 253 bytes, which divides neither 64 nor 512, so neighbouring
// units differ and a swapped or repeated one shows up in the comparison.
std::vector<uint8_t> Bytes(size_t size, int key)
{
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>((key * 31 + i * 7) % 253);
    return b;
}

void ExpectRoundTrip(const std::map<std::string, std::vector<uint8_t>>& files)
{
    CompoundTree tree;
    std::string error;
    for (const auto& kv : files)
        ASSERT_TRUE(tree.AddStream(kv.first, kv.second, &error)) << error;
    std::vector<uint8_t> out, again;
    ASSERT_TRUE(tree.Write(out, &error)) << error;
    // The second Write on the same tree shows that writing does not alter it and that the output
    // is repeatable.
    ASSERT_TRUE(tree.Write(again, &error));
    EXPECT_EQ(out, again) << "the same tree must give the same bytes";
    std::map<std::string, std::vector<uint8_t>> read;
    ASSERT_TRUE(Reader(out).Read(read));
    EXPECT_EQ(read, files);
}

TEST(CompoundFileTest, StreamsAroundEveryBoundaryReadBack)
{
    std::map<std::string, std::vector<uint8_t>> files;
    int key = 0;
    for (size_t size : {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 8192, 100000})
        files["Sizes/s" + std::to_string(size)] = Bytes(size, ++key);
    files["top.txt"] = Bytes(3, 99);
    files["A/B/C/D/leaf"] = Bytes(70, 7);
    ExpectRoundTrip(files);
}

TEST(CompoundFileTest, SiblingTreesStayOrderedAndBalancedForEveryCount)
{
    // Every count of siblings from 1 to 70, with names of mixed length and
    // case: each gives a differently shaped tree.
    for (int n = 1; n <= 70; ++n) {
        // The failures arise inside ExpectRoundTrip, so the trace is what tells which count caused
        // them.
        SCOPED_TRACE(n);
        std::map<std::string, std::vector<uint8_t>> files;
        for (int i = 0; i < n; ++i) {
            // The number at the end keeps the names distinct even when case is ignored; 8 gives
            // "Yi8" and 9 gives "xjj9".
            std::string name = (i % 2 ? "x" : "Y") + std::string(static_cast<size_t>(i % 7), 'a' + i % 26) +
                               std::to_string(i);
            files["dir/" + name] = Bytes(static_cast<size_t>(i * 37 % 300), i);
        }
        ExpectRoundTrip(files);
    }
}

TEST(CompoundFileTest, LargePackagesNeedSeveralAllocationSectors)
{
    // 40 streams of 20000 bytes: about 1600 sectors, 13 allocation sectors.
    std::map<std::string, std::vector<uint8_t>> files;
    // Each stream takes 40 sectors, and 1600 entries at 128 to a table sector need 13.
    for (int i = 0; i < 40; ++i)
        files["big/b" + std::to_string(i)] = Bytes(20000, i);
    ExpectRoundTrip(files);
}

TEST(CompoundFileTest, RefusesNamesAndPathsAFileCannotHold)
{
    // With a null second, the first path itself must be refused. Otherwise the first must be
    // accepted and the second refused because of it.
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {
        {"", nullptr},
        {"/", nullptr},
        {"abcdefghijklmnopqrstuvwxyz123456", nullptr}, // 32 characters
        {"a:b", nullptr},
        {"a!b", nullptr},
        {"tab\there", nullptr},
        {"caf\xE9", nullptr},
        {"same", "SAME"},             // names compare without regard to case
        {"file", "file/inner"},       // a stream is no storage
        {"dir/inner", "dir"},         // a storage is no stream
    };
    for (const Case& c : cases) {
        CompoundTree tree;
        std::string error;
        if (!c.second) {
            EXPECT_FALSE(tree.AddStream(c.first, {1}, &error)) << c.first;
        } else {
            ASSERT_TRUE(tree.AddStream(c.first, {1}, &error)) << error;
            EXPECT_FALSE(tree.AddStream(c.second, {2}, &error)) << c.second;
        }
        EXPECT_FALSE(error.empty()) << c.first;
    }
    // 31 characters is the longest name.
    CompoundTree tree;
    std::string error;
    // The 64 bytes before an entry's length field hold 31 two-byte characters and the terminator.
    EXPECT_TRUE(tree.AddStream("abcdefghijklmnopqrstuvwxyz12345", {1}, &error)) << error;
}

TEST(CompoundFileTest, EmptyTreeIsAValidFile)
{
    // Here the root has no child, so the walk ends at once and the map read back must be empty.
    ExpectRoundTrip({});
}

} // namespace
