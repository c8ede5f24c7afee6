#include <windows.h>

#include "ShellFrame.h"
#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TIDEWELL));
    if (!shell::RegisterFrameClass(instance, icon))
        return 1;
    HWND frame = shell::CreateFrame(instance, "Tidewell");
    if (!frame)
        return 1;
    ShowWindow(frame, show);
    UpdateWindow(frame);
    return shell::RunMessageLoop();
}
