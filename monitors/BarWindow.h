#pragma once

#include <windows.h>

// The monitor bar's top-level window ("SensorBar"): a narrow tool window kept
// on top, docked to the right edge of the primary screen's work area.
namespace monitors {

constexpr const char kBarClass[] = "SensorBar";

bool RegisterBarClass(HINSTANCE instance, HICON icon);
HWND CreateBar(HINSTANCE instance);

} // namespace monitors
