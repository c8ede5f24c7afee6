// Packages written by the build machine's packer (tools/skinpack) open with
// the engine's reader on top of the system's storage library: the
// fixture package of tools/skinpack/make-fixture read back stream by
// stream.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VdkPackage.h"

namespace {

std::string FixturePath() { return test::BinDir() + "\\skinpack-fixture.vdk"; }

// The bytes make-fixture writes for stream number `key` of `size` bytes.
std::vector<char> FixtureBytes(int key, size_t size)
{
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((key * 7 + i) % 251);
    return bytes;
}

std::string Read(const char* path, bool* ok)
{
    std::vector<char> data;
    *ok = VdkReadPackageStream(FixturePath().c_str(), path, data);
    return std::string(data.begin(), data.end());
}

TEST(PackerFixtureTest, StreamsOnBothSidesOfTheMiniStreamCutOff)
{
    // Sizes around the 64-byte mini sectors, the 512-byte sectors and the
    // 4096-byte cut-off between the mini stream and whole sectors.
    const size_t sizes[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 70000};
    int key = 0;
    for (size_t size : sizes) {
        ++key;
        const std::string path = "/Sizes/s" + std::to_string(size);
        std::vector<char> data;
        ASSERT_TRUE(VdkReadPackageStream(FixturePath().c_str(), path.c_str(), data)) << path;
        EXPECT_EQ(data, FixtureBytes(key, size)) << path;
    }
}

TEST(PackerFixtureTest, EverySiblingIsFoundThroughTheDirectoryTree)
{
    // 40 siblings of mixed lengths and letter cases: the reader walks the
    // directory's sibling tree by name, so one misplaced entry is missed.
    for (int i = 0; i < 40; ++i) {
        char name[16];
        snprintf(name, sizeof name, "m%0*d", i % 5 + 1, i);
        if (i % 3 == 0)
            name[0] = 'M';
        bool ok = false;
        EXPECT_EQ(Read((std::string("/Many/") + name).c_str(), &ok), name);
        EXPECT_TRUE(ok) << name;
    }
    // Names compare without regard to case.
    bool ok = false;
    EXPECT_EQ(Read("/MANY/m0", &ok), "M0");
    EXPECT_TRUE(ok);
}

TEST(PackerFixtureTest, NestedStoragesAndMissingNames)
{
    struct Case {
        const char* path;
        bool found;
        const char* text;
    } cases[] = {
        {"/top.txt", true, "top"},
        {"/One/Two/Three/leaf.txt", true, "deep"},
        {"/one/two/three/LEAF.TXT", true, "deep"},
        {"/One/Two/leaf.txt", false, ""},
        {"/Many", false, ""},          // a storage is not a stream
        {"/Sizes/s2", false, ""},
        {"/nothing.txt", false, ""},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const std::string text = Read(c.path, &ok);
        EXPECT_EQ(ok, c.found) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
    }
}

} // namespace
