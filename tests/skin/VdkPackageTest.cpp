// Skin packages: the packer, stream paths, the package cache and the
// document loaders, on packages made at test time.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "CompoundFileFixture.h"
#include "SkinTestFiles.h"
#include "SkinTestIds.h"
#include "VdkPackage.h"
#include "VdkValues.h"

namespace {

// Exercises skin packages from packing to parsed text: streams opened by path, packages shared
// through the cache, documents and sections loaded, and damaged files refused. The fixture packs
// this list into a new folder for each test, and its TearDown expects an empty cache, so a test
// must have dropped its references when its body ends. An open package keeps a stack of storages
// that one path leaves behind for the next bare name, so the order of reads on one package
// matters. Direct calls on a package are made under a CVdkPackageLock.
const FileList kSkinFiles = {
    {"MainUITW.txt", "[Main]\nrect = 0, 0, 100, 20\n[Button]\na = 1\n[button]\na = 2\n"},
    {"root.txt", "root"},
    {"a.txt", "top a"},
    {"empty.txt", ""},
    {"Sub/a.txt", "sub a"},
    {"Sub/b.txt", "sub b"},
    {"Sub/Deeper/c.txt", "deep c"},
    {"HiColor/logo.bin", std::string("\x89PNG\0\x01\x02", 7)},
};

class VdkPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        package_ = MakePackage(temp_, "Skin.vdk", kSkinFiles);
        ASSERT_FALSE(package_.empty());
    }
    // Runs after the locals of the test body are destroyed, so references held in them are already
    // released.
    void TearDown() override { EXPECT_EQ(VdkPackageCacheSize(), 0u); }

    // The text of a stream opened by `path` on an open package; "(null)"
    // when it does not open.
    static std::string StreamText(CVdkPackage* package, const char* path)
    {
        // StorageStackOperations and CreateModeMakesANewFile already hold this lock when they call
        // here, so one thread must be able to take it twice. The stream is declared after the lock
        // and so is released while the lock is still held.
        CVdkPackageLock lock;
        CVdkStream stream;
        stream.Reset(package->OpenStream(path, kVdkStreamMode));
        if (!stream)
            return "(null)";
        std::vector<char> data;
        EXPECT_TRUE(VdkReadStream(stream.Get(), data));
        return std::string(data.begin(), data.end());
    }

    test::TempDir temp_;
    std::string package_;
};

TEST_F(VdkPackageTest, StreamPathsWalkTheStorageStack)
{
    // Each step runs on the same open package, so storages that one path
    // leaves pushed are the start of the next bare name.
    struct Step {
        const char* path;
        const char* text;
    } steps[] = {
        {"root.txt", "root"},
        {"/Sub/a.txt", "sub a"},
        {"b.txt", "sub b"},           // bare name: inside Sub, left pushed
        {"a.txt", "sub a"},
        {"Sub/a.txt", "sub a"},
        {"/a.txt", "top a"},          // a leading slash goes back to the root
        {"\\Sub\\Deeper\\c.txt", "deep c"},
        {"c.txt", "deep c"},
        {"Sub\\Missing\\x.txt", "(null)"},
        {"b.txt", "sub b"},           // the storages before the missing one stay
        {"/Missing/a.txt", "(null)"},
        {"a.txt", "top a"},
        {"/HiColor/", "(null)"},
        {"/", "(null)"},
        {"", "(null)"},
        {"/Sub//b.txt", "(null)"},
        {"/nope.txt", "(null)"},
        {"/Sub/a.txt/x", "(null)"},
    };
    CVdkPackageRef package = VdkOpenPackage(package_.c_str(), kVdkPackageMode);
    ASSERT_TRUE(package);
    // a.txt exists at the root and in Sub with different texts, so its text shows where the search
    // began. Even a failing path can move that place: /Missing/a.txt goes back to the root before
    // it fails, so the a.txt after it reads "top a", where "sub a" came before.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        EXPECT_EQ(StreamText(package.Get(), step.path), step.text);
    }
    // A path may also be a string resource number packed into a pointer. The first number leads to
    // a stream path; the second yields none, so nothing opens.
    EXPECT_EQ(StreamText(package.Get(), MAKEINTRESOURCEA(IDS_TEST_STREAM_PATH)), "sub a");
    EXPECT_EQ(StreamText(package.Get(), MAKEINTRESOURCEA(4321)), "(null)");
}

