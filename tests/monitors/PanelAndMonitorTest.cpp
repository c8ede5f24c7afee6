// Panels and monitor windows under Wine: sizes, "No Monitors", removal with
// renumbering, control ids, validation of empty monitors, and the messages
// that carry pointers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "BarTestSupport.h"

using namespace quillet;
using namespace quillet_test;

namespace {

// The tests start the bar in this process, drive it with window messages or direct calls, and
// compare its windows, the engine's records and the settings left after Stop(). Counters enter
// through AddCounter, which returns the window of the engine's last record and so relies on new
// counters being appended; without an active engine it returns null. Stored settings are written
// before Start() and read back after Stop(). The paint counter and the dialog answerer report
// through file-wide variables that a test resets before use.
HWND AddCounter(int panel, const std::string& path)
{
    CounterEngine* engine = ActiveCounterEngine();
    if (!engine)
        return nullptr;
    engine->SetTargetPanel(panel);
    const std::string buffer = BrowseBuffer({path});
    engine->AddBrowsedCounters(buffer.data(), buffer.size());
    return reinterpret_cast<HWND>(engine->Record(engine->Count() - 1).window);
}

int g_paints = 0;
WNDPROC g_monitorProc = nullptr;

// Forwards every message to the saved procedure, so the monitor still does its own painting while
// WM_PAINT is counted.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++g_paints;
    return CallWindowProcA(g_monitorProc, window, message, wParam, lParam);
}

} // namespace

TEST_F(BarFixture, EmptyPanelsAreOneRowHighAndSayNoMonitors)
{
    ASSERT_NE(nullptr, Start());
    HWND panel = Bar().panels[0].window;
    RECT r;
    GetWindowRect(panel, &r);
    EXPECT_EQ(185, r.right - r.left);
    EXPECT_EQ(25, r.bottom - r.top);
    // "No Monitors" in its light colour at (35, 0).
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours tested below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 185, 25);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 185, 25};
    FillRect(dc, &all, Bar().res.barBrush);
    PaintPanelTab(panel, dc);
    int light = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 35; x < 140; ++x)
            light += GetPixel(dc, x, y) == RGB(0xFA, 0xFA, 0xFA);
    // A loose threshold out of 105 * 16 = 1680 pixels, so the exact glyph shapes do not matter.
    EXPECT_GT(light, 20);
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), GetPixel(dc, 184, 10)); // dark right edge
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    Stop();

    WriteDword("vert", 1);
    ASSERT_NE(nullptr, Start());
    GetWindowRect(Bar().panels[0].window, &r);
    EXPECT_EQ(152, r.right - r.left);
    EXPECT_EQ(58, r.bottom - r.top);
}

TEST_F(BarFixture, RemovingAMiddlePanelRenumbersWhatFollows)
{
    WriteDword("Categories", 3);
    WritePanel(0, "A", 1);
    WritePanel(1, "B", 1);
    WritePanel(2, "C", 1);
    ASSERT_NE(nullptr, Start());
    AddCounter(0, "\\A\\One");
    AddCounter(1, "\\B\\Two");
    HWND three = AddCounter(2, "\\C\\Three");
    HWND c = Bar().panels[2].window;
    EXPECT_EQ(1, RemovePanel(1)); // asks first: it has a monitor
    EXPECT_EQ(2, Bar().panelCount);
    EXPECT_EQ(c, Bar().panels[1].window);
    // The window is kept but its stored index moves from 2 to 1.
    EXPECT_EQ(1, GetWindowLongPtrA(c, GWLP_USERDATA));
    CounterEngine* engine = ActiveCounterEngine();
    ASSERT_EQ(2, engine->Count());
    EXPECT_EQ(1, engine->Record(1).panel);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(three), engine->Record(1).window);
    EXPECT_EQ(FullBarLength(2), WindowRectOf(bar_).Width());
    ASSERT_EQ(1u, MessageBoxLog(logPath_).size());
    EXPECT_NE(std::string::npos, MessageBoxLog(logPath_)[0].find("You have monitors on this panel"));
    // The last panel cannot go.
    EXPECT_EQ(1, RemovePanel(0));
    EXPECT_EQ(0, RemovePanel(0));
    Stop();
    PanelFields fields;
    ASSERT_TRUE(ReadPanel(0, &fields));
    EXPECT_STREQ("C", fields.name);
    EXPECT_FALSE(ReadPanel(1, &fields));
    std::ifstream in(dir_.Path() + "\\Selvin.ini");
    std::stringstream text;
    text << in.rdbuf();
    // The leading number is the panel index: C's counter started at 2, became 1 after the first
    // removal and 0 after the second.
    EXPECT_EQ("0,\\C\\Three\n", text.str());
}

