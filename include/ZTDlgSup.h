// Dialog-support library of the suite, ZTDlgSup.dll (linked).
#pragma once

#include <windows.h>

#include "TwExport.h"

#ifdef TW_BUILDING_ZTDLGSUP
#define TW_ZTDLGSUP_API TW_EXPORT
#else
#define TW_ZTDLGSUP_API TW_EXTERN_C __declspec(dllimport)
#endif

// A message box in the suite's look; flags and answer as MessageBoxA's.
//
// Non-interactive mode (for tests and scripted runs): when the environment
// variable TW_DLGSUP_LOG names a file, no box is shown; each call appends
// one line "<flags in hex>|<caption>|<text>" to that file (line breaks in
// the texts written as \n, backslashes as \\), and answers the next item
// of TW_DLGSUP_ANSWERS (a comma-separated list of button ids, counted per
// process from the first call after the list last changed; past its end the
// last item), or, without a list, the id of the box's first button.
TW_ZTDLGSUP_API int TW_CALL ZTMessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// Type of ZTMessageBox for callers that look it up by name.
typedef int(TW_CALL* PFN_ZTMessageBox)(HWND owner, const char* text, const char* caption, UINT flags);

// Gives a dialog the suite's look: its background and its static and
// button controls are painted in one background colour. The dialog also
// becomes a host of skin elements: WM_VDK_GETROOT answers its root element,
// laid out to the client size on WM_SIZE and painted under the controls;
// WM_VDK_PAINTBKGND paints what lies under a child (and answers the
// question form with 1). Elements a program moves into the root are freed
// with the dialog, through their virtual destructors. False when the
// dialog could not be subclassed; a dialog subclassed twice keeps its
// first root.
TW_ZTDLGSUP_API BOOL TW_CALL ZTSubclassDialog(HWND dialog);

// The one background colour that ZTSubclassDialog paints dialogs in.
TW_ZTDLGSUP_API COLORREF TW_CALL ZTGetBackgroundColor();

// Attaches a tooltip to control `controlId` of `owner` (one tooltip window
// per owner, made on first use). `text` is the tip, or a string id of
// `instance` made with MAKEINTRESOURCEA; a new text replaces the control's
// old one. False when no tooltip could be attached.
TW_ZTDLGSUP_API BOOL TW_CALL ZTSetTooltip(HINSTANCE instance, HWND owner, UINT controlId, const char* text);
