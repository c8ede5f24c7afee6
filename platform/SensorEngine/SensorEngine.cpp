// Stand-in of the sensor engine. It offers two monitor types, "Basic" and
// "Kernel", and measures for real:
//   "KERNEL\CPUUsage"  processor use in % since the last value (GetSystemTimes)
//   "KERNEL\Threads"   threads running in the system (the system's process
//                      list), a count
//   "Memory Load"      physical memory in use in % (GlobalMemoryStatusEx)
//   "X:\ % free"       free space of the fixed drive X in %
// Other names are refused. Each sensor reports to its window with
// SendMessage from a hidden clock window on the window's own thread: a value
// report at its update rate (0 = only after UpdateNow) and an alarm report at
// every alarm on/off transition. A new sensor reports every
// kNewSensorRateSeconds until it is given a rate; periods over
// kSensorMaxRateSeconds are refused.
//
// Test exports (not part of the engine's contract) tell how many sensors
// live, which type handles are open or were released wrongly, how often
// SetPopupShown was called, and set a sensor's next value.
#include <windows.h>
#include <oleauto.h>
#include <winternl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ComServer.h"
#include "SensorEngine.h"
#include "TwExport.h"

namespace {

using sensorlayout::SensorAlarm;

enum class Kind { CpuUsage, Threads, MemoryLoad, DriveFree };

constexpr UINT kUpdateNowMessage = WM_APP + 1;
// The rate of a sensor that nobody has given one yet, as the program's
// first-run monitors have: a monitor added without a stored rate shows live
// values rather than freezing at its first one.
constexpr DWORD kNewSensorRateSeconds = 5;
constexpr size_t kMaxAlarmsPerSensor = 16;
constexpr char kClockClass[] = "TwSensorEngineClock";

// Test counters.
std::atomic<long> g_liveSensors{0};
std::atomic<long> g_badReleases{0};
std::atomic<long> g_popupCalls{0};
std::atomic<long> g_lastPopupValue{-1};
std::set<UINT_PTR> g_openTypes;
std::map<std::string, double> g_nextValues;

HMODULE g_module = nullptr;
HWND g_clock = nullptr;
DWORD g_clockThread = 0;
long g_engines = 0;

std::wstring Wide(const std::string& text)
{
    std::wstring out;
    for (unsigned char c : text)
        out.push_back(static_cast<wchar_t>(c));
    return out;
}

std::string Narrow(BSTR text)
{
    std::string out;
    if (text) {
        for (const wchar_t* p = text; *p; ++p)
            out.push_back(*p < 0x100 ? static_cast<char>(*p) : '?');
    }
    return out;
}

BSTR Alloc(const std::string& text)
{
    return SysAllocString(Wide(text).c_str());
}

// The kind and title of a sensor name, or false when the engine does not
// know the name.
bool ParseName(const std::string& name, Kind* kind, std::string* title)
{
    if (name == "KERNEL\\CPUUsage") {
        *kind = Kind::CpuUsage;
        *title = "CPU Usage";
        return true;
    }
    if (name == "KERNEL\\Threads") {
        *kind = Kind::Threads;
        *title = "Threads";
        return true;
    }
    if (name == "Memory Load") {
        *kind = Kind::MemoryLoad;
        *title = "RAM Used";
        return true;
    }
    // "X:\ % free" for a fixed drive whose root exists.
    if (name.size() == 10 && std::isalpha(static_cast<unsigned char>(name[0])) && name.compare(1, 9, ":\\ % free") == 0) {
        const std::string root = name.substr(0, 3);
        if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED || GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
        *kind = Kind::DriveFree;
        *title = "Disk " + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + ": Free";
        return true;
    }
    return false;
}

struct MonitorType {
    const char* name;
    std::vector<const char*> monitors;
};

const std::vector<MonitorType>& Types()
{
    static const std::vector<MonitorType> types = {
        {"Basic", {"KERNEL\\CPUUsage", "KERNEL\\Threads", "Memory Load"}},
        {"Kernel", {"KERNEL\\CPUUsage", "KERNEL\\Threads"}},
    };
    return types;
}

uint64_t Ticks(const FILETIME& time)
{
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

struct EngineAlarm {
    DWORD id = 0;
    double threshold = 0;
    LONG priority = 1;
    LONG thresholdType = 0;
    LONG action = 0;
    std::string program;
    bool triggered = false;
};

DWORD NextAlarmId()
{
    static DWORD next = 0;
    return ++next;
}

// The last reading of each sensor name and when it was taken.
constexpr DWORD kReadingShareMs = 500;
struct Reading {
    double value;
    DWORD tick;
};
std::map<std::string, Reading>& Readings()
{
    static std::map<std::string, Reading> readings;
    return readings;
}

// The system's idle and busy times, read once for every processor sensor
// that reports in the same moment (a clock tick reports them all; under
// Wine each reading parses /proc/stat). Each sensor still measures from its
// own last reading.
constexpr DWORD kSystemTimesShareMs = 50;
bool SystemTimes(uint64_t* idle, uint64_t* busy)
{
    static bool have = false;
    static DWORD stamp = 0;
    static uint64_t lastIdle = 0, lastBusy = 0;
    const DWORD now = GetTickCount();
    if (!have || now - stamp >= kSystemTimesShareMs) {
        FILETIME idleTime, kernel, user;
        if (!GetSystemTimes(&idleTime, &kernel, &user))
            return false;
        lastIdle = Ticks(idleTime);
        lastBusy = Ticks(kernel) + Ticks(user);
        stamp = now;
        have = true;
    }
    *idle = lastIdle;
    *busy = lastBusy;
    return true;
}

// Threads of every process in the system, from one query of the system's
// process list into a buffer kept for the next reading. (A toolhelp
// snapshot holds the same list, but under Wine it makes a section and maps
// it anew for every thread it enumerates: three server calls a thread.)
bool CountSystemThreads(long* count)
{
    static std::vector<unsigned char> buffer(64 * 1024);
    for (int attempt = 0; attempt < 4; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(),
                                                         static_cast<ULONG>(buffer.size()), &needed);
        if (status == static_cast<NTSTATUS>(0xC0000004L)) { // STATUS_INFO_LENGTH_MISMATCH
            buffer.resize(std::max<size_t>(buffer.size() * 2, size_t(needed) + 4096));
            continue;
        }
        if (status < 0)
            return false;
        long threads = 0;
        size_t offset = 0;
        for (;;) {
            if (offset + sizeof(SYSTEM_PROCESS_INFORMATION) > buffer.size())
                return false;
            SYSTEM_PROCESS_INFORMATION process;
            std::memcpy(&process, buffer.data() + offset, sizeof process);
            threads += static_cast<long>(process.NumberOfThreads);
            if (process.NextEntryOffset == 0)
                break;
            offset += process.NextEntryOffset;
        }
        *count = threads;
        return true;
    }
    return false;
}

class Sensor;
std::map<UINT_PTR, Sensor*>& Sensors()
{
    static std::map<UINT_PTR, Sensor*> sensors;
    return sensors;
}

// One clock timer per update rate in use, its id the rate in seconds, with
// the number of sensors on it: a hundred sensors reporting every second
// wake their thread once a second, not a hundred times.
std::map<DWORD, int>& RateTimers()
{
    static std::map<DWORD, int> timers;
    return timers;
}

void JoinRateTimer(DWORD seconds)
{
    if (seconds && RateTimers()[seconds]++ == 0 && g_clock)
        SetTimer(g_clock, seconds, seconds * 1000, nullptr);
}

void LeaveRateTimer(DWORD seconds)
{
    auto found = RateTimers().find(seconds);
    if (!seconds || found == RateTimers().end())
        return;
    if (--found->second <= 0) {
        if (g_clock)
            KillTimer(g_clock, seconds);
        RateTimers().erase(found);
    }
}

void DestroyClockWhenIdle();

class Sensor final : public standin::ComObject<IEngineSensor> {
public:
    Sensor(const std::string& name, Kind kind, const std::string& title, HWND window)
        : ComObject(IID_IEngineSensor), name_(name), title_(title), kind_(kind), window_(window)
    {
        static UINT_PTR nextId = 0;
        id_ = ++nextId;
        ++g_liveSensors;
        Sensors()[id_] = this;
        SystemTimes(&lastIdle_, &lastBusy_);
        JoinRateTimer(rate_);
    }
    ~Sensor() override
    {
        Disconnect();
        --g_liveSensors;
        DestroyClockWhenIdle();
    }

