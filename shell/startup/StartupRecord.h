// The process-wide start-up record and the ways to it.
#pragma once

#include <windows.h>

#include "MainAppInfo.h"

// The record itself, in static storage for the life of the process; the
// entry point fills it with ParseCommandLine.
MainAppInfo& StartupRecord();

// The record through the program's own export "GetMainAppInfo", as tool
// modules reach it. The address is cached after the first lookup; null when
// the lookup fails (tried again on the next call).
MainAppInfo* GetMainAppInfoPtr();

// The main window's handle in the record's 32-bit field.
HWND MainAppWindow(const MainAppInfo& record);
void SetMainAppWindow(MainAppInfo& record, HWND window);
