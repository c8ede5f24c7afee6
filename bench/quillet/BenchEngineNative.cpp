// The counter engine's ticks with 100 scripted counters, natively: CPU
// microseconds per tick (one tick is one second of the bar's work).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "ScriptedCounters.h"

int main()
{
    quillet_test::ScriptedSource source;
    quillet_test::RecordingHost host;
    host.panelCount = 4;
    auto engine = std::make_unique<quillet::CounterEngine>(source, host);
    engine->Start("");
    for (int i = 0; i < 100; ++i) {
        // Deals the counters round the host's four panels, 25 to each.
        engine->SetTargetPanel(i % 4);
        const std::string buffer = quillet_test::BrowseBuffer({"\\Object(" + std::to_string(i) + ")\\Counter"});
        engine->AddBrowsedCounters(buffer.data(), buffer.size());
        // Relies on each add creating one record, in order, so that index i is the counter just
        // added.
        quillet::CounterMonitor& record = engine->Record(i);
        record.alarmCount = 2;
        record.alarms[0].limit = 50;
        record.alarms[1].limit = 10;
        record.alarms[1].thresholdType = 1;
        record.alarms[0].action = record.alarms[1].action = 3;
    }
    const int ticks = 20000;
    const std::clock_t start = std::clock();
    for (int t = 0; t < ticks; ++t) {
        // Every value moves by 7 modulo 100 per tick (counter 95 gets 95, then 2), so no sample
        // repeats the one before. These writes are inside the timed span.
        for (int i = 0; i < 100; ++i)
            source.values[engine->Record(i).counter] = (t * 7 + i) % 100;
        engine->SampleCounters();
        // Keeps the recorded repaints from piling up over 20000 ticks.
        host.monitorRepaints.clear();
    }
    const double cpuUs = 1e6 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / ticks;
    // With one tick per second, 1e6 us is 100%, hence the 1e4: 50 us prints as 0.00500%.
    std::printf("native engine, 100 counters: %.2f us CPU per tick = %.5f%% of one core\n", cpuUs, cpuUs / 1e4);
    return 0;
}
