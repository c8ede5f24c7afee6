// The suite's global skin library, vdk.dll (linked): the skin of the
// programs' standard windows and of owner-drawn dialog buttons.
#pragma once

#include <windows.h>

#include "TwExport.h"

#ifdef TW_BUILDING_VDK
#define TW_VDK_API TW_EXPORT
#else
#define TW_VDK_API TW_EXTERN_C __declspec(dllimport)
#endif

// How the library draws owner-drawn push buttons; a fixed record handed
// back to vdkSubclassDialog.
struct VdkButtonSkinInfo {
    DWORD size; // sizeof(VdkButtonSkinInfo)
    COLORREF face;
    COLORREF faceHot;
    COLORREF facePressed;
    COLORREF border;
    COLORREF text;
    COLORREF textDisabled;
    COLORREF focus;
};
static_assert(sizeof(VdkButtonSkinInfo) == 32, "VdkButtonSkinInfo is 32 bytes");

// Mode of vdkSubclassDialog: skin the owner-drawn push buttons of the window.
#define VDK_SKIN_OWNERDRAW_BUTTONS 2

// Once per process before any window; non-zero. Later calls do nothing.
TW_VDK_API int TW_CALL vdkInitGlobalSkin();
// The library's button skin; never null, valid while the library is loaded.
TW_VDK_API const VdkButtonSkinInfo* TW_CALL vdkGetButtonSkinInfo();
// Skins `window` in `mode`: with VDK_SKIN_OWNERDRAW_BUTTONS, the window
// answers WM_DRAWITEM of its owner-drawn push buttons by drawing them with
// `info` (null: the library's own). Non-zero on success; a window skinned
// twice is skinned once.
TW_VDK_API int TW_CALL vdkSubclassDialog(HWND window, int mode, const VdkButtonSkinInfo* info);
