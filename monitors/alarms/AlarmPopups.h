// The alarm pop-ups titled "System Monitor Alarm": the launch prompt that
// offers to run an alarm's corrective program (dialog 130), the warning
// (131) and the list of every triggered alarm of the counter engine (132).
// All three are modeless, owned by the desktop, topmost, and run on the
// bar's thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "AlarmText.h"
#include "CBSTR.h"
#include "MarkupRenderer.h"
#include "SensorSettings.h"

namespace quillet {

// One launch prompt or warning: made by the opener, owned by the pop-up and
// freed when it closes, together with the model, the renderer and the
// rich-edit library it holds.
struct AlarmPopupContext {
    CBSTR program;
    CBSTR arguments;
    SensorSettings* model = nullptr;
    int32_t priority = 0; // 2 high, 1 medium, else low
    IMarkupRenderer* renderer = nullptr;
    HMODULE richEdit = nullptr;

    void FreeTexts()
    {
        program.Release();
        arguments.Release();
    }
};

INT_PTR CALLBACK LaunchAlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WarningAlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AlarmListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The counter engine's pop-ups (connected to the engine by
// InstallAlarmPopups): the alarm list, and the launch prompt for an alarm
// whose program is run as it stands. Each answers true when it opened.
bool OpenCounterAlarmList();
bool OpenCounterLaunchPrompt(const char* program, int priority, const char* counterName);
void InstallAlarmPopups();

// A sensor monitor's alarm report: action 1 opens a warning, action 2 the
// launch prompt for `command` (split into program and arguments, or the
// message that it is not valid, owned by `monitorWindow`). The pop-up's
// context takes `model` by reference only. True when a pop-up opened.
bool OpenSensorAlarmPopup(HWND monitorWindow, SensorSettings* model, int action, const char* command,
                          int level, PathProbe& probe);

// The file system as the launch check sees it.
PathProbe& FileSystemPaths();
// A sensor model is going: the open pop-ups that refer to it (and do not
// own it) forget it, so closing them later touches nothing freed.
void ForgetAlarmPopupModel(SensorSettings* model);

// Keyboard handling of the open pop-ups for the bar's message loop: true
// when `message` was for one of them and the dialog manager took it.
bool HandleAlarmPopupMessage(MSG* message);
// Pop-ups open now.
size_t OpenAlarmPopupCount();
// Closes every open pop-up, which releases its renderer and model (the
// program's end, before COM goes).
void CloseAlarmPopups();

// The default corrective measure for a monitor: "MainProgram" of
// "GlobalProperties", with the disk cleaner for a free-space monitor, fitted
// to a field of `size` bytes (the alarm's program field by default).
std::string DefaultCorrectiveMeasure(const char* monitorName, size_t size = 260);

// How the launch prompt runs the program; tests replace it (null restores
// ShellExecuteA).
using RunProgramFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
void SetRunProgramForTesting(RunProgramFn run);

} // namespace quillet
