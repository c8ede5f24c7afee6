// Crash-handler library of the suite, dozuvade.dll (loaded by name from the
// install directory; its entry points are looked up by name).
#pragma once

#include <windows.h>

#include "TwExport.h"

// Registers a crash handler for the program `instance` under `name`;
// answers a non-zero cookie, or 0 when nothing was registered.
typedef DWORD(TW_CALL* PFN_NewExceptionHandler)(HINSTANCE instance, const char* name);
// Removes the handler of `cookie`.
typedef void(TW_CALL* PFN_DeleteExceptionHandler)(DWORD cookie);
// Stand-in only, for tests: writes the name registered under `cookie` into
// `buffer`; answers its length, or -1 when the cookie is not registered.
typedef int(TW_CALL* PFN_dozGetRegistration)(DWORD cookie, char* buffer, int size);
