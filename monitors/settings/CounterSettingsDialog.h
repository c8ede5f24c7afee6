// A counter monitor's settings dialog "Sensor Settings" (dialog 107), the
// alarm-control routines it shares with the sensor engine's dialog, and the
// painting of a counter monitor.
#pragma once

#include <windows.h>

#include <string>

#include "CounterEngine.h"

namespace quillet {

// Opened modally by a monitor window, with that window as owner and as the
// creation parameter.
INT_PTR CALLBACK CounterSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Helpers both settings dialogs use for their controls. A "word" is a
// string of Quillet's table; lists and boxes may sort their items, so items
// are found by text, never by position.
std::string DialogWord(UINT id, int limit = 99);
std::string DialogItemText(HWND dialog, int control, int limit);
void AddDialogWords(HWND dialog, int control, bool listBox, const UINT* ids, size_t count);
void SelectDialogWord(HWND dialog, int control, bool listBox, UINT id);
// The index (in the order of `ids`) of the selected item, or -1.
int SelectedDialogWord(HWND dialog, int control, bool listBox, const UINT* ids, size_t count);
// Sets the tooltips of dialog 107's controls.
void SetSettingsTooltips(HWND dialog);
// Draws a monitor's value text right-aligned on its meter, white over a
// black shadow, with the font already selected into `dc`. Answers where the
// text begins (its shadow begins a pixel further left).
int DrawMonitorValue(HDC dc, const RECT& client, const std::string& value);

void EnableAlarmControls(HWND dialog, bool on);
void ClearAlarmControls(HWND dialog);
// Enables New, Delete and Delete All by the number of alarms listed.
int UpdateAlarmButtons(HWND dialog);
int FillCounterAlarmList(HWND dialog, int count, const CounterAlarm* alarms);
void ShowCounterAlarm(HWND dialog, const CounterAlarm& alarm);

// Asks the user for a program file; true with the chosen file in `path`
// (260 bytes). Tests replace the chooser (null restores the open-file
// dialog).
bool ChooseProgram(HWND owner, char* path);
using ProgramChooserFn = bool (*)(HWND owner, char* path);
void SetProgramChooserForTesting(ProgramChooserFn chooser);

} // namespace quillet
