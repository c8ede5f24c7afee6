// StartupBench <Tidewell.exe> <BareWindow.exe> [runs]: starts the two
// programs alternately under the same wineserver. Each runs until its main
// window (Tidewell's class "ZTHWND_Generic", the bare program's
// "TidewellBareWindow", started with "/stay") is visible with nothing left
// to paint in it or its child windows; Tidewell's splash ("ZTSplashWindow")
// is timed the same way on the way. Then the window gets WM_CLOSE and the process is waited for.
// Prints the medians of each time, the ratios against the bare program and
// the peak working sets. (bench/startup/run measures the idle processor
// time from outside: Wine reports no processor times of other processes.)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct FindData {
    DWORD processId;
    const char* className;
    HWND window;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM lParam)
{
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != data->processId || !IsWindowVisible(window))
        return TRUE;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, data->className) != 0)
        return TRUE;
    data->window = window;
    return FALSE;
}

BOOL CALLBACK FindUnpaintedChild(HWND window, LPARAM lParam)
{
    if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

// The process's visible window of that class once neither it nor any of its
// visible child windows (buttons, links, panes: what the user sees of it)
// has anything left to paint, else null.
HWND PaintedWindow(DWORD processId, const char* className)
{
    FindData data = {processId, className, nullptr};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&data));
    if (!data.window)
        return nullptr;
    DWORD_PTR ignored = 0;
    // Once a sent message comes back the window's thread has run its queue
    // up to it; no update region left means the paint is done.
    SendMessageTimeoutA(data.window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
    if (GetUpdateRect(data.window, nullptr, FALSE))
        return nullptr;
    bool unpainted = false;
    EnumChildWindows(data.window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&unpainted));
    return unpainted ? nullptr : data.window;
}

struct Launch {
    PROCESS_INFORMATION process = {};
    bool ok = false;
};

Launch Start(const std::string& program, const char* arguments)
{
    Launch launch;
    STARTUPINFOA startup = {sizeof startup};
    std::string commandLine = "\"" + program + "\"";
    if (arguments)
        commandLine += std::string(" ") + arguments;
    std::string folder = program.substr(0, program.find_last_of("\\/"));
    launch.ok = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &launch.process) != 0;
    return launch;
}

SIZE_T PeakWorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {sizeof counters};
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

struct Times {
    std::vector<double> splash, painted, total;
    SIZE_T peak = 0;
};

// One run: launch, (splash,) painted window, close, end. False when the
// program showed no painted window within 30 s.
bool RunOnce(const std::string& program, const char* arguments, const char* mainClass, const char* splashClass,
             Times& times)
{
    const double start = NowMs();
    Launch app = Start(program, arguments);
    if (!app.ok) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return false;
    }
    double splash = -1;
    HWND window = nullptr;
    while (!window && NowMs() - start < 30000) {
        if (splashClass && splash < 0 && PaintedWindow(app.process.dwProcessId, splashClass))
            splash = NowMs() - start;
        window = PaintedWindow(app.process.dwProcessId, mainClass);
        if (!window && WaitForSingleObject(app.process.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    bool ok = window != nullptr;
    if (ok) {
        times.painted.push_back(NowMs() - start);
        if (splashClass)
            times.splash.push_back(splash >= 0 ? splash : times.painted.back());
        times.peak = std::max(times.peak, PeakWorkingSet(app.process.hProcess));
        PostMessageA(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(app.process.hProcess, 30000);
        times.total.push_back(NowMs() - start);
    } else {
        std::fprintf(stderr, "%s showed no painted window\n", program.c_str());
        TerminateProcess(app.process.hProcess, 1);
    }
    CloseHandle(app.process.hThread);
    CloseHandle(app.process.hProcess);
    return ok;
}

void PrintRow(const char* what, double tidewell, double bare, const char* goal)
{
    std::printf("  %-26s Tidewell %8.1f ms   bare %8.1f ms   ratio %5.2f%s\n", what, tidewell, bare,
                bare > 0 ? tidewell / bare : 0.0, goal);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: StartupBench <Tidewell.exe> <BareWindow.exe> [runs]\n");
        return 2;
    }
    const std::string tidewell = argv[1];
    const std::string bare = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

    Times app, base;
    for (int run = 0; run < runs; ++run) {
        if (!RunOnce(tidewell, nullptr, "ZTHWND_Generic", "ZTSplashWindow", app) ||
            !RunOnce(bare, "/stay", "TidewellBareWindow", nullptr, base))
            return 1;
    }

    const double barePainted = Median(base.painted);
    std::printf("startup: %d runs each, alternating; medians\n", runs);
    PrintRow("launch to painted window", Median(app.painted), barePainted, " (goal <= 1.5)");
    PrintRow("launch to visible splash", Median(app.splash), barePainted,
             " (goal <= 1.1; against the bare window)");
    PrintRow("launch, paint, close, end", Median(app.total), Median(base.total), "");
    const double mb = 1048576.0;
    std::printf("  %-26s Tidewell %8.1f MB   bare %8.1f MB   ratio %5.2f (goal <= 1.5)\n", "peak working set",
                static_cast<double>(app.peak) / mb, static_cast<double>(base.peak) / mb,
                base.peak ? static_cast<double>(app.peak) / static_cast<double>(base.peak) : 0.0);
    return 0;
}