TEST_F(BarFixture, MonitorIdsRunAcrossPanelsAndAreNeverReused)
{
    ASSERT_NE(nullptr, Start());
    HWND first = AddCounter(0, "\\A\\One");
    HWND second = AddCounter(1, "\\B\\Two");
    HWND third = AddCounter(1, "\\C\\Three");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(0, GetDlgCtrlID(first));
    EXPECT_EQ(1, GetDlgCtrlID(second));
    EXPECT_EQ(2, GetDlgCtrlID(third));
    EXPECT_EQ(Bar().panels[1].window, GetParent(third));
    RECT r;
    GetWindowRect(Bar().panels[1].window, &r);
    // Two monitor rows of 23 pixels plus 2 give 48; the same sum gives 25 for a single row.
    EXPECT_EQ(2 * 23 + 2, r.bottom - r.top);
    SendMessageA(second, WM_COMMAND, IDM_REMOVEMONITOR, 0);
    Pump();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(1u, Bar().panels[1].monitors.size());
    EXPECT_EQ(2, ActiveCounterEngine()->Count());
    HWND fourth = AddCounter(0, "\\D\\Four");
    // Two counters are left at this point, so an id taken from the count would be 2 and clash with
    // the third monitor.
    EXPECT_EQ(3, GetDlgCtrlID(fourth));
    // A left click on a counter monitor does nothing.
    SendMessageA(fourth, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(nullptr, Bar().currentMonitor);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(BarFixture, AMonitorWithNothingToPaintIsPaintedOnce)
{
    ASSERT_NE(nullptr, Start());
    HWND monitor = AddCounter(0, "\\Gone\\Missing");
    ASSERT_NE(nullptr, monitor);
    Pump();
    // Hooked after the first Pump(), so paints from creating the window are not counted.
    g_monitorProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(monitor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    g_paints = 0;
    InvalidateRect(monitor, nullptr, FALSE);
    // Windows keeps sending WM_PAINT while an update region remains, so a handler that failed to
    // validate would be counted many times during this wait.
    Pump(200);
    EXPECT_EQ(1, g_paints);
    EXPECT_FALSE(GetUpdateRect(monitor, nullptr, FALSE));
    SetWindowLongPtrA(monitor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_monitorProc));
}

TEST_F(BarFixture, PointerMessagesFromElsewhereAreIgnored)
{
    ASSERT_NE(nullptr, Start());
    HWND monitor = AddCounter(0, "\\A\\One");
    ASSERT_NE(nullptr, monitor);
    const UINT messages[] = {SBM_CREATESENSOR, SBM_LOADSENSOR, SBM_SAVESENSOR, SBM_SENSORNOTIFY};
    for (UINT message : messages) {
        EXPECT_TRUE(PostMessageA(monitor, message, 1, 0x12345678));
        LRESULT fromThread = -1;
        // A send from another thread is delivered when the receiving thread handles messages, so
        // this thread has to pump before it joins; joining at once would deadlock.
        std::thread other([&] { fromThread = SendMessageA(monitor, message, 2, 0x7FFF0000); });
        while (fromThread == -1)
            Pump(5);
        other.join();
        EXPECT_EQ(0, fromThread) << message;
        Pump();
    }
    EXPECT_EQ(0, SendMessageA(monitor, SBM_SENSORNOTIFY, 1, 0x1000));
    EXPECT_TRUE(IsWindow(monitor));
}

namespace {

// Fills the open dialog captioned `caption_` with `text_` and presses
// `button_`; first an empty name (which must leave it open), then the text.
const char* g_caption = nullptr;
const char* g_text = nullptr;
int g_tries = 0;
LRESULT g_limit = 0;

// Runs as a timer callback inside the dialog's own message loop, since the command that opened the
// dialog has not returned yet. While no dialog is found it returns and the timer tries again.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA("#32770", g_caption);
    if (!dialog)
        return;
    ++g_tries;
    g_limit = SendDlgItemMessageA(dialog, 1016, EM_GETLIMITTEXT, 0, 0);
    SetDlgItemTextA(dialog, 1016, g_tries == 1 ? "" : g_text);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    // The timer survives the first try, so the next tick finds the dialog still open after the
    // empty name.
    if (g_tries > 1)
        KillTimer(nullptr, timer);
}

} // namespace

TEST_F(BarFixture, AddAndRenamePanelDialogs)
{
    ASSERT_NE(nullptr, Start());
    g_caption = "Add New Panel";
    g_text = "Disks";
    g_tries = 0;
    // Started before the command is sent, because that call returns after the dialog has closed.
    // With no window given, the system picks the timer id and passes it to the callback.
    SetTimer(nullptr, 0, 50, AnswerDialog);
    SendMessageA(bar_, WM_COMMAND, IDM_ADDPANEL, 0);
    EXPECT_EQ(2, g_tries);
    ASSERT_EQ(3, Bar().panelCount);
    EXPECT_EQ(15, g_limit);
    EXPECT_STREQ("Disks", Bar().panels[2].fields.name);
    EXPECT_EQ(0u, Bar().panels[2].fields.visible);
    EXPECT_FALSE(IsWindowVisible(Bar().panels[2].window));
    EXPECT_EQ(2, GetWindowLongPtrA(Bar().panels[2].window, GWLP_USERDATA));
    EXPECT_EQ(FullBarLength(3), WindowRectOf(bar_).Width());
    EXPECT_FALSE(Bar().autoHidePaused);

    g_caption = "Rename Panel";
    g_text = "CPU";
    g_tries = 0;
    SetTimer(nullptr, 0, 50, AnswerDialog);
    // Position 30 lies on the first tab, so the rename applies to panel 0.
    Bar().menuPoint = 30;
    SendMessageA(bar_, WM_COMMAND, IDM_RENAMEPANEL, 0);
    EXPECT_STREQ("CPU", Bar().panels[0].fields.name);
    Stop();
    PanelFields fields;
    ASSERT_TRUE(ReadPanel(0, &fields));
    EXPECT_STREQ("CPU", fields.name);
    ASSERT_TRUE(ReadPanel(2, &fields));
    EXPECT_STREQ("Disks", fields.name);
}
