// The counter engine in the running bar: its files in the install folder,
// sampling ticks, the panel's alarm diode, the save on exit and on the end
// of a session, and the real pdh.dll under Wine.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BarTestSupport.h"
#include "CounterFiles.h"
#include "PdhSource.h"
#include "QuilletResource.h"
#include "ScopedWin.h"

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

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Names in `dir` that end in `suffix`.
std::vector<std::string> FilesEndingIn(const std::string& dir, const char* suffix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((dir + "\\*" + suffix).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A disk that fills up: the first write of a file puts half its bytes
// there, and every write fails from then on.
BOOL WINAPI WriteHalfThenFail(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    *written = 0;
    if (GetFileSize(file, nullptr) == 0 && size > 1)
        WriteFile(file, data, size / 2, written, nullptr);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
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

    // Each case: the value of the tick, whether the bar must be repainted,
    // whether the monitor's pixels change (a tick that leaves them as they
    // are draws nothing).
    struct Case {
        double value;
        bool barRepainted;
        bool drawn;
    } cases[] = {{75, true, true}, {80, false, true}, {80.2, false, false}, {90, false, true},
                 {25, true, true},  {30, false, true}, {60, true, true}};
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
        // Drawn already (or left as it was), with nothing left to paint.
        EXPECT_FALSE(GetUpdateRect(monitor, nullptr, FALSE)) << c.value;
        dc = GetDC(monitor);
        EXPECT_EQ(c.drawn, GetPixel(dc, 146, 18) != mark) << c.value;
        ReleaseDC(monitor, dc);
    }
    EXPECT_EQ(" Processor Time", TipOf(panel, monitor));
    lstrcpyA(record.name, "Threads");
    SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
    EXPECT_EQ("Threads", TipOf(panel, monitor));
}

// A tick draws only what changes (the meter and value, when the label
// stays clear of them); what the monitors then show is what whole paints
// show, for labels short and long, values narrow and wide.
TEST_F(BarFixture, TicksLeaveWhatWholePaintsShow)
{
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    engine->SetTargetPanel(0);
    // Labels whose last glyph reaches beyond its advance ("r") too.
    const std::string buffer = BrowseBuffer({"\\A\\Threads", "\\A\\% Processor Time",
                                             "\\A\\Pool Nonpaged Allocations Total", "\\A\\Disk sec/Transfer"});
    engine->AddBrowsedCounters(buffer.data(), buffer.size());
    ASSERT_EQ(4, engine->Count());
    engine->SetUpdateRate(1);
    Pump();
    // Values of every width, growing and shrinking a digit at a time, so
    // that the value's left edge passes every place near the labels' ends.
    std::vector<double> values;
    for (double v = 1; v < 1e10; v = v * 10 + 1)
        values.push_back(v);
    for (size_t i = values.size(); i-- > 0;)
        values.push_back(values[i] + 0.4);
    values.push_back(99.6);
    for (double value : values) {
        for (int i = 0; i < 4; ++i)
            source_.values[engine->Record(i).counter] = value + i;
        SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
        for (int i = 0; i < 4; ++i) {
            HWND monitor = reinterpret_cast<HWND>(engine->Record(i).window);
            const std::vector<COLORREF> ticked = test::ClientPixels(monitor);
            RedrawWindow(monitor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_EQ(ticked, test::ClientPixels(monitor)) << value << " " << engine->Record(i).name;
        }
    }
}

// The sampling timer wakes the bar only while there are counters to
// sample; a counter added is sampled at the next second, and the last one
// removed stops it.
TEST_F(BarFixture, SamplingTimerRunsOnlyWhileThereAreCounters)
{
    ASSERT_NE(nullptr, Start());
    // KillTimer answers whether the timer was there.
    EXPECT_FALSE(KillTimer(bar_, kSampleTimer));
    CounterEngine* engine = ActiveCounterEngine();
    engine->SetTargetPanel(0);
    const std::string buffer = BrowseBuffer({"\\A\\One"});
    engine->AddBrowsedCounters(buffer.data(), buffer.size());
    CounterMonitor& record = engine->Record(0);
    source_.values[record.counter] = 42;
    // The timer's period is a second; a loaded machine may run it late.
    const DWORD start = GetTickCount();
    while (record.value != 42 && GetTickCount() - start < 30000)
        Pump(50);
    EXPECT_EQ(42.0f, record.value);
    SendMessageA(reinterpret_cast<HWND>(record.window), WM_COMMAND, IDM_REMOVEMONITOR, 0);
    Pump();
    EXPECT_EQ(0, engine->Count());
    EXPECT_FALSE(KillTimer(bar_, kSampleTimer));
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

// Two counters of one panel, the first or the second with an alarm: the
// diode the bar paints is red while the alarmed one is over its limit,
// whichever of them is sampled last, and green once it falls back.
TEST_F(BarFixture, DiodeIsRedWhileAnyCounterOfItsPanelIsInAlarm)
{
    struct Case {
        const char* counters;
        const char* alarms;
        int alarmed; // the record with the alarm
    };
    const Case cases[] = {
        {"0,\\Processor(_Total)\\% Processor Time\n0,\\System\\System Up Time\n", "0,0,1,0,2.5,\n", 0},
        {"0,\\System\\System Up Time\n0,\\Processor(_Total)\\% Processor Time\n", "1,0,1,0,2.5,\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counters);
        dir_.WriteFile("Selvin.ini", c.counters);
        dir_.WriteFile("SelvinAl.ini", c.alarms);
        ASSERT_NE(nullptr, Start());
        CounterEngine* engine = ActiveCounterEngine();
        ASSERT_EQ(2, engine->Count());
        ASSERT_EQ(2u, Bar().panels[0].monitors.size());
        const uintptr_t alarmed = engine->Record(c.alarmed).counter;
        source_.values[engine->Record(1 - c.alarmed).counter] = 86400;
        EXPECT_TRUE(IsDiodeGreen(BarPixel(kFirstDiodeX, kFirstDiodeY))) << "before the first tick";
        // Each step: the alarmed counter's value, and whether the diode is red.
        const struct {
            double value;
            bool red;
        } steps[] = {{5, true}, {5, true}, {1, false}, {5, true}};
        for (const auto& step : steps) {
            source_.values[alarmed] = step.value;
            SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
            const COLORREF diode = BarPixel(kFirstDiodeX, kFirstDiodeY);
            EXPECT_EQ(step.red, IsDiodeRed(diode)) << step.value;
            EXPECT_EQ(!step.red, IsDiodeGreen(diode)) << step.value;
        }
        Stop();
    }
}

// An alarm line that ends right after its limit (no comma, no program) is
// read, shown in the monitor's settings and written back in full.
TEST_F(BarFixture, AlarmLineEndingAtItsLimitIsShownAndSavedBack)
{
    dir_.WriteFile("Selvin.ini", "0,\\A\\One\n0,\\B\\Two\n");
    dir_.WriteFile("SelvinAl.ini", "1,0,1,0,10.0\n");
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    ASSERT_EQ(2, engine->Count());
    std::vector<std::string> lines;
    WithItsSettings(reinterpret_cast<HWND>(engine->Record(1).window),
                    [&](HWND dialog) { lines = ListLines(GetDlgItem(dialog, IDC_SS_ALARMS)); });
    EXPECT_EQ((std::vector<std::string>{"If over 10.000000: Diode alert only"}), lines);
    Stop();
    EXPECT_EQ("1,0,1,0,10.000000,\n", ReadText(dir_.Path() + "\\SelvinAl.ini"));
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

TEST_F(BarFixture, DeleteMonitorInItsSettingsRemovesCounterWindowAndDiode)
{
    dir_.WriteFile("Selvin.ini", "0,\\B\\Two\n0,\\A\\One\n");
    dir_.WriteFile("SelvinAl.ini", "1,0,1,0,50.000000,\n");
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    ASSERT_EQ(2, engine->Count());
    HWND one = reinterpret_cast<HWND>(engine->Record(1).window);
    HWND panel = Bar().panels[0].window;
    ASSERT_EQ(panel, GetParent(one));
    // "One" goes over its limit: the panel's diode is lit.
    source_.values[engine->Record(0).counter] = 5;
    source_.values[engine->Record(1).counter] = 75;
    SendMessageA(bar_, WM_TIMER, kSampleTimer, 0);
    ASSERT_EQ(1, Bar().panels[0].fields.alarms);
    RECT before;
    GetWindowRect(panel, &before);

    DeleteMonitorThroughItsSettings(one);
    EXPECT_FALSE(IsWindow(one));
    ASSERT_EQ(1, engine->Count());
    EXPECT_STREQ("\\B\\Two", engine->Record(0).path);
    EXPECT_EQ(-1, engine->FindByWindow(reinterpret_cast<uintptr_t>(one)));
    EXPECT_EQ(1u, Bar().panels[0].monitors.size());
    RECT after;
    GetWindowRect(panel, &after);
    EXPECT_EQ(before.bottom - before.top - kRowPitch, after.bottom - after.top) << "laid out again";
    EXPECT_EQ(0, Bar().panels[0].fields.alarms) << "no alarm is left to end it";
    Stop();
    EXPECT_EQ("0,\\B\\Two\n", ReadText(dir_.Path() + "\\Selvin.ini"));
    EXPECT_EQ("", ReadText(dir_.Path() + "\\SelvinAl.ini"));
}

TEST_F(BarFixture, LongCounterPathsSurviveASaveAndAReload)
{
    const std::string longest = "\\Obj(" + std::string(kCounterPathSize - 1 - 7, 'x') + ")\\";
    const std::string file = "1," + longest + "\n0,\\A\\" + std::string(300, 'a') + "\n";
    dir_.WriteFile("Selvin.ini", file);
    for (int run = 0; run < 2; ++run) {
        ASSERT_NE(nullptr, Start());
        CounterEngine* engine = ActiveCounterEngine();
        ASSERT_EQ(2, engine->Count()) << run;
        EXPECT_EQ(longest, source_.paths[engine->Record(0).counter]) << "added whole";
        EXPECT_EQ(1u, Bar().panels[1].monitors.size());
        Stop();
        EXPECT_EQ(file, ReadText(dir_.Path() + "\\Selvin.ini")) << run;
    }
}

TEST_F(BarFixture, AFailedSaveLeavesTheOldFilesAsTheyWere)
{
    // The old files in their text form, and what the new ones would say.
    const std::string counters = "0,\\A\\One\r\n1,\\B\\Two\r\n";
    const std::string alarms = "1,0,2,0,50.000000,\r\n";
    struct Case {
        const char* what;
        bool fullDisk; // the writes fail part-way
        bool inUse;    // the old "Selvin.ini" is open in another program
    };
    const Case cases[] = {
        {"the disk fills up", true, false},
        {"a file in use", false, true},
    };
    const std::string counterPath = dir_.Path() + "\\Selvin.ini";
    const std::string alarmPath = dir_.Path() + "\\SelvinAl.ini";
    for (const Case& c : cases) {
        dir_.WriteFile("Selvin.ini", counters);
        dir_.WriteFile("SelvinAl.ini", alarms);
        ASSERT_NE(nullptr, Start()) << c.what;
        CounterEngine* engine = ActiveCounterEngine();
        ASSERT_EQ(2, engine->Count()) << c.what;
        engine->SetTargetPanel(0);
        const std::string buffer = BrowseBuffer({"\\System\\System Up Time"});
        engine->AddBrowsedCounters(buffer.data(), buffer.size());
        engine->Record(0).alarmCount = 1;
        if (c.fullDisk)
            SetFileWriteForTesting(WriteHalfThenFail);
        // Open for reading without letting it be deleted or replaced.
        ScopedHandle reader(c.inUse ? CreateFileA(counterPath.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                  nullptr)
                                    : nullptr);
        Stop();
        reader.Reset();
        SetFileWriteForTesting(nullptr);
        EXPECT_EQ(counters, ReadBytes(counterPath)) << c.what;
        EXPECT_EQ(alarms, ReadBytes(alarmPath)) << c.what << ": the alarms stay with the old counters";
        EXPECT_TRUE(FilesEndingIn(dir_.Path(), ".tmp").empty()) << c.what;
    }
    // Once the file can be written, the save replaces both, in their text
    // form.
    ASSERT_NE(nullptr, Start());
    CounterEngine* engine = ActiveCounterEngine();
    engine->SetTargetPanel(0);
    const std::string buffer = BrowseBuffer({"\\System\\System Up Time"});
    engine->AddBrowsedCounters(buffer.data(), buffer.size());
    engine->Record(2).alarmCount = 1;
    Stop();
    EXPECT_EQ(counters + "0,\\System\\System Up Time\r\n", ReadBytes(counterPath));
    EXPECT_EQ(alarms + "2,0,0,0,0.000000,\r\n", ReadBytes(alarmPath));
    EXPECT_TRUE(FilesEndingIn(dir_.Path(), ".tmp").empty());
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
