// Helpers of the viewer's tests: pumping, pixels and screenshots.
#pragma once

#include <windows.h>

#include "TestSupport.h"

#include <functional>
#include <string>

namespace viewertest {

void Pump();
// Pumps until `done` or `ms` milliseconds have passed; false on time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000);
COLORREF PixelOf(HWND window, int x, int y);
// `child`'s window rectangle in `host`'s client coordinates.
RECT RectIn(HWND host, HWND child);
// Writes what the screen shows of `window` to <TW_VIEWER_SHOTS>\<name>.bmp
// when that variable names a folder.
inline void SaveShot(HWND window, const char* name)
{
    test::SaveWindowShot(window, "TW_VIEWER_SHOTS", name);
}
// The whole text of a window (a Rich Edit control included).
std::string TextOf(HWND window);
// Reads a whole file ("" when missing).
std::string ReadFileText(const std::string& path);

} // namespace viewertest
