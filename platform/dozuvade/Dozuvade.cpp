// Stand-in of the crash-handler library: each registration installs an
// unhandled-exception filter that notes the program's name in the debug
// output and lets the system's handling go on; removing the last
// registration restores the filter that was there before.
#include "Dozuvade.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct Registration {
    HINSTANCE instance;
    std::string name;
};

std::mutex g_lock;
std::map<DWORD, Registration> g_registrations;
DWORD g_nextCookie = 1;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info)
{
    OutputDebugStringA("dozuvade: unhandled exception\n");
    return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

TW_EXPORT DWORD TW_CALL NewExceptionHandler(HINSTANCE instance, const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_registrations.empty())
        g_previousFilter = SetUnhandledExceptionFilter(CrashFilter);
    const DWORD cookie = g_nextCookie++;
    g_registrations[cookie] = Registration{instance, name ? name : ""};
    return cookie;
}

TW_EXPORT void TW_CALL DeleteExceptionHandler(DWORD cookie)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_registrations.erase(cookie) && g_registrations.empty()) {
        SetUnhandledExceptionFilter(g_previousFilter);
        g_previousFilter = nullptr;
    }
}

TW_EXPORT int TW_CALL dozGetRegistration(DWORD cookie, char* buffer, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const auto it = g_registrations.find(cookie);
    if (it == g_registrations.end())
        return -1;
    if (buffer && size > 0)
        lstrcpynA(buffer, it->second.name.c_str(), size);
    return static_cast<int>(it->second.name.size());
}
