// QuilletExit [seconds]: ends the running monitor bar as a user does, with
// the Exit command of its menus (so it saves everything it keeps), and
// waits for its process to end (10 seconds by default). Exit code 0 when the
// bar ended, 1 when none runs, 2 when it did not end in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "QuilletMessages.h"
#include "ScopedWin.h"

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    HWND bar = FindWindowA(quillet::kBarClass, nullptr);
    if (!bar) {
        std::fprintf(stderr, "QuilletExit: no monitor bar runs\n");
        return 1;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(bar, &processId);
    const ScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    PostMessageA(bar, WM_COMMAND, quillet::IDM_EXIT, 0);
    const DWORD wait = static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000;
    if (!process.IsValid() || WaitForSingleObject(process.Get(), wait) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "QuilletExit: the monitor bar did not end within %d s\n", seconds);
        return 2;
    }
    return 0;
}
