// Quillet.exe itself, run as its own process under Wine (as Windows NT: the
// counter engine on the system's pdh.dll), driven from this one as a user
// would: "Delete Monitor" clicked in a monitor's settings, and the save on
// exit killed at every moment of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BarTestSupport.h"
#include "QuilletResource.h"

using namespace quillet;
using namespace quillet_test;

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string TextForm(const std::string& text)
{
    std::string bytes;
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// The first tab's diode as the screen shows it.
COLORREF ScreenDiode(HWND bar)
{
    POINT at = {kFirstDiodeX, kFirstDiodeY};
    ClientToScreen(bar, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// The mark of the full tab `tab` as the screen shows it: the chevron that
// points down at an open panel (white) or along the tab at a hidden one
// (dark).
enum class TabMark { Shown, Hidden, Unclear };

const char* MarkName(TabMark mark)
{
    return mark == TabMark::Shown ? "shown" : mark == TabMark::Hidden ? "hidden" : "unclear";
}

TabMark ScreenTabMark(HWND bar, int tab)
{
    POINT at = {kGripLength + tab * kTabLength + 18, 6};
    ClientToScreen(bar, &at);
    HDC screen = GetDC(nullptr);
    int white = 0, dark = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const COLORREF c = GetPixel(screen, at.x + x, at.y + y);
            if (c == RGB(0xFF, 0xFF, 0xFF))
                ++white;
            else if (GetRValue(c) < 0x50 && GetGValue(c) < 0x50 && GetBValue(c) < 0x50)
                ++dark;
        }
    }
    ReleaseDC(nullptr, screen);
    if (white >= 12 && dark == 0)
        return TabMark::Shown;
    if (dark >= 12 && white == 0)
        return TabMark::Hidden;
    return TabMark::Unclear;
}

void PressCtrlM()
{
    INPUT keys[4] = {};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = keys[2].ki.wVk = 'M';
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof keys[0]);
}

class QuilletProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearBarSettings();
        CPropertySet global(1, "GlobalProperties");
        global.SetString("ProductName", "Peldra");
        global.SetString("InstallDir", dir_.Path().c_str());
        counterPath_ = dir_.Path() + "\\Selvin.ini";
        alarmPath_ = dir_.Path() + "\\SelvinAl.ini";
    }
    void TearDown() override { CPropertySet(1, "GlobalProperties").DeleteValue("InstallDir"); }

    test::TempDir dir_;
    // Message boxes are logged, not shown.
    test::ScopedEnv log_{"TW_DLGSUP_LOG", (dir_.Path() + "\\boxes.log").c_str()};
    std::string counterPath_, alarmPath_;
};

} // namespace

TEST_F(QuilletProgram, DeleteMonitorClickedInItsSettingsLeavesItOutOfTheSave)
{
    dir_.WriteFile("Selvin.ini", "0,\\Processor(_Total)\\% Processor Time\r\n0,\\System\\System Up Time\r\n");
    QuilletProcess quillet;
    ASSERT_TRUE(quillet.Start());
    std::vector<HWND> monitors = quillet.Monitors();
    ASSERT_EQ(2u, monitors.size());
    HWND cpu = monitors[0];
    HWND panel = GetParent(cpu);
    RECT before;
    GetWindowRect(panel, &before);

    PostMessageA(cpu, WM_COMMAND, IDM_MONITORSETTINGS, 0);
    HWND settings = WaitForDialogOf(quillet.Id());
    ASSERT_NE(nullptr, settings);
    PostMessageA(GetDlgItem(settings, IDC_SS_DELETEMONITOR), BM_CLICK, 0, 0);
    // The program destroys the monitor's window and then lays the panel
    // out again: both are waited for, as another process sees them.
    RECT after = before;
    test::PumpUntil(
        [&] {
            GetWindowRect(panel, &after);
            return !IsWindow(cpu) && !IsWindow(settings) &&
                   after.bottom - after.top == before.bottom - before.top - kRowPitch;
        },
        kProgramWaitMs);
    EXPECT_FALSE(IsWindow(settings));
    EXPECT_FALSE(IsWindow(cpu)) << "the monitor's window went";
    EXPECT_EQ(1u, quillet.Monitors().size());
    EXPECT_EQ(before.bottom - before.top - kRowPitch, after.bottom - after.top) << "the panel was laid out again";

    quillet.PostExit();
    ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
    EXPECT_EQ("0,\\System\\System Up Time\r\n", ReadBytes(counterPath_)) << "the counter left the engine";
}

