// A program of its own that plays another application on the desktop: it
// sends and posts the shell's pointer messages and the restart request to
// the window whose handle (hexadecimal) is its argument, with addresses
// that mean nothing in the shell's process. Exit code 0 once all went out.
#include <windows.h>

#include <cstdlib>

#include "ShellMessages.h"
#include "VdkMessages.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(argv[1], nullptr, 16)));
    if (!IsWindow(target))
        return 3;
    const LPARAM bogus = 0x10; // never a valid address in any process
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } messages[] = {
        {WM_SHELL_REBOOT, 0, 0},
        {WM_SHELL_MESSAGEFILTER, 1, bogus},
        {WM_SHELL_SETPENDINGMODULE, static_cast<WPARAM>(bogus), 0},
        {WM_SHELL_REFRESHELEMENT, static_cast<WPARAM>(bogus), 0},
        {WM_SHELL_SHOWSETTINGS, static_cast<WPARAM>(bogus), bogus},
        {WM_SHELL_VIEWFILE, 0, bogus},
        {WM_SHELL_GETVIEWER, 0, bogus},
        {WM_VDK_LINKCLICKED, static_cast<WPARAM>(bogus), bogus},
    };
    for (const auto& m : messages) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(target, m.message, m.wParam, m.lParam, SMTO_NORMAL, 5000, &answer);
        PostMessageA(target, m.message, m.wParam, m.lParam);
    }
    return 0;
}
