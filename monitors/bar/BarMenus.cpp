// The menus of the bar, its panels and monitor windows, the commands they
// send, help, and the bar's message boxes.
#include <windows.h>
#include <htmlhelp.h>

#include <cstdio>

#include "BarSettingsDialog.h"
#include "CounterSettingsDialog.h"
#include "BarState.h"
#include "QuilletResource.h"
#include "ScopedWin.h"
#include "SensorSettings.h"
#include "PropertySet.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

// Builds popup menus from string-table texts, shows them and carries out the commands they send.
// Each builder returns a new menu that the caller owns until ShowMenu takes it, tracks it and
// destroys it. RunCommand then acts on a command id, given the window it came from and the index
// of the panel it concerns. The bar's buttons share that switch with the menus. Help and message
// boxes read the help file and product name from the global properties.
void Item(HMENU menu, UINT id, UINT textId)
{
    AppendMenuA(menu, MF_STRING, id, LoadQuilletString(textId).c_str());
}

void Separator(HMENU menu)
{
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
}

void PanelItems(HMENU menu)
{
    Item(menu, IDM_ADDPANEL, IDS_MENU_ADD_PANEL);
    Item(menu, IDM_REMOVEPANEL, IDS_MENU_REMOVE_PANEL);
    Item(menu, IDM_RENAMEPANEL, IDS_MENU_RENAME_PANEL);
}

using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// The module and the function stay in statics, so a successful load happens once per run. After a
// failed load the module is still empty and the next call tries again.
HtmlHelpFn HtmlHelpFunction()
{
    static ScopedModule control;
    static HtmlHelpFn function = nullptr;
    if (!control) {
        // From the system folder only, never from the program's folder.
        char system[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryA(system, MAX_PATH);
        // The appended name needs 11 characters and a terminator, so a folder of 247 characters is
        // the longest accepted. A buffer that is too small makes the call return the size it
        // needs, which this test also catches.
        if (length == 0 || length >= MAX_PATH - 12)
            return nullptr;
        control.Reset(LoadLibraryA((std::string(system) + "\\hhctrl.ocx").c_str()));
        function = control.Proc<HtmlHelpFn>("HtmlHelpA");
    }
    return function;
}

} // namespace

HMENU BuildTrayMenu()
{
    HMENU menu = CreatePopupMenu();
    Item(menu, IDM_SETTINGS, IDS_MENU_SETTINGS);
    Item(menu, IDM_HELP, IDS_MENU_HELP);
    Separator(menu);
    Item(menu, IDM_EXIT, IDS_MENU_EXIT);
    return menu;
}

HMENU BuildBarMenu(int tab)
{
    HMENU menu = CreatePopupMenu();
    Item(menu, IDM_HELP, IDS_MENU_HELP);
    Separator(menu);
    Item(menu, IDM_SETTINGS, IDS_MENU_SETTINGS);
    Separator(menu);
    // A negative tab, or a bar without panels, leaves no panel to act on, so the entries that need
    // one are left out.
    const bool overTab = tab >= 0 && Bar().panelCount > 0;
    if (overTab) {
        Item(menu, IDM_ADDMONITOR, IDS_MENU_ADD_MONITOR);
        Separator(menu);
    }
    Item(menu, IDM_ADDPANEL, IDS_MENU_ADD_PANEL);
    if (overTab) {
        Item(menu, IDM_REMOVEPANEL, IDS_MENU_REMOVE_PANEL);
        Item(menu, IDM_RENAMEPANEL, IDS_MENU_RENAME_PANEL);
    }
    return menu;
}

HMENU BuildPanelMenu()
{
    HMENU menu = CreatePopupMenu();
    Item(menu, IDM_HELP, IDS_MENU_HELP);
    Separator(menu);
    Item(menu, IDM_SETTINGS, IDS_MENU_SETTINGS);
    Separator(menu);
    Item(menu, IDM_ADDMONITOR, IDS_MENU_ADD_MONITOR);
    Separator(menu);
    PanelItems(menu);
    return menu;
}

HMENU BuildMonitorMenu()
{
    HMENU menu = CreatePopupMenu();
    Item(menu, IDM_HELP, IDS_MENU_HELP);
    Separator(menu);
    Item(menu, IDM_SETTINGS, IDS_MENU_SETTINGS);
    Separator(menu);
    Item(menu, IDM_MONITORSETTINGS, IDS_MENU_MONITOR_SETTINGS);
    Item(menu, IDM_ADDMONITOR, IDS_MENU_ADD_MONITOR);
    Item(menu, IDM_REMOVEMONITOR, IDS_MENU_REMOVE_MONITOR);
    Separator(menu);
    PanelItems(menu);
    return menu;
}

void ShowMenu(HWND owner, HMENU menu, int x, int y)
{
    // With no flags the call returns after the menu has closed, and the choice reaches the owner
    // as a WM_COMMAND message. The menu can therefore be destroyed at once.
    TrackPopupMenuEx(menu, 0, x, y, owner, nullptr);
    DestroyMenu(menu);
}

