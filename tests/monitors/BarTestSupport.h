// A bar started in the test process on a private property store, with a
// scripted counter source, message boxes logged instead of shown, and a
// temporary install folder for the engine's files.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BarState.h"
#include "CounterBinding.h"
#include "PropertySet.h"
#include "ScopedWin.h"
#include "ScriptedCounters.h"
#include "TestSupport.h"

namespace quillet_test {

void Pump(DWORD ms = 0);
// Runs the message loop until WM_QUIT arrives (or `ms` passes).
bool PumpUntilQuit(DWORD ms = 2000);

DWORD ReadDword(const char* name, DWORD missing = 0xDEADBEEF);
void WriteDword(const char* name, DWORD value);
void WritePanel(int index, const char* name, uint32_t visible, int32_t alarms = 0);
bool ReadPanel(int index, quillet::PanelFields* fields);
// Removes every value of "System Monitors".
void ClearBarSettings();

std::vector<std::string> MessageBoxLog(const std::string& path);

// The tooltip text that the dialog-support stand-in holds for `control`
// of `owner` ("<none>" when the owner has no tooltip window).
std::string TipOf(HWND owner, HWND control);

// Opens the settings of `monitor` through its menu command, as the user
// does (dialog 107, modal, owned by the monitor), and runs `act` on the
// dialog inside its modal loop; a dialog that `act` leaves open is then
// cancelled. Answers once the dialog has ended.
void WithItsSettings(HWND monitor, const std::function<void(HWND dialog)>& act);
// The same, clicking "Delete Monitor" in the settings, and letting the panel
// act on what the dialog sent.
void DeleteMonitorThroughItsSettings(HWND monitor);
// The lines of a list box.
std::vector<std::string> ListLines(HWND list);

// The version Windows 98 reports, for the bar's sensor-engine side.
OSVERSIONINFOA Windows98Version();

// A pixel of the bar's client area inside the first tab's diode: green
// while its panel has no alarm, red while it has one.
constexpr int kFirstDiodeX = 25, kFirstDiodeY = 9;
bool IsDiodeGreen(COLORREF c);
bool IsDiodeRed(COLORREF c);

// The program's own top-level windows of class `className`.
std::vector<HWND> TopWindowsOf(DWORD process, const char* className);
// The program's monitor windows, top row first.
std::vector<HWND> ProgramMonitors(DWORD process);
// How long a test waits for another program to do what it was asked
// (start, open a dialog, end): the suite's patient wait, since a loaded
// machine can take many seconds to start a Wine program; the waits end as
// soon as it is done.
constexpr DWORD kProgramWaitMs = test::kPatientWaitMs;

// The program's visible dialog, waited for (null when none came).
HWND WaitForDialogOf(DWORD process);

// Quillet.exe started from the bin folder as a process of its own; killed
// at the end if it still runs.
class QuilletProcess {
public:
    QuilletProcess() = default;
    QuilletProcess(const QuilletProcess&) = delete;
    QuilletProcess& operator=(const QuilletProcess&) = delete;
    ~QuilletProcess() { Kill(); }

    // Started, with its bar up and its start done; otherwise the failure
    // says what happened instead (the program ended, with its exit code, or
    // its start did not end in time).
    ::testing::AssertionResult Start();
    HWND BarWindow() const { return bar_; }
    DWORD Id() const { return id_; }
    bool Ended(DWORD ms) const;
    // The Exit command of its menus.
    void PostExit() const;
    void Kill();
    std::vector<HWND> Monitors() const { return ProgramMonitors(id_); }

private:
    ScopedHandle process_;
    DWORD id_ = 0;
    HWND bar_ = nullptr;
};

class BarFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the bar as the program does (up to its message loop).
    HWND Start();
    // Destroys the bar (which saves) and cleans up as the program does.
    void Stop();
    // Paints the bar into a bitmap and answers the pixel at (x, y).
    COLORREF BarPixel(int x, int y);
    std::vector<COLORREF> PaintedBar(int* width, int* height);
    void Click(int x, int y);

    test::TempDir dir_;
    std::string logPath_;
    std::unique_ptr<test::ScopedEnv> log_;
    ScriptedSource source_;
    HWND bar_ = nullptr;
};

} // namespace quillet_test
