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
//   bench_quillet still-counters
//   bench_quillet still-sensors
//                          the same bars holding still: 100 counters of
//                          every label kind whose values stop changing
//                          after the first samples, or 100 sensors shown
//                          values and alarms sent as the engine sends them
//                          (their own rate 0). What they show depends on
//                          nothing but this program, for screenshots that
//                          compare the monitors' pixels between builds.
//   bench_quillet close    ends the running bar (Quillet.exe or a live one).
// The component manager's store is TW_ZTPM_ROOT when set (else one of
// this process's own); a live run deletes it at its end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Values that change at every collection, as a busy system's do; a still
// source stops changing them after a few collections.
class LiveSource : public quillet_test::ScriptedSource {
public:
    explicit LiveSource(uintptr_t lastTick = ~uintptr_t(0)) : lastTick_(lastTick) {}
    bool Collect() override
    {
        if (tick_ < lastTick_)
            ++tick_;
        return true;
    }
    bool FormattedValue(uintptr_t counter, double* value) override
    {
        if (lastTick_ == ~uintptr_t(0)) {
            *value = static_cast<double>((tick_ * 7 + counter) % 100);
            return true;
        }
        // Still values of every size: fractions, hundreds of percent,
        // large counts.
        const uintptr_t k = counter * 13 + tick_;
        *value = (k % 7 == 0) ? 1234.4 + double(k) * 1000.5 : double(k % 101) + 0.4 * double(k % 3);
        return true;
    }

private:
    uintptr_t tick_ = 0;
    uintptr_t lastTick_;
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

// Counter names of every label kind: percentage, per second, average,
// none, and a long one whose label runs under the meter.
std::string CounterPathFor(int i, bool still)
{
    if (!still)
        return "\\Object(" + std::to_string(i) + ")\\Counter";
    static const char* const names[] = {"% Processor Time", "Disk Bytes/sec", "Avg. Disk sec/Transfer", "Threads",
                                        "Pool Nonpaged Allocations Total Count"};
    return "\\Object(" + std::to_string(i) + ")\\" + names[i % 5];
}

int LiveCounters(int rate, bool still)
{
    LiveSource source(still ? 3 : ~uintptr_t(0));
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
        const std::string buffer = quillet_test::BrowseBuffer({CounterPathFor(i, still)});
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

// What the engine sends a monitor: a value report, or an alarm report.
void SendValue(HWND monitor, double number, bool count)
{
    VARIANT variant;
    VariantInit(&variant);
    char text[32];
    if (count) {
        variant.vt = VT_I4;
        variant.lVal = static_cast<LONG>(number);
        std::snprintf(text, sizeof text, "%.0f", number);
    } else {
        variant.vt = VT_R8;
        variant.dblVal = number;
        std::snprintf(text, sizeof text, "%.0f%%", number);
    }
    std::wstring wide(text, text + std::strlen(text));
    BSTR shown = SysAllocString(wide.c_str());
    SensorValueBlock block = {&variant, shown};
    SendMessageA(monitor, SBM_SENSORNOTIFY, kSensorReportValue, reinterpret_cast<LPARAM>(&block));
    SysFreeString(shown);
}

void SendAlarmOn(HWND monitor)
{
    SensorAlarmEvent event = {};
    event.priority = 1;
    event.triggered = 1;
    SendMessageA(monitor, SBM_SENSORNOTIFY, kSensorReportAlarm, reinterpret_cast<LPARAM>(&event));
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

int LiveSensors(bool still)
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
            // The still bar's alarms come from the reports sent below.
            SensorAlarm alarm = {};
            DefaultSensorAlarm(alarm);
            alarm.threshold.value = 50;
            if (!still && model->CreateAlarm(&alarm))
                model->StoreAlarm(0, alarm);
            model->style = i % 2;
            // Seconds (none for the still bar: its values are sent below).
            model->SetUpdateRate(still ? 0 : 1, 0);
            ++made;
        }
    }
    // Every panel shown, as the counter engine shows a panel it adds to.
    for (int i = 0; i < 4; ++i) {
        LayoutPanel(i);
        ShowWindow(Bar().panels[i].window, SW_SHOWNOACTIVATE);
        Bar().panels[i].fields.visible = 1;
    }
    if (still) {
        // The values that creating the sensors asked for come first; the
        // still ones follow, 30 each (the history holds 25), and every
        // seventh monitor raises an alarm.
        Pump(1500);
        for (int p = 0; p < 4; ++p) {
            int k = 0;
            for (uintptr_t window : Bar().panels[p].monitors) {
                HWND monitor = reinterpret_cast<HWND>(window);
                const bool count = SensorModelOf(monitor) && SensorModelOf(monitor)->valueType == VT_I4;
                // A first count far above any real one sets the meter's
                // scale, whatever the engine's own first value was.
                if (count)
                    SendValue(monitor, 1000, true);
                for (int v = 0; v < 30; ++v)
                    SendValue(monitor, double((v * 37 + k * 11 + p * 5) % (count ? 400 : 100)), count);
                if (k % 7 == 3)
                    SendAlarmOn(monitor);
                ++k;
            }
        }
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
        result = LiveCounters(argc > 2 ? std::atoi(argv[2]) : 0, false);
    else if (mode == "still-counters")
        result = LiveCounters(1, true);
    else if (mode == "live-sensors")
        result = LiveSensors(false);
    else if (mode == "still-sensors")
        result = LiveSensors(true);
    else if (mode == "close")
        return Close();
    RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
    return result;
}
