/*
 * Prepares and takes apart the strings of the alarm pop-ups. Escaped texts, proposed measures and
 * list lines are cut to a size limit instead of failing. Disk lookups go through the caller's
 * PathProbe, so the splitting logic can run against any set of paths. The functions share no state
 * and need no order of calls.
 */
#include "AlarmText.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Longest command text that is tried as a program path.
constexpr size_t kMaxProgramPath = 259;
constexpr size_t kMaxListLine = 99;

std::string ListLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// vsnprintf cuts a longer line at 99 characters and still terminates it.
std::string ListLine(const char* format, ...)
{
    char line[kMaxListLine + 1] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

} // namespace

size_t EscapeMarkup(const char* text, char* out, size_t size)
{
    if (text == nullptr || out == nullptr) {
        return 0;
    }
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    if (size == 0) {
        return length;
    }
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const size_t need = c == '%' || c == '\\' ? 2 : 1;
        // One byte is held back for the terminator. With size 5, "50%a" gives "50%%": the pair
        // fills bytes 2 and 3, and "a" no longer fits. With size 4 the pair would need 4 of 3
        // usable bytes, so the result is "50".
        if (written + need > size - 1) {
            break;
        }
        out[written++] = c;
        if (need == 2) {
            out[written++] = c;
        }
    }
    out[written] = '\0';
    return length;
}

std::string CorrectiveMeasureFor(const std::string& mainProgram, const char* monitorName, size_t size)
{
    static const char kCleaner[] = " sweepfold";
    if (size == 0) {
        return std::string();
    }
    std::string measure = mainProgram.substr(0, size - 1);
    if (monitorName != nullptr) {
        const std::string name = monitorName;
        const bool freeSpace =
            name.find(":\\ % free") != std::string::npos || name.find(":\\% Free") != std::string::npos;
        // sizeof counts the terminator, hence the minus 1: the suffix is 10 characters. For a size
        // of 260 a program of up to 249 characters gets it, and a longer one stays as it is.
        if (freeSpace && measure.size() + sizeof kCleaner - 1 <= size - 1) {
            measure += kCleaner;
        }
    }
    return measure;
}

bool SplitCorrectiveCommand(const std::string& command, PathProbe& probe, std::string* program,
                            std::string* arguments)
{
    const size_t lastSeparator = command.rfind('\\');
    if (lastSeparator == std::string::npos) {
        return false;
    }
    std::string found;
    if (!probe.Exists(command.substr(0, lastSeparator))) {
        // The folder is not there to look in: the command is taken whole.
        found = command;
    } else {
        std::string candidate = command.substr(0, kMaxProgramPath);
        // Searched again in the shortened candidate, since the cut may have dropped the command's
        // last backslash.
        const size_t separator = candidate.rfind('\\');
        // Given that only "C:\Tools\clean up.exe" and its folder exist, "C:\Tools\clean up.exe
        // /all now" loses " now", then " /all", and stops there; the arguments become " /all now".
        // A blank before the last backslash belongs to a folder name, so cutting there is refused.
        // Each pass shortens the candidate, so the loop ends.
        while (!probe.Exists(candidate)) {
            const size_t blank = candidate.rfind(' ');
            if (blank == std::string::npos || separator == std::string::npos || blank < separator) {
                return false;
            }
            candidate.resize(blank);
        }
        found = candidate;
    }
    if (program != nullptr) {
        *program = found;
    }
    if (arguments != nullptr) {
        *arguments = command.substr(found.size());
    }
    return true;
}

std::string AlarmListHeading(const char* counterPath, double value)
{
    return ListLine("%s:   %f", counterPath != nullptr ? counterPath : "", value);
}

std::string AlarmListLine(const char* thresholdWord, double limit, const char* priorityWord)
{
    return ListLine("     %s limit=%f    %s", thresholdWord != nullptr ? thresholdWord : "", limit,
                    priorityWord != nullptr ? priorityWord : "");
}
