#include "CommandLine.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "TextChars.h"

// Display names of the suite's tools; the ids are agreed with the tool
// modules, which read them from the start-up record.
const ToolName ToolNameTable[kToolNameSlots] = {
    {"Disk Cleaner", 1},     {"Disk Defragmenter", 2}, {"Registry Repair", 3},
    {"Virus Scanner", 4},    {"Backup Manager", 5},    {"Update Checker", 6},
    {"Startup Manager", 7},  {"Privacy Sweeper", 8},   {"Shortcut Repair", 9},
    {"Undo Center", 10},     {"System Checkup", 13},   {"Memory Optimizer", 14},
    {nullptr, 0},            {nullptr, 0},
};

namespace {

const char kCustomScan[] = "Custom Scan";

// The C runtime's white space (blank, tab, line feed, vertical tab, form
// feed, carriage return); bytes of double-byte characters never are.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsSwitchChar(char c) { return c == '/' || c == '-'; }

// `text` begins with `word` without regard to ASCII case.
bool StartsWithNoCase(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        if (AsciiLower(*text) != AsciiLower(*word))
            return false;
    }
    return true;
}

// Moves the line's tail starting at `from` (with its terminator) to `to`.
void CloseGap(char* to, char* from)
{
    memmove(to, from, strlen(from) + 1);
}

// The value of a switch from `value` on: a quoted text up to the next quote
// (the removed stretch ends after it), else up to white space or the end.
// False when a quote is not closed.
bool ReadSwitchValue(char* value, std::string& text, char** stretchEnd)
{
    if (*value == '"') {
        char* close = strchr(value + 1, '"');
        if (!close)
            return false;
        text.assign(value + 1, close);
        *stretchEnd = close + 1;
        return true;
    }
    char* end = value;
    while (*end && !IsSpace(*end))
        ++end;
    text.assign(value, end);
    *stretchEnd = end;
    return true;
}

}  // namespace

bool TakeSwitchFlag(char* line, char letter)
{
    for (char* p = line; *p; ++p) {
        if (!IsSwitchChar(p[0]) || p[1] == '\0' || AsciiLower(p[1]) != AsciiLower(letter))
            continue;
        if (p[2] != '\0' && !IsSpace(p[2]))
            continue;
        char* start = p;
        char* end = p + 2;
        while (IsSpace(*end))
            ++end;
        // At the end of the line the blanks before the switch go too, so a
        // module name keeps no trailing blank.
        if (*end == '\0') {
            while (start > line && IsSpace(start[-1]))
                --start;
        }
        CloseGap(start, end);
        return true;
    }
    return false;
}

uint8_t FindToolByName(const char* name)
{
    if (!name || !*name)
        return 0;
    for (const ToolName& slot : ToolNameTable) {
        if (!slot.name || !*slot.name)
            continue;
        const char* a = slot.name;
        const char* b = name;
        while (*a && *b) {
            while (IsSpace(*a))
                ++a;
            while (IsSpace(*b))
                ++b;
            if (AsciiLower(*a) != AsciiLower(*b) || !*a)
                break;
            ++a;
            ++b;
        }
        if (!*a && !*b)
            return slot.id;
    }
    return 0;
}

bool TakeToolSwitches(char* line, uint8_t* count, uint8_t* ids)
{
    bool allKnown = true;
    char* p = line;
    while (*count < MAIN_APP_INFO_MAX_TOOLS) {
        if (*p == '\0')
            return allKnown;
        if (!IsSwitchChar(*p) || !StartsWithNoCase(p + 1, "tool:")) {
            ++p;
            continue;
        }
        std::string name;
        char* stretchEnd = nullptr;
        if (!ReadSwitchValue(p + 6, name, &stretchEnd))
            return false;
        uint8_t id = FindToolByName(name.c_str());
        if (id != 0)
            ids[(*count)++] = id;
        else
            allKnown = false;
        // Scanning goes on at the same place, so adjacent switches are seen.
        CloseGap(p, stretchEnd);
    }
    return allKnown;
}

bool TakeAvScanSwitch(char* line, uint8_t* scanFlag, char* scanPath)
{
    *scanFlag = 0;
    scanPath[0] = '\0';
    char* p = line;
    while (*p && !(IsSwitchChar(*p) && StartsWithNoCase(p + 1, "AvScan:")))
        ++p;
    if (*p == '\0')
        return false;
    char* value = p + 8;
    if (*value == '@') {
        *scanFlag = 1;
        ++value;
    }
    std::string path;
    char* stretchEnd = nullptr;
    if (!ReadSwitchValue(value, path, &stretchEnd))
        return false;
    if (path.size() > MAIN_APP_INFO_SCAN_PATH - 1)
        return false;
    memcpy(scanPath, path.c_str(), path.size() + 1);
    CloseGap(p, stretchEnd);
    return true;
}

void ParseCommandLine(MainAppInfo* record, char** copyOut, char** commandLine)
{
    record->mainWindow = 0;
    record->settingsMode = 0;
    record->switchB = 0;
    record->unrecognisedTool = 0;
    record->toolCount = 0;
    record->switchI = 1;
    record->switchV = 1;
    *copyOut = nullptr;
    if (!commandLine || !*commandLine || !**commandLine)
        return;

    // Room for the line and for " Custom Scan" that the scan switch adds.
    size_t length = strlen(*commandLine);
    char* copy = static_cast<char*>(malloc(length + 1 + sizeof kCustomScan));
    if (!copy)
        return;
    memcpy(copy, *commandLine, length + 1);
    *copyOut = copy;
    *commandLine = copy;

    if (TakeSwitchFlag(copy, 'i'))
        record->switchI = 0;
    if (TakeSwitchFlag(copy, 'v'))
        record->switchV = 0;
    if (TakeSwitchFlag(copy, 'b'))
        record->switchB = 1;
    if (TakeSwitchFlag(copy, 't'))
        record->switchT = 1;
    if (!TakeToolSwitches(copy, &record->toolCount, record->toolIds))
        record->unrecognisedTool = 1;
    if (TakeAvScanSwitch(copy, &record->scanFlag, record->scanPath)) {
        // Exactly one blank between what precedes and the module name.
        size_t end = strlen(copy);
        if (end == 1 && IsSpace(copy[0]))
            end = 0;
        else if (end > 0 && IsSpace(copy[end - 1]))
            copy[end - 1] = ' ';
        else if (end > 0)
            copy[end++] = ' ';
        memcpy(copy + end, kCustomScan, sizeof kCustomScan);
    }

    char* start = copy;
    while (IsSpace(*start))
        ++start;
    char* end = start + strlen(start);
    while (end > start && IsSpace(end[-1]))
        --end;
    *end = '\0';
    *commandLine = start;
}
