#include <windows.h>

#include <cstdlib>
#include <memory>

#include "CommandLine.h"
#include "ShellFrame.h"
#include "StartupRecord.h"
#include "resource.h"

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    // Before anything else: the switches go into the start-up record. The
    // copy of the line is declared first, so it is freed last.
    char* lineCopy = nullptr;
    ParseCommandLine(&StartupRecord(), &lineCopy, &commandLine);
    std::unique_ptr<char, FreeDeleter> ownedLine(lineCopy);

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
