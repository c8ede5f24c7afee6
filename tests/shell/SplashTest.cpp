#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "MainAppInfo.h"
#include "QuickStatusTestSupport.h"
#include "Splash.h"
#include "TestImages.h"
#include "TestSupport.h"
#include "VdkControl.h"
#include "VdkPackWriter.h"
#include <commctrl.h>

namespace {

bool g_admin = true;

class SplashDecision : public ::testing::Test {
protected:
    void SetUp() override { SetSplashAdminTest([] { return g_admin; }); }
    void TearDown() override { SetSplashAdminTest(nullptr); }
};

TEST_F(SplashDecision, AllowedOrRefusedPerCommandLine)
{
    struct Case {
        BYTE switchV, settingsMode;
        const char* line;
        bool admin;
        bool allowed;
    };
    const Case cases[] = {
        {1, 0, "", true, true},
        {1, 0, "/W", true, true},
        {1, 0, "Disk Cleaner", false, true},
        {0, 0, "", true, false},
        {1, 1, "", true, false},
        {1, 0, "Disk Cleaner /A now", true, false},
        {1, 0, "-a", false, false},
        {1, 0, "/P Disk Cleaner", true, false},
        {1, 0, "/P Disk Cleaner", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MainAppInfo record = {};
        record.switchV = c.switchV;
        record.settingsMode = c.settingsMode;
        g_admin = c.admin;
        EXPECT_EQ(c.allowed, IsSplashAllowed(&record, c.line));
    }
    EXPECT_FALSE(IsSplashAllowed(nullptr, ""));

    // A refused splash starts no thread, also not ahead.
    MainAppInfo hidden = {};
    const long started = SplashThreadsStarted();
    EXPECT_EQ(0, ShowSplash(TRUE, &hidden, ""));
    EXPECT_FALSE(PrepareSplash(&hidden, ""));
    EXPECT_EQ(started, SplashThreadsStarted());
}

TEST(SplashBar, FillsOverTwoMinutesNeverBackwardsNeverFull)
{
    EXPECT_EQ(150, SplashBarPosition(60000, 300, 0));
    EXPECT_EQ(75, SplashBarPosition(30000, 300, 0));
    EXPECT_EQ(200, SplashBarPosition(60000, 300, 200)); // never backwards
    EXPECT_EQ(0, SplashBarPosition(60000, 0, 0));       // no progress control
    // Timer ticks every 500 ms up to well past two minutes.
    int position = 0;
    int previous = 0;
    for (DWORD elapsed = 0; elapsed <= 180000; elapsed += 500) {
        position = SplashBarPosition(elapsed, 300, position);
        ASSERT_GE(position, previous);
        previous = position;
    }
    EXPECT_EQ(299, position);
    EXPECT_EQ(299, SplashBarPosition(0xFFFFFFF0u, 300, 299));
}

TEST(SplashThread, RejectsAParameterAndHidingIsHarmless)
{
    int dummy = 0;
    EXPECT_EQ(static_cast<DWORD>(-1), SplashThreadProc(&dummy));
    EXPECT_EQ(1, ShowSplash(FALSE, nullptr, nullptr));
    EXPECT_EQ(1, ShowSplash(FALSE, nullptr, nullptr));
    EXPECT_EQ(nullptr, SplashWindow());
}

TEST(SplashThread, MissingPackageShowsNothingAndStartUpGoesOn)
{
    MainAppInfo record = {};
    record.switchV = 1;
    const long started = SplashThreadsStarted();
    EXPECT_EQ(1, ShowSplash(TRUE, &record, ""));
    EXPECT_EQ(started + 1, SplashThreadsStarted());
    ASSERT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
    EXPECT_EQ(nullptr, SplashWindow());
}

} // namespace

namespace {

// "splash.vdk" in an install folder of this test: the layout with its
// "Splash" image (240 by 150 pixels), packed by the packer.
class SplashPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string layout = dir_.Path() + "\\layout";
        dir_.WriteFile("layout\\MainSplashTW.txt", "[Splash]\ntype = image\nsrc = splash.png\n");
        std::vector<uint8_t> pixels(240 * 150 * 4, 0xFF);
        const std::string png = testimg::RgbaPng(240, 150, pixels);
        dir_.WriteFile("layout\\HiColor\\splash.png", png);
        dir_.WriteFile("layout\\LoColor\\splash.png", png);
        const std::string install = dir_.MakeDir("install");
        ASSERT_EQ(S_OK, VdkPackFolder(layout.c_str(), (install + "\\splash.vdk").c_str()));
        test::WriteString("GlobalProperties", "InstallDir", install.c_str());
        record_.switchV = 1;
    }
    void TearDown() override
    {
        ShowSplash(FALSE, &record_, "");
        WaitForSplashThread(test::kPatientWaitMs);
        test::DeletePropertySet("GlobalProperties");
    }

