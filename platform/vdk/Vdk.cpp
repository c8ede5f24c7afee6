// Stand-in of the window-skin library: programs call its global set-up once
// at start; the stand-in has no global skin to load and only records the
// call.
#include <windows.h>

#include "TwExport.h"

namespace {

LONG g_initCount = 0;

} // namespace

// Prepares the process-wide skin; answers 1. Safe to call more than once.
TW_EXPORT int TW_CALL vdkInitGlobalSkin()
{
    InterlockedIncrement(&g_initCount);
    return 1;
}
