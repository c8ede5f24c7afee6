/*
 * Prepares Quillet for a soak from outside: runs it once, then writes its bar settings and its
 * monitors, partly to the registry and partly to two text files in its installation folder. The
 * run has to come first and has to be over, because Quillet saves its own panels and monitors on
 * the way out and the sensor step copies sensor names from those records. Registry access goes
 * through Key, with the root chosen by StoreKey. The setup steps answer false with a text in
 * error, while CloseAlarmPopups works on a Quillet that is already running.
 */
#include "QuilletSetup.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ProcessWindows.h"
#include "SensorRecordLayout.h"

namespace {

// The bar's class and its Exit command.
constexpr char kBarClass[] = "SensorBar";
constexpr WPARAM kExitCommand = 0x83EF;
// Shared by KeepBarInView and WriteSensorMonitors: the bar's settings and the sensor records lie
// side by side in this one set.
constexpr char kBarSet[] = "System Monitors";

// The environment variable replaces the default root only when it is set, not empty and fits the
// buffer. For a value that is too long GetEnvironmentVariableA returns the size needed, which
// fails the test against sizeof root.
std::string StoreKey(const char* set)
{
    char root[512] = {};
    const DWORD length = GetEnvironmentVariableA("TW_ZTPM_ROOT", root, sizeof root);
    const std::string base = length > 0 && length < sizeof root ? root : "Software\\Tidewell\\PropertySets";
    return base + "\\" + set;
}

// Owns one open registry key under HKEY_CURRENT_USER, creating it when missing. A failed open
// leaves key_ null, which the bool operator reports. Copying is ruled out because two owners would
// close the same handle twice.
class Key {
public:
    explicit Key(const char* set)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, StoreKey(set).c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &key_, nullptr) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~Key()
    {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    std::string String(const char* name) const
    {
        char text[MAX_PATH] = {};
        // The last byte is held back and stays zero, since a registry string may be stored without
        // its terminator.
        DWORD size = sizeof text - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return std::string();
        return text;
    }
    // True only for a value of exactly `size` bytes: a longer one fails the query, a shorter one
    // the comparison with got.
    bool Binary(const char* name, void* data, DWORD size) const
    {
        DWORD got = size;
        return RegQueryValueExA(key_, name, nullptr, nullptr, static_cast<BYTE*>(data), &got) == ERROR_SUCCESS &&
               got == size;
    }
    bool SetDword(const char* name, DWORD value) const
    {
        return RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
               ERROR_SUCCESS;
    }
    bool SetBinary(const char* name, const void* data, DWORD size) const
    {
        return RegSetValueExA(key_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    }
    void Delete(const char* name) const { RegDeleteValueA(key_, name); }

private:
    HKEY key_ = nullptr;
};

// Panel 1, position 2 gives "1.2".
std::string ValueName(int panel, int position)
{
    return std::to_string(panel) + "." + std::to_string(position);
}

} // namespace

bool RunQuilletOnce(const std::string& program, std::string* error)
{
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    std::string commandLine = "\"" + program + "\"";
    const std::string folder = program.substr(0, program.find_last_of("\\/"));
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        *error = "cannot start " + program;
        return false;
    }
    HWND bar = nullptr;
    // Polls for up to about a minute. The open process handle keeps the process id from being
    // reused meanwhile, so a bar found here belongs to this run.
    for (int waited = 0; waited < 60000 && !bar; waited += 100) {
        Sleep(100);
        bar = FindProcessTopLevel(process.dwProcessId, kBarClass, WindowVisibility::kAny);
    }
    // Its first run saves the panels and monitors it made on the way out.
    if (bar)
        PostMessageA(bar, WM_COMMAND, kExitCommand, 0);
    // Also reached without a bar: nothing was posted then, and the process gets these 30 seconds
    // before it is terminated.
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!bar || !ended) {
        *error = bar ? "Quillet did not end on Exit" : "Quillet showed no bar";
        return false;
    }
    return true;
}

bool KeepBarInView(int left, std::string* error)
{
    const Key bar(kBarSet);
    if (!bar || !bar.SetDword("Auto Hide", 0) || !bar.SetDword("Always On Top", 0) ||
        !bar.SetDword("X", static_cast<DWORD>(left)) || !bar.SetDword("Y", 0)) {
        *error = "cannot write the bar's settings";
        return false;
    }
    return true;
}

