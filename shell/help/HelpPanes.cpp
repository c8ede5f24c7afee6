#include "HelpPanes.h"

#include "AboutBox.h"
#include "HelpMenu.h"
#include "MainWindow.h"
#include "ShellPanes.h"

namespace {

void ShowAboutBoxOf(HWND main)
{
    if (CMainWindow* window = GetMainWindow()) {
        if (window->Hwnd() == main) {
            ShowAboutBox(window->DialogSupport(), main);
            return;
        }
    }
    // A window that is not the main window keeps the library loaded for
    // the process's life, as the main window would.
    static CDialogSupport support;
    ShowAboutBox(support, main);
}

} // namespace

void RegisterHelpPanes()
{
    // Keeps what other modules registered.
    ShellPaneFactory factory = GetShellPaneFactory();
    factory.showHelpMenu = ShowHelpMenu;
    factory.showAboutBox = ShowAboutBoxOf;
    SetShellPaneFactory(factory);
}