TEST_F(VdkPackageTest, StorageStackOperations)
{
    CVdkPackageRef package = VdkOpenPackage(package_.c_str(), kVdkPackageMode);
    ASSERT_TRUE(package);
    CVdkPackageLock lock;
    EXPECT_FALSE(package->PopStorage()); // only the root
    EXPECT_TRUE(package->OpenSubStorage("Sub", kVdkStreamMode));
    EXPECT_FALSE(package->OpenSubStorage("Missing", kVdkStreamMode));
    EXPECT_EQ(StreamText(package.Get(), "b.txt"), "sub b");
    // The first pop succeeds and the second fails, so Sub was the only storage pushed and the
    // failed opening of Missing left nothing on the stack.
    EXPECT_TRUE(package->PopStorage());
    EXPECT_FALSE(package->PopStorage());
    EXPECT_EQ(StreamText(package.Get(), "a.txt"), "top a");
}

TEST_F(VdkPackageTest, CreateModeMakesANewFile)
{
    const std::string path = temp_.Path() + "\\New.vdk";
    // STGM_CREATE puts a new compound file on the disk at once. It holds no streams yet, so a.txt
    // does not open.
    CVdkPackageRef made = VdkOpenPackage(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(made);
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    CVdkPackageLock lock;
    EXPECT_EQ(StreamText(made.Get(), "a.txt"), "(null)");
}

TEST_F(VdkPackageTest, NamesThatDifferInCaseShareOnePackage)
{
    std::string upper = package_;
    // toupper accepts only values of unsigned char (or EOF); a plain char may be negative for
    // bytes from 0x80 up, hence the inner cast.
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    CVdkPackageRef first = VdkOpenPackage(package_.c_str(), kVdkPackageMode);
    CVdkPackageRef second = VdkOpenPackage(upper.c_str(), kVdkPackageMode);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // Paths are matched without regard to case, so two openings make one cache entry, which stays
    // until the second reference is dropped.
    EXPECT_EQ(VdkPackageCacheSize(), 1u);
    first.Reset();
    EXPECT_EQ(VdkPackageCacheSize(), 1u); // still held by the second
    second.Reset();
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
}

TEST_F(VdkPackageTest, OpenStreamHandsOutAReferenceOrNothing)
{
    CVdkStream stream;
    CVdkPackageRef package;
    // On success the caller receives two things, the stream and a reference to the package it came
    // from, and releases both, the stream first.
    ASSERT_TRUE(VdkOpenPackageStream(stream, package_.c_str(), "/Sub/b.txt", package));
    EXPECT_TRUE(package);
    std::vector<char> data;
    EXPECT_TRUE(VdkReadStream(stream.Get(), data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "sub b");
    stream.Reset();
    package.Reset();

    // A missing stream drops the package reference taken for it.
    EXPECT_FALSE(VdkOpenPackageStream(stream, package_.c_str(), "/Sub/none.txt", package));
    EXPECT_FALSE(stream);
    EXPECT_FALSE(package);
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
    EXPECT_FALSE(VdkReadStream(nullptr, data));
}

TEST_F(VdkPackageTest, LoadDocumentAndSection)
{
    std::unique_ptr<CVdkDocument> doc = VdkLoadDocument(package_.c_str(), "/MainUITW.txt");
    ASSERT_NE(doc, nullptr);
    // [Button] and [button] stay separate sections although lookup ignores case, which makes three
    // with [Main].
    EXPECT_EQ(doc->GetSectionCount(), 3u);
    EXPECT_EQ(doc->FindSection("main")->Get("rect"), "0, 0, 100, 20");

    // An empty stream gives a document without sections; a null result means that the stream or
    // the package did not open.
    std::unique_ptr<CVdkDocument> empty = VdkLoadDocument(package_.c_str(), "/empty.txt");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSectionCount(), 0u);

    // Of two sections whose names match, the later one is found: "button" with a = 2, not "Button"
    // with a = 1.
    std::unique_ptr<CVdkSection> section = VdkLoadSection(package_.c_str(), "/MainUITW.txt", "BUTTON");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetName(), "button");
    EXPECT_EQ(section->Get("a"), "2");

    // A missing section, a missing stream, an empty or null stream path, a missing package and an
    // empty package name all end in null.
    EXPECT_EQ(VdkLoadSection(package_.c_str(), "/MainUITW.txt", "Nope"), nullptr);
    EXPECT_EQ(VdkLoadDocument(package_.c_str(), "/missing.txt"), nullptr);
    EXPECT_EQ(VdkLoadDocument(package_.c_str(), ""), nullptr);
    EXPECT_EQ(VdkLoadDocument(package_.c_str(), nullptr), nullptr);
    EXPECT_EQ(VdkLoadDocument((temp_.Path() + "\\NoSuch.vdk").c_str(), "/MainUITW.txt"), nullptr);
    EXPECT_EQ(VdkLoadDocument("", "/MainUITW.txt"), nullptr);
}

