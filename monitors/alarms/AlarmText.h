// Texts of Quillet's alarm pop-ups that need no windows: escaping for the
// mark-up renderer, the default corrective measure, splitting a corrective
// command into program and arguments, and the lines of the alarm list.
#pragma once

#include <cstddef>
#include <string>

// Copies `text` into `out` (of `size` bytes) with every "%" and every
// backslash doubled, so the mark-up renderer shows them as they are. The
// copy ends, always terminated, when the buffer is full; a doubled character
// is written whole or not at all, so a cut never leaves half an escape.
// Answers the length of `text`; 0 when `text` or `out` is missing.
size_t EscapeMarkup(const char* text, char* out, size_t size);

// The corrective measure proposed for a monitor: the suite's main program,
// followed by " sweepfold" (the disk-cleaning module) for a monitor of a
// drive's free space (its name holds ":\ % free" or ":\% Free"). The result
// fits a field of `size` bytes with its terminator: the program is cut to
// fit, and " sweepfold" is added only when it fits whole.
std::string CorrectiveMeasureFor(const std::string& mainProgram, const char* monitorName, size_t size);

// Whether a file or folder of that name exists; supplied by the caller.
class PathProbe {
public:
    virtual bool Exists(const std::string& path) = 0;

protected:
    ~PathProbe() = default;
};

// Splits a corrective command into the program to run and its arguments:
// the longest prefix that exists, cut at blanks after the last backslash;
// the arguments are the rest, starting with the blank. A command whose
// folder does not exist is taken whole as the program. False (no valid
// program) when the command has no backslash or no prefix exists.
bool SplitCorrectiveCommand(const std::string& command, PathProbe& probe, std::string* program,
                            std::string* arguments);

// Lines of the alarm list, each at most 99 characters: a counter's heading
// ("<path>:   <value>") and one of its triggered alarms
// ("     <type> limit=<limit>    <priority>").
std::string AlarmListHeading(const char* counterPath, double value);
std::string AlarmListLine(const char* thresholdWord, double limit, const char* priorityWord);
