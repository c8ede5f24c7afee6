// The counter engine's place in the program: its source (pdh.dll, or a
// source that tests put in its place), its host on the bar's windows, the
// sampling timer, the browser command and the engine's start and stop.
#include <windows.h>

#include <memory>

#include "BarState.h"
#include "CounterBinding.h"
#include "CounterFiles.h"
#include "PdhSource.h"
#include "PropertySet.h"
#include "QuilletResource.h"

namespace quillet {

namespace {

// The sampling timer runs while the engine has counters: with none, its
// ticks would wake the program every second to sample nothing (the bar's
// auto-hide has a timer of its own). A counter's sampling rate is the same
// either way.
bool g_sampling = false;

void StartSampling()
{
    if (!g_sampling && Bar().bar)
        g_sampling = SetTimer(Bar().bar, kSampleTimer, kSampleMs, nullptr) != 0;
}

void StopSampling()
{
    if (g_sampling && Bar().bar)
        KillTimer(Bar().bar, kSampleTimer);
    g_sampling = false;
}

class BarHost : public CounterEngineHost {
public:
    uintptr_t AttachCounterWindow(int panel, int index) override
    {
        BarState& g = Bar();
        // A counter comes: it is sampled from the next tick on.
        StartSampling();
        // The tooltip shows the counter's label once the monitor is painted.
        HWND window = AddMonitorWindow("Threads", panel);
        if (!window)
            return 0;
        CounterEngine* engine = ActiveCounterEngine();
        if (engine) {
            engine->Record(index).window = reinterpret_cast<uintptr_t>(window);
            engine->Record(index).panel = panel;
        }
        InvalidateRect(g.bar, nullptr, TRUE);
        LayoutPanel(panel);
        ShowWindow(g.panels[panel].window, SW_SHOWNOACTIVATE);
        g.panels[panel].fields.visible = 1;
        return reinterpret_cast<uintptr_t>(window);
    }
    int PanelCount() override { return Bar().panelCount; }
    int PanelAlarm(int panel) override { return Bar().panels[panel].fields.alarms; }
    void SetPanelAlarm(int panel, int value) override { Bar().panels[panel].fields.alarms = value; }
    void RepaintBar() override
    {
        if (inTick)
            barAsked = true;
        else
            InvalidateRect(Bar().bar, nullptr, TRUE);
    }
    // Drawn at once rather than invalidated: the same pixels without a
    // WM_PAINT round (invalidation, message, BeginPaint and EndPaint) for
    // each of up to a hundred monitors.
    void RepaintMonitor(uintptr_t window) override { RedrawMonitor(reinterpret_cast<HWND>(window), nullptr); }
    bool OpenAlarmList() override { return g_popups.alarmList && g_popups.alarmList(); }
    bool OpenLaunchPrompt(const char* program, int priority, const char* title) override
    {
        return g_popups.launchPrompt && g_popups.launchPrompt(program, priority, title);
    }

    AlarmPopupHooks g_popups;
    // While a sampling tick runs, the bar's repaint is only noted (see
    // SampleCountersTick).
    bool inTick = false;
    bool barAsked = false;
};

struct Binding {
    PdhSource pdh;
    CounterSource* testSource = nullptr;
    BarHost host;
    std::unique_ptr<CounterEngine> engine;
};

Binding& TheBinding()
{
    static Binding binding;
    return binding;
}

std::string InstallDir()
{
    char dir[260] = {};
    CPropertySet global(1, "GlobalProperties");
    global.GetString("InstallDir", dir, sizeof dir);
    dir[sizeof dir - 1] = '\0';
    return dir;
}

CounterSource& Source()
{
    Binding& b = TheBinding();
    return b.testSource ? *b.testSource : static_cast<CounterSource&>(b.pdh);
}

} // namespace

void SetCounterSourceForTesting(CounterSource* source)
{
    TheBinding().testSource = source;
}

void SetAlarmPopupHooks(const AlarmPopupHooks& hooks)
{
    TheBinding().host.g_popups = hooks;
}

CounterEngine* ActiveCounterEngine()
{
    return TheBinding().engine.get();
}

void StartCounterEngine()
{
    Binding& b = TheBinding();
    b.engine = std::make_unique<CounterEngine>(Source(), b.host);
    g_sampling = false;
    b.engine->Start(InstallDir());
}

void StopCounterEngine()
{
    Binding& b = TheBinding();
    if (!b.engine)
        return;
    // The files first, whole or not at all (CounterFiles.h); without an
    // install folder nothing is written.
    WriteCounterFiles(*b.engine, InstallDir());
    b.engine->Stop();
    StopSampling();
    b.engine.reset();
}

bool UnloadDelayLoadedLibraries()
{
    return TheBinding().pdh.Unload();
}

void SampleCountersTick()
{
    CounterEngine* engine = ActiveCounterEngine();
    if (!engine)
        return;
    // The engine asks for the bar's repaint whenever a counter sets or
    // clears its panel's alarm flag, which the tab's diode shows: with many
    // counters that is dozens of times a second, mostly setting a flag that
    // is set already. The bar is invalidated once, after the tick, and only
    // when a flag ends the tick other than it began, which is when the
    // diodes' pixels change.
    BarState& g = Bar();
    int32_t before[kMaxPanels];
    for (int i = 0; i < kMaxPanels; ++i)
        before[i] = g.panels[i].fields.alarms;
    BarHost& host = TheBinding().host;
    host.inTick = true;
    host.barAsked = false;
    engine->SampleCounters();
    host.inTick = false;
    if (engine->Count() == 0)
        StopSampling();
    if (!host.barAsked)
        return;
    for (int i = 0; i < kMaxPanels; ++i) {
        if (g.panels[i].fields.alarms != before[i]) {
            InvalidateRect(g.bar, nullptr, TRUE);
            return;
        }
    }
}

void BrowseCounters(int panel)
{
    Binding& b = TheBinding();
    if (!b.engine)
        return;
    b.engine->SetTargetPanel(panel);
    BrowseHook hook = b.testSource ? TestBrowseHook() : nullptr;
    if (hook) {
        hook(*b.engine);
        return;
    }
    if (b.testSource || !b.pdh.CanBrowse()) {
        QuilletMessageBox(Bar().bar, IDS_NO_COUNTER_BROWSER, true, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CounterEngine* engine = b.engine.get();
    b.pdh.Browse(Bar().bar, [engine](const char* buffer, size_t size) { engine->AddBrowsedCounters(buffer, size); });
}

void RemoveCounterOfWindow(HWND monitor)
{
    if (CounterEngine* engine = ActiveCounterEngine()) {
        engine->RemoveCounter(reinterpret_cast<uintptr_t>(monitor));
        if (engine->Count() == 0)
            StopSampling();
    }
}

void RemovePanelCounters(int panel)
{
    if (CounterEngine* engine = ActiveCounterEngine()) {
        engine->RemovePanelCounters(panel);
        if (engine->Count() == 0)
            StopSampling();
    }
}

bool SamplingTimerRunning()
{
    return g_sampling;
}


} // namespace quillet

namespace quillet {

BrowseHook& TestBrowseHookSlot()
{
    static BrowseHook hook;
    return hook;
}

} // namespace quillet