    HWND WaitForSplashWindow()
    {
        WaitFor([] { return SplashWindow() || !IsSplashThreadRunning(); });
        return SplashWindow();
    }
    // Waits until `done` answers true, for what the splash thread does on
    // its own; a loaded machine may run that thread seconds late.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > test::kPatientWaitMs)
                return false;
            Sleep(10);
        }
        return true;
    }

    test::TempDir dir_;
    MainAppInfo record_ = {};
};

TEST_F(SplashPackage, ShowsOnItsOwnThreadAtMostOnceAndGoesWhenHidden)
{
    const long started = SplashThreadsStarted();
    ASSERT_EQ(1, ShowSplash(TRUE, &record_, ""));
    HWND splash = WaitForSplashWindow();
    ASSERT_NE(nullptr, splash);
    EXPECT_NE(GetCurrentThreadId(), GetWindowThreadProcessId(splash, nullptr));
    // The handle is published just before the window is shown.
    WaitFor([splash] { return IsWindowVisible(splash) != FALSE; });
    EXPECT_TRUE(IsWindowVisible(splash));
    RECT client = {};
    GetClientRect(splash, &client);
    EXPECT_EQ(240, client.right);
    EXPECT_EQ(150, client.bottom);
    // No taskbar button: the splash is owned by a hidden window.
    HWND owner = GetWindow(splash, GW_OWNER);
    ASSERT_NE(nullptr, owner);
    EXPECT_FALSE(IsWindowVisible(owner));

    EXPECT_EQ(1, ShowSplash(TRUE, &record_, ""));
    EXPECT_EQ(started + 1, SplashThreadsStarted());

    EXPECT_EQ(1, ShowSplash(FALSE, &record_, ""));
    ASSERT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
    EXPECT_EQ(nullptr, SplashWindow());
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(1, ShowSplash(FALSE, &record_, ""));
}

// Records the class of every window that any thread of this process
// creates while it lives (window events, delivered to the watching thread
// as it reads its messages).
class WindowCreationWatch {
public:
    WindowCreationWatch()
    {
        s_classes.clear();
        hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, OnEvent, GetCurrentProcessId(),
                                0, WINEVENT_OUTOFCONTEXT);
    }
    ~WindowCreationWatch()
    {
        if (hook_)
            UnhookWinEvent(hook_);
    }
    WindowCreationWatch(const WindowCreationWatch&) = delete;
    WindowCreationWatch& operator=(const WindowCreationWatch&) = delete;

    bool Hooked() const { return hook_ != nullptr; }
    // Reads this thread's messages for a while, so pending events arrive.
    static void Pump(DWORD ms)
    {
        const DWORD start = GetTickCount();
        do {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(10);
        } while (GetTickCount() - start < ms);
    }
    static bool Saw(const char* className)
    {
        for (const std::string& name : s_classes) {
            if (name == className)
                return true;
        }
        return false;
    }

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD)
    {
        char name[64] = {};
        if (object == OBJID_WINDOW && window && GetClassNameA(window, name, sizeof name))
            s_classes.push_back(name);
    }

    static std::vector<std::string> s_classes;
    HWINEVENTHOOK hook_ = nullptr;
};

std::vector<std::string> WindowCreationWatch::s_classes;

// Started ahead, the splash thread makes no window until the splash is due,
// then shows it without a second thread; hidden before it was due, it ends
// without ever making one.
TEST_F(SplashPackage, StartedAheadMakesNoWindowBeforeItIsShown)
{
    {
        WindowCreationWatch watch;
        ASSERT_TRUE(watch.Hooked());
        const long started = SplashThreadsStarted();
        ASSERT_TRUE(PrepareSplash(&record_, ""));
        WindowCreationWatch::Pump(400);
        EXPECT_TRUE(IsSplashThreadRunning());
        EXPECT_EQ(nullptr, SplashWindow());
        EXPECT_FALSE(WindowCreationWatch::Saw("ZTSplashWindow"));
        EXPECT_FALSE(WindowCreationWatch::Saw("ZTSplashOwner"));

        ASSERT_EQ(1, ShowSplash(TRUE, &record_, ""));
        HWND splash = WaitForSplashWindow();
        ASSERT_NE(nullptr, splash);
        WaitFor([splash] { return IsWindowVisible(splash) != FALSE; });
        EXPECT_TRUE(IsWindowVisible(splash));
        EXPECT_EQ(started + 1, SplashThreadsStarted());
        WindowCreationWatch::Pump(100);
        EXPECT_TRUE(WindowCreationWatch::Saw("ZTSplashWindow")) << "the watch sees the splash's window";
        EXPECT_EQ(1, ShowSplash(FALSE, &record_, ""));
        ASSERT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
    }
    {
        WindowCreationWatch watch;
        ASSERT_TRUE(PrepareSplash(&record_, ""));
        EXPECT_EQ(1, ShowSplash(FALSE, &record_, ""));
        ASSERT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
        WindowCreationWatch::Pump(200);
        EXPECT_EQ(nullptr, SplashWindow());
        EXPECT_FALSE(WindowCreationWatch::Saw("ZTSplashWindow"));
        EXPECT_FALSE(WindowCreationWatch::Saw("ZTSplashOwner"));
        // A later splash starts anew.
        ASSERT_EQ(1, ShowSplash(TRUE, &record_, ""));
        EXPECT_NE(nullptr, WaitForSplashWindow());
    }
}

