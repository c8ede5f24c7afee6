/*
 * Tests the helpers around Windows itself: the marker of a running instance, version and
 * administrator checks, disk usage, windows and messages, file versions and installed components.
 * Where the real system would give varying answers, fake drive functions or a changed version
 * structure take its place; the other checks use real windows, drives and files. The marker test
 * starts a second process of this program, which recognises its role from the marker it finds.
 * Fakes and callbacks report back through globals, so a test that depends on their content resets
 * or fills them first where an earlier use matters.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ModulePaths.h"
#include "PropertySet.h"
#include "SystemServices.h"
#include "TestSupport.h"
#include "ZtpmInterfaces.h"

namespace {

// Windows allows no backslash in the name of a kernel object except after a prefix such as
// "Global\", so both kinds of separator become tildes. The prefix makes the name visible in all
// sessions and is added only from NT 6 on.
TEST(InstanceMarker, NameIsTheLowerCasedProgramPathWithTildes)
{
    struct Case {
        const char* path;
        bool nt6;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tidewell\\Tidewell.EXE", true, "Global\\c:~program files~tidewell~tidewell.exe"},
        {"C:\\Program Files\\Tidewell\\Tidewell.EXE", false, "c:~program files~tidewell~tidewell.exe"},
        {"D:/mixed\\Seps.exe", true, "Global\\d:~mixed~seps.exe"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstanceMarkerName(c.path, c.nt6), c.expected) << c.path;
}

TEST(InstanceMarker, HoldsTheFirstProcessIdAndASecondProcessLeavesIt)
{
    const InstanceMarker& marker = GetInstanceMarker();
    ASSERT_NE(marker.view, nullptr);
    EXPECT_EQ(&GetInstanceMarker(), &marker) << "built once";
    const std::string name = InstanceMarkerName(GetModulePath(nullptr).c_str(), IsNt6OrLater());
    EXPECT_EQ(name.rfind(IsNt6OrLater() ? "Global\\" : "", 0), 0u);

    char expect[32];
    // As decimal text, because the id travels to the child in an environment variable.
    std::snprintf(expect, sizeof expect, "%lu", *marker.view);
    // The marker's name comes from the program path, so a child of the same program finds the
    // marker its waiting parent still holds. The child ends here and starts no process of its own.
    if (marker.existed) {
        // Child run (below): the parent's id is still in the view.
        char parent[32] = {};
        GetEnvironmentVariableA("TW_TEST_MARKER_PARENT", parent, sizeof parent);
        EXPECT_STREQ(expect, parent);
        return;
    }
    EXPECT_EQ(*marker.view, GetCurrentProcessId());

    // A second process of the same program finds the marker and leaves the
    // first process's id in it (it runs only this test).
    test::ScopedEnv env("TW_TEST_MARKER_PARENT", expect);
    EXPECT_EQ(test::RunCurrentTestInChild(), 0u);
    EXPECT_EQ(*marker.view, GetCurrentProcessId());
}

TEST(SystemInfo, VersionAndAdministratorTest)
{
    OSVERSIONINFOA version = {};
    ASSERT_TRUE(GetCachedOsVersion(&version));
    // Five DWORDs and 128 characters, 20 + 128: the size of the plain structure without the
    // service pack fields of the extended one.
    EXPECT_EQ(version.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(IsNt6OrLater(), version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 5);

    // Windows 9x counts as administrator; an unknown version fails closed,
    // although Wine's user is an administrator.
    OSVERSIONINFOA win9x = version;
    win9x.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    EXPECT_TRUE(IsUserAdminFor(&win9x));
    EXPECT_FALSE(IsUserAdminFor(nullptr));

    // On NT the access check agrees with the token's membership.
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                         0, 0, 0, 0, 0, &admins));
    BOOL member = FALSE;
    // A null token means the one this thread is running under, the same user IsUserAdmin has to
    // judge.
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins, &member));
    FreeSid(admins);
    EXPECT_EQ(IsUserAdmin(), member != FALSE);
    HANDLE token = nullptr;
    // A thread has a token of its own only while it impersonates. If this succeeded, IsUserAdmin
    // would have left the thread in that state.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) << "impersonation ended";
}

// Drives for FindFullestFixedDriveWith: root -> (type, total, free).
struct FakeDrive {
    UINT type;
    // A negative total makes FakeDiskSpace fail, like a drive that cannot be read.
    double total;
    double free;
};
// The fakes have no parameter for test data, so they find it here. Keys must be upper case, and
// the map's sorting fixes the order of the drives, which decides a tie.
std::map<std::string, FakeDrive> g_drives;
std::vector<std::string> g_examined;

UINT FakeDriveType(const char* root)
{
    // Works on an upper-case copy, so a root in lower case is still found. FakeDiskSpace does not
    // do this.
    std::string upper = root;
    CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    const auto it = g_drives.find(upper);
    return it == g_drives.end() ? DRIVE_NO_ROOT_DIR : it->second.type;
}

// Follows GetLogicalDriveStringsA: each root ends with a NUL and one more ends the list. Two
// drives take 2 * 4 = 8 characters; the result is 8 if the buffer holds 9, otherwise 9 as the size
// needed.
DWORD FakeLogicalDrives(DWORD size, char* buffer)
{
    std::string list;
    for (const auto& drive : g_drives)
        list += drive.first + '\0';
    if (list.size() + 1 > size)
        return static_cast<DWORD>(list.size() + 1);
    // memcpy, because a string copy would stop at the NUL after the first root.
    std::memcpy(buffer, list.c_str(), list.size() + 1);
    return static_cast<DWORD>(list.size());
}

bool FakeDiskSpace(const char* root, double* total, double* free)
{
    // Recorded before the lookup, so roots that fail are listed too, in exactly the spelling they
    // were asked with.
    g_examined.push_back(root);
    const auto it = g_drives.find(root);
    if (it == g_drives.end() || it->second.total < 0)
        return false;
    *total = it->second.total;
    *free = it->second.free;
    return true;
}

TEST(DiskSpace, FullestFixedDrive)
{
    const DriveQueries fake = {FakeDriveType, FakeLogicalDrives, FakeDiskSpace};
    struct Case {
        std::map<std::string, FakeDrive> drives;
        const char* root;
        bool found;
        double percent;
        const char* fullest;
    };
    // The percentage is the used part: C: has 40 of 100 free and gives 60, D: has 20 of 200 free
    // and gives 90. The CD is completely full but is no fixed drive, so D: wins.
    const Case cases[] = {
        {{{"C:\\", {DRIVE_FIXED, 100, 40}}, {"D:\\", {DRIVE_FIXED, 200, 20}}, {"E:\\", {DRIVE_CDROM, 100, 0}}},
         nullptr, true, 90, "D:\\"},
        // A fixed root given: only that one.
        {{{"C:\\", {DRIVE_FIXED, 100, 40}}, {"D:\\", {DRIVE_FIXED, 200, 20}}}, "C:\\", true, 60, "C:\\"},
        // A CD root given: every drive instead.
        {{{"C:\\", {DRIVE_FIXED, 100, 40}}, {"E:\\", {DRIVE_CDROM, 100, 0}}}, "E:\\", true, 60, "C:\\"},
        // Ties keep the first; 0 % never counts; unreadable drives are skipped.
        {{{"C:\\", {DRIVE_FIXED, 100, 50}}, {"D:\\", {DRIVE_FIXED, 10, 5}}}, nullptr, true, 50, "C:\\"},
        {{{"C:\\", {DRIVE_FIXED, 100, 100}}, {"D:\\", {DRIVE_FIXED, -1, 0}}}, nullptr, false, 0, ""},
        {{}, nullptr, false, 0, ""},
    };
    for (const Case& c : cases) {
        g_drives = c.drives;
        // Starts at -1 to show that a search without a result still sets it to 0.
        double percent = -1;
        char fullest[4] = "";
        EXPECT_EQ(FindFullestFixedDriveWith(fake, &percent, fullest, sizeof fullest, c.root), c.found);
        EXPECT_DOUBLE_EQ(percent, c.percent);
        EXPECT_STREQ(fullest, c.fullest);
    }

    // The caller's root is not upper-cased in place; the out root is cut to
    // its buffer.
    g_drives = {{"C:\\", {DRIVE_FIXED, 100, 25}}};
    // The cases above have left their roots in the list.
    g_examined.clear();
    const char lower[] = "c:\\";
    char root[] = "c:\\";
    double percent = 0;
    char cut[2] = "";
    EXPECT_TRUE(FindFullestFixedDriveWith(fake, &percent, cut, sizeof cut, root)) << "c:\\ is examined as C:\\";
    EXPECT_STREQ(root, lower);
    EXPECT_STREQ(cut, "C");
    // The fake knows only upper-case roots, so the search must have converted a copy of the
    // caller's text. It asked once, for that drive alone.
    EXPECT_EQ(g_examined, std::vector<std::string>{"C:\\"});
    // The root is optional: a null buffer of size 0 still gives the percentage.
    EXPECT_TRUE(FindFullestFixedDriveWith(fake, &percent, nullptr, 0, nullptr));
}

TEST(DiskSpace, RealDriveOfTheSystem)
{
    char system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 2u);
    // The first three characters of the system directory are its drive root, such as "C:\".
    const std::string root = std::string(system, 3);
    double total = 0, free = -1;
    ASSERT_TRUE(GetDiskSpace(root.c_str(), &total, &free));
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);
    EXPECT_FALSE(GetDiskSpace("Q:\\no\\such\\", &total, &free));
}

TEST(SystemServices, FindFirstOfAndIsDescendantWindow)
{
    const char text[] = "name,cat;lib";
    // The comma at index 4 comes before the semicolon at 8, whatever their order in the second
    // argument. The result points behind the match, to "cat", where the next part begins.
    EXPECT_EQ(FindFirstOf(text, ";,"), text + 5);
    EXPECT_EQ(FindFirstOf(text, "#"), nullptr);
    EXPECT_EQ(FindFirstOf(nullptr, ","), nullptr);
    EXPECT_EQ(FindFirstOf(text, nullptr), nullptr);

    HWND top = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    HWND grandchild = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 2, 2, child, nullptr, nullptr, nullptr);
    HWND other = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && child && grandchild && other);
    // A window counts as its own descendant.
    EXPECT_TRUE(IsDescendantWindow(top, top));
    EXPECT_TRUE(IsDescendantWindow(top, grandchild));
    EXPECT_FALSE(IsDescendantWindow(child, top));
    EXPECT_FALSE(IsDescendantWindow(top, other));
    EXPECT_FALSE(IsDescendantWindow(top, nullptr));
    DestroyWindow(other);
    // Destroying a window destroys its children as well, so the grandchild's handle is no longer
    // valid below.
    DestroyWindow(top);
    EXPECT_FALSE(IsDescendantWindow(top, grandchild)) << "destroyed windows are no descendants";
}

int g_received = 0;

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only this private message is counted; creating and destroying the window sends others
    // through here.
    if (message == WM_APP + 1)
        ++g_received;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(SystemServices, PumpPendingMessagesDispatchesWhatWaits)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TwPumpTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("TwPumpTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_APP + 1, 0, 0);
    PostMessageA(window, WM_APP + 1, 0, 0);
    PumpPendingMessages(window);
    EXPECT_EQ(g_received, 2);
    MSG message;
    // Looks without removing: neither of the two posted messages may still be waiting.
    EXPECT_FALSE(PeekMessageA(&message, window, WM_APP + 1, WM_APP + 1, PM_NOREMOVE));
    // A quit met there stays for the thread's loop.
    PostQuitMessage(3);
    PumpPendingMessages(window);
    // Taking the quit message out also keeps it from ending a message loop in a later test. Its
    // wParam is the exit code given above.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, message.wParam);
    DestroyWindow(window);
}

TEST(SystemServices, GetModuleVersionReadsTheFileVersion)
{
    const std::string bin = test::BinDir();
    // Each of the four parts takes 16 bits, the major version highest, so versions can be compared
    // as plain numbers.
    EXPECT_EQ(GetModuleVersion(GetModulePath(nullptr).c_str()), 0x0001000200030004ull) << "1.2.3.4";
    EXPECT_EQ(GetModuleVersion((bin + "\\Fennic.dll").c_str()), 0u) << "no version resource";
    // A missing file, a null path and a file without version data all give 0 and cannot be told
    // apart by the result.
    EXPECT_EQ(GetModuleVersion((bin + "\\missing.dll").c_str()), 0u);
    EXPECT_EQ(GetModuleVersion(nullptr), 0u);
}

TEST(SystemServices, IsComponentInstalledNeedsTheValueAndTheFile)
{
    const std::string program = GetModulePath(nullptr);
    {
        CPropertySet clsid(1, "CLSID");
        // The value's name is the class id in braces and its text is the module's path. This
        // program serves as a file that surely exists; it need not contain the component.
        ASSERT_TRUE(clsid.SetString("{56C67BA1-5941-11D2-AA02-006008C1C093}", program.c_str()));
        ASSERT_TRUE(clsid.SetString("{FEF967E0-43B1-11D4-9B7B-009027889212}", "C:\\no\\such\\engine.dll"));
    }
    EXPECT_TRUE(IsComponentInstalled(CLSID_SecurityEngine));
    EXPECT_FALSE(IsComponentInstalled(CLSID_Scheduler)) << "the file is missing";
    EXPECT_FALSE(IsComponentInstalled(CLSID_SensorEngine)) << "no value";
    CPropertySet clsid(1, "CLSID");
    // "CLSID" is a fixed name and not this test's own set, so both entries are taken out again for
    // whatever reads it next.
    clsid.DeleteValue("{56C67BA1-5941-11D2-AA02-006008C1C093}");
    clsid.DeleteValue("{FEF967E0-43B1-11D4-9B7B-009027889212}");
}

} // namespace