TEST_F(QuilletProgram, KilledWhileSavingLeavesEachFileOldOrNewAndWhole)
{
    // Old files that the save rewrites otherwise: the "(null)" line goes and
    // the alarms follow their counters' new lines. Long lines make the
    // files big enough to be caught half-written.
    std::string counters = "0,(null)\n", alarms;
    for (int i = 1; i <= 30; ++i) {
        counters += std::to_string(i % 2) + ",\\Kill Test(" + std::to_string(i) + ")\\" + std::string(450, 'c') + "\n";
        for (int a = 0; a < 5; ++a)
            alarms += std::to_string(i) + ",0,1,0," + std::to_string(1000 + a) + ".000000,C:\\Fix\\" +
                      std::string(240, 'p') + ".exe\n";
    }
    ScriptedSource source;
    RecordingHost host;
    CounterEngine engine(source, host);
    engine.Start("");
    StringLines counterLines(counters), alarmLines(alarms);
    engine.ReadCounterLines(counterLines);
    engine.ReadAlarmLines(alarmLines);
    const std::string oldCounters = TextForm(counters), oldAlarms = TextForm(alarms);
    const std::string newCounters = TextForm(engine.CounterIniText()), newAlarms = TextForm(engine.AlarmIniText());
    ASSERT_NE(oldCounters, newCounters);
    ASSERT_NE(oldAlarms, newAlarms);

    // Each run is killed once the save is seen to begin (a temporary file
    // or a changed file), or after a delay from the Exit command.
    const DWORD delays[] = {0, 15, 30, 60, 120, 240};
    int oldSeen = 0, newSeen = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        dir_.WriteFile("Selvin.ini", oldCounters);
        dir_.WriteFile("SelvinAl.ini", oldAlarms);
        // A temporary file that a killed run left would be taken for this
        // run's save beginning.
        DeleteFileA((counterPath_ + ".tmp").c_str());
        DeleteFileA((alarmPath_ + ".tmp").c_str());
        QuilletProcess quillet;
        ASSERT_TRUE(quillet.Start());
        quillet.PostExit();
        if (run % 2 == 0) {
            const std::string temporary = counterPath_ + ".tmp";
            WIN32_FILE_ATTRIBUTE_DATA data = {};
            const DWORD waitStart = GetTickCount();
            while (!quillet.Ended(0) && GetTickCount() - waitStart < kProgramWaitMs) {
                const bool writing = GetFileAttributesA(temporary.c_str()) != INVALID_FILE_ATTRIBUTES;
                const bool changed = GetFileAttributesExA(counterPath_.c_str(), GetFileExInfoStandard, &data) &&
                                     data.nFileSizeLow != oldCounters.size();
                if (writing || changed)
                    break;
            }
        } else {
            Sleep(delays[(run / 2) % (sizeof delays / sizeof delays[0])]);
        }
        quillet.Kill();
        const std::string counterBytes = ReadBytes(counterPath_);
        const std::string alarmBytes = ReadBytes(alarmPath_);
        EXPECT_TRUE(counterBytes == oldCounters || counterBytes == newCounters)
            << counterBytes.size() << " bytes: neither the old nor the new \"Selvin.ini\"";
        EXPECT_TRUE(alarmBytes == oldAlarms || alarmBytes == newAlarms)
            << alarmBytes.size() << " bytes: neither the old nor the new \"SelvinAl.ini\"";
        oldSeen += counterBytes == oldCounters;
        newSeen += counterBytes == newCounters;
    }
    RecordProperty("old", oldSeen);
    RecordProperty("new", newSeen);

    // A save that runs to its end leaves the new files and no temporary one.
    dir_.WriteFile("Selvin.ini", oldCounters);
    dir_.WriteFile("SelvinAl.ini", oldAlarms);
    QuilletProcess quillet;
    ASSERT_TRUE(quillet.Start());
    quillet.PostExit();
    ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
    EXPECT_EQ(newCounters, ReadBytes(counterPath_));
    EXPECT_EQ(newAlarms, ReadBytes(alarmPath_));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((counterPath_ + ".tmp").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((alarmPath_ + ".tmp").c_str()));
}

