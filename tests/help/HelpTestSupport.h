// Small helpers of the Help menu and About box tests.
#pragma once

#include <windows.h>

#include "TestSupport.h"

#include <string>

namespace helptest {

using test::Pump;

// A plain top-level window (DefWindowProcA) for owners and parents.
inline HWND MakeTopWindow(const char* title, int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW)
{
    static ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = "HelpTestTop";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    HWND window = CreateWindowExA(0, "HelpTestTop", title, style | WS_VISIBLE, x, y, width, height, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(window);
    Pump();
    return window;
}

// Writes the screen area of `rect` to "<TW_HELP_SHOTS>\<name>.bmp" when that
// variable names a folder.
inline void SaveShot(const RECT& rect, const char* name)
{
    test::SaveScreenArea(rect, "TW_HELP_SHOTS", name);
}

} // namespace helptest
