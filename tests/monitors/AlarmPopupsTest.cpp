// Quillet's alarm pop-ups under Wine: the launch prompt and the warning with
// their rendered text, the corrective program run through a recording
// seam, the Windows 9x opener with its command check, and the alarm list of
// the counter engine.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "AlarmPopups.h"
#include "BarState.h"
#include "CounterBinding.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "ZTDlgSup.h"

namespace {

using namespace quillet;

// Opens the real pop-up windows, reads their text back and presses their buttons by message, while
// started programs are only recorded. The fixture puts RecordRun in place of the real launcher, so
// that OK adds a RunCall to g_runs, which the tests then inspect. Counter tests also install a
// scripted counter source, start the engine, and must stop it and remove the source before they
// end. The pop-up is found by its window title, so the tests rely on one being open at a time.
struct RunCall {
    std::string verb, program, arguments;
    int show = 0;
};
std::vector<RunCall> g_runs;

HINSTANCE WINAPI RecordRun(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT show)
{
    g_runs.push_back({verb ? verb : "", file ? file : "", parameters ? parameters : "", show});
    // ShellExecute reports success with a value above 32, so 42 passes for a program that started.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// The open pop-up's rich-edit text, or "" when none is open.
HWND FindPopup()
{
    // #32770 is the window class of standard dialogs, so the title is what singles out the alarm
    // pop-up.
    return FindWindowA("#32770", "System Monitor Alarm");
}

std::string PopupText(HWND popup)
{
    HWND edit = GetDlgItem(popup, IDC_ALARM_TEXT);
    char buffer[2048] = {};
    // EM_GETTEXTEX takes the buffer size in bytes from cb and converts the text to the given code
    // page. The fields left at zero ask for the whole text with default handling.
    GETTEXTEX get = {};
    get.cb = sizeof buffer;
    get.codepage = CP_ACP;
    SendMessageA(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

void Pump()
{
    MSG message;
    // Runs until the queue is empty and then returns. The pop-ups see each message first; one they
    // have handled must not be dispatched again, or a key would act twice.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!HandleAlarmPopupMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

class AlarmPopupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBarState(GetModuleHandleA(nullptr));
        g_runs.clear();
        SetRunProgramForTesting(RecordRun);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave its pop-up open. Closing what is
        // left here keeps FindPopup in the next test from picking up an old window.
        while (HWND popup = FindPopup()) {
            DestroyWindow(popup);
        }
        SetRunProgramForTesting(nullptr);
        // Destroying the windows directly, without a button, must also bring the count of open
        // pop-ups back to zero.
        EXPECT_EQ(OpenAlarmPopupCount(), 0u);
    }
};

TEST_F(AlarmPopupsTest, LaunchPromptShowsTheAlarmAndRunsTheProgramOnOk)
{
    ASSERT_TRUE(OpenCounterLaunchPrompt("C:\\Tools\\clean up.exe /all", 2, "Disk 100% busy"));
    HWND popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(OpenAlarmPopupCount(), 1u);
    const std::string text = PopupText(popup);
    EXPECT_NE(text.find("HIGH Priority Alarm"), std::string::npos) << text;
    // Percent signs and backslashes of the texts arrive as they are.
    EXPECT_NE(text.find("The Disk 100% busy monitor has triggered"), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\Tools\\clean up.exe /all"), std::string::npos) << text;
    EXPECT_NE(text.find("Would you like to launch it now?"), std::string::npos) << text;
    EXPECT_EQ(GetWindowLongA(GetDlgItem(popup, IDC_ALARM_TEXT), GWL_STYLE) & WS_BORDER, 0);

    // Enter reaches the default button through the loop's dialog handling.
    PostMessageA(GetDlgItem(popup, IDOK), WM_KEYDOWN, VK_RETURN, 0);
    // The key was posted, so it waits in the queue until Pump fetches it. Sent directly, it would
    // reach the button without passing HandleAlarmPopupMessage, the step under test.
    Pump();
    EXPECT_FALSE(IsWindow(popup));
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].verb, "open");
    EXPECT_EQ(g_runs[0].program, "C:\\Tools\\clean up.exe /all") << "the counter alarm's program is not split";
    EXPECT_EQ(g_runs[0].arguments, "");
    EXPECT_EQ(g_runs[0].show, SW_SHOWNORMAL);
}

TEST_F(AlarmPopupsTest, CancelRunsNothingAndWarningNamesItsPriority)
{
    ASSERT_TRUE(OpenCounterLaunchPrompt("C:\\a.exe", 1, "Memory"));
    HWND popup = FindPopup();
    EXPECT_NE(PopupText(popup).find("Medium Priority Alarm"), std::string::npos);
    // SendMessage returns after the dialog has handled the command, so the window can be checked
    // at once without pumping.
    SendMessageA(popup, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(g_runs.empty());

    SensorSettings model(nullptr);
    model.Title().AssignAnsi("C:\\ % free");
    // Answers no for every path. The warning carries no command, so it must open even though no
    // file can be found.
    struct NoFiles final : PathProbe {
        bool Exists(const std::string&) override { return false; }
    } probe;
    ASSERT_TRUE(OpenSensorAlarmPopup(nullptr, &model, 1, nullptr, 0, probe));
    popup = FindPopup();
    const std::string text = PopupText(popup);
    EXPECT_NE(text.find("Low Priority Alarm"), std::string::npos) << text;
    EXPECT_NE(text.find("The C:\\ % free monitor has triggered one of its alarms."), std::string::npos) << text;
    EXPECT_EQ(text.find("launch"), std::string::npos) << "a warning offers nothing to run";
    // Here it is OK, not Cancel, that must run nothing, since the warning has no program.
    SendMessageA(popup, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(model.Title().GetAnsi(), std::string("C:\\ % free")) << "the monitor's model outlives the pop-up";
}

TEST_F(AlarmPopupsTest, SensorLaunchSplitsTheCommandOrSaysItIsNotValid)
{
    char logPath[MAX_PATH] = {};
    GetTempPathA(sizeof logPath, logPath);
    std::string log = std::string(logPath) + "alarm-popups-dlgsup.log";
    // Lines left from an earlier run would spoil the count of two below, so the log starts from
    // nothing.
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("TW_DLGSUP_LOG", log.c_str());

    // The folder is listed as well as the program because the command check asks about both.
    struct Files final : PathProbe {
        bool Exists(const std::string& path) override
        {
            return path == "C:\\Tools" || path == "C:\\Tools\\clean.exe";
        }
    } probe;
    SensorSettings model(nullptr);
    model.Title().AssignAnsi("CPU");
    // Two ways to be refused: clean.exe comes without a folder, and gone.exe has an existing
    // folder but is not in it. Each leaves one line in the log and opens no window.
    EXPECT_FALSE(OpenSensorAlarmPopup(nullptr, &model, 2, "clean.exe /a", 2, probe));
    EXPECT_FALSE(OpenSensorAlarmPopup(nullptr, &model, 2, "C:\\Tools\\gone.exe /a", 2, probe));
    EXPECT_EQ(FindPopup(), nullptr);
    FILE* file = std::fopen(log.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[512] = {};
    int lines = 0;
    while (std::fgets(line, sizeof line, file)) {
        ++lines;
        EXPECT_NE(std::string(line).find("|The file specified as a corrective measure is not valid"),
                  std::string::npos)
            << line;
    }
    std::fclose(file);
    EXPECT_EQ(lines, 2);
    // A null value removes the variable from the process, so later tests do not write to this log.
    SetEnvironmentVariableA("TW_DLGSUP_LOG", nullptr);
    DeleteFileA(log.c_str());

    ASSERT_TRUE(OpenSensorAlarmPopup(nullptr, &model, 2, "C:\\Tools\\clean.exe /a /b", 2, probe));
    HWND popup = FindPopup();
    EXPECT_NE(PopupText(popup).find("C:\\Tools\\clean.exe  /a /b"), std::string::npos)
        << "program, the blank of the format, then the arguments with their own blank";
    SendMessageA(popup, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(g_runs.size(), 1u);
    // Unlike the counter prompt, which hands over its command whole, the sensor prompt passes
    // program and arguments separately.
    EXPECT_EQ(g_runs[0].program, "C:\\Tools\\clean.exe");
    EXPECT_EQ(g_runs[0].arguments, " /a /b");
}

// Takes the place of the system's performance counters. Every call succeeds, handles count up from
// 1 so that 0 is not given out, and all counters return the same reading, which a test sets
// beforehand.
class ScriptedCounters final : public CounterSource {
public:
    bool OpenQuery() override { return true; }
    void CloseQuery() override {}
    uintptr_t AddCounter(const char*, uintptr_t) override { return ++next_; }
    void RemoveCounter(uintptr_t) override {}
    bool Collect() override { return true; }
    bool FormattedValue(uintptr_t, double* value) override
    {
        *value = reading;
        return true;
    }
    double reading = 0;
    bool Unload() override { return true; }

private:
    uintptr_t next_ = 0;
};

TEST_F(AlarmPopupsTest, AlarmListShowsTriggeredAlarmsUnderTheirCounter)
{
    ScriptedCounters source;
    SetCounterSourceForTesting(&source);
    StartCounterEngine();
    CounterEngine* engine = ActiveCounterEngine();
    ASSERT_NE(engine, nullptr);
    // Paths are separated by a null and the list ends with an empty one. sizeof counts these inner
    // nulls, where strlen would stop after the first path.
    const char paths[] = "\\Processor(_Total)\\% Processor Time\0\\Memory\\Pages/sec\0\0";
    engine->AddBrowsedCounters(paths, sizeof paths);
    ASSERT_EQ(engine->Count(), 2);
    CounterMonitor& cpu = engine->Record(0);
    cpu.value = 97.5f;
    cpu.alarmCount = 3;
    // The fifth value decides what is listed: the first and third alarms have 1 and appear, the
    // second has 0 and does not. The third value is the priority, 2 for High and 1 for Medium.
    cpu.alarms[0] = CounterAlarm{90.0f, 0, 2, 0, 1, {}};
    cpu.alarms[1] = CounterAlarm{10.0f, 1, 0, 0, 0, {}};
    cpu.alarms[2] = CounterAlarm{95.0f, 0, 1, 0, 1, {}};
    CounterMonitor& memory = engine->Record(1);
    memory.alarmCount = 1;
    // The only alarm of this counter has 0 in the fifth place, so the list must leave out the
    // counter's heading too.
    memory.alarms[0] = CounterAlarm{5.0f, 0, 2, 0, 0, {}};

    ASSERT_TRUE(OpenCounterAlarmList());
    HWND popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST) << "like the other two pop-ups";
    HWND list = GetDlgItem(popup, IDC_ALARM_LIST);
    std::vector<std::string> lines;
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        char line[128] = {};
        // LB_GETTEXT knows no buffer size. The list lines are cut at 99 characters, so 128 bytes
        // hold any of them.
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    const std::vector<std::string> expected = {
        "\\Processor(_Total)\\% Processor Time:   97.500000",
        "     If over limit=90.000000    High Priority",
        "     If over limit=95.000000    Medium Priority",
    };
    EXPECT_EQ(lines, expected);
    SendMessageA(popup, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(popup));
    // The engine stops before its source is taken away, and both happen before source, a local of
    // this test, goes out of scope.
    StopCounterEngine();
    SetCounterSourceForTesting(nullptr);
}

TEST_F(AlarmPopupsTest, CounterAlarmsOpenOnePromptAtATime)
{
    ScriptedCounters source;
    // 100 lies above the limit of 10 given to both alarms below, so both are due at each sampling.
    source.reading = 100;
    SetCounterSourceForTesting(&source);
    StartCounterEngine();
    InstallAlarmPopups();
    CounterEngine* engine = ActiveCounterEngine();
    ASSERT_NE(engine, nullptr);
    const char paths[] = "\\A\\One\0\\B\\Two\0\0";
    engine->AddBrowsedCounters(paths, sizeof paths);
    ASSERT_EQ(engine->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        CounterMonitor& record = engine->Record(i);
        record.alarmCount = 1;
        record.alarms[0] = CounterAlarm{10.0f, 0, 1, 1, 0, {}};
        lstrcpyA(record.alarms[0].program, i == 0 ? "C:\\first.exe" : "C:\\second.exe");
    }
    // Both alarms are due in this one pass, but the first record gets the prompt and the second
    // has to wait.
    engine->SampleCounters();
    ASSERT_EQ(OpenAlarmPopupCount(), 1u);
    HWND first = FindPopup();
    EXPECT_NE(PopupText(first).find("C:\\first.exe"), std::string::npos);
    engine->SampleCounters();
    EXPECT_EQ(OpenAlarmPopupCount(), 1u) << "one pop-up at a time";

    SendMessageA(first, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(engine->PopupOpen()) << "closing the prompt clears the engine's flag";
    // The flag is clear and the reading still over the limit, so the next sampling opens a new
    // prompt.
    engine->SampleCounters();
    ASSERT_EQ(OpenAlarmPopupCount(), 1u);
    EXPECT_NE(FindPopup(), first);
    SendMessageA(FindPopup(), WM_COMMAND, IDCANCEL, 0);
    StopCounterEngine();
    SetCounterSourceForTesting(nullptr);
    // Empty hooks replace those set by InstallAlarmPopups, so engines started by later tests are
    // not tied to the pop-ups.
    SetAlarmPopupHooks(AlarmPopupHooks());
}

TEST_F(AlarmPopupsTest, RendererIsReleasedOnCloseAndItsAbsenceLeavesAnEmptyText)
{
    // This property set is the channel to the renderer: the test reads the number of live objects
    // from it and, further down, writes the result that creating one shall give.
    CPropertySet answers(1, "MarkupRenderer");
    ASSERT_TRUE(OpenCounterLaunchPrompt("C:\\a.exe", 2, "CPU"));
    HWND popup = FindPopup();
    DWORD live = 0;
    ASSERT_TRUE(answers.GetDword("Live Objects", &live));
    EXPECT_EQ(live, 1u);
    // The text area is painted in the dialogs' one background colour.
    UpdateWindow(popup);
    HWND edit = GetDlgItem(popup, IDC_ALARM_TEXT);
    RECT client;
    GetClientRect(edit, &client);
    // RDW_UPDATENOW paints before the call returns, so GetPixel reads finished pixels. The sampled
    // point lies three pixels inside the bottom right corner, where the background shows.
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    HDC dc = GetDC(edit);
    const COLORREF corner = GetPixel(dc, client.right - 3, client.bottom - 3);
    ReleaseDC(edit, dc);
    EXPECT_EQ(corner, ZTGetBackgroundColor());
    SendMessageA(popup, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(answers.GetDword("Live Objects", &live));
    EXPECT_EQ(live, 0u) << "closing released the renderer";

    answers.SetDword("Factory Result", static_cast<DWORD>(E_FAIL));
    ASSERT_TRUE(OpenCounterLaunchPrompt("C:\\a.exe", 2, "CPU"));
    popup = FindPopup();
    EXPECT_EQ(PopupText(popup), "");
    SendMessageA(popup, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(g_runs.size(), 1u) << "the prompt still works";
    // The stored result would outlast this test and leave later pop-ups without text, so it goes
    // back to 0, which is S_OK.
    answers.SetDword("Factory Result", 0);
}

} // namespace
