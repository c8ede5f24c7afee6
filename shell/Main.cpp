#include <windows.h>

#include <cstdlib>
#include <memory>

#include "CategoryPane.h"
#include "CommandLine.h"
#include "HelpPanes.h"
#include "MainWindow.h"
#include "Properties.h"
#include "ShellStartup.h"
#include "Splash.h"
#include "StartupRecord.h"
#include "Viewer.h"
#include "Wizard.h"

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

constexpr char kHomePage[] = " ";

// CMainWindow as start-up drives it.
class ShellMainWindow : public IShellMainWindow {
public:
    int Create(HINSTANCE instance) override { return main_.Create(instance); }
    int ShowPropertiesPage(const char* pageName, bool settings, const char* argument,
                           bool quitAfter) override
    {
        return main_.ShowPropertiesPage(pageName, settings, argument, quitAfter);
    }
    void LaunchTool(const char* name) override
    {
        main_.LaunchTool(name, "");
        // The home page is the category pane itself: when launching left no
        // pane active, it is shown.
        if (lstrcmpA(name, kHomePage) == 0 && !main_.ActivePane())
            main_.ActivatePane(main_.GetWizButtons(), TRUE);
    }
    void Run(bool show) override { main_.Run(show); }

private:
    CMainWindow main_;
};

std::unique_ptr<IShellMainWindow> MakeMainWindow()
{
    return std::make_unique<ShellMainWindow>();
}

void HideSplash()
{
    ShowSplash(FALSE, &StartupRecord(), nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    // Before anything else: the switches go into the start-up record. The
    // copy of the line is declared first, so it is freed last.
    char* lineCopy = nullptr;
    ParseCommandLine(&StartupRecord(), &lineCopy, &commandLine);
    std::unique_ptr<char, FreeDeleter> ownedLine(lineCopy);

    // Wizards open in the main window's wizard pane.
    RegisterWizardPane();
    // The home page is the category pane.
    RegisterCategoryPane();
    // The Help menu and the About box.
    RegisterHelpPanes();
    // Pages show files and texts in the viewer below them.
    RegisterViewerPane();
    // Settings pages open in the properties window.
    RegisterPropertiesWindow();
    // Showing the main window hides the splash.
    SetHideSplashFunction(HideSplash);
    StartupSeams seams = DefaultStartupSeams();
    seams.makeMainWindow = MakeMainWindow;
    return RunShell(instance, previous, commandLine, show, seams);
}