    // No more reports; the timer stops.
    void Disconnect()
    {
        if (window_)
            LeaveRateTimer(rate_);
        window_ = nullptr;
        Sensors().erase(id_);
    }

    // Measures and reports; then tells the window about every alarm whose
    // state changed. The window may release this sensor while it handles a
    // report, so a reference is held and the window checked before each.
    void Report()
    {
        AddRef();
        double value = 0;
        VARTYPE type = VT_R8;
        std::string text;
        if (window_ && Measure(&value, &type, &text)) {
            VARIANT variant;
            VariantInit(&variant);
            variant.vt = type;
            if (type == VT_I4)
                variant.lVal = static_cast<LONG>(value);
            else
                variant.dblVal = value;
            BSTR shown = Alloc(text);
            SensorValueBlock block = {&variant, shown};
            if (window_ && IsWindow(window_))
                SendMessageA(window_, kSensorNotifyMessage, kSensorReportValue, reinterpret_cast<LPARAM>(&block));
            SysFreeString(shown);
            lastValue_ = value;
            hasValue_ = true;
            std::vector<DWORD> ids;
            for (const EngineAlarm& alarm : alarms_)
                ids.push_back(alarm.id);
            for (DWORD id : ids) {
                EngineAlarm* alarm = Find(id);
                if (!alarm)
                    continue;
                const bool on = alarm->thresholdType == 0 ? value > alarm->threshold : value < alarm->threshold;
                if (on != alarm->triggered) {
                    alarm->triggered = on;
                    SendAlarm(*alarm, on);
                }
            }
        }
        Release();
    }

    HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTitle(BSTR* title) override
    {
        if (!title)
            return E_POINTER;
        *title = Alloc(title_);
        return *title ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUpdateRate(DWORD* seconds) override
    {
        if (!seconds)
            return E_POINTER;
        *seconds = rate_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetUpdateRate(DWORD seconds) override
    {
        if (seconds > kSensorMaxRateSeconds)
            return E_INVALIDARG;
        if (window_)
            LeaveRateTimer(rate_);
        rate_ = seconds;
        if (window_)
            JoinRateTimer(rate_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateNow() override
    {
        if (!g_clock || !window_)
            return E_UNEXPECTED;
        return PostMessageA(g_clock, kUpdateNowMessage, id_, 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }
    // Whether the clock's timer of `seconds` is this sensor's.
    bool IsDue(DWORD seconds) const { return window_ && rate_ == seconds; }
    HRESULT STDMETHODCALLTYPE CreateAlarm(SensorAlarm* alarm) override
    {
        if (!alarm)
            return E_POINTER;
        if (alarms_.size() >= kMaxAlarmsPerSensor)
            return E_OUTOFMEMORY;
        EngineAlarm made;
        made.id = NextAlarmId();
        made.threshold = alarm->threshold.type == sensorlayout::kThresholdDouble ? alarm->threshold.value : 0.0;
        made.priority = static_cast<LONG>(alarm->priority);
        made.thresholdType = static_cast<LONG>(alarm->thresholdType);
        made.action = static_cast<LONG>(alarm->action);
        made.program.assign(alarm->program, strnlen(alarm->program, sizeof alarm->program));
        alarms_.push_back(made);
        alarm->id = made.id;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteAlarm(DWORD alarmId) override
    {
        for (size_t i = 0; i < alarms_.size(); ++i) {
            if (alarms_[i].id != alarmId)
                continue;
            const EngineAlarm gone = alarms_[i];
            alarms_.erase(alarms_.begin() + static_cast<std::ptrdiff_t>(i));
            if (gone.triggered)
                SendAlarm(gone, false);
            return S_OK;
        }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE DeleteAllAlarms() override
    {
        const std::vector<EngineAlarm> gone = alarms_;
        alarms_.clear();
        for (const EngineAlarm& alarm : gone) {
            if (alarm.triggered)
                SendAlarm(alarm, false);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAlarm(DWORD alarmId, VARIANT* threshold, LONG* priority, LONG* thresholdType,
                                       LONG* action, BSTR* program) override
    {
        if (!threshold || !priority || !thresholdType || !action || !program)
            return E_POINTER;
        const EngineAlarm* alarm = Find(alarmId);
        if (!alarm)
            return E_INVALIDARG;
        VariantInit(threshold);
        threshold->vt = VT_R8;
        threshold->dblVal = alarm->threshold;
        *priority = alarm->priority;
        *thresholdType = alarm->thresholdType;
        *action = alarm->action;
        *program = Alloc(alarm->program);
        return *program ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE SetAlarm(DWORD alarmId, VARIANT threshold, LONG priority, LONG thresholdType,
                                       LONG action, BSTR program) override
    {
        EngineAlarm* alarm = Find(alarmId);
        if (!alarm)
            return E_INVALIDARG;
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, &threshold, 0, VT_R8)))
            return DISP_E_TYPEMISMATCH;
        alarm->threshold = number.dblVal;
        alarm->priority = priority;
        alarm->thresholdType = thresholdType;
        alarm->action = action;
        alarm->program = Narrow(program);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved19() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved20() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved21() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndDrag(LPARAM* word) override
    {
        if (!word)
            return E_POINTER;
        LPARAM triggered = 0;
        for (const EngineAlarm& alarm : alarms_)
            triggered += alarm.triggered ? 1 : 0;
        *word = triggered;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSensorName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = Alloc(name_);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Reserved24() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPopupShown(LONG shown) override
    {
        ++g_popupCalls;
        g_lastPopupValue = shown;
        popupShown_ = shown != 0;
        return S_OK;
    }

private:
    EngineAlarm* Find(DWORD id)
    {
        for (EngineAlarm& alarm : alarms_) {
            if (alarm.id == id)
                return &alarm;
        }
        return nullptr;
    }

    void SendAlarm(const EngineAlarm& alarm, bool on)
    {
        if (!window_ || !IsWindow(window_))
            return;
        SensorAlarmEvent event = {};
        event.alarmId = alarm.id;
        event.priority = alarm.priority;
        event.action = alarm.action;
        event.triggered = on ? 1 : 0;
        event.command.text = Alloc(alarm.program);
        event.command.hr = event.command.text ? S_OK : E_OUTOFMEMORY;
        SendMessageA(window_, kSensorNotifyMessage, kSensorReportAlarm, reinterpret_cast<LPARAM>(&event));
        SysFreeString(event.command.text);
    }

    bool Measure(double* value, VARTYPE* type, std::string* text)
    {
        char shown[64] = {};
        *type = kind_ == Kind::Threads ? VT_I4 : VT_R8;
        // Sensors of one name read within the same half second share the
        // reading (a thread snapshot is costly); processor use is each
        // sensor's own, measured since its last value.
        const DWORD now = GetTickCount();
        auto cached = Readings().find(name_);
        if (kind_ != Kind::CpuUsage && cached != Readings().end() && now - cached->second.tick < kReadingShareMs) {
            *value = cached->second.value;
        } else if (!MeasureNow(value)) {
            return false;
        } else if (kind_ != Kind::CpuUsage) {
            Readings()[name_] = {*value, now};
        }
        const auto forced = g_nextValues.find(name_);
        if (forced != g_nextValues.end()) {
            *value = forced->second;
            g_nextValues.erase(forced);
        }
        if (*type == VT_I4) {
            *value = std::trunc(*value);
            std::snprintf(shown, sizeof shown, "%.0f", *value);
        } else {
            std::snprintf(shown, sizeof shown, "%.0f%%", *value);
        }
        *text = shown;
        return true;
    }

    bool MeasureNow(double* value)
    {
        switch (kind_) {
        case Kind::CpuUsage: {
            uint64_t idleNow = 0, busyNow = 0;
            if (!SystemTimes(&idleNow, &busyNow))
                return false;
            const uint64_t total = busyNow - lastBusy_, idled = idleNow - lastIdle_;
            *value = total > 0 && idled <= total ? 100.0 * static_cast<double>(total - idled) / static_cast<double>(total)
                                                 : 0.0;
            lastIdle_ = idleNow;
            lastBusy_ = busyNow;
            break;
        }
        case Kind::Threads: {
            long count = 0;
            if (!CountSystemThreads(&count))
                return false;
            *value = static_cast<double>(count);
            break;
        }
        case Kind::MemoryLoad: {
            MEMORYSTATUSEX status = {};
            status.dwLength = sizeof status;
            if (!GlobalMemoryStatusEx(&status))
                return false;
            *value = static_cast<double>(status.dwMemoryLoad);
            break;
        }
        case Kind::DriveFree: {
            ULARGE_INTEGER available, total, free;
            const std::string root = name_.substr(0, 3);
            if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free) || total.QuadPart == 0)
                return false;
            *value = 100.0 * static_cast<double>(free.QuadPart) / static_cast<double>(total.QuadPart);
            break;
        }
        }
        return true;
    }

    UINT_PTR id_ = 0;
    std::string name_, title_;
    Kind kind_;
    HWND window_;
    DWORD rate_ = kNewSensorRateSeconds;
    std::vector<EngineAlarm> alarms_;
    double lastValue_ = 0;
    bool hasValue_ = false;
    bool popupShown_ = false;
    uint64_t lastIdle_ = 0, lastBusy_ = 0;
};

class Connection final : public standin::ComObject<ISensorConnection> {
public:
    explicit Connection(Sensor* sensor) : ComObject(IID_ISensorConnection), sensor_(sensor) { sensor_->AddRef(); }
    ~Connection() override { sensor_->Release(); }
    HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Disconnect() override
    {
        sensor_->Disconnect();
        return S_OK;
    }

private:
    Sensor* sensor_;
};

LRESULT CALLBACK ClockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        // Every sensor of that rate reports, in the order they were made. A
        // report may end other sensors, so each is looked up again.
        std::vector<UINT_PTR> due;
        for (const auto& entry : Sensors()) {
            if (entry.second->IsDue(static_cast<DWORD>(wParam)))
                due.push_back(entry.first);
        }
        for (UINT_PTR id : due) {
            const auto found = Sensors().find(id);
            if (found != Sensors().end() && found->second->IsDue(static_cast<DWORD>(wParam)))
                found->second->Report();
        }
        return 0;
    }
    if (message == kUpdateNowMessage) {
        const auto found = Sensors().find(static_cast<UINT_PTR>(wParam));
        if (found != Sensors().end())
            found->second->Report();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The clock lives on the thread of the first sensor's window.
bool EnsureClock()
{
    if (g_clock)
        return g_clockThread == GetCurrentThreadId();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ClockProc;
    wc.hInstance = g_module;
    wc.lpszClassName = kClockClass;
    RegisterClassA(&wc);
    g_clock = CreateWindowExA(0, kClockClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, g_module, nullptr);
    g_clockThread = GetCurrentThreadId();
    return g_clock != nullptr;
}

void DestroyClockWhenIdle()
{
    if (g_clock && g_engines == 0 && g_liveSensors == 0 && g_clockThread == GetCurrentThreadId()) {
        DestroyWindow(g_clock);
        g_clock = nullptr;
        RateTimers().clear();
    }
}

class Engine final : public standin::ComObject<ISensorEngine> {
public:
    Engine() : ComObject(IID_ISensorEngine) { ++g_engines; }
    ~Engine() override
    {
        EndMonitors();
        EndTypes();
        --g_engines;
        DestroyClockWhenIdle();
    }

    HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE CreateSensor(BSTR name, HWND window, void* settings, ISensorConnection** connection,
                                           IEngineSensor** sensor) override
    {
        if (!connection || !sensor)
            return E_POINTER;
        *connection = nullptr;
        *sensor = nullptr;
        if (!window || !IsWindow(window))
            return E_INVALIDARG;
        if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() || !EnsureClock())
            return RPC_E_WRONG_THREAD;
        Kind kind;
        std::string title;
        const std::string text = Narrow(name);
        if (!ParseName(text, &kind, &title))
            return E_INVALIDARG;
        auto* made = new Sensor(text, kind, title, window);
        *connection = new Connection(made);
        *sensor = made;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(settings));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE BeginMonitors(BSTR, UINT_PTR type, MonitorEntry** first) override
    {
        if (!first)
            return E_POINTER;
        *first = nullptr;
        EndMonitors();
        const auto found = typeIndex_.find(type);
        if (found == typeIndex_.end() || !g_openTypes.count(type))
            return E_INVALIDARG;
        for (const char* monitor : Types()[found->second].monitors) {
            Kind kind;
            std::string title;
            if (!ParseName(monitor, &kind, &title))
                continue;
            MonitorEntry entry = {};
            entry.display.text = Alloc(monitor);
            entry.sensorName.text = Alloc(monitor);
            entries_.push_back(entry);
        }
        if (entries_.empty())
            return E_FAIL;
        *first = &entries_[0];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NextMonitor(MonitorEntry*** holder, MonitorEntry** entry) override
    {
        if (!holder || !entry || *holder != entry || !*entry || entries_.empty())
            return E_POINTER;
        const ptrdiff_t at = *entry - entries_.data();
        if (at < 0 || static_cast<size_t>(at) + 1 >= entries_.size())
            return E_FAIL;
        *entry = &entries_[static_cast<size_t>(at) + 1];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndMonitors() override
    {
        for (MonitorEntry& entry : entries_) {
            SysFreeString(entry.display.text);
            SysFreeString(entry.sensorName.text);
        }
        entries_.clear();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FirstType(UINT_PTR* type, MonitorTypeItem** item) override
    {
        cursor_ = 0;
        return GiveType(type, item);
    }
    HRESULT STDMETHODCALLTYPE NextType(UINT_PTR* type, MonitorTypeItem** item) override
    {
        ++cursor_;
        return GiveType(type, item);
    }
    HRESULT STDMETHODCALLTYPE EndTypes() override
    {
        SysFreeString(item_.name.text);
        item_.name.text = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReleaseType(UINT_PTR type) override
    {
        if (!g_openTypes.erase(type)) {
            ++g_badReleases;
            return E_INVALIDARG;
        }
        typeIndex_.erase(type);
        return S_OK;
    }

private:
    HRESULT GiveType(UINT_PTR* type, MonitorTypeItem** item)
    {
        if (!type || !item)
            return E_POINTER;
        *type = 0;
        *item = nullptr;
        if (cursor_ >= Types().size())
            return E_FAIL;
        static UINT_PTR nextHandle = 0x100;
        const UINT_PTR handle = ++nextHandle;
        g_openTypes.insert(handle);
        typeIndex_[handle] = cursor_;
        SysFreeString(item_.name.text);
        item_.name.text = Alloc(Types()[cursor_].name);
        item_.name.hr = item_.name.text ? S_OK : E_OUTOFMEMORY;
        *type = handle;
        *item = &item_;
        return S_OK;
    }

    size_t cursor_ = 0;
    MonitorTypeItem item_ = {};
    std::map<UINT_PTR, size_t> typeIndex_;
    std::vector<MonitorEntry> entries_;
};

class EngineFactory final : public standin::ClassFactory {
protected:
    HRESULT Create(REFIID iid, void** object) override { return standin::HandOut(new Engine, iid, object); }
};

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        if (g_clock)
            DestroyWindow(g_clock);
        UnregisterClassA(kClockClass, instance);
    }
    return TRUE;
}

TW_EXPORT HRESULT TW_CALL DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_SensorEngine))
        return CLASS_E_CLASSNOTAVAILABLE;
    return standin::HandOut(new EngineFactory, iid, object);
}

TW_EXPORT HRESULT TW_CALL DllCanUnloadNow()
{
    return standin::CanUnloadNow() == S_OK && !g_clock ? S_OK : S_FALSE;
}

// Sensors alive now.
TW_EXPORT LONG TW_CALL SensorEngineTestLiveSensors()
{
    return g_liveSensors;
}

// Engines alive now (held by a client).
TW_EXPORT LONG TW_CALL SensorEngineTestLiveEngines()
{
    return g_engines;
}

// Type handles given and not released yet.
TW_EXPORT LONG TW_CALL SensorEngineTestOpenTypes()
{
    return static_cast<LONG>(g_openTypes.size());
}

// Releases of handles that were not open (released twice or never given).
TW_EXPORT LONG TW_CALL SensorEngineTestBadReleases()
{
    return g_badReleases;
}

// Calls of SetPopupShown so far; the last value into *last (-1 when none).
TW_EXPORT LONG TW_CALL SensorEngineTestPopupShownCalls(LONG* last)
{
    if (last)
        *last = g_lastPopupValue;
    return g_popupCalls;
}

// The value that the next sensor named `name` to measure takes.
TW_EXPORT void TW_CALL SensorEngineTestSetNextValue(const char* name, double value)
{
    if (name)
        g_nextValues[name] = value;
}
