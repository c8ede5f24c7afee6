// The system calls of the main window that a test must not make for real:
// Wine's ExitWindowsEx ends the whole session, ShellExecuteA starts other
// programs, every Wine user is an administrator and the tick count cannot be
// steered. The program uses the real calls; a test swaps in its own with
// SetShellSeams and puts the real ones back with ResetShellSeams.
#pragma once

#include <windows.h>

struct ShellSeams {
    bool (*isUserAdmin)();
    BOOL(WINAPI* exitWindowsEx)(UINT flags, DWORD reason);
    HINSTANCE(WINAPI* shellExecuteA)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                     LPCSTR directory, INT show);
    DWORD(WINAPI* getTickCount)();
};

// The calls in force (the real ones unless a test replaced them). A null
// member of the set given to SetShellSeams keeps the real call.
const ShellSeams& GetShellSeams();
void SetShellSeams(const ShellSeams& seams);
void ResetShellSeams();

bool ShellIsUserAdmin();
DWORD ShellTickCount();
