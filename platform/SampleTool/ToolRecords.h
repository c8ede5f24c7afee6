// What a finished run of the stand-in tool leaves behind, as a real tool of
// the suite does: its events in the product's log database, its counters
// and its last-run date in "QuickStatus", and a report file in the log
// folder that the shell's file viewer can show.
#pragma once

#include <windows.h>

#include <string>

#include "ToolProfiles.h"

struct RunSummary {
    std::string module;     // "Modules" value name
    std::string title;      // what the user calls the tool
    const ToolProfile* profile = nullptr;
    SYSTEMTIME finished = {};
};

// Writes the report (a Rich Text file under "<LogDir>\Reports") and records
// the run; answers the report's path, empty when it could not be written.
// Each part fails on its own: a missing log folder or logging library
// leaves the others done.
std::string RecordFinishedRun(const RunSummary& run);

// The packed date of the "QuickStatus" last-run values.
DWORD PackedDate(const SYSTEMTIME& date);
