#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "MainAppInfo.h"
#include "Splash.h"

namespace {

bool g_admin = true;

class SplashDecision : public ::testing::Test {
protected:
    void SetUp() override { SetSplashAdminTest([] { return g_admin; }); }
    void TearDown() override { SetSplashAdminTest(nullptr); }
};

// Waits until no splash thread runs; false after `timeoutMs`.
bool WaitForSplashThread(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (IsSplashThreadRunning()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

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

    // A refused splash starts no thread.
    MainAppInfo hidden = {};
    const long started = SplashThreadsStarted();
    EXPECT_EQ(0, ShowSplash(TRUE, &hidden, ""));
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
    ASSERT_TRUE(WaitForSplashThread(10000));
    EXPECT_EQ(nullptr, SplashWindow());
}

} // namespace
