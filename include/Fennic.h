// Window-skin library of the suite, Fennic.dll (linked).
#pragma once

#include <windows.h>

#include "TwExport.h"

#ifdef TW_BUILDING_FENNIC
#define TW_FENNIC_API TW_EXPORT
#else
#define TW_FENNIC_API TW_EXTERN_C __declspec(dllimport)
#endif

// Skins `window` from the skin file at `skinPath` (a full path). Non-zero
// when the window was skinned.
TW_FENNIC_API int TW_CALL SetWindowSkin(HWND window, const char* skinPath);
// Skins a tab control from a skin file; non-zero when it did.
TW_FENNIC_API int TW_CALL fenCustomizeTabControl(HWND tabControl, const char* skinPath);

// The stand-in remembers the last skin file applied to each window; writes
// it into `buffer` and answers its length (0 when none). Also, when the
// environment variable TW_FENNIC_LOG names a file, every call appends a line
// "SetWindowSkin|<path>" or "fenCustomizeTabControl|<path>" to it.
TW_FENNIC_API int TW_CALL fenGetWindowSkinFile(HWND window, char* buffer, int size);
