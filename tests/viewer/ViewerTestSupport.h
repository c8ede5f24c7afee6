// Helpers of the viewer's tests: pumping, pixels and screenshots.
#pragma once

#include <windows.h>

#include "TestSupport.h"

#include <functional>
#include <string>

namespace viewertest {

using test::PixelOf;
using test::Pump;
using test::PumpUntil;
using test::RectIn;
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
