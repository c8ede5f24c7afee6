// The soak's driver, run inside a Wine prefix by scripts/soak:
//   SoakDriver --minutes N --csv FILE [--tidewell EXE] [--quillet EXE]
//              [--counters N | --sensors N] [--steps MASK]
// Sets Quillet's monitors up (after the bar's first run) when asked, starts
// the programs, drives Tidewell's windows in cycles without a pause, closes
// Quillet's alarm pop-ups as they come, and every minute records what each
// program holds (ProcessFigures.h) as a line of the CSV file. At the end it
// closes the programs as a user would and prints, for each, the figures at
// the first minute and at the end and their slope per hour. Answers 0 when
// both programs ran the whole time, every cycle went through and both ended
// cleanly. Before the first cycle a tool runs to its end once, so that the
// Reports page has an entry whose report the cycles open. --steps runs only
// some parts of Tidewell's cycle (1 the categories with the report in the
// viewer, 2 the wizard, 4 the properties window; 7, all, by default), to
// find which part a growth comes from.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ProcessFigures.h"
#include "ProcessWindows.h"
#include "QuilletSetup.h"
#include "SoakSeries.h"
#include "TidewellCycle.h"

namespace {

struct Options {
    double minutes = 10;
    std::string csv;
    std::string tidewell;
    std::string quillet;
    int counters = 0;
    int sensors = 0;
    unsigned steps = kAllSteps;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--minutes")
            options->minutes = std::atof(value);
        else if (name == "--csv")
            options->csv = value;
        else if (name == "--tidewell")
            options->tidewell = value;
        else if (name == "--quillet")
            options->quillet = value;
        else if (name == "--counters")
            options->counters = std::atoi(value);
        else if (name == "--sensors")
            options->sensors = std::atoi(value);
        else if (name == "--steps")
            options->steps = static_cast<unsigned>(std::strtoul(value, nullptr, 0)) & kAllSteps;
        else
            return false;
    }
    return argc % 2 == 1 && options->minutes > 0 && !options->csv.empty() &&
           (!options->tidewell.empty() || !options->quillet.empty());
}

