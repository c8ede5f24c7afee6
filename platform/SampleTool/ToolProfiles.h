// What the stand-in tool module presents for each module of the suite that
// it stands in for: the words of its kind of run and its help topic, its own
// introduction, the settings it offers and where each is kept. What a run
// finds and leaves behind is worked out in ToolRuns.cpp. Plain data, without
// windows.h.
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

// A settings switch of a tool: a check box kept as a DWORD (1 ticked). Most
// live in the tool's own property set (named after its module); a switch of
// another component lives where that component reads it (the security
// engine's protections, the scheduler's tasks), so that the box and what
// the home page shows are one value.
struct ToolOption {
    const char* label;
    const char* valueName;
    bool defaultOn;                // taken while the value is missing
    const char* setName = nullptr; // null: the tool's own set
};

struct ToolKind {
    const char* runNoun;       // "scan": "Start the scan", "The scan is complete."
    const char* runningStatus; // status line while running
    const char* itemNoun;      // what the run counts, plural ("files")
    const char* itemVerb;      // what it does to them: "12 files checked"
    unsigned long helpContext; // topic of the help file
};

struct ToolProfile {
    const char* module;       // the "Modules" value name, compared without case
    const ToolKind* kind;
    const char* lastRunValue; // "QuickStatus" date value stamped by a finished run, or null
    // The options of settings pages 0 and 1, each list ended by an option
    // without a label; null for a page the tool does not have.
    const ToolOption* pages[2];
    // What this tool does, as its page says before a run: the parts its run
    // goes through and what it does with what it finds. Each tool has its
    // own, even where tools share a kind of run.
    const char* intro;
};

// `count` of the kind's items: "1 file", "2 files" (the nouns are plurals
// ending in "s").
std::string ItemCount(const ToolKind& kind, long long count);

// The profile of `module`; a general one, without settings, for a name the
// table lacks.
const ToolProfile& FindToolProfile(const char* module);

// Whether the tool has any setting to offer.
bool HasToolOptions(const ToolProfile& profile);

// The options of settings page `index` (0 or 1) of `profile`; none for a
// page the tool does not have.
std::vector<ToolOption> ToolPageOptions(const ToolProfile& profile, int index);

// The property set that holds `option` of the tool `module`.
std::string OptionSet(const std::string& module, const ToolOption& option);

// The value of `key` in a parameter list (texts each ended by a zero byte,
// the list by one more), written "key=value"; empty when missing.
std::string ToolParameter(const char* list, const char* key);

// `text` with every "%d" replaced by `number`.
std::string FillNumber(const char* text, int number);

// The settings pages that the "Modules" value `valueText` of `module` lists,
// by name, as the properties window reads them: the module's own name for a
// page count, else the names of its page list; none for a count of 0.
std::vector<std::string> ModulePageNames(const std::string& module, const std::string& valueText);
