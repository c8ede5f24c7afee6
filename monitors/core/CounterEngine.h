// The counter engine of the bar: a table of 100 counter monitors sampled
// once a second, with the moving average of each block of 20 samples, the
// alarm test, removal, the counters chosen in the system's counter browser,
// and the two settings files "Selvin.ini" and "SelvinAl.ini". It reaches the
// performance-data library only through a CounterSource and the windows
// only through a CounterEngineHost, so that it builds and runs without
// windows.h (tests drive it with a scripted source).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet {

constexpr int kMaxCounters = 100;
constexpr int kMaxCounterAlarms = 5;
constexpr int kHistoryLength = 20;
constexpr int kDefaultUpdateRate = 5;
constexpr size_t kCounterNameSize = 40;
constexpr size_t kCounterPathSize = 512;
constexpr size_t kAlarmProgramSize = 260;
// A line of "Selvin.ini" as its writer writes it: the panel index (at most
// 11 characters), the comma, a path of up to 511 characters, the new line
// and the carriage return of the file's text form. The reader takes lines of
// that length, so everything written reads back whole.
constexpr size_t kCounterLineLimit = 11 + 1 + (kCounterPathSize - 1) + 2;
constexpr size_t kAlarmLineLimit = 459;
constexpr size_t kBrowseBufferSize = 2000;
constexpr int kBrowsedPerCall = 20;

struct CounterAlarm {
    float limit = 0;
    uint32_t thresholdType = 0; // 0 "If over", anything else "If under"
    uint32_t priority = 0;
    uint32_t action = 0; // 0 diode, 1 corrective measure, 2 pop-up
    uint32_t triggered = 0;
    char program[kAlarmProgramSize] = {};
};

struct CounterMonitor {
    uintptr_t counter = 0;
    char name[kCounterNameSize] = {};
    float value = 0;
    float average = 0;
    float delta = 0;
    uintptr_t window = 0;
    int32_t panel = 0;
    char path[kCounterPathSize] = {};
    uint32_t style = 0; // 0 Meter, 1 Moving average
    uint32_t historyLength = kHistoryLength;
    uint32_t alarmCount = 0;
    uint32_t anyTriggered = 0;
    CounterAlarm alarms[kMaxCounterAlarms];
};

// The performance-data library as the engine uses it.
class CounterSource {
public:
    virtual ~CounterSource() = default;
    virtual bool OpenQuery() = 0;
    virtual void CloseQuery() = 0;
    // The counter's handle, or 0 when the path cannot be added.
    virtual uintptr_t AddCounter(const char* path, uintptr_t userData) = 0;
    virtual void RemoveCounter(uintptr_t counter) = 0;
    virtual bool Collect() = 0;
    // True only when the call succeeded and the value's status is valid.
    virtual bool FormattedValue(uintptr_t counter, double* value) = 0;
    // Frees the library when it was loaded; true when that succeeded.
    virtual bool Unload() = 0;
};

// What the engine asks of the bar's windows.
class CounterEngineHost {
public:
    virtual ~CounterEngineHost() = default;
    // Creates the monitor window of record `index` on panel `panel`, lays
    // the panel out and shows it; the window, or 0.
    virtual uintptr_t AttachCounterWindow(int panel, int index) = 0;
    virtual int PanelCount() = 0;
    virtual int PanelAlarm(int panel) = 0;
    virtual void SetPanelAlarm(int panel, int value) = 0;
    virtual void RepaintBar() = 0;
    virtual void RepaintMonitor(uintptr_t window) = 0;
    // The alarm pop-ups; true when one opened.
    virtual bool OpenAlarmList() = 0;
    virtual bool OpenLaunchPrompt(const char* program, int priority, const char* title) = 0;
};

// Lines of a settings file, at most `limit` characters each with the new
// line; the rest of a longer line is skipped and `cut` tells so.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool NextLine(std::string& line, size_t limit, bool& cut) = 0;
};

class StringLines : public LineSource {
public:
    explicit StringLines(const std::string& text) : text_(text) {}
    bool NextLine(std::string& line, size_t limit, bool& cut) override;

private:
    const std::string& text_;
    size_t at_ = 0;
};

class CounterEngine {
public:
    CounterEngine(CounterSource& source, CounterEngineHost& host) : source_(source), host_(host) {}
    CounterEngine(const CounterEngine&) = delete;
    CounterEngine& operator=(const CounterEngine&) = delete;

    // Clears the table, turns every panel's alarm flag off, opens the query
    // and reads both files from `installDir` (nothing is read when it is
    // empty).
    void Start(const std::string& installDir);
    // Closes the query and unloads the library; the program writes the
    // files first (CounterFiles.h), replacing them whole.
    void Stop();

    // One tick: every counter read and tested, then each panel's alarm flag
    // set while any of its counters is in alarm and cleared otherwise.
    void SampleCounters();
    int TestCounterAlarms(int index);
    // The counter of `window` leaves the engine. A counter in alarm takes
    // its part of the panel's diode with it: it never reports an end.
    void RemoveCounter(uintptr_t window);
    // A removed panel: its counters leave the engine, later panels' counters
    // move one panel down.
    void RemovePanelCounters(int panel);

    // The browser: the panel new counters go to, and one call of its
    // callback with the return buffer (texts ended by zero bytes, the list
    // by an empty text).
    void SetTargetPanel(int panel) { targetPanel_ = panel; }
    int TargetPanel() const { return targetPanel_; }
    void AddBrowsedCounters(const char* buffer, size_t size);

    // Settings files as text, and reading them from lines.
    std::string CounterIniText() const;
    std::string AlarmIniText() const;
    void ReadCounterLines(LineSource& lines);
    void ReadAlarmLines(LineSource& lines);
    // Attaches the counters read from the first file (after its reading).
    void AttachReadCounters();

    bool ReadCounterIni(const std::string& path);
    bool ReadAlarmIni(const std::string& path);
    // The files' places in the install folder.
    static std::string CounterIniPath(const std::string& installDir);
    static std::string AlarmIniPath(const std::string& installDir);

    int Count() const { return count_; }
    CounterMonitor& Record(int index) { return records_[index]; }
    const CounterMonitor& Record(int index) const { return records_[index]; }
    // Index of the record shown by `window`, or -1.
    int FindByWindow(uintptr_t window) const;
    int UpdateRate() const { return updateRate_; }
    void SetUpdateRate(int seconds) { updateRate_ = seconds; }
    int RepaintCounter() const { return repaintCounter_; }
    bool PopupOpen() const { return popupOpen_; }
    void PopupClosed() { popupOpen_ = false; }
    uint32_t SampleNumber(int index) const { return sampleNumber_[index]; }

private:
    void ClearTable();
    void AddCounterToRecord(int index);
    bool PanelExists(int panel);
    void RemoveAt(int index);
    void UpdatePanelAlarms();

    CounterSource& source_;
    CounterEngineHost& host_;
    CounterMonitor records_[kMaxCounters];
    float previousValue_[kMaxCounters] = {};
    float previousAverage_[kMaxCounters] = {};
    uint32_t sampleNumber_[kMaxCounters] = {};
    int count_ = 0;
    int targetPanel_ = 0;
    int updateRate_ = kDefaultUpdateRate;
    int repaintCounter_ = 0;
    bool popupOpen_ = false;
    bool queryOpen_ = false;
};

} // namespace quillet
