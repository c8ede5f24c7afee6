// Package lookup through "GlobalProperties", the default package name, the
// cache under two threads, the exit handler and the packer program.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PropertySet.h"
#include "ScopedWin.h"
#include "SkinTestFiles.h"
#include "VdkPackage.h"

namespace {

// Checks how a bare package name finds its file, how open packages are shared and released, and
// how the packer behaves as a separate process. SetGlobal writes the folder settings that the
// lookup reads; they outlast a single test, so the tests that set InstallDir empty it again at
// their end. The package cache is shared too, which is why tests drop their references before they
// expect a size of 0. While a package opened by its bare name is held, it answers for that name
// whatever the folders say, so the order of opening, changing settings and closing matters.
void SetGlobal(const char* name, const std::string& value)
{
    CPropertySet global(1, "GlobalProperties");
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(global.SetString(name, value.c_str())) << name;
}

// Copies by iterators and not as a C string, so zero bytes inside the data are kept; the packer
// test compares such a stream.
std::string Text(const std::vector<char>& data)
{
    return std::string(data.begin(), data.end());
}

TEST(VdkPackageLookup, OverridesDirThenInstallDir)
{
    test::TempDir temp;
    const std::string install = temp.MakeDir("install");
    const std::string overrides = temp.MakeDir("overrides");
    const std::string emptyDir = temp.MakeDir("empty");
    ASSERT_FALSE(MakePackage(temp, "install\\Skin.vdk", {{"who.txt", "install"}}).empty());
    ASSERT_FALSE(MakePackage(temp, "overrides\\Skin.vdk", {{"who.txt", "overrides"}}).empty());

    struct Case {
        const char* name;
        std::string overridesDir;
        std::string installDir;
        const char* expected; // "" when nothing opens
    } cases[] = {
        {"no overrides", "", install, "install"},
        {"overrides lack the file", emptyDir, install, "install"},
        {"overrides win", overrides, install, "overrides"},
        {"overrides alone", overrides, emptyDir, "overrides"},
        {"in neither", emptyDir, emptyDir, ""},
        {"no folders", "", "", ""},
    };
    // who.txt names the folder its package came from, so the text tells which one answered.
    // VdkReadPackageStream leaves no package open here, so the name is looked up afresh in the
    // folders for each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGlobal("OverridesDir", c.overridesDir);
        SetGlobal("InstallDir", c.installDir);
        std::vector<char> data;
        // An empty expected text means that the read must return false and leave the data empty.
        EXPECT_EQ(VdkReadPackageStream("Skin.vdk", "/who.txt", data), *c.expected != '\0');
        EXPECT_EQ(Text(data), c.expected);
    }

    // Bare names that differ only in case find one file and share one package.
    SetGlobal("OverridesDir", "");
    SetGlobal("InstallDir", install);
    CVdkPackageRef first = VdkOpenPackage("skin.vdk", kVdkPackageMode);
    CVdkPackageRef second = VdkOpenPackage("SKIN.VDK", kVdkPackageMode);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(VdkPackageCacheSize(), 1u);
    // Dropping one of two references keeps the package; the cache entry goes with the last one.
    second.Reset();
    first.Reset();
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
    SetGlobal("InstallDir", "");
}