TEST_F(VdkPackageTest, ReadsWholeBinaryStreams)
{
    std::vector<char> data;
    ASSERT_TRUE(VdkReadPackageStream(package_.c_str(), "HiColor/logo.bin", data));
    // The length of 7 keeps the bytes after the zero in the comparison.
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("\x89PNG\0\x01\x02", 7));
    // The vector still holds the logo from the read before, so this also shows that a failed read
    // empties it.
    EXPECT_FALSE(VdkReadPackageStream(package_.c_str(), "HiColor/none.bin", data));
    EXPECT_TRUE(data.empty());
}

TEST(VdkPackageMalformed, BrokenPackagesAndStreamsNeverCrash)
{
    test::TempDir temp;
    std::string binary;
    // Gives the same noise on every run: 13, 180, 91 and so on. As 167 is odd, 256 steps in a row
    // produce each byte value once.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 167 + 13) & 0xFF);
    const std::string good = MakePackage(temp, "good.vdk",
                                         {{"layout.txt", "[S]\nk = v\n" + std::string(5000, 'x')},
                                          {"binary.txt", binary},
                                          {"quotes.txt", "[S]\nk = 'never closed # \n j = \"also"},
                                          {"numbers.txt", "[S]\nn = 99999999999999999999999\nh = 0xFFFFFFFFFFFFFFFF\n"}});
    ASSERT_FALSE(good.empty());
    const std::string bytes = ReadFileBytes(good);
    // Makes the cuts below meaningful: half of the file is then longer than the 512 bytes of the
    // header case, and size minus 100 cannot wrap.
    ASSERT_GT(bytes.size(), 1024u);

    struct Case {
        const char* name;
        std::string content;
    } files[] = {
        {"empty.vdk", ""},
        {"text.vdk", "[S]\nk = v\n"},
        {"header.vdk", bytes.substr(0, 512)},
        {"half.vdk", bytes.substr(0, bytes.size() / 2)},
        {"short.vdk", bytes.substr(0, bytes.size() - 100)},
        {"noise.vdk", bytes.substr(0, 512) + binary},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = temp.WriteFile(file.name, file.content);
        for (const char* stream : {"layout.txt", "/binary.txt", "missing"}) {
            // Either outcome is accepted for a damaged file, null or a document; the loading must
            // return, and a document must keep to a bounded number of sections.
            std::unique_ptr<CVdkDocument> doc = VdkLoadDocument(path.c_str(), stream);
            if (doc) {
                EXPECT_LE(doc->GetSectionCount(), 4096u);
            }
        }
    }
    // Streams that hold no layout text still parse into something.
    for (const char* stream : {"/binary.txt", "/quotes.txt", "/numbers.txt"}) {
        SCOPED_TRACE(stream);
        std::unique_ptr<CVdkDocument> doc = VdkLoadDocument(good.c_str(), stream);
        ASSERT_NE(doc, nullptr);
    }
    std::unique_ptr<CVdkSection> quotes = VdkLoadSection(good.c_str(), "/quotes.txt", "S");
    ASSERT_NE(quotes, nullptr);
    // A quote that is never closed is an ordinary character, and the # after it starts no comment.
    // The value ends with its line, without the trailing blank, so j on the next line is read on
    // its own.
    EXPECT_EQ(quotes->Get("k"), "'never closed #");
    EXPECT_EQ(quotes->Get("j"), "\"also");
    std::unique_ptr<CVdkSection> numbers = VdkLoadSection(good.c_str(), "/numbers.txt", "S");
    ASSERT_NE(numbers, nullptr);
    // Decimal text beyond the range is held at INT_MAX, while sixteen hexadecimal F digits come
    // out as -1, a value with all bits set.
    EXPECT_EQ(ParseIntValue(numbers->Get("n").c_str()), INT_MAX);
    EXPECT_EQ(ParseIntValue(numbers->Get("h").c_str()), -1);
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
}

