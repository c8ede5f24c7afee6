// What the stand-in tool module does for each module of the suite that it
// stands in for: the kind of run (its words, its explanation, its settings
// and its help topic), the figures a finished run reports, what it records
// in the log database and in "QuickStatus", and the date value it stamps.
// Plain data, without windows.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One event of a finished run: amount and unit code as the log statistics
// read them (unit 2 bytes ... 6 TB, 0 a plain count).
struct ToolRecord {
    uint32_t eventId;
    int category;
    int64_t amount;
    int unit;
};

// A settings switch of a tool: a check box stored as a DWORD (1 ticked).
struct ToolOption {
    const char* label;
    const char* valueName;
    bool defaultOn;
};

constexpr int kToolOptionsPerPage = 3;

struct ToolKind {
    const char* runNoun;        // "scan": "Start the scan", "The scan is complete."
    const char* runningStatus;  // status line while running
    const char* itemNoun;       // what the run counts, plural ("files")
    const char* explanation;    // the page's short explanation before a run
    const char* cleanResult;    // the summary of a run that found nothing
    unsigned long helpContext;  // topic of the help file
    ToolOption options[2][kToolOptionsPerPage]; // settings pages 0 and 1
};

struct ToolProfile {
    const char* module;          // the "Modules" value name, compared without case
    const ToolKind* kind;
    const char* lastRunValue;    // "QuickStatus" date value stamped by a finished run, or null
    int items;                   // items a run checks
    int findings;                // problems a run finds and fixes
    const char* findingText;     // summary of the findings, "%d" for the number
    ToolRecord records[3];       // events besides the items checked; eventId 0 ends
    const char* counterName;     // "QuickStatus" counter raised by the findings, or null
};

// The profile of `module`; a general one for a name the table lacks.
const ToolProfile& FindToolProfile(const char* module);

// The value of `key` in a parameter list (texts each ended by a zero byte,
// the list by one more), written "key=value"; empty when missing.
std::string ToolParameter(const char* list, const char* key);

// `text` with every "%d" replaced by `number`.
std::string FillNumber(const char* text, int number);

// The settings pages that the "Modules" value `valueText` of `module` lists,
// by name, as the properties window reads them: the module's own name for a
// page count, else the names of its page list; none for a count of 0.
std::vector<std::string> ModulePageNames(const std::string& module, const std::string& valueText);
