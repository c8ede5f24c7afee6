// Settings pages of the sample tool module for the shell's properties
// window (SampleSettings.cpp).
#pragma once

#include <windows.h>

// Whether `page` is one of the settings pages this module made.
bool IsSampleSettingsPage(HWND page);
// DestroyComponentUI for a settings page: with force 0 a page with unsaved
// edits refuses (FALSE); otherwise the page is destroyed (TRUE).
BOOL DestroySampleSettingsPage(HWND page, int force);
