// What a finished run of the stand-in tool leaves behind, as a real tool of
// the suite does: its events in the product's log database, its counters
// and its last-run date in "QuickStatus", what it changed where the product
// reads it (ToolRuns.h), and a report file in the log folder that the
// shell's file viewer can show.
#pragma once

#include <windows.h>

#include <string>

#include "ToolProfiles.h"
#include "ToolRuns.h"

// The run state read from the component manager's property sets.
class AnswersRunState final : public RunState {
public:
    uint32_t Number(const std::string& set, const std::string& name, uint32_t fallback) const override;
    std::string Text(const std::string& set, const std::string& name) const override;
};

// The day of `date` as a run plans it.
RunDay RunDayOf(const SYSTEMTIME& date);

// The run of `module` planned for now, on the stored settings and state.
RunPlan PlanRunNow(const std::string& module);

struct RunSummary {
    std::string module;     // "Modules" value name
    std::string title;      // what the user calls the tool
    const ToolProfile* profile = nullptr;
    RunPlan plan;           // what the run found and does, planned for `finished`
    SYSTEMTIME finished = {};
};

// Writes the report (a Rich Text file under "<LogDir>\Reports"), records the
// run and writes what it changed; answers the report's path, empty when it
// could not be written. Each part fails on its own: a missing log folder or
// logging library leaves the others done.
std::string RecordFinishedRun(const RunSummary& run);

// The packed date of the "QuickStatus" last-run values.
DWORD PackedDate(const SYSTEMTIME& date);
