// StartupBench <Tidewell.exe> <BareWindow.exe> [runs]: starts the two
// programs alternately under the same wineserver. Tidewell runs until its
// main window (class "ZTHWND_Generic") is visible with nothing left to
// paint, then gets WM_CLOSE; the bare program paints once and exits by
// itself. Prints the median times from launch to the end of the process,
// Tidewell's median time to its painted window, the ratio, the peak working
// sets. (bench/startup/run measures the idle processor time from outside:
// Wine reports no processor times of other processes.)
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
    HWND window;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM lParam)
{
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == data->processId && IsWindowVisible(window) && lstrcmpA(name, "ZTHWND_Generic") == 0) {
        data->window = window;
        return FALSE;
    }
    return TRUE;
}

struct Launch {
    PROCESS_INFORMATION process = {};
    bool ok = false;
};

Launch Start(const std::string& program)
{
    Launch launch;
    STARTUPINFOA startup = {sizeof startup};
    std::string commandLine = "\"" + program + "\"";
    std::string folder = program.substr(0, program.find_last_of("\\/"));
    launch.ok = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &launch.process) != 0;
    return launch;
}

// Waits for Tidewell's main window to be shown and painted; null after 30 s.
HWND WaitForPaintedWindow(const Launch& launch)
{
    const double start = NowMs();
    while (NowMs() - start < 30000) {
        FindData data = {launch.process.dwProcessId, nullptr};
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&data));
        if (data.window) {
            DWORD_PTR ignored = 0;
            // Once a sent message comes back the window's thread has run its
            // queue; no update region left means the paint is done.
            SendMessageTimeoutA(data.window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
            if (!GetUpdateRect(data.window, nullptr, FALSE))
                return data.window;
        }
        if (WaitForSingleObject(launch.process.hProcess, 1) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

SIZE_T PeakWorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {sizeof counters};
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

void Close(Launch& launch)
{
    CloseHandle(launch.process.hThread);
    CloseHandle(launch.process.hProcess);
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

    std::vector<double> tidewellPainted, tidewellTotal, bareTotal;
    SIZE_T tidewellPeak = 0, barePeak = 0;
    for (int run = 0; run < runs; ++run) {
        double start = NowMs();
        Launch app = Start(tidewell);
        if (!app.ok) {
            std::fprintf(stderr, "cannot start %s\n", tidewell.c_str());
            return 1;
        }
        HWND window = WaitForPaintedWindow(app);
        if (!window) {
            std::fprintf(stderr, "Tidewell showed no painted main window\n");
            TerminateProcess(app.process.hProcess, 1);
            Close(app);
            return 1;
        }
        tidewellPainted.push_back(NowMs() - start);
        tidewellPeak = std::max(tidewellPeak, PeakWorkingSet(app.process.hProcess));
        PostMessageA(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(app.process.hProcess, 30000);
        tidewellTotal.push_back(NowMs() - start);
        Close(app);

        start = NowMs();
        Launch base = Start(bare);
        if (!base.ok) {
            std::fprintf(stderr, "cannot start %s\n", bare.c_str());
            return 1;
        }
        // The working set is read while the program runs; it ends by itself.
        while (WaitForSingleObject(base.process.hProcess, 1) == WAIT_TIMEOUT)
            barePeak = std::max(barePeak, PeakWorkingSet(base.process.hProcess));
        bareTotal.push_back(NowMs() - start);
        Close(base);
    }

    const double tidewellMedian = Median(tidewellTotal);
    const double bareMedian = Median(bareTotal);
    std::printf("startup: %d runs each, alternating\n", runs);
    std::printf("  Tidewell   launch to painted window  median %8.1f ms\n", Median(tidewellPainted));
    std::printf("  Tidewell   launch, paint, close      median %8.1f ms\n", tidewellMedian);
    std::printf("  bare Win32 launch, paint, exit       median %8.1f ms\n", bareMedian);
    std::printf("  ratio Tidewell / bare                        %8.2f (goal <= 1.5)\n",
                bareMedian > 0 ? tidewellMedian / bareMedian : 0.0);
    std::printf("  peak working set  Tidewell %6.1f MB   bare %6.1f MB\n",
                static_cast<double>(tidewellPeak) / 1048576.0, static_cast<double>(barePeak) / 1048576.0);

    return 0;
}
