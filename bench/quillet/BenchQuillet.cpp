// Quillet's work under Wine.
//   bench_quillet engine   100 scripted counters on a running bar: sampling,
//                          averages, alarm tests and the repaint of their
//                          monitor windows; CPU time per second of work.
//   bench_quillet sensors  the Windows 9x side: 100 sensor monitors of the
//                          stand-in engine on a running bar, each measuring
//                          for real, reporting and repainting once per
//                          second of work; CPU time per second of work.
//   bench_quillet close    ends the running Quillet.exe (its idle CPU time
//                          is measured by the run script, from outside Wine).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BarState.h"
#include "CounterBinding.h"
#include "PropertySet.h"
#include "ScriptedCounters.h"
#include "SensorSettings.h"

using namespace quillet;

namespace {

double CpuSeconds(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string StoreRoot()
{
    return "Software\\Tidewell\\Bench\\quillet_" + std::to_string(GetCurrentProcessId());
}

int Engine()
{
    quillet_test::ScriptedSource source;
    SetCounterSourceForTesting(&source);
    SetTrayIconsForTesting(false);
    {
        CPropertySet bar(kBarSettingsSet);
        bar.SetDword("Categories", 4);
        bar.SetDword("X", 0);
        bar.SetDword("Y", 0);
        bar.SetDword("Auto Hide", 0);
    }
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
    KillTimer(window, kSampleTimer);
    Pump();
    // One tick is one second of the bar's work: a collection, 100 values,
    // averages and alarm tests, and every fifth tick the repaint of the 100
    // monitor windows.
    const int ticks = 500;
    const double before = CpuSeconds(GetCurrentProcess());
    for (int t = 0; t < ticks; ++t) {
        for (int i = 0; i < 100; ++i)
            source.values[engine->Record(i).counter] = (t * 7 + i) % 100;
        SendMessageA(window, WM_TIMER, kSampleTimer, 0);
        Pump();
    }
    const double cpu = (CpuSeconds(GetCurrentProcess()) - before) / ticks;
    std::printf("engine under Wine, 100 counters with their windows: %.1f us CPU per second of work = %.4f%% of "
                "one core (goal under 1%%: %.4f of the goal)\n",
                cpu * 1e6, cpu * 100, cpu * 100 / 1.0);
    DestroyWindow(window);
    Pump();
    EndBar();
    SetCounterSourceForTesting(nullptr);
    return 0;
}

int Sensors()
{
    SetTrayIconsForTesting(false);
    OSVERSIONINFOA win98 = {};
    win98.dwOSVersionInfoSize = sizeof win98;
    win98.dwMajorVersion = 4;
    win98.dwMinorVersion = 10;
    win98.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    SetPlatformVersionForTesting(&win98);
    {
        CPropertySet bar(kBarSettingsSet);
        bar.SetDword("Categories", 4);
        bar.SetDword("X", 0);
        bar.SetDword("Y", 0);
        bar.SetDword("Auto Hide", 0);
    }
    bool running = false;
    HWND window = StartBar(GetModuleHandleA(nullptr), &running);
    if (!window)
        return 1;
    const char* names[] = {"KERNEL\\CPUUsage", "Memory Load", "C:\\ % free", "KERNEL\\Threads"};
    std::vector<SensorSettings*> models;
    for (int i = 0; i < 100; ++i) {
        HWND monitor = AddMonitorWindow(names[i % 4], i % 4);
        if (SensorSettings* model = monitor ? SensorModelOf(monitor) : nullptr) {
            SensorAlarm alarm = {};
            DefaultSensorAlarm(alarm);
            alarm.threshold.value = 50;
            if (model->CreateAlarm(&alarm))
                model->StoreAlarm(0, alarm);
            model->style = i % 2;
            models.push_back(model);
        }
    }
    for (int i = 0; i < 4; ++i)
        LayoutPanel(i);
    Pump();
    // One tick is one second of work at the default rate: every sensor
    // measures, reports its value (and alarm changes) and repaints.
    const int ticks = 100;
    const double before = CpuSeconds(GetCurrentProcess());
    for (int t = 0; t < ticks; ++t) {
        for (SensorSettings* model : models)
            model->UpdateNow();
        Pump();
    }
    const double cpu = (CpuSeconds(GetCurrentProcess()) - before) / ticks;
    std::printf("sensors under Wine, %zu sensor monitors reporting every second: %.1f us CPU per second of work = "
                "%.4f%% of one core (goal under 1%%: %.4f of the goal)\n",
                models.size(), cpu * 1e6, cpu * 100, cpu * 100 / 1.0);
    DestroyWindow(window);
    Pump();
    EndBar();
    SetPlatformVersionForTesting(nullptr);
    return 0;
}

// Ends the running Quillet as its Exit command does.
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
    const std::string root = argc > 2 ? argv[2] : StoreRoot();
    SetEnvironmentVariableA("TW_ZTPM_ROOT", root.c_str());
    int result = 2;
    const std::string mode = argc > 1 ? argv[1] : "engine";
    if (mode == "engine")
        result = Engine();
    else if (mode == "sensors")
        result = Sensors();
    else if (mode == "close")
        result = Close();
    RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
    return result;
}
