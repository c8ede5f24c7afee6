/*
 * Checks how CPath splits text into components and joins them again, and how file names are
 * resolved against the program's folder and an installed tree. The CPath tests need only strings.
 * The installed-file tests build a temporary tree and name its folders in the "GlobalProperties"
 * set, which outlives a single test object, so the values are written before a lookup and deleted
 * afterwards. The skin test also applies files to a real window, then reads back the library's log
 * to see which calls reached it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fennic.h"
#include "ModulePaths.h"
#include "Path.h"
#include "PropertySet.h"
#include "TestSupport.h"

namespace {

std::vector<std::string> Components(const CPath& path)
{
    std::vector<std::string> out;
    std::string component;
    for (int i = 0; i < path.GetComponentCount(); ++i) {
        path.GetComponent(i, component);
        out.push_back(component);
    }
    return out;
}

TEST(CPath, ParsesAndRebuilds)
{
    struct Case {
        const char* text;
        char separator;
        std::vector<std::string> components;
        bool rooted;
        bool unc;
        const char* rebuilt;
    };
    // Two leading separators set `unc` and leave `rooted` false; a single one sets `rooted`. A
    // drive path has neither flag, as "C:" is simply its first component. A trailing separator is
    // lost when the path is rebuilt.
    const Case cases[] = {
        {"\\\\server\\share\\folder\\", '\\', {"server", "share", "folder"}, false, true,
         "\\\\server\\share\\folder"},
        {"C:\\Program Files\\Tidewell", '\\', {"C:", "Program Files", "Tidewell"}, false, false,
         "C:\\Program Files\\Tidewell"},
        {"\\root\\file.txt", '\\', {"root", "file.txt"}, true, false, "\\root\\file.txt"},
        // A run of separators: all but the last stay in the component.
        {"a\\\\b", '\\', {"a\\", "b"}, false, false, "a\\\\b"},
        {"a\\\\\\b\\c", '\\', {"a\\\\", "b", "c"}, false, false, "a\\\\\\b\\c"},
        {"/usr/lib/", '/', {"usr", "lib"}, true, false, "/usr/lib"},
        {"plain", '\\', {"plain"}, false, false, "plain"},
        {"", '\\', {}, false, false, ""},
    };
    for (const Case& c : cases) {
        CPath path(c.text, c.separator);
        EXPECT_EQ(Components(path), c.components) << c.text;
        EXPECT_EQ(path.IsRooted(), c.rooted) << c.text;
        EXPECT_EQ(path.IsUnc(), c.unc) << c.text;
        EXPECT_EQ(path.GetFullPath(), c.rebuilt) << c.text;
    }
    CPath nullPath(nullptr, '\\');
    EXPECT_EQ(nullPath.GetComponentCount(), 0);
}

TEST(CPath, ChangesEmptyTheCacheAndKeepTheFlags)
{
    CPath path(std::string("\\\\server\\share"), '\\');
    // Reading the full path before each change matters: a stale result kept from this call would
    // make the next expectation fail.
    EXPECT_EQ(path.GetFullPath(), "\\\\server\\share");
    // The two leading separators add no empty component and do not double the joint.
    path.Append("\\\\docs\\guide.pdf");
    EXPECT_EQ(path.GetFullPath(), "\\\\server\\share\\docs\\guide.pdf");
    path.AppendPath(CPath("\\x\\y", '\\'));
    EXPECT_EQ(path.GetFullPath(), "\\\\server\\share\\docs\\guide.pdf\\x\\y");
    path.Clear();
    EXPECT_EQ(path.GetComponentCount(), 0);
    EXPECT_TRUE(path.IsUnc());
    // The UNC flag survives Clear, so the prefix alone is what remains.
    EXPECT_EQ(path.GetFullPath(), "\\\\");
}

TEST(CPath, ComponentAccessAndGetPath)
{
    CPath path("C:\\ab", '\\');
    std::string out = "junk";
    // The returned size counts the terminating null, so "ab" gives 3. An index outside the path
    // gives -1 and empties the string.
    EXPECT_EQ(path.GetComponent(1, out), 3);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(path.GetComponent(2, out), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(path.GetComponent(-1, out), -1);

    // Three bytes are the least that hold "ab" and its null; the next buffer is one byte short.
    char buffer[3] = "zz";
    EXPECT_EQ(path.CopyComponent(1, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "ab");
    char small[2] = "z";
    EXPECT_EQ(path.CopyComponent(1, small, sizeof small), 3) << "the size needed";
    EXPECT_EQ(small[0], '\0') << "too small: left empty";
    EXPECT_EQ(path.CopyComponent(5, buffer, sizeof buffer), -1);

    CPath one("x", '\\');
    // `true` adds a closing separator: "x\" and its null make 3. A path without components gives
    // -1 instead of a lone separator.
    EXPECT_EQ(one.GetPath(out, true), 3);
    EXPECT_EQ(out, "x\\");
    EXPECT_EQ(one.GetPath(out, false), 2);
    EXPECT_EQ(out, "x");
    CPath empty;
    EXPECT_EQ(empty.GetPath(out, true), -1);
    EXPECT_EQ(out, "");
}

TEST(ModulePaths, ModuleNamesAndTheProgramRelativeRule)
{
    const std::string bin = test::BinDir();
    EXPECT_EQ(GetModuleDirectory(nullptr), bin);
    EXPECT_EQ(GetModulePath(nullptr), bin + "\\services_tests.exe");
    // 0x10 stands for a handle that belongs to no loaded module, which must give an empty name.
    EXPECT_EQ(GetModulePath(reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x10))), "");

    struct Case {
        const char* name;
        std::string expected;
    };
    // A drive letter or a leading slash of either kind leaves the name alone; other names get the
    // program's folder in front. An empty name stays empty and does not turn into the folder.
    const Case cases[] = {
        {"C:file.txt", "C:file.txt"},      // a drive without a backslash: unchanged
        {"d:\\x\\y.txt", "d:\\x\\y.txt"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"/etc/x", "/etc/x"},
        {"skins\\main.vdk", bin + "\\skins\\main.vdk"},
        {"file.txt", bin + "\\file.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeModulePath(c.name), c.expected) << c.name;
    EXPECT_EQ(MakeModulePath(nullptr), "");
}

// An install folder and an overrides folder in a temporary directory,
// named by "GlobalProperties".
class InstalledFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_ = temp_.MakeDir("install");
        overrides_ = temp_.MakeDir("overrides");
        temp_.WriteFile("install\\skin.inf", "[skin]\n");
        temp_.WriteFile("install\\dialog.inf", "[dialog]\n");
        // skin.inf exists in both folders and dialog.inf only in the install folder, so a lookup
        // shows which folder came first.
        temp_.WriteFile("overrides\\skin.inf", "[override]\n");
        temp_.MakeDir("install\\folder.inf");
        SetDir("InstallDir", install_);
        SetDir("OverridesDir", overrides_);
    }
    void TearDown() override
    {
        CPropertySet global(0, "GlobalProperties");
        global.DeleteValue("InstallDir");
        global.DeleteValue("OverridesDir");
    }
    static void SetDir(const char* value, const std::string& dir)
    {
        CPropertySet global(0, "GlobalProperties");
        // ASSERT_TRUE needs a void function and returns only from this helper, so the calling test
        // goes on after a failure here.
        ASSERT_TRUE(global.SetString(value, dir.c_str()));
    }

    test::TempDir temp_;
    std::string install_;
    std::string overrides_;
};

TEST_F(InstalledFiles, FindInstalledFileJoinsFolderAndNameWithOneBackslash)
{
    struct Case {
        std::string dirValue;
        const char* file;
        bool found;
        std::string path;
    };
    // The table below keeps pointers from skin.c_str(), so this string must outlive it and stay
    // unchanged.
    const std::string skin = install_ + "\\skin.inf";
    // Trailing blanks and separators of the folder are cut before joining. " \" is cut down to
    // nothing and acts like an empty folder, so the full name is used by itself.
    const Case cases[] = {
        {install_, "skin.inf", true, skin},
        {install_ + " \t\\\\/ ", "skin.inf", true, skin},  // trailing blanks and separators
        {install_ + "\\", "\\/skin.inf", true, skin},      // leading separators of the name
        {install_, "missing.inf", false, install_ + "\\missing.inf"},
        {install_, "folder.inf", false, install_ + "\\folder.inf"}, // a directory is no file
        {install_, skin.c_str(), false, install_ + "\\" + skin},    // a drive name after the folder
        {"", skin.c_str(), true, skin},                            // ... found with an empty folder
        {" \\", skin.c_str(), true, skin},
    };
    for (const Case& c : cases) {
        // Replaces the folder that SetUp stored, so each case starts from its own value.
        SetDir("InstallDir", c.dirValue);
        char buffer[520];
        // The buffer gets the joined path even when the file is not found; the next expectation
        // relies on that, as the buffer starts uninitialized.
        EXPECT_EQ(FindInstalledFile(buffer, sizeof buffer, "InstallDir", c.file), c.found) << c.file;
        EXPECT_EQ(std::string(buffer), c.path) << c.dirValue << " + " << c.file;
    }
}

TEST_F(InstalledFiles, FindInstalledFileFailures)
{
    char buffer[520] = "junk";
    EXPECT_FALSE(FindInstalledFile(buffer, sizeof buffer, "InstallDir", ""));
    EXPECT_FALSE(FindInstalledFile(buffer, sizeof buffer, "InstallDir", nullptr));
    EXPECT_FALSE(FindInstalledFile(buffer, sizeof buffer, "NoSuchDir", "skin.inf"));
    // A path that does not fit the buffer is not cut and not found.
    std::vector<char> small(install_.size() + 4);
    // "\skin.inf" and its null need 10 bytes after the folder, but the buffer has just 4.
    EXPECT_FALSE(FindInstalledFile(small.data(), small.size(), "InstallDir", "skin.inf"));
    // A length below the buffer's size shows that a terminating null lies inside it.
    EXPECT_LT(std::string(small.data()).size(), small.size());
}

TEST_F(InstalledFiles, ApplySkinFilePrefersOverridesThenInstall)
{
    HWND window = CreateWindowA("STATIC", "skinned", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const std::string log = temp_.Path() + "\\fennic.log";
    // Set before the first ApplySkinFile call, so that the calls of every case land in this log.
    test::ScopedEnv logEnv("TW_FENNIC_LOG", log.c_str());
    struct Case {
        const char* file;
        int answer;
        std::string applied;
    };
    const Case cases[] = {
        {"skin.inf", 1, overrides_ + "\\skin.inf"},
        {"dialog.inf", 1, install_ + "\\dialog.inf"},
        {"PropertiesTab.inf", 0, ""},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left on the window. Otherwise the last case could read
        // back the dialog.inf path and not "".
        RemovePropA(window, "FennicSkinFile");
        EXPECT_EQ(ApplySkinFile(window, c.file), c.answer) << c.file;
        char applied[MAX_PATH] = {};
        fenGetWindowSkinFile(window, applied, sizeof applied);
        EXPECT_EQ(std::string(applied), c.applied) << c.file;
    }
    DestroyWindow(window);
    // A file found in neither folder never reaches the skin library.
    std::ifstream file(log, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string logged((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The lines follow the order of the cases, so reordering the table means changing this text
    // too.
    EXPECT_EQ(logged, "SetWindowSkin|" + overrides_ + "\\skin.inf\n" + "SetWindowSkin|" + install_ +
                          "\\dialog.inf\n");
}

TEST(ModulePaths, GetWindowTextString)
{
    HWND window = CreateWindowA("STATIC", "Some text", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowTextString(window), "Some text");
    SetWindowTextA(window, "");
    EXPECT_EQ(GetWindowTextString(window), "");
    DestroyWindow(window);
    // The variable still holds the old handle value; a destroyed window reads as "", just like an
    // empty title or a null handle.
    EXPECT_EQ(GetWindowTextString(window), "");
    EXPECT_EQ(GetWindowTextString(nullptr), "");
}

} // namespace
