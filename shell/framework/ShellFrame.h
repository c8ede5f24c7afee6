#pragma once

#include <windows.h>

// The shell's top-level frame window: registers its class and creates the
// window, which ends the message loop when it is destroyed.
namespace shell {

constexpr const char kFrameClass[] = "ZTHWND_Generic";

// Registers the frame class; true when it is registered (now or before).
bool RegisterFrameClass(HINSTANCE instance, HICON icon);

// Creates the frame window at its default size (776 by 532), not yet shown.
HWND CreateFrame(HINSTANCE instance, const char* title);

// Runs the message loop until WM_QUIT; answers the quit code.
int RunMessageLoop();

} // namespace shell
