// The bar under Wine: start-up from the store, clicks on its tabs, turning,
// track limits, auto-hide, the panel limit, a second instance, and the
// painted pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "BarTestSupport.h"

using namespace quillet;
using namespace quillet_test;

namespace {

quillet::Rect RectOf(HWND window)
{
    return WindowRectOf(window);
}

// Grey parts of the bar fail this test: 0x9B in every channel has green 155, above 120, but its
// red of 155 is not below 90.
bool IsGreen(COLORREF c)
{
    return GetGValue(c) > 120 && GetRValue(c) < 90;
}

// The same grey fails here too: red 155 is above 150, but green 155 is not below 110.
bool IsRed(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 110;
}

} // namespace

// Checks the defaults twice: the switches are in the store right after the start, while the panel
// count, width and panel records are read after Stop, which saves them.
TEST_F(BarFixture, FirstStartOnAnEmptyStore)
{
    ASSERT_NE(nullptr, Start());
    const quillet::Rect desktop = RectOf(GetDesktopWindow());
    const quillet::Rect bar = RectOf(bar_);
    // Half of 230 is 115, so the left edge does not follow from the final width of 450.
    EXPECT_EQ(desktop.right / 2 - 115, bar.left); // centred for its first 230 pixels
    EXPECT_EQ(desktop.bottom / 2 - 120, bar.top);
    EXPECT_EQ(450, bar.Width());
    EXPECT_EQ(20, bar.Height());
    ASSERT_EQ(2, Bar().panelCount);
    EXPECT_STREQ("Resources", Bar().panels[0].fields.name);
    EXPECT_STREQ("Hardware", Bar().panels[1].fields.name);
    EXPECT_TRUE(IsWindowVisible(Bar().panels[0].window));
    const char* names[] = {"EdgeSnap", "Show Tab Text", "Show Grip Glow", "Full Window Drag", "Auto Hide",
                           "Always On Top"};
    const DWORD expected[] = {1, 0, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], ReadDword(names[i])) << names[i];
    EXPECT_EQ(0xDEADBEEFu, ReadDword("X")); // not written before exit
    Stop();
    EXPECT_EQ(2u, ReadDword("Categories"));
    EXPECT_EQ(450u, ReadDword("width"));
    PanelFields fields;
    ASSERT_TRUE(ReadPanel(1, &fields));
    EXPECT_STREQ("Hardware", fields.name);
}

// Each round stores four panels, so that "Categories" alone decides how many are loaded.
TEST_F(BarFixture, StoredValuesAreReadWithinTheirLimits)
{
    struct Case {
        DWORD categories, x;
        int panels, left;
    };
    // Seven panels are cut to 4. An X of 6000 falls back to 0, and so does 0xFFFFFFEF, which is
    // -17 as a signed number; 40 is within the limits and stays.
    const Case cases[] = {{7, 6000, 4, 0}, {2, 0xFFFFFFEF, 2, 0}, {3, 40, 3, 40}};
    for (const Case& c : cases) {
        // The previous round's Stop saved its own values, so the store is emptied before the next
        // case.
        ClearBarSettings();
        WriteDword("Categories", c.categories);
        WriteDword("X", c.x);
        WriteDword("Y", 300);
        for (int i = 0; i < 4; ++i)
            WritePanel(i, ("P" + std::to_string(i)).c_str(), 1);
        ASSERT_NE(nullptr, Start());
        EXPECT_EQ(c.panels, Bar().panelCount);
        EXPECT_EQ(c.left, RectOf(bar_).left);
        EXPECT_EQ(FullBarLength(c.panels), RectOf(bar_).Width());
        Stop();
    }
}

// The dock state follows from Y alone here, as X stays at 100. A bar need not touch the edge: 20
// pixels below the top already counts as docked.
TEST_F(BarFixture, DockStateComesFromTheSavedPlace)
{
    const quillet::Rect desktop = RectOf(GetDesktopWindow());
    struct Case {
        DWORD y;
        int dock;
    };
    // The bottom case is measured from the real desktop: with a height of 768 it stores Y 718.
    for (const Case& c : {Case{static_cast<DWORD>(desktop.bottom - 50), kDockBottom}, Case{400, kDockNone},
                          Case{20, kDockTop}}) {
        WriteDword("X", 100);
        WriteDword("Y", c.y);
        ASSERT_NE(nullptr, Start());
        EXPECT_EQ(c.dock, Bar().dockState) << c.y;
        Stop();
    }
}

