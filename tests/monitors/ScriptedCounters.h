// A scripted performance-data source and a recording host for the counter
// engine's tests (and its benchmark).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CounterEngine.h"

namespace quillet_test {

class ScriptedSource : public quillet::CounterSource {
public:
    bool OpenQuery() override { return ++opens > 0; }
    void CloseQuery() override { ++closes; }
    uintptr_t AddCounter(const char* path, uintptr_t) override
    {
        if (std::string(path).find("Missing") != std::string::npos)
            return 0;
        // Handles run 0x10, 0x11 and so on; a refused path returns earlier and uses up no number.
        const uintptr_t handle = nextHandle++;
        paths[handle] = path;
        return handle;
    }
    void RemoveCounter(uintptr_t counter) override { removed.push_back(counter); }
    bool Collect() override { return collectOk; }
    bool FormattedValue(uintptr_t counter, double* value) override
    {
        auto found = values.find(counter);
        // A counter has no value until the test sets one. Being a key in `invalid` is enough to
        // fail the read, even if mapped to false.
        if (found == values.end() || invalid.count(counter))
            return false;
        *value = found->second;
        return true;
    }
    bool Unload() override { return ++unloads > 0; }

    int opens = 0, closes = 0, unloads = 0;
    bool collectOk = true;
    uintptr_t nextHandle = 0x10;
    std::map<uintptr_t, std::string> paths;
    std::map<uintptr_t, double> values;
    std::map<uintptr_t, bool> invalid;
    std::vector<uintptr_t> removed;
};

class RecordingHost : public quillet::CounterEngineHost {
public:
    uintptr_t AttachCounterWindow(int panel, int index) override
    {
        attached.push_back({panel, index});
        return nextWindow++;
    }
    int PanelCount() override { return panelCount; }
    int PanelAlarm(int panel) override { return alarms[panel]; }
    void SetPanelAlarm(int panel, int value) override { alarms[panel] = value; }
    void RepaintBar() override { ++barRepaints; }
    void RepaintMonitor(uintptr_t window) override { monitorRepaints.push_back(window); }
    bool OpenAlarmList() override
    {
        popups.push_back("list");
        return true;
    }
    bool OpenLaunchPrompt(const char* program, int priority, const char* title) override
    {
        popups.push_back(std::string("launch ") + program + " " + std::to_string(priority) + " " + title);
        return true;
    }

    struct Attach {
        int panel, index;
    };
    std::vector<Attach> attached;
    uintptr_t nextWindow = 0x1000;
    int panelCount = 2;
    // Indexed by panel without a range check, so panel numbers must stay within 0 to 3.
    int alarms[4] = {};
    int barRepaints = 0;
    std::vector<uintptr_t> monitorRepaints;
    std::vector<std::string> popups;
};

// Counter paths as the browser hands them: texts ended by zero bytes, the
// list by an empty text.
inline std::string BrowseBuffer(const std::vector<std::string>& paths)
{
    std::string buffer;
    for (const std::string& path : paths) {
        buffer += path;
        buffer += '\0';
    }
    // {"a", "bc"} becomes a, 0, b, c, 0, 0: six bytes, with both final zeros counted in size().
    buffer += '\0';
    return buffer;
}

} // namespace quillet_test
