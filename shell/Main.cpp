#include <windows.h>

#include <cstdlib>
#include <memory>

#include "CommandLine.h"
#include "ShellFrame.h"
#include "ShellStartup.h"
#include "Splash.h"
#include "StartupRecord.h"
#include "resource.h"

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// The main window as start-up drives it: the shell's frame window, which
// shows the home page; it opens no other page yet.
class FrameMainWindow : public IShellMainWindow {
public:
    int Create(HINSTANCE instance) override
    {
        HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TIDEWELL));
        if (!shell::RegisterFrameClass(instance, icon))
            return 1;
        window_ = shell::CreateFrame(instance, "Tidewell");
        if (!window_)
            return 1;
        SetMainAppWindow(StartupRecord(), window_);
        return 0;
    }
    int ShowPropertiesPage(const char*, bool, const char*, bool) override { return -1; }
    void LaunchTool(const char*) override {}
    void Run(bool show) override
    {
        if (show) {
            ShowWindow(window_, SW_SHOW);
            UpdateWindow(window_);
        }
        ShowSplash(FALSE, &StartupRecord(), nullptr);
        shell::RunMessageLoop();
        SetMainAppWindow(StartupRecord(), nullptr);
    }

private:
    HWND window_ = nullptr;
};

std::unique_ptr<IShellMainWindow> MakeMainWindow()
{
    return std::make_unique<FrameMainWindow>();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    // Before anything else: the switches go into the start-up record. The
    // copy of the line is declared first, so it is freed last.
    char* lineCopy = nullptr;
    ParseCommandLine(&StartupRecord(), &lineCopy, &commandLine);
    std::unique_ptr<char, FreeDeleter> ownedLine(lineCopy);

    StartupSeams seams = DefaultStartupSeams();
    seams.makeMainWindow = MakeMainWindow;
    return RunShell(instance, previous, commandLine, show, seams);
}
