#include <windows.h>

#include "BarWindow.h"
#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // A second copy brings the running bar forward and leaves.
    if (HWND running = FindWindowA(monitors::kBarClass, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUILLET));
    if (!monitors::RegisterBarClass(instance, icon))
        return 1;
    HWND bar = monitors::CreateBar(instance);
    if (!bar)
        return 1;
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
