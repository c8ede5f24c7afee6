// Start-up manager engine of the suite, BootwardenEngine.dll (linked). The
// shell brackets its whole session between the two calls; their results are
// informational only.
#pragma once

#include <windows.h>

#include "TwExport.h"

#ifdef TW_BUILDING_BOOTWARDEN
#define TW_BOOTWARDEN_API TW_EXPORT
#else
#define TW_BOOTWARDEN_API TW_EXTERN_C __declspec(dllimport)
#endif

// Starts the engine for the program `instance`; calls nest (each needs its
// own BW_ShutdownKX). Answers the number of open sessions after the call.
//
// When the environment variable TW_BOOTWARDEN_LOG names a file, each call
// appends one line to it: "BW_InitKX|<show command>" or "BW_ShutdownKX|<open
// sessions left>", so that tests can see the order of start-up and shut-down.
TW_BOOTWARDEN_API int TW_CALL BW_InitKX(HINSTANCE instance, HINSTANCE previous, int showCommand);
// Ends the most recent session; answers the sessions still open (0 when
// there was none to end).
TW_BOOTWARDEN_API int TW_CALL BW_ShutdownKX();
