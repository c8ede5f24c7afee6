// Stand-in of the dialog-support library: real message boxes, or, for
// tests, a log of every box with scripted answers (see ZTDlgSup.h).
#define TW_BUILDING_ZTDLGSUP
#include "ZTDlgSup.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_lock;
std::string g_answers;    // the list the counter belongs to
size_t g_answerIndex = 0;

std::string Env(const char* name)
{
    std::vector<char> value(32768);
    const DWORD length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    return length < value.size() ? std::string(value.data(), length) : std::string();
}

std::string Escape(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += *p;
        }
    }
    return out;
}

int FirstButton(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    default: return IDOK;
    }
}

int ScriptedAnswer(UINT flags)
{
    const std::string answers = Env("TW_DLGSUP_ANSWERS");
    std::lock_guard<std::mutex> guard(g_lock);
    if (answers != g_answers) {
        g_answers = answers;
        g_answerIndex = 0;
    }
    std::vector<int> items;
    for (size_t start = 0; start < answers.size();) {
        size_t comma = answers.find(',', start);
        if (comma == std::string::npos)
            comma = answers.size();
        items.push_back(std::atoi(answers.substr(start, comma - start).c_str()));
        start = comma + 1;
    }
    if (items.empty())
        return FirstButton(flags);
    const size_t index = g_answerIndex < items.size() ? g_answerIndex : items.size() - 1;
    ++g_answerIndex;
    return items[index];
}

} // namespace

TW_ZTDLGSUP_API int TW_CALL ZTMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    const std::string logPath = Env("TW_DLGSUP_LOG");
    if (logPath.empty())
        return MessageBoxA(owner, text, caption, flags);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (FILE* file = std::fopen(logPath.c_str(), "ab")) {
            std::fprintf(file, "0x%08X|%s|%s\n", flags, Escape(caption).c_str(), Escape(text).c_str());
            std::fclose(file);
        }
    }
    return ScriptedAnswer(flags);
}