// A bare name that an open package was opened by names that package until
// it closes; the folders are read again after that. A package opened by its
// full path does not stand for the bare name.
TEST(VdkPackageLookup, AnOpenPackageKeepsItsBareNameUntilClosed)
{
    test::TempDir temp;
    const std::string first = temp.MakeDir("first");
    const std::string second = temp.MakeDir("second");
    const std::string firstFile = MakePackage(temp, "first\\Skin.vdk", {{"who.txt", "first"}});
    ASSERT_FALSE(firstFile.empty());
    ASSERT_FALSE(MakePackage(temp, "second\\Skin.vdk", {{"who.txt", "second"}}).empty());
    SetGlobal("OverridesDir", "");
    SetGlobal("InstallDir", first);
    std::vector<char> data;
    {
        CVdkPackageRef held = VdkOpenPackage("Skin.vdk", kVdkPackageMode);
        ASSERT_TRUE(held);
        // The setting now points to the second folder while the first package is still held, so
        // the reads below show which of the two decides.
        SetGlobal("InstallDir", second);
        EXPECT_TRUE(VdkReadPackageStream("skin.VDK", "/who.txt", data));
        EXPECT_EQ(Text(data), "first");
        CVdkPackageRef again = VdkOpenPackage("SKIN.vdk", kVdkPackageMode);
        EXPECT_EQ(again.Get(), held.Get());
        // Path resolution follows the open package as well: it names the first folder although
        // InstallDir is already the second.
        EXPECT_EQ(VdkResolvePackagePath("Skin.vdk"), first + "\\Skin.vdk");
    }
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
    EXPECT_TRUE(VdkReadPackageStream("Skin.vdk", "/who.txt", data));
    EXPECT_EQ(Text(data), "second");

    // This package comes from the first folder but was opened by its full path, so the bare name
    // is still looked up through InstallDir and finds the second.
    CVdkPackageRef byPath = VdkOpenPackage(firstFile.c_str(), kVdkPackageMode);
    ASSERT_TRUE(byPath);
    EXPECT_TRUE(VdkReadPackageStream("Skin.vdk", "/who.txt", data));
    EXPECT_EQ(Text(data), "second");
    byPath.Reset();
    SetGlobal("InstallDir", "");
}

TEST(VdkPackageLookup, PackageNameIsReadOnce)
{
    SetGlobal("ProductName", "Tidewell");
    // Kept as a string of its own before ProductName changes, so the later call is compared by
    // content with what this one returned.
    const std::string name = VdkGetPackageName();
    SetGlobal("ProductName", "Changed");
    // Another test may have made the first call; the text is kept either way.
    EXPECT_EQ(VdkGetPackageName(), name);
    EXPECT_NE(name.find(".vdk"), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - 4), ".vdk");
}

// Two threads load from one package at once, as the splash thread and the
// user-interface thread do: one walks into sub-storages, the other reads at
// the root and by bare names, a third takes and drops package references.
TEST(VdkPackageThreads, TwoLoadersShareTheCacheSafely)
{
    test::TempDir temp;
    FileList files = {{"MainUITW.txt", "[Main]\nk = main\n"},
                      {"splash.txt", "[Splash]\nk = splash\n"},
                      {"HiColor/a.txt", "hi a"},
                      {"HiColor/Deep/b.txt", "deep b"},
                      {"LoColor/a.txt", "lo a"}};
    ASSERT_FALSE(MakePackage(temp, "Threads.vdk", files).empty());
    SetGlobal("OverridesDir", "");
    SetGlobal("InstallDir", temp.Path());

    const int kRounds = 300;
    // The worker threads add to an atomic counter, and the main thread checks the sum once they
    // have ended.
    std::atomic<int> failures(0);
    auto expectText = [&](const char* stream, const char* expected) {
        std::vector<char> data;
        if (!VdkReadPackageStream("Threads.vdk", stream, data) || Text(data) != expected)
            ++failures;
    };
    std::thread images([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The threads share one package and its stack of pushed storages. These paths name
            // their folder, so they give the same text whatever another thread left pushed; a bare
            // a.txt would depend on it.
            expectText("HiColor/a.txt", "hi a");
            expectText("/HiColor/Deep/b.txt", "deep b");
            expectText("LoColor\\a.txt", "lo a");
        }
    });
    std::thread layouts([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The package name is spelled in different cases across the threads, so they must all
            // meet in one cache entry. The leading slash makes the reads start at the root.
            std::unique_ptr<CVdkSection> main = VdkLoadSection("threads.vdk", "/MainUITW.txt", "Main");
            std::unique_ptr<CVdkDocument> splash = VdkLoadDocument("THREADS.VDK", "/splash.txt");
            if (!main || main->Get("k") != "main" || !splash || !splash->FindSection("splash"))
                ++failures;
        }
    });
    // Takes and drops 900 references, so the package may close and open again between the reads of
    // the other threads.
    std::thread refs([&] {
        for (int i = 0; i < kRounds * 3; ++i) {
            CVdkPackageRef package = VdkOpenPackage("Threads.vdk", kVdkPackageMode);
            if (!package)
                ++failures;
        }
    });
    // The joins come before the checks: the threads use local variables by reference, and a
    // reference still held would leave the cache with an entry.
    images.join();
    layouts.join();
    refs.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
    SetGlobal("InstallDir", "");
}

