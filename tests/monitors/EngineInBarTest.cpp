// The counter engine in the running bar: its files in the install folder,
// sampling ticks, the panel's alarm diode, the save on exit and on the end
// of a session, and the real pdh.dll under Wine.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BarTestSupport.h"
#include "PdhSource.h"

using namespace quillet;
using namespace quillet_test;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TipOf(HWND owner, HWND control)
{
    HWND tooltip = static_cast<HWND>(GetPropA(owner, "ZT_TOOLTIP"));
    if (!tooltip)
        return "<none>";
    char text[256] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

} // namespace

// A sampling tick draws the monitors at once and repaints the bar only
// when a tab's diode changes; the monitor's tooltip still follows its label.
TEST_F(BarFixture, TicksDrawMonitorsAtOnceAndTheBarOnlyForAChangedDiode)
{
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    engine->SetTargetPanel(0);
    const std::string buffer = BrowseBuffer({"\\Processor(_Total)\\% Processor Time"});
    engine->AddBrowsedCounters(buffer.data(), buffer.size());
    CounterMonitor& record = engine->Record(0);
    record.alarmCount = 1;
    record.alarms[0].limit = 50;
    record.alarms[0].action = 3; // the diode only
    engine->SetUpdateRate(1);
    HWND monitor = reinterpret_cast<HWND>(record.window);
    HWND panel = GetParent(monitor);
    ASSERT_TRUE(IsWindowVisible(monitor));
    Pump();

    // Each case: the value of the tick, whether the bar must be repainted.
    struct Case {
        double value;
        bool barRepainted;
    } cases[] = {{75, true}, {80, false}, {90, false}, {25, true}, {30, false}, {60, true}};
    const COLORREF mark = RGB(1, 2, 3);
    for (const Case& c : cases) {
        ValidateRect(bar_, nullptr);
        HDC dc = GetDC(monitor);
        SetPixel(dc, 146, 18, mark);
        ReleaseDC(monitor, dc);
        source_.values[record.counter] = c.value;
        SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
        EXPECT_EQ(c.barRepainted, GetUpdateRect(bar_, nullptr, FALSE) != FALSE) << c.value;
        EXPECT_EQ(c.value > 50 ? 1 : 0, Bar().panels[0].fields.alarms) << c.value;
        // Drawn already, with nothing left to paint.
        EXPECT_FALSE(GetUpdateRect(monitor, nullptr, FALSE)) << c.value;
        dc = GetDC(monitor);
        EXPECT_NE(mark, GetPixel(dc, 146, 18)) << c.value;
        ReleaseDC(monitor, dc);
    }
    EXPECT_EQ(" Processor Time", TipOf(panel, monitor));
    lstrcpyA(record.name, "Threads");
    SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
    EXPECT_EQ("Threads", TipOf(panel, monitor));
}

TEST_F(BarFixture, EngineFilesAttachMonitorsAndLightTheDiode)
{
    dir_.WriteFile("Selvin.ini", "0,\\A\\One\n1,(null)\n7,\\C\\Three\n1,\\B\\Two\n");
    dir_.WriteFile("SelvinAl.ini", "0,0,2,3,50.000000,\n3,1,0,3,1.000000,fix.exe\n2,0,0,3,9.000000,\n");
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    ASSERT_NE(nullptr, engine);
    ASSERT_EQ(4, engine->Count());
    EXPECT_EQ(1u, Bar().panels[0].monitors.size());
    EXPECT_EQ(1u, Bar().panels[1].monitors.size());
    EXPECT_EQ(0u, engine->Record(2).window); // panel 7 does not exist
    EXPECT_EQ(1u, engine->Record(2).alarmCount);
    source_.values[engine->Record(0).counter] = 75;
    source_.values[engine->Record(2).counter] = 75;
    SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
    EXPECT_EQ(1, Bar().panels[0].fields.alarms);
    EXPECT_EQ(0, Bar().panels[1].fields.alarms);
    source_.values[engine->Record(0).counter] = 25;
    SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
    EXPECT_EQ(0, Bar().panels[0].fields.alarms);
    Stop();
    EXPECT_EQ("0,\\A\\One\n7,\\C\\Three\n1,\\B\\Two\n", ReadText(dir_.Path() + "\\Selvin.ini"));
    EXPECT_EQ("0,0,2,3,50.000000,\n1,0,0,3,9.000000,\n2,1,0,3,1.000000,fix.exe\n",
              ReadText(dir_.Path() + "\\SelvinAl.ini"));
}

