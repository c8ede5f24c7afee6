// Settings pages of the stand-in tool module (SampleSettings.cpp): the
// pages of the properties window, and the same pages under tabs in the
// settings window that a wizard page opens in the wizard's model dialog.
#pragma once

#include <windows.h>

#include <string>

// Sent to a tool's wizard page when its settings window saved the settings
// (OK): the page shows what the next run will go through.
constexpr UINT WM_SAMPLE_SETTINGSCHANGED = WM_APP + 40;

// Whether `page` is one of the settings pages this module made for the
// properties window.
bool IsSampleSettingsPage(HWND page);
// DestroyComponentUI for a settings page: with force 0 a page with unsaved
// edits refuses (FALSE); otherwise the page is destroyed (TRUE).
BOOL DestroySampleSettingsPage(HWND page, int force);

// Shows the settings window of `module` (titled after `title`) in the model
// dialog of the wizard that hosts `page`: one tab per settings page that the
// module's "Modules" value lists, each the same page as in the properties
// window. Reuses `existing` when it is still a window; answers the window.
// OK saves every page and tells `page` (WM_SAMPLE_SETTINGSCHANGED).
HWND ShowToolSettingsWindow(HWND page, HWND existing, const std::string& module, const std::string& title);
