// Finding another process's windows from the soak driver.
#pragma once

#include <windows.h>

enum class WindowVisibility { kAny, kVisibleOnly };

// The first top-level window (in z order) of the process `processId` whose
// class is `className`; with kVisibleOnly, hidden windows are passed over.
// nullptr when there is none.
HWND FindProcessTopLevel(DWORD processId, const char* className, WindowVisibility visibility);