TEST_F(BarFixture, EndOfSessionSavesOnceAndACancelledOneNothing)
{
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    engine->SetTargetPanel(1);
    const std::string buffer = BrowseBuffer({"\\System\\System Up Time"});
    engine->AddBrowsedCounters(buffer.data(), buffer.size());
    SendMessageA(bar_, WM_ENDSESSION, 0, 0);
    PanelFields fields;
    EXPECT_FALSE(ReadPanel(0, &fields));
    EXPECT_FALSE(PumpUntilQuit(100));

    SendMessageA(bar_, WM_ENDSESSION, 1, 0);
    EXPECT_TRUE(PumpUntilQuit());
    const std::string saved = ReadText(dir_.Path() + "\\Selvin.ini");
    EXPECT_EQ("1,\\System\\System Up Time\n", saved);
    ASSERT_TRUE(ReadPanel(1, &fields));
    DestroyWindow(bar_);
    EXPECT_FALSE(PumpUntilQuit(100));
    EndBar();
    bar_ = nullptr;
    EXPECT_TRUE(ReadPanel(0, &fields));
    EXPECT_STREQ("Resources", fields.name);
    ASSERT_TRUE(ReadPanel(1, &fields));
    EXPECT_STREQ("Hardware", fields.name);
    EXPECT_EQ(2u, ReadDword("Categories"));
    EXPECT_EQ(saved, ReadText(dir_.Path() + "\\Selvin.ini"));
}

TEST_F(BarFixture, WithoutInstallDirNoFileIsTouched)
{
    dir_.WriteFile("Selvin.ini", "0,\\A\\One\n");
    CPropertySet global(1, "GlobalProperties");
    global.DeleteValue("InstallDir");
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(0, ActiveCounterEngine()->Count());
    Stop();
    EXPECT_EQ("0,\\A\\One\n", ReadText(dir_.Path() + "\\Selvin.ini"));
    EXPECT_EQ("", ReadText(dir_.Path() + "\\SelvinAl.ini"));
}

TEST_F(BarFixture, AddMonitorWithoutABrowserSaysSo)
{
    SetCounterSourceForTesting(nullptr); // the real pdh.dll
    ASSERT_NE(nullptr, Start());
    Bar().menuPoint = 30;
    SendMessageA(bar_, WM_COMMAND, IDM_ADDMONITOR, 0);
    const std::vector<std::string> boxes = MessageBoxLog(logPath_);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("|Peldra|Counter browsing is not available"));
    EXPECT_EQ(0, ActiveCounterEngine()->Count());
}

TEST(RealPdh, ProcessorTimeAndUptimeUnderWine)
{
    PdhSource pdh;
    ASSERT_TRUE(pdh.OpenQuery());
    const uintptr_t cpu = pdh.AddCounter("\\Processor(_Total)\\% Processor Time", 0);
    const uintptr_t uptime = pdh.AddCounter("\\System\\System Up Time", 1);
    EXPECT_NE(0u, cpu);
    EXPECT_NE(0u, uptime);
    EXPECT_EQ(0u, pdh.AddCounter("\\No Such Object\\No Counter", 2));
    if (RunningOnWine()) {
        EXPECT_FALSE(pdh.CanBrowse());
    }
    ASSERT_TRUE(pdh.Collect());
    double value = 0, first = 0, second = 0;
    ASSERT_TRUE(pdh.FormattedValue(cpu, &value));
    if (RunningOnWine()) {
        EXPECT_EQ(5.0, value);
    }
    ASSERT_TRUE(pdh.FormattedValue(uptime, &first));
    Sleep(1100);
    ASSERT_TRUE(pdh.Collect());
    ASSERT_TRUE(pdh.FormattedValue(uptime, &second));
    EXPECT_GT(second, first);
    EXPECT_FALSE(pdh.FormattedValue(0, &value));
    EXPECT_TRUE(pdh.Unload());
    EXPECT_FALSE(pdh.Collect());
}
