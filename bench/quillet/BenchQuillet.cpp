// Quillet's bar inside this program, under Wine (the run script starts it
// and reads its whole cost from /proc).
//   bench_quillet live-counters [rate]
//   bench_quillet live-sensors
//                          the bar running in real time on its own
//                          timers until closed: 100 counters sampled every
//                          second with values that change at every sample
//                          (monitors repainted every `rate` seconds, the
//                          bar's default 5 unless given), or 100 sensors
//                          each reporting every second. The run script
//                          reads the whole cost (this program, the
//                          wineserver, the X server) from /proc.
//   bench_quillet close    ends the running bar (Quillet.exe or a live one).
// The component manager's store is TW_ZTPM_ROOT when set (else one of
// this process's own); a live run deletes it at its end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BarState.h"
#include "CounterBinding.h"
#include "PropertySet.h"
#include "ScriptedCounters.h"
#include "SensorSettings.h"

using namespace quillet;

namespace {

std::string StoreRoot()
{
    return "Software\\Tidewell\\Bench\\quillet_" + std::to_string(GetCurrentProcessId());
}

// Values that change at every collection, as a busy system's do.
class LiveSource : public quillet_test::ScriptedSource {
public:
    bool Collect() override
    {
        ++tick_;
        return true;
    }
    bool FormattedValue(uintptr_t counter, double* value) override
    {
        *value = static_cast<double>((tick_ * 7 + counter) % 100);
        return true;
    }

private:
    uintptr_t tick_ = 0;
};

void SetUpBar()
{
    // The pointer rests where a user working elsewhere leaves it, not over
    // the panels (Xvfb puts it in the middle of the screen): a pointer over
    // a monitor keeps its tooltip's timer checking where the pointer went.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    CPropertySet bar(kBarSettingsSet);
    bar.SetDword("Categories", 4);
    bar.SetDword("X", 0);
    bar.SetDword("Y", 0);
    bar.SetDword("Auto Hide", 0);
}

int RunLoop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

int LiveCounters(int rate)
{
    LiveSource source;
    SetCounterSourceForTesting(&source);
    SetTrayIconsForTesting(false);
    SetUpBar();
    bool running = false;
    HWND window = StartBar(GetModuleHandleA(nullptr), &running);
    if (!window)
        return 1;
    CounterEngine* engine = ActiveCounterEngine();
    for (int i = 0; i < 100; ++i) {
        engine->SetTargetPanel(i % 4);
        const std::string buffer = quillet_test::BrowseBuffer({"\\Object(" + std::to_string(i) + ")\\Counter"});
        engine->AddBrowsedCounters(buffer.data(), buffer.size());
        CounterMonitor& record = engine->Record(i);
        record.alarmCount = 2;
        record.alarms[0].limit = 50;
        record.alarms[1].limit = 10;
        record.alarms[1].thresholdType = 1;
        record.alarms[0].action = record.alarms[1].action = 3;
    }
    if (rate > 0)
        engine->SetUpdateRate(rate);
    std::printf("live: 100 counters, monitors repainted every %d s\n", engine->UpdateRate());
    std::fflush(stdout);
    RunLoop();
    EndBar();
    SetCounterSourceForTesting(nullptr);
    return 0;
}

int LiveSensors()
{
    SetTrayIconsForTesting(false);
    OSVERSIONINFOA win98 = {};
    win98.dwOSVersionInfoSize = sizeof win98;
    win98.dwMajorVersion = 4;
    win98.dwMinorVersion = 10;
    win98.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    SetPlatformVersionForTesting(&win98);
    SetUpBar();
    bool running = false;
    HWND window = StartBar(GetModuleHandleA(nullptr), &running);
    if (!window)
        return 1;
    const char* names[] = {"KERNEL\\CPUUsage", "Memory Load", "C:\\ % free", "KERNEL\\Threads"};
    int made = 0;
    for (int i = 0; i < 100; ++i) {
        HWND monitor = AddMonitorWindow(names[i % 4], i % 4);
        if (SensorSettings* model = monitor ? SensorModelOf(monitor) : nullptr) {
            SensorAlarm alarm = {};
            DefaultSensorAlarm(alarm);
            alarm.threshold.value = 50;
            if (model->CreateAlarm(&alarm))
                model->StoreAlarm(0, alarm);
            model->style = i % 2;
            // Seconds.
            model->SetUpdateRate(1, 0);
            ++made;
        }
    }
    // Every panel shown, as the counter engine shows a panel it adds to.
    for (int i = 0; i < 4; ++i) {
        LayoutPanel(i);
        ShowWindow(Bar().panels[i].window, SW_SHOWNOACTIVATE);
        Bar().panels[i].fields.visible = 1;
    }
    std::printf("live: %d sensor monitors reporting every second\n", made);
    std::fflush(stdout);
    RunLoop();
    EndBar();
    SetPlatformVersionForTesting(nullptr);
    return 0;
}

// Ends the running bar as its Exit command does.
int Close()
{
    HWND bar = FindWindowA(kBarClass, nullptr);
    if (!bar)
        return 1;
    PostMessageA(bar, WM_COMMAND, IDM_EXIT, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    char given[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("TW_ZTPM_ROOT", given, sizeof given);
    const std::string root = length > 0 && length < sizeof given ? given : StoreRoot();
    SetEnvironmentVariableA("TW_ZTPM_ROOT", root.c_str());
    int result = 2;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "live-counters")
        result = LiveCounters(argc > 2 ? std::atoi(argv[2]) : 0);
    else if (mode == "live-sensors")
        result = LiveSensors();
    else if (mode == "close")
        return Close();
    RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
    return result;
}
