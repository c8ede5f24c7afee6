// Loading real tool modules under Wine: the own-folder rule, the restored
// current directory, the process-wide cache over real libraries, the entry
// points and the pump after page creation.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ModulePaths.h"
#include "ShellSeams.h"
#include "ToolModuleHost.h"
#include "ToolModuleText.h"

namespace {

// The time the host reads through the seam set in SetUp. Tests move it by hand and nothing resets
// it between them, so a test that depends on the time sets it first.
DWORD g_now = 1000;
DWORD WINAPI TestClock()
{
    return g_now;
}

std::string CurrentDir()
{
    char buffer[MAX_PATH * 2] = {};
    GetCurrentDirectoryA(sizeof buffer, buffer);
    return buffer;
}

// Each test starts from a current directory that is not the program's, so
// a relative path that were resolved against it would miss.
class ToolModuleHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        saved_ = CurrentDir();
        ASSERT_TRUE(SetCurrentDirectoryA(temp));
        // Read back instead of reusing temp: GetTempPathA ends its result with a backslash and the
        // current directory is reported without one, so the two strings would not compare equal.
        start_ = CurrentDir();
        SetShellSeams(ShellSeams{nullptr, nullptr, nullptr, TestClock});
    }
    void TearDown() override
    {
        // The cache outlives the fixture, so it is emptied here, and before the seams are reset,
        // so that the purge still runs on the test clock.
        PurgeToolLibraries(true);
        ResetShellSeams();
        SetCurrentDirectoryA(saved_.c_str());
    }
    std::string saved_;
    std::string start_;
};

typedef int(TW_CALL* CallsFn)(int);
typedef int(TW_CALL* IntFn)();
typedef const char*(TW_CALL* TextFn)();

TEST_F(ToolModuleHost, LoadsFromItsOwnFolderAndRestoresTheCurrentDirectory)
{
    // Starts non-zero, so the later comparison with 0 shows that a successful load writes the
    // code.
    DWORD error = 1;
    // Relative to the program's folder, not to the current directory.
    HMODULE module = LoadToolLibrary("toolfixture\\tool_fixture.dll", false, &error);
    ASSERT_NE(module, nullptr) << "error " << error;
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(CurrentDir(), start_);
    auto dependency = reinterpret_cast<IntFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "ToolFixtureDependency")));
    ASSERT_NE(dependency, nullptr);
    EXPECT_EQ(dependency(), 42) << "the dependency beside the module was found";
    FreeLibrary(module);

    module = LoadToolLibrary("toolfixture\\no_such_tool.dll", false, &error);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(CurrentDir(), start_) << "restored after a failed load as well";
}

TEST_F(ToolModuleHost, CacheKeepsAReleasedLibraryFiveMinutes)
{
    const std::string path = MakeModulePath("toolfixture\\tool_fixture.dll");
    // The same file spelled in capitals. The second load must find the first entry by it, so the
    // lookup has to ignore case.
    std::string otherCase = path;
    CharUpperBuffA(&otherCase[0], static_cast<DWORD>(otherCase.size()));

    HMODULE first = LoadToolLibrary(path.c_str(), true, nullptr);
    ASSERT_NE(first, nullptr);
    // Set before the release, which stamps the entry with the current tick. The second release
    // below happens at 1000 as well, so the keeping time is counted from there.
    g_now = 1000;
    ReleaseToolLibrary(first);
    HMODULE second = LoadToolLibrary(otherCase.c_str(), true, nullptr);
    EXPECT_EQ(second, first);
    ASSERT_NE(FindCachedToolModule(first), nullptr);
    // A tick of 0 marks a library in use: taking it again cleared the stamp of the first release.
    EXPECT_EQ(FindCachedToolModule(first)->unloadTick, 0u);

    ReleaseToolLibrary(first);
    // One millisecond short of the limit the library stays; at exactly the limit it goes.
    // GetModuleHandleA adds no reference, so asking does not keep it loaded.
    g_now = 1000 + kToolLibraryKeepMs - 1;
    PurgeToolLibraries(false);
    EXPECT_NE(GetModuleHandleA(path.c_str()), nullptr);
    g_now = 1000 + kToolLibraryKeepMs;
    PurgeToolLibraries(false);
    EXPECT_EQ(FindCachedToolLibrary(path.c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the library was really freed";
}

TEST_F(ToolModuleHost, EntryPointsAndPageCreation)
{
    HMODULE module = LoadToolLibrary("toolfixture\\tool_fixture.dll", false, nullptr);
    ASSERT_NE(module, nullptr);
    ToolEntryPoints entries;
    ASSERT_TRUE(LookUpPageEntryPoints(module, true, &entries));
    EXPECT_EQ(entries.isChildMessage, nullptr) << "the fixture exports none";
    EXPECT_FALSE(LookUpConfigEntryPoints(module, nullptr));

    HWND parent = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    RECT rect = {21, 18, 300, 200};
    // The empty string is dropped and the rest are separated by nulls: "/scan" fills offsets 0 to
    // 4, its null is at 5, and "5" begins at 6.
    const std::string list = BuildToolParameterList({"/scan", "", "5"});
    HWND page = CreateToolPage(entries, parent, &rect, list.data());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), parent);

    auto calls = reinterpret_cast<CallsFn>(reinterpret_cast<void*>(GetProcAddress(module, "ToolFixtureCalls")));
    auto lastList = reinterpret_cast<TextFn>(reinterpret_cast<void*>(GetProcAddress(module, "ToolFixtureLastList")));
    EXPECT_EQ(calls(1), 1) << "the extended creation function is preferred";
    EXPECT_EQ(calls(0), 0);
    EXPECT_EQ(std::string(lastList(), 5), "/scan");
    EXPECT_STREQ(lastList() + 6, "5");
    EXPECT_TRUE(entries.destroy(page, 1));
    DestroyWindow(parent);

    // A library with neither DestroyComponentUI nor a creation function.
    HMODULE plain = LoadToolLibrary("toolfixture\\tool_fixture_dep.dll", false, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(LookUpPageEntryPoints(plain, true, &entries));
    // The structure still served the fixture a moment ago; what the first lookup stored must not
    // let this call make a page.
    EXPECT_EQ(CreateToolPage(entries, nullptr, &rect, nullptr), nullptr);
    FreeLibrary(plain);
    FreeLibrary(module);
}

TEST_F(ToolModuleHost, PumpAfterCreationLeavesTheQuitToTheMainLoop)
{
    HWND window = CreateWindowExA(0, "STATIC", "w", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    PostMessageA(window, WM_NULL, 0, 0);
    // This sets a flag instead of queueing a message, and WM_QUIT is handed out only when no
    // posted message is left. WM_USER + 1, posted afterwards, therefore still comes out first.
    PostQuitMessage(7);
    PostMessageA(window, WM_USER + 1, 0, 0);
    PumpAfterPageCreation(window);

    // Everything posted before the quit request was handled by the pump;
    // the quit itself comes back to the caller's loop.
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

} // namespace
