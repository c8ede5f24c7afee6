// The suite's file-viewer library, ztviewer.dll: shows a file or a text in
// a window of its own, made as a child of the caller's window. The shell
// loads it at run time and finds these six entry points by name.
#pragma once

#include <windows.h>

#include "TwExport.h"

// Makes the viewer window for `parent` (one per parent) and stores it at
// `viewer`. 0 or an error code.
typedef int(TW_CALL* PFN_InitializeViewer)(HWND parent, int mode, HWND* viewer);
typedef void(TW_CALL* PFN_UninitializeViewer)(HWND viewer);
// Shows the file `name`; 0 or an error code.
typedef int(TW_CALL* PFN_ViewFile)(HWND viewer, const char* name, int mode);
// Shows `text`: mode ZTV_TEXT_PLAIN or ZTV_TEXT_RTF. 0 or an error code.
typedef int(TW_CALL* PFN_ViewText)(HWND viewer, const char* text, int mode);
// Clears what is shown; 0 or an error code.
typedef int(TW_CALL* PFN_CloseCurrentFile)(HWND viewer);
// The message of `code`, always zero-terminated within `size` bytes.
typedef void(TW_CALL* PFN_GetErrorText)(int code, char* buffer, int size);

#define ZTV_TEXT_PLAIN 1
#define ZTV_TEXT_RTF 2

// Error codes. The shell makes -1, -18 and -19 itself; the library knows
// their messages too.
#define ZTV_E_BUSY (-1)               // shell: another call is still running
#define ZTV_E_OPEN (-2)               // the file cannot be opened or read
#define ZTV_E_TOO_LARGE (-3)          // the file is over the size limit
#define ZTV_E_NO_RICHEDIT (-4)        // the Rich Edit 2.0 control is missing
#define ZTV_E_BAD_VIEWER (-5)         // not a viewer window of this library
#define ZTV_E_ARGUMENT (-6)           // a null name, text or address
#define ZTV_E_MODE (-7)               // an unknown text mode
#define ZTV_E_NOT_RTF (-8)            // mode 2 with a text that is not RTF
#define ZTV_E_NOTHING_OPEN (-12)      // CloseCurrentFile with nothing shown
#define ZTV_E_NO_LIBRARY (-18)        // shell: library or entry point missing
#define ZTV_E_NO_WINDOW (-19)         // shell: no viewer window
#define ZTV_E_ALREADY (-20)           // the parent has a viewer already
#define ZTV_E_NO_PARENT (-21)         // the parent is not a window

// Files larger than this are refused with ZTV_E_TOO_LARGE.
#define ZTV_MAX_FILE_BYTES (8u * 1024u * 1024u)
// Window class of the viewer window.
#define ZTV_WINDOW_CLASS "ZTViewerWindow"
