// What the main window needs of the windows it hosts: the category pane
// with the home page, a wizard, the properties window and the file viewer,
// plus the Help menu, the About box and the tool-library cache. Each is an
// interface here; the factory below makes the objects, so the modules that
// build them plug into the main window without it knowing their classes.
// Until a module registers its maker, the main window uses the plain
// stand-ins of ShellPanes.cpp (a category pane without categories; no
// wizard, properties window or viewer can be made); the purge of the
// tool-library cache is always the real one unless a test replaces it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "WindowFramework.h"

class CMainWindow;
struct CUiResources;

// The category pane (home page, category buttons, module buttons).
class ICategoryPane : public CBaseChild {
public:
    // Creates the pane's window as a child of the main window; negative on
    // failure.
    virtual int Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources) = 0;
    // WM_ACTIVATE of the main window.
    virtual void OnActivate(WPARAM wParam, LPARAM lParam) = 0;
    // The category shown (-1: the home page).
    virtual int GetCurrentCategory() = 0;
    virtual void SelectCategory(int index) = 0;
    // The index of the category named `name`, -1 (home page) for a name that
    // is no category.
    virtual int FindCategory(const char* name) = 0;
    // Opens the module `name`: RunWizard's result, or -1 for a name that is
    // no module (such as the home page's name " ").
    virtual int LaunchModule(const char* name, const char* argument) = 0;
    // Whether the pane shows module buttons now.
    virtual bool HasModuleButtons() = 0;
    // Refreshes the overview (or a loaded reports page); true when it did.
    virtual bool ShowOverview() = 0;
    virtual void UpdateProblemsButton() = 0;
    virtual void RefreshCurrentCategory() = 0;
    virtual void RefreshElement(const char* name) = 0;
    // One of the category commands of the accelerator tables.
    virtual void OnCategoryCommand(UINT command) = 0;
    virtual ~ICategoryPane() = default;
};

// A wizard: one tool module's page with its bar.
class IWizardPane : public CBaseChild {
public:
    virtual int Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources) = 0;
    // Loads the module's library and page; 0 on success, else an error. The
    // page's parameter list is `argument` then `parameters`, empty (or null)
    // texts left out.
    virtual int LoadComponent(const char* module, const char* argument, const char* parameters) = 0;
    // Asks the module to close its page; 0 when it agreed.
    virtual int UnloadComponent(BOOL force) = 0;
    // The module shown, or null when none is loaded.
    virtual const char* GetModuleName() = 0;
    // The module's page window, null when there is none.
    virtual HWND GetPageWindow() = 0;
    virtual ~IWizardPane() = default;
};

// The properties window: a top-level window of settings pages, which the
// main window activates like a pane.
class IPropertiesWindow : public CBaseChild {
public:
    virtual int Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources) = 0;
    // Selects the settings page of module `name`; 0 or more on success.
    virtual int SelectPage(const char* name, const char* argument) = 0;
    virtual void SetCategory(int index) = 0;
    virtual void OnContextCommand(UINT command) = 0;
    // The window of the settings page shown, null when there is none.
    virtual HWND GetPageWindow() = 0;
    virtual ~IPropertiesWindow() = default;
};

// The file viewer shown beside the active pane.
class IViewerPane : public CBaseChild {
public:
    // WM_SHELL_VIEWFILE, WM_SHELL_CLOSEVIEWER, WM_SHELL_GETVIEWER and
    // WM_SHELL_HIDEVIEWER, once the main window has checked their sender.
    virtual LRESULT OnViewerMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Whether the viewer is shown beside the pane (the splitter then lays
    // out both in the pane area).
    virtual bool IsShownBeside() = 0;
    virtual void LayoutBeside(const RECT& area, CBaseChild* pane) = 0;
    virtual ~IViewerPane() = default;
};

struct ShellPaneFactory {
    std::unique_ptr<ICategoryPane> (*makeCategoryPane)();
    std::unique_ptr<IWizardPane> (*makeWizard)();
    std::unique_ptr<IPropertiesWindow> (*makePropertiesWindow)();
    std::unique_ptr<IViewerPane> (*makeViewer)();
    // The settings page of module `module`, with its extra text; false when
    // the module names none.
    bool (*findSettingsPage)(const char* module, std::string* page, std::string* argument);
    // The Help menu at the cursor, and the About box (modal).
    void (*showHelpMenu)(HWND main, BOOL administrator);
    void (*showAboutBox)(HWND main);
    // Frees the idle tool libraries of the process-wide cache (all of them
    // when `all` is set): PurgeToolLibraries.
    void (*purgeToolLibraries)(BOOL all);
};

// The factory in force. A null member of the set given to
// SetShellPaneFactory keeps the stand-in.
const ShellPaneFactory& GetShellPaneFactory();
void SetShellPaneFactory(const ShellPaneFactory& factory);
void ResetShellPaneFactory();