bool WriteCounterMonitors(int count, std::string* error)
{
    const std::string folder = Key("GlobalProperties").String("InstallDir");
    if (folder.empty()) {
        *error = "no InstallDir";
        return false;
    }
    std::FILE* counters = std::fopen((folder + "\\Selvin.ini").c_str(), "w");
    std::FILE* alarms = std::fopen((folder + "\\SelvinAl.ini").c_str(), "w");
    bool ok = counters && alarms;
    // Panels alternate by i % 2. With a count of 9, records 0, 4 and 8 get alarms, of which 0 and
    // 8 are pop-ups (action 2) and 4 is the diode alone (action 0).
    for (int i = 0; ok && i < count; ++i) {
        ok = std::fprintf(counters, "%d,\\Soak(%d)\\Value\n", i % 2, i) > 0;
        // Record index, "If over", priority Medium, the action (the diode
        // alone, or every other one a pop-up warning), limit 50.
        if (ok && i % 4 == 0)
            ok = std::fprintf(alarms, "%d,%d,%d,%d,%f,\n", i, 0, 1, i % 8 == 0 ? 2 : 0, 50.0) > 0;
    }
    // Closing writes out buffered text, so a write error may show only here. fclose stands before
    // ok so that the file is closed even after an earlier failure.
    if (counters)
        ok = std::fclose(counters) == 0 && ok;
    if (alarms)
        ok = std::fclose(alarms) == 0 && ok;
    if (!ok)
        *error = "cannot write the counter files in " + folder;
    return ok;
}

bool WriteSensorMonitors(int count, std::string* error)
{
    const Key set(kBarSet);
    // The sensors of the first run's default monitors: three of the system
    // on panel 0, the fixed drives on panel 1.
    std::vector<std::string> sensors;
    // Read before the deletion below, which removes these same records.
    for (const std::string& name : {ValueName(0, 0), ValueName(0, 1), ValueName(0, 2), ValueName(1, 0)}) {
        sensorlayout::SensorRecord record = {};
        if (set.Binary(name.c_str(), &record, sizeof record) && record.name[0]) {
            // A stored name may fill the whole field, so it is terminated before it becomes a
            // string.
            record.name[sizeof record.name - 1] = '\0';
            sensors.push_back(record.name);
        }
    }
    // Leaving here keeps the old records and also keeps the modulo by sensors.size() below from
    // dividing by zero.
    if (!set || sensors.empty()) {
        *error = "no default sensor monitors to copy";
        return false;
    }
    // Clears old records first, so that none remain beyond the new ones when count is smaller than
    // before.
    for (int panel = 0; panel < 2; ++panel) {
        for (int position = 0; position < 1000; ++position)
            set.Delete(ValueName(panel, position).c_str());
    }
    for (int i = 0; i < count; ++i) {
        sensorlayout::SensorRecord record = {};
        // Reuses the sensors in turn: with three of them, monitor 4 takes sensors[1].
        std::snprintf(record.name, sizeof record.name, "%s", sensors[i % sensors.size()].c_str());
        record.rate = 1;
        record.unit = 0;
        record.style = static_cast<uint32_t>(i % 2);
        // Even monitors all land on panel 0, so the alarms do too. Monitor 0 gets a pop-up,
        // monitor 2 the diode alone; a pop-up is action 1 here but 2 in the counter file.
        if (i % 2 == 0) {
            sensorlayout::SensorAlarm& alarm = record.alarms[0];
            alarm.id = 1;
            alarm.threshold.type = sensorlayout::kThresholdDouble;
            alarm.threshold.value = 50.0;
            alarm.priority = 1;
            alarm.thresholdType = 0;
            // The diode alone, or every other one a pop-up warning.
            alarm.action = i % 4 == 0 ? 1 : 0;
        }
        // Monitor 5 becomes "1.2": panel 5 % 2, position 5 / 2. Positions on each panel thus run
        // on without gaps.
        if (!set.SetBinary(ValueName(i % 2, i / 2).c_str(), &record, sizeof record)) {
            *error = "cannot write the sensor records";
            return false;
        }
    }
    return true;
}

namespace {

// Carries the process id into the ClosePopup callback and the count back out.
struct PopupData {
    DWORD processId;
    int closed;
};

BOOL CALLBACK ClosePopup(HWND window, LPARAM data)
{
    auto* popups = reinterpret_cast<PopupData*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == popups->processId && IsWindowVisible(window) && std::strcmp(name, "#32770") == 0) {
        // The dialog's own cancel: what Esc or its close box does.
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        ++popups->closed;
    }
    // Goes on to the next window, as several pop-ups may be open at once.
    return TRUE;
}

} // namespace

int CloseAlarmPopups(unsigned long processId)
{
    PopupData popups = {processId, 0};
    // EnumWindows returns only after the last callback, so a local variable can hold the result.
    EnumWindows(ClosePopup, reinterpret_cast<LPARAM>(&popups));
    return popups.closed;
}