TEST_F(SplashPackage, HideAskedBeforeTheWindowIsReadyIsHonoured)
{
    ASSERT_EQ(1, ShowSplash(TRUE, &record_, ""));
    // The main window shows at once, before the splash thread has made its
    // window: the splash must not stay up for the rest of the session.
    EXPECT_EQ(1, ShowSplash(FALSE, &record_, ""));
    ASSERT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
    EXPECT_EQ(nullptr, SplashWindow());
}

TEST_F(SplashPackage, LayoutWithoutSplashImageShowsNothing)
{
    const std::string layout = dir_.Path() + "\\plain";
    dir_.WriteFile("plain\\MainSplashTW.txt", "[Other]\nwidth = 20\n");
    const std::string install = dir_.MakeDir("plain-install");
    ASSERT_EQ(S_OK, VdkPackFolder(layout.c_str(), (install + "\\splash.vdk").c_str()));
    test::WriteString("GlobalProperties", "InstallDir", install.c_str());
    ASSERT_EQ(1, ShowSplash(TRUE, &record_, ""));
    ASSERT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
    EXPECT_EQ(nullptr, SplashWindow());
}

// The skinned progress bar is another library's; a standard one with the
// same id stands in, so the splash's own part (range, timer) shows.
bool MakeStandardProgress(CVdkControl&, const VdkControlCreation& creation, HWND* window)
{
    *window = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, creation.host,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(creation.id)),
                              GetModuleHandleA(nullptr), nullptr);
    return *window != nullptr;
}

TEST_F(SplashPackage, BarSpansTheControlAndMovesWithTime)
{
    const std::string layout = dir_.Path() + "\\bar";
    dir_.WriteFile("bar\\MainSplashTW.txt",
                   "[Splash]\ntype = image\nsrc = splash.png\n"
                   "[Bar]\ntype = Progress\nid = 101\nx = 10\ny = 100\nwidth = 200\nheight = 8\n");
    const std::string png = testimg::RgbaPng(240, 150, std::vector<uint8_t>(240 * 150 * 4, 0xFF));
    dir_.WriteFile("bar\\HiColor\\splash.png", png);
    dir_.WriteFile("bar\\LoColor\\splash.png", png);
    const std::string install = dir_.MakeDir("bar-install");
    ASSERT_EQ(S_OK, VdkPackFolder(layout.c_str(), (install + "\\splash.vdk").c_str()));
    test::WriteString("GlobalProperties", "InstallDir", install.c_str());
    const VdkControlCreator previous = VdkSetControlCreator(VDK_CONTROL_PROGRESS, MakeStandardProgress);

    ASSERT_EQ(1, ShowSplash(TRUE, &record_, ""));
    HWND splash = WaitForSplashWindow();
    ASSERT_NE(nullptr, splash);
    HWND bar = GetDlgItem(splash, kSplashProgressId);
    ASSERT_NE(nullptr, bar);
    RECT client = {};
    GetClientRect(bar, &client);
    PBRANGE range = {};
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(0, range.iLow);
    EXPECT_EQ(client.right, range.iHigh);
    EXPECT_GT(range.iHigh, 0);
    // The bar moves on with time: 1.5 s of a nominal 120 s puts a 200-pixel
    // bar at 3 or more, and the end is still far ahead. Waited for rather
    // than slept through: on a loaded machine the splash thread's timer may
    // come seconds late.
    const auto position = [bar] { return SendMessageA(bar, PBM_GETPOS, 0, 0); };
    EXPECT_TRUE(WaitFor([&] { return position() >= MulDiv(1500, range.iHigh, 120000); })) << position();
    EXPECT_LT(position(), range.iHigh);

    ShowSplash(FALSE, &record_, "");
    EXPECT_TRUE(WaitForSplashThread(test::kPatientWaitMs));
    VdkSetControlCreator(VDK_CONTROL_PROGRESS, previous);
}

} // namespace
