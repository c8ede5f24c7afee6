/*
 * Collects timestamped start-up events in memory and appends them to a text file when the process
 * exits. A single Timeline, built while static objects are initialised, reads the environment
 * variable and decides whether to record; the public functions test the flag it leaves in
 * g_timelineOn. Callers' marks, ntdll's library notifications and a per-thread window hook all end
 * in Timeline::Mark, which stores under a mutex. An atexit handler runs Timeline::Write, which
 * empties the list into the file.
 */
#include "StartupTimeline.h"

#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct Event {
    double ms;
    DWORD thread;
    std::string text;
};

// The notification block of ntdll's library notifications (the load and
// unload forms share their first fields).
struct DllNotificationData {
    // ntdll fills this block, so the order and types of the fields must stay as they are.
    ULONG flags;
    const UNICODE_STRING* fullName;
    const UNICODE_STRING* baseName;
    void* base;
    ULONG size;
};
typedef VOID(CALLBACK* DllNotification)(ULONG reason, const DllNotificationData* data, void* context);
typedef LONG(NTAPI* RegisterDllNotification)(ULONG flags, DllNotification callback, void* context, void** cookie);

class Timeline;
Timeline& TheTimeline();

class Timeline {
public:
    Timeline()
    {
        char path[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA("TW_STARTUP_TIMELINE", path, sizeof path);
        // The call gives 0 for an unset or empty variable and the needed size for one that does
        // not fit, so in both cases on_ stays false.
        if (length == 0 || length >= sizeof path)
            return;
        // The program records, not the libraries of ours that carry a copy
        // of this code.
        HMODULE self = nullptr;
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<const char*>(&TheTimeline), &self) ||
            self != GetModuleHandleA(nullptr))
            return;
        path_ = path;
        FILETIME created, exited, kernel, user;
        // Times count from the creation of the process, so loader work done before this
        // constructor is included.
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        start_ = Ticks(created);
        on_ = true;
        Mark("timeline on", std::string());
        auto reg = reinterpret_cast<RegisterDllNotification>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("ntdll.dll"), "LdrRegisterDllNotification")));
        // The callback gets `this` because TheTimeline() is still initialising its static here and
        // must not be entered again.
        if (reg)
            reg(0, OnDll, this, &cookie_);
        std::atexit([] { TheTimeline().Write(); });
    }

    bool On() const { return on_; }

    void Mark(const char* what, const std::string& detail)
    {
        FILETIME now;
        GetSystemTimePreciseAsFileTime(&now);
        // Ticks are 100 ns units: a difference of 25,000 gives 2.5 ms. The time is taken before
        // the lock, so waiting for it does not shift the mark, but threads may store events
        // slightly out of order.
        const double ms = static_cast<double>(Ticks(now) - start_) / 10000.0;
        std::lock_guard<std::mutex> hold(lock_);
        events_.push_back(Event{ms, GetCurrentThreadId(), detail.empty() ? what : std::string(what) + " " + detail});
    }

    void Write()
    {
        if (!on_)
            return;
        std::lock_guard<std::mutex> hold(lock_);
        // Append mode keeps the timelines of earlier runs.
        if (FILE* file = std::fopen(path_.c_str(), "a")) {
            for (const Event& e : events_)
                std::fprintf(file, "%9.2f ms  [%lu] %s\n", e.ms, e.thread, e.text.c_str());
            std::fclose(file);
        }
        events_.clear();
    }

private:
    static unsigned long long Ticks(const FILETIME& t)
    {
        return static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
    }

    static VOID CALLBACK OnDll(ULONG reason, const DllNotificationData* data, void* context)
    {
        std::string name;
        if (data && data->baseName && data->baseName->Buffer) {
            // Length counts bytes, not characters: 24 bytes hold the 12 letters of "kernel32.dll".
            for (USHORT i = 0; i < data->baseName->Length / sizeof(WCHAR); ++i)
                name.push_back(static_cast<char>(data->baseName->Buffer[i]));
        }
        static_cast<Timeline*>(context)->Mark(reason == 1 ? "library loaded" : "library unloaded", name);
    }

    bool on_ = false;
    std::string path_;
    unsigned long long start_ = 0;
    void* cookie_ = nullptr; // the library notifications stay registered

    std::mutex lock_;
    std::vector<Event> events_;
};

// Never destroyed: libraries are still unloaded, and their notifications
// arrive, after the program's static objects are gone.
Timeline& TheTimeline()
{
    static Timeline* timeline = new Timeline;
    return *timeline;
}

// Made when the program's static objects are, so the flag is set before
// any mark.
const bool g_timelineOn = TheTimeline().On();

// The hook covers one thread, so each thread keeps its own handle and must unhook itself.
thread_local HHOOK t_hook = nullptr;

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        char name[128] = "?";
        if (create && create->lpcs && create->lpcs->lpszClass) {
            // A class may be given as an atom instead of a string pointer; the dialog class then
            // shows as "#32770".
            if (IS_INTRESOURCE(create->lpcs->lpszClass))
                std::snprintf(name, sizeof name, "#%u",
                              static_cast<unsigned>(reinterpret_cast<UINT_PTR>(create->lpcs->lpszClass)));
            else
                lstrcpynA(name, create->lpcs->lpszClass, sizeof name);
        }
        TheTimeline().Mark("window created", name);
    }
    // The next hook's answer is passed on, since a nonzero value would stop the window from being
    // created.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

bool TimelineOn()
{
    return g_timelineOn;
}

void TimelineMark(const char* what, const std::string& detail)
{
    if (g_timelineOn)
        TheTimeline().Mark(what, detail);
}

void TimelineWatchThread()
{
    if (g_timelineOn && !t_hook)
        t_hook = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
}

void TimelineUnwatchThread()
{
    if (t_hook)
        UnhookWindowsHookEx(t_hook);
    t_hook = nullptr;
}