TEST_F(BarFixture, SecondInstanceLeavesBarAndStoreAlone)
{
    ASSERT_NE(nullptr, Start());
    const quillet::Rect before = RectOf(bar_);
    const std::string program = test::BinDir() + "\\Quillet.exe";
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + program + "\"";
    ASSERT_TRUE(CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    // The second copy sends the bar a message: keep serving it.
    DWORD waited = WAIT_TIMEOUT;
    // Allows up to 3000 waits of 20 ms, about a minute. An arriving message ends a wait early with
    // a value other than WAIT_OBJECT_0, so the loop pumps and goes on until the process itself has
    // ended.
    for (int i = 0; i < 3000 && waited != WAIT_OBJECT_0; ++i) {
        waited = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    // Starts as 1 so that a failed query cannot pass for success; a copy that is still running
    // gives STILL_ACTIVE, which is not 0 either.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(before.left, RectOf(bar_).left);
    EXPECT_EQ(before.Width(), RectOf(bar_).Width());
    // The first bar writes these values only when it stops, so finding them now would mean that
    // the second copy had saved.
    EXPECT_EQ(0xDEADBEEFu, ReadDword("Categories"));
    PanelFields fields;
    EXPECT_FALSE(ReadPanel(0, &fields));
}

// Shortening the bar moves the tabs, so the same click positions would mean something else at full
// length. Each click must change its own panel and leave the others as they were.
TEST_F(BarFixture, ClicksOnAShortenedBarToggleTheirTabs)
{
    WriteDword("Categories", 3);
    for (int i = 0; i < 3; ++i)
        WritePanel(i, ("P" + std::to_string(i)).c_str(), 1);
    ASSERT_NE(nullptr, Start());
    SetWindowPos(bar_, nullptr, 0, 0, 400, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(100, Bar().endStripLength);
    Click(310, 10);
    EXPECT_FALSE(IsWindowVisible(Bar().panels[1].window));
    EXPECT_EQ(0u, Bar().panels[1].fields.visible);
    EXPECT_TRUE(IsWindowVisible(Bar().panels[2].window));
    Click(330, 10);
    EXPECT_FALSE(IsWindowVisible(Bar().panels[2].window));
    Click(310, 10);
    EXPECT_TRUE(IsWindowVisible(Bar().panels[1].window));
    // Neither the grip nor the button strip belongs to a tab, so panel 0 must still be visible
    // after both clicks.
    Click(10, 10); // grip
    Click(380, 10); // buttons
    EXPECT_TRUE(IsWindowVisible(Bar().panels[0].window));
    // HitTestTab takes its position from `menuPoint`, not from the mouse, so the test sets it
    // directly.
    Bar().menuPoint = 330;
    EXPECT_EQ(2, HitTestTab(bar_));
    Stop();

    // Upright: a click 70 pixels below the top toggles panel 2, while the
    // menu there acts on panel 1.
    WriteDword("vert", 1);
    ASSERT_NE(nullptr, Start());
    SetWindowPos(bar_, nullptr, 0, 0, 20, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The first half hid panel 2 and Stop saved the panels, so the check is that the click changes
    // the state, whichever it was.
    const bool wasVisible = IsWindowVisible(Bar().panels[2].window) != FALSE;
    Click(10, 70);
    EXPECT_NE(wasVisible, IsWindowVisible(Bar().panels[2].window) != FALSE);
    Bar().menuPoint = 70;
    EXPECT_EQ(1, HitTestTab(bar_));
}

// Turns a two-panel bar upright and back, and checks the place, the dock state and the size limits
// in both positions.
TEST_F(BarFixture, TurningAndTrackLimits)
{
    WriteDword("X", 100);
    WriteDword("Y", 0);
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(kDockTop, Bar().dockState);
    SendMessageA(bar_, WM_COMMAND, IDC_BAR_ROTATE, 0);
    const quillet::Rect r = RectOf(bar_);
    // The turn keeps the point (500, 10) in place: it lies 50 pixels before the right end of the
    // flat bar (100 + 450 - 50) and 50 below the top of the upright one (-40 + 50).
    EXPECT_EQ(490, r.left);
    EXPECT_EQ(-40, r.top);
    EXPECT_EQ(20, r.Width());
    EXPECT_EQ(450, r.Height());
    // An upright bar here is not docked at the top, although its upper end lies above the screen.
    EXPECT_EQ(kDockNone, Bar().dockState);
    MINMAXINFO info = {};
    SendMessageA(bar_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(20, info.ptMaxTrackSize.x);
    EXPECT_EQ(450, info.ptMaxTrackSize.y);
    EXPECT_EQ(120, info.ptMinTrackSize.y);
    SendMessageA(bar_, WM_COMMAND, IDC_BAR_ROTATE, 0);
    EXPECT_EQ(100, RectOf(bar_).left);
    EXPECT_EQ(0, RectOf(bar_).top);
    // The struct still holds the upright limits, so these checks pass only if the bar writes the
    // fields again: the largest x goes from 20 to 450 and the smallest y from 120 to 20.
    SendMessageA(bar_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(450, info.ptMaxTrackSize.x);
    EXPECT_EQ(120, info.ptMinTrackSize.x);
    EXPECT_EQ(20, info.ptMinTrackSize.y);
}

// Sends the timer message itself instead of waiting for it, so the slide does not depend on real
// time.
TEST_F(BarFixture, AutoHideSlidesATopBarOutAndBackIn)
{
    WriteDword("X", 100);
    WriteDword("Y", 0);
    ASSERT_NE(nullptr, Start());
    SetCursorPos(1000, 900);
    SendMessageA(bar_, WM_TIMER, kAutoHideTimer, 0);
    // The bar is 20 pixels high, so a top of -17 leaves a strip of 3 on screen for the mouse to
    // reach.
    EXPECT_EQ(-17, RectOf(bar_).top);
    EXPECT_FALSE(IsWindowVisible(Bar().panels[0].window));
    // Sliding out hides the panel window but keeps its stored flag, which tells a panel hidden by
    // the slide from one the user closed.
    EXPECT_EQ(1u, Bar().panels[0].fields.visible);
    SendMessageA(bar_, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(0, RectOf(bar_).top);
    EXPECT_TRUE(IsWindowVisible(Bar().panels[0].window));
    // Paused (a dialog or a held button): no slide.
    PauseAutoHide();
    SendMessageA(bar_, WM_TIMER, kAutoHideTimer, 0);
    EXPECT_EQ(0, RectOf(bar_).top);
    // Undoes the pause, which would otherwise still be in force when the fixture stops the bar.
    ResumeAutoHide();
}

// The limit is tried from the bar's menu command and from a panel's, because the two show
// different captions and wording.
TEST_F(BarFixture, AFifthPanelIsRefused)
{
    WriteDword("Categories", 4);
    for (int i = 0; i < 4; ++i)
        WritePanel(i, ("P" + std::to_string(i)).c_str(), 0);
    ASSERT_NE(nullptr, Start());
    SendMessageA(bar_, WM_COMMAND, IDM_ADDPANEL, 0);
    SendMessageA(Bar().panels[2].window, WM_COMMAND, IDM_ADDPANEL, 0);
    EXPECT_EQ(4, Bar().panelCount);
    const std::vector<std::string> boxes = MessageBoxLog(logPath_);
    // Has to be an ASSERT, since the lines below index both entries.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("|Peldra|You already have the maximum number of Panels"));
    EXPECT_NE(std::string::npos,
              boxes[1].find("|Peldra System Monitors|You already have the maximum number of panels allowed."));
}

TEST_F(BarFixture, PaintedBarFrameGripsAndDiodes)
{
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(RGB(0x9B, 0x9B, 0x9B), BarPixel(180, 10));
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), BarPixel(100, 0));
    EXPECT_EQ(RGB(0xD7, 0xD7, 0xD7), BarPixel(100, 1));
    EXPECT_EQ(RGB(0x3E, 0x3E, 0x3E), BarPixel(100, 19)); // the black line lies just outside
    int w = 0, h = 0;
    // Searches only the inside of the grip, x 3 to 16 and y 2 to 15. It reads `w` by reference, so
    // PaintedBar must have filled it first.
    auto gripHasGreen = [&](const std::vector<COLORREF>& pixels) {
        for (int y = 2; y < 16; ++y)
            for (int x = 3; x < 17; ++x)
                if (IsGreen(pixels[static_cast<size_t>(y) * w + x])) {
                    return true;
                }
        return false;
    };
    std::vector<COLORREF> pixels = PaintedBar(&w, &h);
    EXPECT_FALSE(gripHasGreen(pixels));
    // Twenty rows of `w` pixels are the whole bar; at least one of them must have this grey.
    EXPECT_TRUE(std::count(pixels.begin(), pixels.begin() + 20 * w, RGB(0x80, 0x80, 0x80)) > 0);
    EXPECT_TRUE(IsGreen(BarPixel(25, 9))); // diode without alarm
    SetWindowPos(bar_, nullptr, 0, 0, 400, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pixels = PaintedBar(&w, &h);
    // The grip shows green only once the bar is shorter than its full length, here 400 instead of
    // 450.
    EXPECT_TRUE(gripHasGreen(pixels));
    // Changing the live state is enough, because BarPixel paints the bar again.
    Bar().panels[0].fields.alarms = 1;
    EXPECT_TRUE(IsRed(BarPixel(25, 9)));
}

TEST_F(BarFixture, TabNamesAreCutToWholeCharactersThatFit)
{
    ASSERT_NE(nullptr, Start());
    SetPanelName(Bar().panels[0].fields, "System Monitors");
    int w = 0, h = 0;
    // Finds the leftmost and rightmost column with a pixel of exactly the text colour. The limit
    // of 205 is the end of the first full tab (20 + 185) and keeps the second name out. Without
    // any text, `first` is the bar's width and `last` is -1.
    auto textColumns = [&](const std::vector<COLORREF>& pixels, int* first, int* last) {
        *first = w;
        *last = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels[static_cast<size_t>(y) * w + x] == RGB(0xFA, 0xFA, 0xFA) && x < 205) {
                    *first = std::min(*first, x);
                    *last = std::max(*last, x);
                }
    };
    // A whole tab: the name starts at its place, its first letter whole.
    std::vector<COLORREF> pixels = PaintedBar(&w, &h);
    int first = 0, last = 0;
    textColumns(pixels, &first, &last);
    EXPECT_GE(first, 50);
    EXPECT_LE(first, 53);
    EXPECT_LT(last, 20 + 185);
    // A narrow tab (50 pixels): only the characters that fit its 17 pixels
    // of text room are drawn, and nothing reaches past the tab.
    SetWindowPos(bar_, nullptr, 0, 0, 150, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pixels = PaintedBar(&w, &h);
    textColumns(pixels, &first, &last);
    // Without this, a tab with no text drawn would pass the upper limit below with `last` at -1.
    ASSERT_GE(last, 0);
    EXPECT_GE(first, 50);
    // The bar is now 150 wide, so the limit of 205 excludes nothing and any text pixel beyond 67
    // fails.
    EXPECT_LE(last, 50 + 17);
}

TEST_F(BarFixture, MenusOfferTheirCommandsInOrder)
{
    ASSERT_NE(nullptr, Start());
    // Turns a menu into its command ids and destroys it, so each call needs a freshly built menu.
    // Separators have the id 0; an item with a submenu reports -1 and is listed as 0 as well.
    auto ids = [](HMENU menu) {
        std::vector<UINT> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            out.push_back(GetMenuItemID(menu, i) == static_cast<UINT>(-1) ? 0 : GetMenuItemID(menu, i));
        DestroyMenu(menu);
        return out;
    };
    EXPECT_EQ((std::vector<UINT>{IDM_SETTINGS, IDM_HELP, 0, IDM_EXIT}), ids(BuildTrayMenu()));
    EXPECT_EQ((std::vector<UINT>{IDM_HELP, 0, IDM_SETTINGS, 0, IDM_ADDMONITOR, 0, IDM_ADDPANEL, IDM_REMOVEPANEL,
                                 IDM_RENAMEPANEL}),
              ids(BuildBarMenu(1)));
    // Off the tabs the panel commands are left out.
    EXPECT_EQ((std::vector<UINT>{IDM_HELP, 0, IDM_SETTINGS, 0, IDM_ADDPANEL}), ids(BuildBarMenu(-1)));
    EXPECT_EQ((std::vector<UINT>{IDM_HELP, 0, IDM_SETTINGS, 0, IDM_ADDMONITOR, 0, IDM_ADDPANEL, IDM_REMOVEPANEL,
                                 IDM_RENAMEPANEL}),
              ids(BuildPanelMenu()));
    EXPECT_EQ((std::vector<UINT>{IDM_HELP, 0, IDM_SETTINGS, 0, IDM_MONITORSETTINGS, IDM_ADDMONITOR,
                                 IDM_REMOVEMONITOR, 0, IDM_ADDPANEL, IDM_REMOVEPANEL, IDM_RENAMEPANEL}),
              ids(BuildMonitorMenu()));
    char text[64] = {};
    HMENU tray = BuildTrayMenu();
    GetMenuStringA(tray, 0, text, sizeof text, MF_BYPOSITION);
    DestroyMenu(tray);
    EXPECT_STREQ("System Monitors Settings", text);
    // A tab-dependent command off the tabs does nothing.
    Bar().menuPoint = 440;
    SendMessageA(bar_, WM_COMMAND, IDM_REMOVEPANEL, 0);
    EXPECT_EQ(2, Bar().panelCount);
}
