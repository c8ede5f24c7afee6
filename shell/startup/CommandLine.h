// Tidewell's command line: the switches are taken out of a private copy of
// the line and recorded in the start-up record; what is left (a module name,
// options or a file name) is for the entry point to dispatch. Pure text
// logic, no windows.h.
#pragma once

#include <stdint.h>

#include "MainAppInfo.h"

// One display name accepted by "/tool:" and the tool id it stands for.
struct ToolName {
    const char* name;  // null: an empty slot, skipped
    uint8_t id;
};

const int kToolNameSlots = 14;
extern const ToolName ToolNameTable[kToolNameSlots];

// Fills `record` from `*commandLine` (the arguments without the program's
// path). `*copyOut` receives the heap copy of the line that the switches are
// taken from (null when none was made); the caller frees it with free() when
// it no longer uses the line. On return `*commandLine` points into the copy
// at its first character that is not white space, and trailing white space
// is cut off.
void ParseCommandLine(MainAppInfo* record, char** copyOut, char** commandLine);

// Takes the first "/<letter>" or "-<letter>" (any case) that is followed by
// white space or the end of the line out of `line`. True when taken.
bool TakeSwitchFlag(char* line, char letter);

// Takes every "/tool:<name>" (or "/tool:"<name with blanks>"") out of
// `line` while *count is below 23, storing recognised ids in ids[*count].
// False when a name was unknown (it is removed all the same) or a quoted name
// lacks its closing quote (that switch and the rest of the line stay).
bool TakeToolSwitches(char* line, uint8_t* count, uint8_t* ids);

// Takes the first "/AvScan:[@]<path>" (the path may be quoted) out of
// `line`. `scanPath` holds MAIN_APP_INFO_SCAN_PATH bytes. False, with the
// line unchanged and the path empty, when the switch is missing, its quote
// unclosed or the path longer than 259 characters.
bool TakeAvScanSwitch(char* line, uint8_t* scanFlag, char* scanPath);

// The tool id of a display name (white space and letter case ignored), or 0.
uint8_t FindToolByName(const char* name);
