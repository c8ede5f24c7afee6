// What a running program holds, read from outside it: private bytes,
// handles, GDI objects and USER objects. The system's own answers are used
// where it gives them (GetProcessMemoryInfo, GetProcessHandleCount,
// GetGuiResources). Wine answers 0 for private bytes, the handle count and
// both GUI counts, so there the driver counts for itself: the program's
// committed private memory regions, its entries in the system's handle list,
// the live entries of the program's GDI handle table (which Wine, like old
// Windows, keeps at the address the program's PEB names) and the program's
// windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct ProcessFigures {
    uint64_t privateBytes = 0;
    uint32_t handles = 0;
    uint32_t gdiObjects = 0;
    uint32_t userObjects = 0;
    // How each figure was had, for the soak's log: the system's answer or
    // the driver's own count.
    std::string sources;
};

// False when the process cannot be read (it has ended).
bool MeasureProcess(HANDLE process, DWORD processId, ProcessFigures* figures);
