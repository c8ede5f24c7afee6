// What a run of the stand-in tool finds and leaves behind: worked out from
// the tool's settings and from the state of the computer the stand-in
// simulates, before the run starts (for its progress) and again when it
// ends (what it writes). Everything a run reports is something it writes
// where the product reads it: a found threat goes into the quarantine, a
// protection switched on into the security engine's answers, fetched
// pattern files into its definitions date, a finished run's date into the
// home page's last-run value, and what was cleaned or changed into the
// state that the next run (of this tool or of another) reads. Plain logic,
// without windows.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ToolProfiles.h"

// The property set that holds the state of the simulated computer: which
// threats are held in quarantine, when each kind of clutter was last
// cleaned, which repairs, updates and changes were made.
constexpr char kMachineSet[] = "SampleTool";

// What a run reads: values of the component manager's property sets (the
// tools' settings, the security engine's and the scheduler's answers, the
// simulated computer).
class RunState {
public:
    virtual ~RunState() = default;
    // The DWORD `name` of the set `set`; `fallback` when it is missing.
    virtual uint32_t Number(const std::string& set, const std::string& name, uint32_t fallback) const = 0;
    // The text `name` of the set `set`; empty when it is missing.
    virtual std::string Text(const std::string& set, const std::string& name) const = 0;
};

// Whether `option` of the tool `module` is on: its stored value, else its
// default.
bool IsOptionOn(const RunState& state, const std::string& module, const ToolOption& option);

// A value that a finished run writes.
struct RunWrite {
    std::string set;
    std::string name;
    uint32_t number = 0;
    bool isText = false;
    std::string text;
};

// A part of the system a run looks at: its items, or left out by the
// settings.
struct RunPart {
    std::string label;
    int items = 0;
    bool leftOut = false;
};

struct RunCounter {
    std::string name; // a "QuickStatus" counter
    uint32_t amount;
};

struct RunPlan {
    int items = 0;                  // the items the run goes through (its progress counts them)
    std::vector<RunPart> parts;     // in the order the run takes them
    std::string result;             // what it found and did, as the page and the report say it
    std::vector<std::string> found; // the report's lines of what it found and did
    bool attention = false;         // it found something that it left as it was (the settings said so)
    std::vector<ToolRecord> records; // events for the log besides the items checked
    std::vector<RunWrite> writes;   // values set when the run completes
    std::vector<RunCounter> counters;
    bool notify = false;     // a message tells the result when the run is done
    bool openReport = false; // the report opens in the viewer when the run is done
};

// The day a run is planned for.
struct RunDay {
    uint32_t packed = 0; // the packed date of the last-run values
    std::string iso;     // "YYYY-MM-DD", as the security engine keeps its definitions date
    std::string text;    // in the user's short date format
};

// The run of the tool `module` (its profile's name; any other name gets the
// general run) on `day`.
RunPlan PlanRun(const std::string& module, const RunState& state, const RunDay& day);
