// Stand-in of the status-monitor library "Gaugewell.dll". It keeps no
// monitor of its own: its answers are values of the property set
// "Gaugewell", so the demo and the tests choose what the shell shows.
//   "Mode"           4-byte block: 0 scan and fix (active fixing), 1 active
//                    scan, 2 monitor; missing counts as 1.
//   "Problem Total"  text of the problem count; missing or empty: no count.
//   "Problem Info"   info text; missing or empty: no info.
// Texts are handed out with the shared C runtime's malloc; the caller frees
// them with free.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "StandInServer.h"
#include "TwExport.h"
#include "VdkCallArgs.h"

namespace {

constexpr char kSetName[] = "Gaugewell";

// A malloc'ed copy of the value `name`, or 0 when it is missing or empty.
int AnswerText(VdkCallArgs* args, const char* name)
{
    if (!args)
        return 0;
    const std::string text = standin::Answers(kSetName).String(name);
    if (text.empty())
        return 0;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy)
        return 0;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    args->result = reinterpret_cast<UINT_PTR>(copy);
    return 1;
}

} // namespace

// Result word: 1 while active fixing ("Mode" 0) is on, else 0.
TW_EXPORT int TW_CALL IsActivelyFixing(VdkCallArgs* args)
{
    if (!args)
        return 0;
    DWORD mode = 1;
    standin::Answers(kSetName).Bytes("Mode", &mode, sizeof mode);
    args->result = mode == 0 ? 1 : 0;
    return 1;
}

// Result word: the problem count as text.
TW_EXPORT int TW_CALL GetProblemTotal(VdkCallArgs* args)
{
    return AnswerText(args, "Problem Total");
}

// Result word: the info text about the problems found.
TW_EXPORT int TW_CALL GetSmartProblemInfo(VdkCallArgs* args)
{
    return AnswerText(args, "Problem Info");
}