bool ShowHelp(HWND window, DWORD contextId)
{
    char file[256] = {};
    CPropertySet global(1, "GlobalProperties");
    global.GetString("HelpFile", file, sizeof file);
    file[sizeof file - 1] = '\0';
    HtmlHelpFn help = HtmlHelpFunction();
    if (!help)
        return false;
    // A context topic that does not open falls through to the file's default topic. Context 0 goes
    // there directly.
    if (contextId != 0 && help(window, file, HH_HELP_CONTEXT, contextId))
        return true;
    return help(window, file, HH_DISPLAY_TOPIC, 0) != nullptr;
}

int QuilletMessageBox(HWND owner, UINT textId, bool productCaption, UINT flags)
{
    std::string caption = ProductName();
    if (!productCaption) {
        // String 22, "%s System Monitors", filled with the product name.
        const std::string format = LoadQuilletString(IDS_CAPTION_FORMAT);
        std::string filled;
        // The mark is replaced by hand, not by printf, so other percent signs stay as plain text.
        // With the name "Abc", "%s System Monitors" becomes "Abc System Monitors"; a format
        // without the mark is used as it stands.
        const size_t at = format.find("%s");
        filled = at == std::string::npos ? format : format.substr(0, at) + caption + format.substr(at + 2);
        caption = filled;
    }
    const std::string text = LoadQuilletString(textId, 255);
    return ZTMessageBox(owner, text.c_str(), caption.c_str(), flags);
}

// A negative panel means that no panel is concerned, and commands that need one then do nothing.
// The dialogs opened here with DialogBoxParamA are modal, so the call returns only after they
// close.
void RunCommand(HWND source, UINT id, int panel)
{
    BarState& g = Bar();
    const bool fromBar = source == g.bar;
    switch (id) {
    case IDM_SETTINGS:
        DialogBoxParamA(g.instance, MAKEINTRESOURCEA(IDD_BARSETTINGS), g.bar, SettingsDlgProc, 1);
        break;
    case IDM_MONITORSETTINGS:
        // The sensor engine's dialog comes with that engine; the counter
        // engine's edits the record shown by this monitor window.
        if (g.platformNt)
            DialogBoxParamA(g.instance, MAKEINTRESOURCEA(IDD_SENSORSETTINGS), source, CounterSettingsDlgProc,
                            reinterpret_cast<LPARAM>(source));
        else if (SensorSettings* model = SensorModelOf(source))
            DialogBoxParamA(g.instance, MAKEINTRESOURCEA(IDD_SENSORSETTINGS), source, SensorSettingsDlgProc,
                            reinterpret_cast<LPARAM>(model));
        break;
    case IDM_ADDPANEL:
        // Checked before the dialog opens, so nobody names a panel that has no slot left. The text
        // and caption depend on whether the bar or another window asked.
        if (g.panelCount >= kMaxPanels) {
            if (fromBar)
                QuilletMessageBox(g.bar, IDS_MAX_PANELS, true, MB_OK);
            else
                QuilletMessageBox(source, IDS_MAX_PANELS_ALLOWED, false, MB_OK);
            break;
        }
        DialogBoxParamA(g.instance, MAKEINTRESOURCEA(IDD_ADDPANEL), g.bar, AddPanelDlgProc, 0);
        break;
    case IDM_ADDMONITOR:
        if (panel < 0)
            break;
        if (fromBar || PanelIndexOf(source) >= 0)
            ShowBar();
        // The counter engine has its own browser for choosing a monitor; otherwise the pick dialog
        // receives the panel index as its start parameter.
        if (g.platformNt)
            BrowseCounters(panel);
        else
            DialogBoxParamA(g.instance, MAKEINTRESOURCEA(IDD_PICKMONITOR), g.bar, PickMonitorDlgProc, panel);
        break;
    case IDM_REMOVEPANEL:
        if (panel >= 0)
            RemovePanel(panel);
        break;
    case IDM_RENAMEPANEL:
        if (panel >= 0)
            DialogBoxParamA(g.instance, MAKEINTRESOURCEA(IDD_RENAMEPANEL), g.bar, RenamePanelDlgProc, panel);
        break;
    case IDM_EXIT:
    case IDC_BAR_CLOSE:
        // Exit, hide and turn are obeyed only when the bar itself is the source; from another
        // window they are ignored.
        if (fromBar)
            DestroyWindow(g.bar);
        break;
    case IDM_HELP:
        ShowHelp(source, kHelpMenus);
        break;
    case IDC_BAR_HIDE:
        if (fromBar)
            HideBar();
        break;
    case IDC_BAR_ROTATE:
        if (fromBar)
            TurnBar();
        break;
    default:
        break;
    }
}

} // namespace quillet
