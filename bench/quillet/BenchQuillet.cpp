// Quillet's work under Wine.
//   bench_quillet engine   100 scripted counters on a running bar: sampling,
//                          averages, alarm tests and the repaint of their
//                          monitor windows; CPU time per second of work.
//   bench_quillet close    ends the running Quillet.exe (its idle CPU time
//                          is measured by the run script, from outside Wine).
#include <windows.h>

#include <cstdio>
#include <string>

#include "BarState.h"
#include "CounterBinding.h"
#include "PropertySet.h"
#include "ScriptedCounters.h"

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
    else if (mode == "close")
        result = Close();
    RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
    return result;
}