TEST(VdkPackageExit, FreeingTheCacheLeavesHoldersSafe)
{
    test::TempDir temp;
    const std::string path = MakePackage(temp, "Exit.vdk", {{"a.txt", "a"}});
    ASSERT_FALSE(path.empty());
    CVdkPackageRef held = VdkOpenPackage(path.c_str(), kVdkPackageMode);
    ASSERT_TRUE(held);
    EXPECT_EQ(VdkPackageCacheSize(), 1u);
    VdkFreePackageCache();
    VdkFreePackageCache(); // a second call does nothing
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
    {
        // The lock is taken for the direct call on the package; the package functions called below
        // run without it.
        CVdkPackageLock lock;
        EXPECT_EQ(held->OpenStream("a.txt", kVdkStreamMode), nullptr); // its file is closed
    }
    // The file is free again: a new package opens it.
    std::vector<char> data;
    EXPECT_TRUE(VdkReadPackageStream(path.c_str(), "a.txt", data));
    EXPECT_EQ(Text(data), "a");
    // The held package lost its cache entry earlier, so this release must not disturb the count,
    // which stays at 0.
    held.Reset();
    EXPECT_EQ(VdkPackageCacheSize(), 0u);
}

// Runs the packer without a window and returns its exit code. The result is 0xFFFFFFFF when the
// process cannot be started, and 259 (STILL_ACTIVE) when it has not ended after 60 seconds, so
// neither matches a code that the tests expect.
DWORD RunPacker(const std::string& arguments)
{
    // The program path is quoted because it may contain blanks; callers quote their own paths for
    // the same reason.
    std::string commandLine = "\"" + test::BinDir() + "\\VdkPack.exe\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcessA takes the command line as a non-const pointer, so it gets the string's own
    // buffer and not c_str().
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        return static_cast<DWORD>(-1);
    ScopedHandle process(info.hProcess);
    ScopedHandle thread(info.hThread);
    WaitForSingleObject(process.Get(), 60000);
    DWORD code = static_cast<DWORD>(-1);
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

TEST(VdkPackProgram, PacksAFolderOrFailsWithoutLeavingAFile)
{
    test::TempDir temp;
    temp.WriteFile("tree\\layout.txt", "[S]\nk = v\n");
    // The length is given because the content starts with a zero byte; as a C string it would be
    // empty.
    temp.WriteFile("tree\\HiColor\\img.bin", std::string("\0\1\2", 3));
    temp.MakeDir("tree\\Empty");
    const std::string tree = temp.Path() + "\\tree";
    const std::string package = temp.Path() + "\\out.vdk";

    EXPECT_EQ(RunPacker("\"" + tree + "\" \"" + package + "\""), 0u);
    std::vector<char> data;
    EXPECT_TRUE(VdkReadPackageStream(package.c_str(), "HiColor/img.bin", data));
    EXPECT_EQ(Text(data), std::string("\0\1\2", 3));
    std::unique_ptr<CVdkSection> section = VdkLoadSection(package.c_str(), "layout.txt", "S");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->Get("k"), "v");

    struct Case {
        const char* name;
        std::string arguments;
        DWORD exitCode;
    } failures[] = {
        {"no arguments", "", 1},
        {"missing folder", "\"" + temp.Path() + "\\none\" \"" + temp.Path() + "\\bad1.vdk\"", 2},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        // Exit code 1 stands for missing arguments, 2 for a folder that could not be packed.
        EXPECT_EQ(RunPacker(c.arguments), c.exitCode);
    }
    EXPECT_EQ(GetFileAttributesA((temp.Path() + "\\bad1.vdk").c_str()), INVALID_FILE_ATTRIBUTES);

    // Storage names hold at most 31 characters: packing fails and names the file.
    temp.WriteFile("long\\a-name-that-is-longer-than-31-characters.txt", "x");
    const std::string bad = temp.Path() + "\\bad2.vdk";
    // The file name has 44 characters, 13 over the limit. The packer ends with 2, as for a missing
    // folder, and again leaves no package behind.
    EXPECT_EQ(RunPacker("\"" + temp.Path() + "\\long\" \"" + bad + "\""), 2u);
    EXPECT_EQ(GetFileAttributesA(bad.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