// Packages whose sector chains loop kept the storage functions busy for
// minutes; they are refused at once now, and the same package undamaged
// still opens and reads its streams.
TEST(VdkPackageMalformed, LoopingSectorChainsAreRefusedAtOnce)
{
    test::TempDir temp;
    // At 10 + 9000 = 9010 bytes this stream is above the 4096-byte limit of compound files, so it
    // has a sector chain of its own, while small.txt lies in the mini stream of the root.
    const std::string big = "[S]\nk = v\n" + std::string(9000, 'x');
    const std::string good = MakePackage(temp, "good.vdk", {{"layout.txt", big}, {"small.txt", "[S]\nk = small\n"}});
    ASSERT_FALSE(good.empty());
    const std::string bytes = ReadFileBytes(good);
    // Without small streams the root claims size 0 and names no start.
    const std::string bigOnly = MakePackage(temp, "big-only.vdk", {{"layout.txt", big}});
    ASSERT_FALSE(bigOnly.empty());
    const std::string bigOnlyBytes = ReadFileBytes(bigOnly);

    struct Case {
        const char* name;
        // Held by reference, so that the address can later tell which of the two packages a case
        // started from.
        const std::string& bytes;
        void (*damage)(std::string&);
    };
    const Case cases[] = {
        {"undamaged", bytes, [](std::string&) {}},
        {"directory chain", bytes, compound::LoopDirectoryChain},
        {"stream chain", bytes, [](std::string& b) { compound::LoopStreamChain(b, "layout.txt"); }},
        {"mini stream chain", bytes, [](std::string& b) { compound::LoopStreamChain(b, "Root Entry"); }},
        {"undamaged, no small streams", bigOnlyBytes, [](std::string&) {}},
        {"root of size 0 leads into a loop", bigOnlyBytes, compound::LoopRootChainOfSizeZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage is done in place, so each case works on its own copy.
        std::string damaged = c.bytes;
        c.damage(damaged);
        const std::string path = temp.WriteFile(std::string(c.name) + ".vdk", damaged);
        // An undamaged case is recognised by its unchanged bytes. The result decides whether the
        // read and the opening must both succeed or both fail.
        const bool wellFormed = damaged == c.bytes;
        // The time covers two attempts on the file, the stream read and the opening of the
        // package, so a loop in either would show.
        const auto start = std::chrono::steady_clock::now();
        std::vector<char> data;
        const bool read = VdkReadPackageStream(path.c_str(), "layout.txt", data);
        CVdkPackageRef package = VdkOpenPackage(path.c_str(), kVdkPackageMode);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(read, wellFormed);
        EXPECT_EQ(static_cast<bool>(package), wellFormed);
        if (wellFormed) {
            EXPECT_EQ(std::string(data.begin(), data.end()), big);
            // Only the first package holds small.txt, so the mini stream is read back just for
            // that one.
            if (&c.bytes == &bytes) {
                ASSERT_TRUE(VdkReadPackageStream(path.c_str(), "small.txt", data));
                EXPECT_EQ(std::string(data.begin(), data.end()), "[S]\nk = small\n");
            }
        }
        EXPECT_LT(ms, 500) << "milliseconds to answer";
    }
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
}

} // namespace
