// The pane factory and its stand-ins: until the category pane, wizards, the
// properties window and the viewer are registered, the main window gets a
// plain category pane (no categories; it opens a module listed in
// "Modules" through RunWizard) and nothing else. The purge of idle tool
// libraries is the real one from the start.
#include "ShellPanes.h"

#include "MainWindow.h"
#include "ModuleValue.h"
#include "PropertySet.h"
#include "ShellMessages.h"
#include "ToolModuleHost.h"

namespace {

constexpr char kPlaceholderPaneClass[] = "ZTHWND_CategoryPane";
constexpr COLORREF kWindowBackground = RGB(0xF4, 0xF6, 0xF8);

// Serves as both the child window and the pane the main window talks to. With no categories to
// show, it answers -1 or false to queries and ignores updates; only Create and LaunchModule do
// real work.
class CPlaceholderCategoryPane final : public CBaseWindow, public ICategoryPane {
public:
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources*) override
    {
        main_ = main;
        SetClassName(kPlaceholderPaneClass);
        SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        SetBackground(CreateSolidBrush(kWindowBackground));
        const DWORD error = CBaseWindow::Create(instance, main->Hwnd(), 0, 0, 0, 0, 0);
        // The interface reports failure as a negative number, while the window call returns an
        // unsigned error, so each non-zero error becomes -1.
        return error ? -1 : 0;
    }
    HWND GetHwnd() override { return CBaseWindow::Hwnd(); }
    void OnActivate(WPARAM, LPARAM) override {}
    int GetCurrentCategory() override { return -1; }
    void SelectCategory(int) override {}
    int FindCategory(const char*) override { return -1; }
    // Looks `name` up in the set "Modules", parses the text found there and hands the result to
    // the main window's RunWizard. A null name, a call before Create, an unlisted name or text
    // that does not parse gives -1 and starts no wizard.
    int LaunchModule(const char* name, const char* argument) override
    {
        if (!name || !main_)
            return -1;
        CPropertySet modules(1, "Modules");
        char text[kMaxModuleValueLength + 1] = {};
        ModuleValue value;
        // The order matters: the text is parsed only after it has been read, and `value` is used
        // only after the parse succeeded.
        if (!modules.GetString(name, text, sizeof text) ||
            !ParseModuleValue(name, text, !main_->IsAdministrator(), &value))
            return -1;
        std::string parameters = value.parameters;
        // A non-empty argument replaces the stored parameters and is not appended: with "a"
        // stored, argument "b" passes "b", while null or "" passes "a".
        if (argument && *argument)
            parameters = argument;
        return main_->RunWizard(name, parameters.c_str());
    }
    bool HasModuleButtons() override { return false; }
    bool ShowOverview() override { return false; }
    void UpdateProblemsButton() override {}
    void RefreshCurrentCategory() override {}
    void RefreshElement(const char*) override {}
    void OnCategoryCommand(UINT) override {}

private:
    CMainWindow* main_ = nullptr;
};

std::unique_ptr<ICategoryPane> MakePlaceholderCategoryPane()
{
    return std::unique_ptr<ICategoryPane>(new CPlaceholderCategoryPane);
}
std::unique_ptr<IWizardPane> MakeNoWizard()
{
    return nullptr;
}
std::unique_ptr<IPropertiesWindow> MakeNoPropertiesWindow()
{
    return nullptr;
}
std::unique_ptr<IViewerPane> MakeNoViewer()
{
    return nullptr;
}
bool FindNoSettingsPage(const char*, std::string*, std::string*)
{
    return false;
}
void ShowNoHelpMenu(HWND, BOOL) {}
void ShowNoAboutBox(HWND) {}
// Not a stand-in: the process-wide cache of wizard libraries is the one
// every wizard uses, so its purge is always the real one.
void PurgeCachedToolLibraries(BOOL all)
{
    // Adapts the BOOL of the factory's function pointer to bool; each non-zero value, not just
    // TRUE, asks for a full purge.
    PurgeToolLibraries(all != FALSE);
}

ShellPaneFactory StandIns()
{
    // The initialisers follow the member order of ShellPaneFactory. A member added to the struct
    // but not here would be null, and SetShellPaneFactory would need a Take line for it as well.
    return ShellPaneFactory{MakePlaceholderCategoryPane, MakeNoWizard, MakeNoPropertiesWindow, MakeNoViewer,
                            FindNoSettingsPage, ShowNoHelpMenu, ShowNoAboutBox, PurgeCachedToolLibraries};
}

ShellPaneFactory& Current()
{
    // Built on the first call, so a module may register its makers during static initialisation
    // without depending on the order in which source files are initialised.
    static ShellPaneFactory factory = StandIns();
    return factory;
}

template <class T> void Take(T& slot, T given, T fallback)
{
    slot = given ? given : fallback;
}

} // namespace

// The reference is to the live factory, so a caller that keeps it sees later Set and Reset calls.
const ShellPaneFactory& GetShellPaneFactory()
{
    return Current();
}

void SetShellPaneFactory(const ShellPaneFactory& factory)
{
    const ShellPaneFactory standIns = StandIns();
    ShellPaneFactory& current = Current();
    Take(current.makeCategoryPane, factory.makeCategoryPane, standIns.makeCategoryPane);
    Take(current.makeWizard, factory.makeWizard, standIns.makeWizard);
    Take(current.makePropertiesWindow, factory.makePropertiesWindow, standIns.makePropertiesWindow);
    Take(current.makeViewer, factory.makeViewer, standIns.makeViewer);
    Take(current.findSettingsPage, factory.findSettingsPage, standIns.findSettingsPage);
    Take(current.showHelpMenu, factory.showHelpMenu, standIns.showHelpMenu);
    Take(current.showAboutBox, factory.showAboutBox, standIns.showAboutBox);
    Take(current.purgeToolLibraries, factory.purgeToolLibraries, standIns.purgeToolLibraries);
}

void ResetShellPaneFactory()
{
    Current() = StandIns();
}