class Program {
public:
    Program(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
    ~Program()
    {
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start()
    {
        STARTUPINFOA startup = {sizeof startup};
        std::string commandLine = "\"" + path_ + "\"";
        const std::string folder = path_.substr(0, path_.find_last_of("\\/"));
        return CreateProcessA(path_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                              &startup, &process_) != 0;
    }
    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits for the end after a close request; the exit code, or -1 when it
    // did not end in time (it is ended then).
    long WaitForEnd(DWORD timeoutMs)
    {
        if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 1);
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }
    const std::string& Name() const { return name_; }
    DWORD Id() const { return process_.dwProcessId; }
    HANDLE Handle() const { return process_.hProcess; }
    std::vector<SoakSample>& Samples() { return samples_; }

private:
    std::string name_;
    std::string path_;
    PROCESS_INFORMATION process_ = {};
    std::vector<SoakSample> samples_;
};

// Quillet's bar, hidden or not.
HWND BarOf(const Program& quillet)
{
    return FindProcessTopLevel(quillet.Id(), "SensorBar", WindowVisibility::kAny);
}

double MinutesSince(DWORD startMs)
{
    return static_cast<double>(GetTickCount() - startMs) / 60000.0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: SoakDriver --minutes N --csv FILE [--tidewell EXE] [--quillet EXE] "
                             "[--counters N | --sensors N]\n");
        return 2;
    }
    std::string error;
    if (!options.quillet.empty() && (options.counters > 0 || options.sensors > 0)) {
        // The two bars of a soak share one screen: the Windows NT one at its
        // left, the other right of Tidewell's window.
        const bool ready = RunQuilletOnce(options.quillet, &error) &&
                           KeepBarInView(options.counters > 0 ? 0 : 1040, &error) &&
                           (options.counters > 0 ? WriteCounterMonitors(options.counters, &error)
                                                 : WriteSensorMonitors(options.sensors, &error));
        if (!ready) {
            std::fprintf(stderr, "soak: setting Quillet up failed: %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<std::unique_ptr<Program>> programs;
    if (!options.quillet.empty())
        programs.push_back(std::make_unique<Program>("Quillet", options.quillet));
    if (!options.tidewell.empty())
        programs.push_back(std::make_unique<Program>("Tidewell", options.tidewell));
    for (auto& program : programs) {
        if (!program->Start()) {
            std::fprintf(stderr, "soak: cannot start %s\n", program->Name().c_str());
            return 1;
        }
    }
    Program* quillet = options.quillet.empty() ? nullptr : programs.front().get();
    Program* tidewell = options.tidewell.empty() ? nullptr : programs.back().get();
    std::unique_ptr<TidewellDriver> driver;
    if (tidewell) {
        driver = std::make_unique<TidewellDriver>(tidewell->Id(), options.steps);
        if (!driver->WaitForMainWindow(60000)) {
            std::fprintf(stderr, "soak: Tidewell's main window did not come up\n");
            return 1;
        }
        if (!driver->RecordOneRun(&error)) {
            std::fprintf(stderr, "soak: running a tool once failed: %s\n", error.c_str());
            return 1;
        }
    }
    if (quillet) {
        for (int waited = 0; waited < 60000 && !BarOf(*quillet); waited += 100)
            Sleep(100);
        if (!BarOf(*quillet)) {
            std::fprintf(stderr, "soak: Quillet's bar did not come up\n");
            return 1;
        }
    }

    std::FILE* csv = std::fopen(options.csv.c_str(), "w");
    if (!csv) {
        std::fprintf(stderr, "soak: cannot write %s\n", options.csv.c_str());
        return 1;
    }
    std::fprintf(csv, "minute,program,private_bytes,handles,gdi_objects,user_objects,cycles\n");
    std::fflush(csv);

    const DWORD startMs = GetTickCount();
    long cycles = 0, failedCycles = 0, popupsClosed = 0;
    std::string firstFailure;
    double nextSample = 0;
    bool allRunning = true;
    std::string sources;
    for (;;) {
        const double minute = MinutesSince(startMs);
        if (minute >= nextSample) {
            // Every minute's figures in the same state: no alarm pop-up
            // open (they come and go with the counters), Tidewell settled.
            if (quillet)
                popupsClosed += CloseAlarmPopups(quillet->Id());
            if (driver)
                driver->Quiesce();
            else
                Sleep(500);
            for (auto& program : programs) {
                ProcessFigures figures;
                if (!MeasureProcess(program->Handle(), program->Id(), &figures))
                    continue;
                SoakSample sample;
                sample.minute = minute;
                sample.values[kPrivateBytes] = static_cast<double>(figures.privateBytes);
                sample.values[kHandles] = figures.handles;
                sample.values[kGdiObjects] = figures.gdiObjects;
                sample.values[kUserObjects] = figures.userObjects;
                program->Samples().push_back(sample);
                sources = figures.sources;
                std::fprintf(csv, "%.2f,%s,%llu,%u,%u,%u,%ld\n", minute, program->Name().c_str(),
                             static_cast<unsigned long long>(figures.privateBytes), figures.handles,
                             figures.gdiObjects, figures.userObjects, cycles);
            }
            std::fflush(csv);
            std::printf("minute %.0f: %ld cycles\n", minute, cycles);
            std::fflush(stdout);
            nextSample += 1;
        }
        if (minute >= options.minutes)
            break;
        for (auto& program : programs) {
            if (!program->Running()) {
                std::fprintf(stderr, "soak: %s ended at minute %.1f\n", program->Name().c_str(), minute);
                allRunning = false;
            }
        }
        if (!allRunning)
            break;
        if (driver) {
            std::string cycleError;
            if (driver->RunCycle(&cycleError)) {
                ++cycles;
            } else {
                ++failedCycles;
                std::printf("minute %.1f: cycle %ld failed: %s\n", minute, cycles + failedCycles, cycleError.c_str());
                std::fflush(stdout);
                if (firstFailure.empty())
                    firstFailure = "cycle " + std::to_string(cycles + failedCycles) + ": " + cycleError;
            }
        } else {
            Sleep(1000);
        }
        if (quillet)
            popupsClosed += CloseAlarmPopups(quillet->Id());
    }
    std::fclose(csv);

    // Closed as a user closes them: Tidewell's main window, Quillet's Exit.
    long tidewellEnd = 0, quilletEnd = 0;
    if (tidewell && allRunning) {
        PostMessageA(driver->MainWindow(), WM_CLOSE, 0, 0);
        tidewellEnd = tidewell->WaitForEnd(30000);
    }
    if (quillet && allRunning) {
        PostMessageA(BarOf(*quillet), WM_COMMAND, 0x83EF, 0);
        quilletEnd = quillet->WaitForEnd(30000);
    }

    const double minutes = MinutesSince(startMs);
    std::printf("\nfigures (%s)\n", sources.c_str());
    for (auto& program : programs) {
        std::string note;
        if (program.get() == tidewell) {
            char text[256];
            const long all = std::max(1L, cycles + failedCycles);
            const DWORD* parts = driver->PartTimes();
            std::snprintf(text, sizeof text,
                          "%ld cycles in %.0f minutes, %.0f per hour; ms per cycle: categories %lu, wizard %lu, "
                          "properties %lu",
                          cycles, minutes, cycles * 60.0 / minutes, parts[0] / all, parts[1] / all, parts[2] / all);
            note = text;
        } else if (options.counters > 0) {
            note = std::to_string(options.counters) + " counter monitors, " + std::to_string(popupsClosed) +
                   " alarm pop-ups closed";
        } else if (options.sensors > 0) {
            note = std::to_string(options.sensors) + " sensor monitors, Windows 98, " + std::to_string(popupsClosed) +
                   " alarm pop-ups closed";
        }
        std::printf("%s", TrendTable(program->Name(), note, program->Samples()).c_str());
    }
    const bool clean = allRunning && failedCycles == 0 && tidewellEnd == 0 && quilletEnd == 0;
    if (failedCycles)
        std::printf("%ld cycles failed; the first: %s\n", failedCycles, firstFailure.c_str());
    if (tidewellEnd != 0 || quilletEnd != 0)
        std::printf("ending: Tidewell %ld, Quillet %ld (-1: did not end in time)\n", tidewellEnd, quilletEnd);
    std::fflush(stdout);
    return clean ? 0 : 1;
}