// The diode that a run leaves lit is saved lit with its panel, and the next
// run shows it only while a counter of the panel is still in alarm: not for
// a counter that can no longer be read, nor for a panel without monitors.
TEST_F(QuilletProgram, ASavedDiodeGoesOutWhenNoCounterOfItsPanelIsInAlarm)
{
    // Processor time (always 5 under Wine) over its limit, then the up time
    // without an alarm, which is sampled after it.
    const char alarmed[] = "0,\\Processor(_Total)\\% Processor Time\r\n0,\\System\\System Up Time\r\n";
    struct Case {
        const char* what;
        const char* counters;
    };
    const Case cases[] = {
        {"a counter that cannot be read", "0,\\No Such Object\\No Counter\r\n"},
        {"no monitors", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.WriteFile("Selvin.ini", alarmed);
        dir_.WriteFile("SelvinAl.ini", "0,0,1,0,2.5,\r\n");
        {
            QuilletProcess quillet;
            ASSERT_TRUE(quillet.Start());
            EXPECT_TRUE(test::PumpUntil([&] { return IsDiodeRed(ScreenDiode(quillet.BarWindow())); },
                                        kProgramWaitMs));
            quillet.PostExit();
            ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
        }
        PanelFields fields;
        ASSERT_TRUE(ReadPanel(0, &fields));
        EXPECT_EQ(1, fields.alarms) << "saved as it was at the exit";

        dir_.WriteFile("Selvin.ini", c.counters);
        DeleteFileA(alarmPath_.c_str());
        QuilletProcess quillet;
        ASSERT_TRUE(quillet.Start());
        HWND bar = quillet.BarWindow();
        COLORREF diode = CLR_INVALID;
        test::PumpUntil(
            [&] {
                diode = ScreenDiode(bar);
                return IsDiodeGreen(diode) || IsDiodeRed(diode);
            },
            kProgramWaitMs);
        EXPECT_TRUE(IsDiodeGreen(diode)) << "painted 0x" << std::hex << diode;
        // A few sampling ticks later it is still off.
        test::PumpUntil([] { return false; }, 3000);
        EXPECT_TRUE(IsDiodeGreen(ScreenDiode(bar)));
        quillet.PostExit();
        ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
        ASSERT_TRUE(ReadPanel(0, &fields));
        EXPECT_EQ(0, fields.alarms);
    }
}

// Docked at the top with Auto Hide on, the bar slides out when the pointer
// leaves it and hides its panels, and is painted while it is out. Brought
// back by the pointer on its visible pixels, by the hot key or by the tray
// icon, each tab's mark shows its panel's real state at once: open for the
// shown panel, closed for the one the user had hidden.
TEST_F(QuilletProgram, TabMarksFollowThePanelsWhenTheBarComesBack)
{
    // The demo's counters: the alarmed one lights the diode at the first
    // tick, which repaints the bar.
    dir_.WriteFile("Selvin.ini", "0,\\Processor(_Total)\\% Processor Time\r\n0,\\System\\System Up Time\r\n");
    dir_.WriteFile("SelvinAl.ini", "0,0,1,0,2.5,\r\n");
    // Clear of the system tray's window in the top left corner.
    WriteDword("X", 300);
    WriteDword("Y", 0);
    WriteDword("Categories", 2);
    WritePanel(0, "Resources", 1);
    WritePanel(1, "Hardware", 0);
    const POINT away = {900, 700};
    test::MovePointer(away);
    QuilletProcess quillet;
    ASSERT_TRUE(quillet.Start());
    HWND bar = quillet.BarWindow();
    HWND panels[2] = {};
    for (HWND panel : TopWindowsOf(quillet.Id(), kPanelClass)) {
        const LONG_PTR index = GetWindowLongPtrA(panel, GWLP_USERDATA);
        if (index == 0 || index == 1)
            panels[index] = panel;
    }
    ASSERT_TRUE(panels[0] && panels[1]);
    auto top = [bar] { return WindowRectOf(bar).top; };
    const quillet::Rect start = WindowRectOf(bar);
    // Where the bar is once it is back in, right of its grip; and a place on
    // its 3 pixels left on the screen while it is out.
    const POINT onBar = {start.left + 30, 10};
    const POINT onEdge = {start.left + 30, 1};

    struct Way {
        const char* name;
        const char* shot;
        std::function<void()> bringBack;
    };
    const Way ways[] = {
        {"the pointer on its visible pixels", "bar-back-by-pointer", [&] { test::MovePointer(onEdge); }},
        {"the hot key", "bar-back-by-hot-key",
         [&] {
             test::MovePointer(onBar);
             PressCtrlM();
         }},
        {"the tray icon", "bar-back-by-tray-icon",
         [&] {
             test::MovePointer(onBar);
             PostMessageA(bar, SBM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDOWN);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        test::MovePointer(away);
        ASSERT_TRUE(test::PumpUntil([&] { return top() == -17 && !IsWindowVisible(panels[0]); }, kProgramWaitMs))
            << "slid out: top " << top();
        // The screen repaints the bar while it is out.
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        way.bringBack();
        ASSERT_TRUE(test::PumpUntil([&] { return top() == 0 && IsWindowVisible(panels[0]); }, kProgramWaitMs))
            << "back in: top " << top();
        EXPECT_FALSE(IsWindowVisible(panels[1]));
        TabMark marks[2] = {TabMark::Unclear, TabMark::Unclear};
        const bool painted = test::PumpUntil(
            [&] {
                marks[0] = ScreenTabMark(bar, 0);
                marks[1] = ScreenTabMark(bar, 1);
                return marks[0] == TabMark::Shown && marks[1] == TabMark::Hidden;
            },
            5000);
        EXPECT_TRUE(painted) << "tab 0 " << MarkName(marks[0]) << ", tab 1 " << MarkName(marks[1]);
        test::SaveWindowShot(bar, "TW_SHOTS_DIR", way.shot);
    }
    quillet.PostExit();
    EXPECT_TRUE(quillet.Ended(kProgramWaitMs));
}
