// The shell's start-up and shut-down: the checks that may end the program
// before any window exists (compatibility layers), the version and first-run
// checks, the dispatch of the command line to a page, and the whole
// sequence that WinMain runs. The outside calls go through StartupSeams so
// that tests can answer message boxes, play a user without rights and use a
// main window of their own.
#pragma once

#include <windows.h>

#include <memory>

#include "MainAppInfo.h"

class CPropertySet;

// What start-up needs of the main window.
class IShellMainWindow {
public:
    virtual ~IShellMainWindow() = default;
    // Creates the window; 0 on success.
    virtual int Create(HINSTANCE instance) = 0;
    // Opens a module's page (or its settings page); negative when it cannot.
    // With `quitAfter`, closing the page ends the program.
    virtual int ShowPropertiesPage(const char* pageName, bool settings, const char* argument,
                                   bool quitAfter) = 0;
    // Opens a tool by name; " " is the home page.
    virtual void LaunchTool(const char* name) = 0;
    // Shows the window when `show` and runs the message loop until it is gone.
    virtual void Run(bool show) = 0;
};

struct StartupSeams {
    bool (*isUserAdmin)();
    int (*messageBox)(HWND owner, const char* text, const char* caption, UINT flags);
    std::unique_ptr<IShellMainWindow> (*makeMainWindow)();
    // The program file whose compatibility layers are checked; null: ours.
    const char* programPath;
    // The version compared with "LastRunVersion"; null: the system's.
    const OSVERSIONINFOA* currentVersion;
    // Whether the product's skin package holds the main layout; null: look.
    bool (*isSkinUsable)();
};

// The real calls: IsUserAdmin, ZTMessageBox, no main window maker.
StartupSeams DefaultStartupSeams();

// Whether the product's skin package can be opened and holds the main
// window's layout.
bool IsProductSkinUsable();

// Offers to remove compatibility layers listed for the program; true when
// the program must end (the user agreed; one message says how it went).
bool OfferCompatLayerRemoval(const char* title, const StartupSeams& seams);

// Whether the system went from `stored` to `current` in a way that needs a
// re-install: another platform, or Windows NT crossing major version 6.
bool IsOsUpgraded(const OSVERSIONINFOA& stored, const OSVERSIONINFOA& current);
// Stores the system version in "LastRunVersion" when the value is missing;
// otherwise advises a re-install when IsOsUpgraded.
void CheckLastRunVersion(CPropertySet& globals, const StartupSeams& seams);
// The first-run question about the updater. True when the user agreed.
bool AskFirstRun(CPropertySet& globals, const char* commandLine, const StartupSeams& seams);

// Whether a user who is not an administrator may open the module (its
// "Modules" value allows users, or "Modules" does not list it). Says why
// not in a message box.
bool IsModuleAllowedForUser(HINSTANCE instance, const char* moduleName, const StartupSeams& seams);

// Opens what the command line asks for. False when the program must end
// (a user without rights asked for something he may not open).
bool DispatchCommandLine(HINSTANCE instance, const char* commandLine, bool runUpdater,
                         MainAppInfo& record, IShellMainWindow& window, const StartupSeams& seams);

// The whole life of the shell, from the parsed command line to the end of
// shut-down. `commandLine` is the parser's trimmed copy. Answers 0.
int RunShell(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand,
             const StartupSeams& seams);
