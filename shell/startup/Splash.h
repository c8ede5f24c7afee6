// The splash screen: a skinned window with a progress bar, shown on a thread
// of its own while the main window is built, so that it keeps painting while
// the user-interface thread is busy. The entry point starts it; showing the
// main window hides it; shut-down hides it again.
#pragma once

#include <windows.h>

#include "MainAppInfo.h"

// The skin package and layout stream of the splash.
constexpr char kSplashPackage[] = "splash.vdk";
constexpr char kSplashLayout[] = "/MainSplashTW.txt";
// The progress control's child id in the layout.
constexpr int kSplashProgressId = 101;
// The bar fills over this nominal start-up time, never quite reaching its end.
constexpr DWORD kSplashNominalMs = 120000;

// Show: starts the splash thread unless IsSplashAllowed says no (0) or the
// thread cannot be made (0); a splash that is already starting or shown
// starts no second thread. Hide: hides the splash and has its thread destroy
// it; a splash still being made is hidden as soon as it is ready. Gives 1.
BOOL ShowSplash(BOOL show, const MainAppInfo* record, const char* commandLine);

// Starts the splash thread ahead of ShowSplash, when IsSplashAllowed: the
// thread connects to the display and then waits, making no window, until
// ShowSplash shows the splash or hides it (start-up ending before the
// splash was due). ShowSplash then starts no thread of its own. False when
// no thread was started.
bool PrepareSplash(const MainAppInfo* record, const char* commandLine);

// False without a record, with the switch v given, in settings mode, or
// when the command line opens a page at once ("A", an administrator's "P").
bool IsSplashAllowed(const MainAppInfo* record, const char* commandLine);

// The splash thread; `parameter` must be null (else it ends at once with
// -1). Its exit code is the message loop's last wParam, or -2 when the
// splash could not be made.
DWORD WINAPI SplashThreadProc(LPVOID parameter);

// The bar position `elapsedMs` after the splash started, for a bar
// `barWidth` pixels wide; the bar moves only forward from `current` and
// stops one step short of its end. Answers the position to set, or
// `current` when the bar stays.
int SplashBarPosition(DWORD elapsedMs, int barWidth, int current);

// The splash window while it is shown, else null.
HWND SplashWindow();
// Whether a splash thread is running (starting, shown or going away).
bool IsSplashThreadRunning();
// Waits until no splash thread runs; false when one still runs after
// `timeoutMs`.
bool WaitForSplashThread(DWORD timeoutMs);
// How many splash threads this process has started.
long SplashThreadsStarted();

// The administrator test behind IsSplashAllowed; null restores IsUserAdmin.
void SetSplashAdminTest(bool (*test)());
