// Stand-in of the support library "zthc.dll". The shell only keeps it
// loaded while the main window lives; it serves its version so a caller can
// tell it is there.
#include <windows.h>

#include "TwExport.h"

// The library's version, major in the high word.
TW_EXPORT DWORD TW_CALL zthcGetVersion()
{
    return MAKELONG(0, 10);
}
