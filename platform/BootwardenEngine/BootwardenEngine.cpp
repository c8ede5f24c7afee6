// Stand-in of the start-up manager engine: it keeps a count of open sessions
// and, for tests and scripted runs, writes each call to a log file.
#define TW_BUILDING_BOOTWARDEN
#include "BootwardenEngine.h"

#include <cstdio>

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;

int g_sessions = 0;

// Appends one line to the file named by TW_BOOTWARDEN_LOG; the file is
// opened for each line so that several processes may share it.
void LogCall(const char* name, int value)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("TW_BOOTWARDEN_LOG", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s|%d\n", name, value);
        std::fclose(file);
    }
}

} // namespace

TW_EXPORT int TW_CALL BW_InitKX(HINSTANCE, HINSTANCE, int showCommand)
{
    AcquireSRWLockExclusive(&g_lock);
    const int sessions = ++g_sessions;
    LogCall("BW_InitKX", showCommand);
    ReleaseSRWLockExclusive(&g_lock);
    return sessions;
}

TW_EXPORT int TW_CALL BW_ShutdownKX()
{
    AcquireSRWLockExclusive(&g_lock);
    if (g_sessions > 0)
        --g_sessions;
    const int sessions = g_sessions;
    LogCall("BW_ShutdownKX", sessions);
    ReleaseSRWLockExclusive(&g_lock);
    return sessions;
}
