// libFuzzer target: the input read as "Selvin.ini", then as "SelvinAl.ini"
// against the counters just read, each path split, the browser buffer
// walked, the files written back and read again, and the input decoded as a
// stored panel record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CounterEngine.h"
#include "CounterPath.h"
#include "PanelRecord.h"

namespace {

class NullSource : public quillet::CounterSource {
public:
    bool OpenQuery() override { return true; }
    void CloseQuery() override {}
    // Only an empty path is refused, with handle 0; the others share handle 1. The path must not
    // be null, since its first character is read.
    uintptr_t AddCounter(const char* path, uintptr_t) override { return path[0] ? 1 : 0; }
    void RemoveCounter(uintptr_t) override {}
    bool Collect() override { return true; }
    // 1e300 is far outside the 32-bit integer range, so sampling also exercises the handling of
    // huge readings.
    bool FormattedValue(uintptr_t, double* value) override
    {
        *value = 1e300;
        return true;
    }
    bool Unload() override { return true; }
};

class NullHost : public quillet::CounterEngineHost {
public:
    // Adding 1 keeps the handle for index 0 from being zero.
    uintptr_t AttachCounterWindow(int, int index) override { return static_cast<uintptr_t>(index) + 1; }
    int PanelCount() override { return 2; }
    int PanelAlarm(int) override { return 0; }
    void SetPanelAlarm(int, int) override {}
    void RepaintBar() override {}
    void RepaintMonitor(uintptr_t) override {}
    bool OpenAlarmList() override { return false; }
    bool OpenLaunchPrompt(const char*, int, const char*) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both engines share this source and host, which are declared first and therefore destroyed
    // after them.
    NullSource source;
    NullHost host;
    auto engine = std::make_unique<quillet::CounterEngine>(source, host);
    engine->Start("");
    quillet::StringLines counters(text);
    engine->ReadCounterLines(counters);
    // Attaching comes after the counters are read and before the alarm lines, which are matched
    // against those counters.
    engine->AttachReadCounters();
    quillet::StringLines alarms(text);
    engine->ReadAlarmLines(alarms);
    for (int i = 0; i < engine->Count(); ++i) {
        quillet::CounterPathParts parts;
        quillet::SplitCounterPath(engine->Record(i).path, parts);
    }
    engine->SampleCounters();
    // The length is passed along, so zero bytes inside the input do not shorten the buffer.
    engine->AddBrowsedCounters(text.data(), text.size());

    // Taken after sampling and browsing, so the texts reflect the state those steps left. The
    // second engine only has to read them without failing; nothing is compared.
    const std::string counterText = engine->CounterIniText();
    const std::string alarmText = engine->AlarmIniText();
    auto again = std::make_unique<quillet::CounterEngine>(source, host);
    again->Start("");
    quillet::StringLines counterLines(counterText);
    again->ReadCounterLines(counterLines);
    quillet::StringLines alarmLines(alarmText);
    again->ReadAlarmLines(alarmLines);

    // Any size is passed on, including zero, and the encoded result is dropped.
    const quillet::PanelFields fields = quillet::DecodePanelRecord(data, size);
    quillet::EncodePanelRecord(fields, 0);
    return 0;
}
