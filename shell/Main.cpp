#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>

#include <cstdlib>
#include <memory>

#include "CommandLine.h"
#include "MainWindow.h"
#include "StartupRecord.h"
#include "VdkGlobalSkin.h"
#include "WindowTemplates.h"
#include "Wizard.h"

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    // Before anything else: the switches go into the start-up record. The
    // copy of the line is declared first, so it is freed last.
    char* lineCopy = nullptr;
    ParseCommandLine(&StartupRecord(), &lineCopy, &commandLine);
    std::unique_ptr<char, FreeDeleter> ownedLine(lineCopy);

    CoInitialize(nullptr);
    InitCommonControls();
    win::AppModule::Instance().Init(instance);
    OleInitialize(nullptr);
    vdkInitGlobalSkin();
    RegisterWizardPane();

    int exitCode = 0;
    {
        CMainWindow main;
        if (main.Create(instance) == 0) {
            main.ActivatePane(main.GetWizButtons(), TRUE);
            main.Run(StartupRecord().switchV != 0);
        } else {
            exitCode = 1;
        }
    }

    OleUninitialize();
    win::AppModule::Instance().Term();
    CoUninitialize();
    return exitCode;
}
