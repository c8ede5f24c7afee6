// Settings pages of the stand-in tool module. Two kinds, chosen by the extra
// text of the module's target:
// - "global": the home page's status items, one check box per item whose
//   tool is installed, each the inverse of the item's "... Disable" switch in
//   the set "QuickStatus" (the switch the home page reads: a switched-off
//   item is neither rated nor listed);
// - "module=<name>": the settings of that tool (ToolProfiles.cpp), kept in
//   the property set of the module's name, or where the component they
//   switch reads them (a protection of the security engine, a task of the
//   scheduler); its second page (a module listing two pages) holds what the
//   tool leaves out. A tool without settings says so.
// A page of the properties window announces itself, shows Help, OK, Cancel
// and Apply, saves on OK and Apply, keeps the window open on Apply
// ("KeepPropertiesWindow"), drops its edits on Cancel, refuses to close
// without force while edits are unsaved, and opens its help topic on Help.
// The wizard's settings window holds the module's pages under tabs; Enter
// and Esc there are its OK and Cancel.
// What the pages were given and the commands they received are noted in the
// set "SampleTool" ("Last Settings List": the list's texts joined by "|";
// "Last Settings Page": the page index; "Settings Log": one
// "<page index>:<command>;" per command), so a test sees what the shell did.
#include "SampleSettings.h"

#include <commctrl.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "HelpContexts.h"
#include "ModuleWindows.h"
#include "ShellMessages.h"
#include "StandInServer.h"
#include "ToolModuleApi.h"
#include "ToolProfiles.h"
#include "ToolSkin.h"
#include "WizBarLogic.h"

namespace {

constexpr int kHeadingId = 200;
constexpr int kIntroId = 201;
constexpr int kFirstSwitchId = 210;
constexpr int kTabId = 250;
constexpr char kKeepProperty[] = "KeepPropertiesWindow";
constexpr char kQuickStatusSet[] = "QuickStatus";
constexpr char kNotesSet[] = "SampleTool";

struct Switch {
    const char* label;
    const char* valueName;
    std::string setName; // the property set that keeps it
    const char* tool; // "Modules" name whose presence makes the item count; null: always
    bool inverse;     // checked means the stored switch is 0
    DWORD missing;    // the stored value taken while it is missing
    UINT itemId;      // a status item's id, which is also its title's string id; 0 for none
};

// The home page's status items, their switches and their tools. The label
// is the item's title in the program's string table (the name the home
// page shows), this text only where the program has none.
const Switch kGlobalSwitches[] = {
    {"E-mail protection", "AVAutoEmailScan Disable", kQuickStatusSet, "Custom Scan", true, 0, 535},
    {"Real-time protection", "AVAutoFileScan Disable", kQuickStatusSet, "Custom Scan", true, 0, 531},
    {"Malware scan", "MalwareScan Disable", kQuickStatusSet, "Fathomer", true, 0, 529},
    {"Pattern files", "AV Pattern File Disable", kQuickStatusSet, "Fetchwise", true, 0, 533},
    {"Automatic update", "Automatic Update Disable", kQuickStatusSet, "Brisklane", true, 0, 530},
    {"Disk space", "Disk Space Disable", kQuickStatusSet, "Sweepfold", true, 0, 526},
    {"Defragmenter", "Spindal Disable", kQuickStatusSet, "Spindal", true, 0, 534},
    {"Disk health check", "Platewatch Disable", kQuickStatusSet, "Platewatch", true, 0, 528},
    {"System file backup", "Vaultmere Disable", kQuickStatusSet, "Vaultmere", true, 0, 532},
    {"Windows updates", "System Updates Disable", kQuickStatusSet, "System Updates", true, 0, 527},
    {"Clean-up", "Cleanup Disable", kQuickStatusSet, "Wizard2", true, 0, 592},
};

std::string SwitchLabel(const Switch& s)
{
    char title[64] = {};
    if (s.itemId && LoadStringA(GetModuleHandleA(nullptr), s.itemId, title, sizeof title) > 0)
        return title;
    return s.label;
}

struct SettingsPage {
    int index = 0;
    std::vector<Switch> switches;
    unsigned long helpContext = kHelpToolSettings;
    bool embedded = false; // under a tab of the wizard's settings window
    bool dirty = false;
};

std::map<HWND, SettingsPage> g_pages;

void Load(HWND window, const SettingsPage& page)
{
    for (size_t i = 0; i < page.switches.size(); ++i) {
        const Switch& s = page.switches[i];
        const DWORD value = standin::Answers(s.setName.c_str()).Dword(s.valueName, s.missing);
        const bool checked = s.inverse ? value == 0 : value != 0;
        CheckDlgButton(window, kFirstSwitchId + static_cast<int>(i), checked ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Save(HWND window, SettingsPage& page)
{
    for (size_t i = 0; i < page.switches.size(); ++i) {
        const Switch& s = page.switches[i];
        const bool checked = IsDlgButtonChecked(window, kFirstSwitchId + static_cast<int>(i)) == BST_CHECKED;
        const bool on = s.inverse ? !checked : checked;
        standin::Answers(s.setName.c_str()).SetDword(s.valueName, on ? 1 : 0);
    }
    page.dirty = false;
}

void NoteCommand(const SettingsPage& page, UINT id)
{
    const char* name = id == ID_WIZ_OK       ? "OK"
                       : id == ID_WIZ_APPLY  ? "Apply"
                       : id == ID_WIZ_CANCEL ? "Cancel"
                       : id == ID_WIZ_HELP   ? "Help"
                                             : nullptr;
    std::string entry = std::to_string(page.index) + ":" + (name ? name : std::to_string(id)) + ";";
    standin::Answers notes(kNotesSet);
    std::string log = notes.String("Settings Log");
    // The store's texts are read back through 256-byte buffers.
    if (log.size() + entry.size() > 255)
        log.clear();
    notes.SetString("Settings Log", (log + entry).c_str());
}

void OnCommand(HWND window, WPARAM wParam)
{
    auto it = g_pages.find(window);
    if (it == g_pages.end())
        return;
    SettingsPage& page = it->second;
    const UINT id = LOWORD(wParam);
    if (id >= kFirstSwitchId && id < kFirstSwitchId + page.switches.size() && HIWORD(wParam) == BN_CLICKED) {
        page.dirty = true;
        return;
    }
    if (id >= ID_WIZ_OK && id <= ID_WIZ_UNDO)
        NoteCommand(page, id);
    switch (id) {
    case ID_WIZ_OK:
        if (page.dirty)
            Save(window, page);
        break;
    case ID_WIZ_APPLY:
        Save(window, page);
        if (!page.embedded)
            SetPropA(window, kKeepProperty, reinterpret_cast<HANDLE>(1));
        break;
    case ID_WIZ_CANCEL:
        Load(window, page);
        page.dirty = false;
        break;
    case ID_WIZ_HELP:
        if (HWND parent = GetParent(window))
            SendMessageA(parent, WM_SHELL_HELP, 0, static_cast<LPARAM>(page.helpContext));
        break;
    default:
        break;
    }
}

INT_PTR PanelColour(HDC dc)
{
    const ToolColours& colours = GetToolColours();
    SetTextColor(dc, colours.text);
    SetBkColor(dc, colours.background);
    SetDCBrushColor(dc, colours.background);
    return reinterpret_cast<INT_PTR>(GetStockObject(DC_BRUSH));
}

INT_PTR CALLBACK SettingsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
        return PanelColour(reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORSTATIC: {
        const INT_PTR brush = PanelColour(reinterpret_cast<HDC>(wParam));
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kIntroId)
            SetTextColor(reinterpret_cast<HDC>(wParam), GetToolColours().text2);
        return brush;
    }
    case WM_COMMAND:
        OnCommand(window, wParam);
        return TRUE;
    case WM_NCDESTROY:
        RemovePropA(window, kKeepProperty);
        g_pages.erase(window);
        return FALSE;
    default:
        return FALSE;
    }
}

bool IsGlobalPage(const char* list)
{
    for (const char* item = list; item && *item; item += std::strlen(item) + 1)
        if (lstrcmpiA(item, "global") == 0)
            return true;
    return false;
}

// The "Modules" value text of `module`; empty when it is not listed.
std::string ModuleValue(const std::string& module)
{
    return module.empty() ? std::string() : standin::Answers("Modules").String(module.c_str());
}

// The tab title of a page name: its translation with the number 2, as the
// properties window titles its tabs, else the name itself.
std::string PageTitle(const std::string& name)
{
    const std::string translated = standin::Answers("Translations").String((name + ":2").c_str());
    return translated.empty() ? name : translated;
}

struct PageRequest {
    std::string module;
    std::string title;      // the tool's name as the user reads it
    std::string pageName;   // the page's own name (a tab's title)
    int index = 0;
    bool global = false;
    bool embedded = false;
};

HWND CreateSettingsPage(HWND parent, const RECT& rect, const PageRequest& request)
{
    HWND window = CreateEmptyDialog(parent, SettingsProc, WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CLIPSIBLINGS);
    if (!window)
        return nullptr;
    SettingsPage page;
    page.index = request.index;
    page.embedded = request.embedded;
    std::string heading, intro;
    if (request.global) {
        page.helpContext = kHelpStatusSettings;
        standin::Answers modules("Modules");
        for (const Switch& s : kGlobalSwitches)
            if (!s.tool || !modules.String(s.tool).empty())
                page.switches.push_back(s);
        heading = "Home page status";
        intro = "Choose the items the home page checks and rates. An item you clear is left off the overview "
                "and the problems list.";
    } else {
        const ToolProfile& profile = FindToolProfile(request.module.c_str());
        const std::vector<ToolOption> options = ToolPageOptions(profile, request.index);
        for (const ToolOption& option : options)
            page.switches.push_back({option.label, option.valueName, OptionSet(request.module, option), nullptr,
                                     false, option.defaultOn ? 1u : 0u, 0});
        // A page titled with the tool's own name is headed like the page of
        // a tool with one page.
        const std::string pageTitle = request.pageName.empty() ? request.title : PageTitle(request.pageName);
        heading = request.pageName == request.module || pageTitle == request.title ? request.title + " settings"
                                                                                  : pageTitle;
        if (options.empty())
            intro = request.title + " has no settings to choose here.";
        else if (request.index > 0)
            intro = "Choose what the " + std::string(profile.kind->runNoun) + " leaves out.";
        else
            intro = "Choose how " + request.title + " works.";
    }
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right, rect.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextA(window, heading.c_str());
    const HFONT body = ToolFont(9, false);
    AddControl(window, "STATIC", heading.c_str(), SS_NOPREFIX, kHeadingId, 16, 12, 440, 20, ToolFont(11, true));
    AddControl(window, "STATIC", intro.c_str(), SS_NOPREFIX, kIntroId, 16, 36, 500, 32, body);
    // Up to six switches in one column as wide as the introduction; the
    // home page's items in two.
    const int rows = 6;
    const int width = page.switches.size() > rows ? 250 : 500;
    for (size_t i = 0; i < page.switches.size(); ++i) {
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        AddControl(window, "BUTTON", SwitchLabel(page.switches[i]).c_str(), BS_AUTOCHECKBOX | WS_TABSTOP,
                   kFirstSwitchId + static_cast<int>(i), 16 + column * 260, 76 + row * 26, width, 20, body);
    }
    g_pages[window] = page;
    Load(window, page);
    return window;
}

// --- The wizard's settings window --------------------------------------------------------------

struct SettingsWindow {
    std::vector<HWND> pages;
};
std::map<HWND, SettingsWindow> g_windows;

void ShowTab(HWND window)
{
    auto it = g_windows.find(window);
    if (it == g_windows.end())
        return;
    const int selected = static_cast<int>(SendDlgItemMessageA(window, kTabId, TCM_GETCURSEL, 0, 0));
    for (size_t i = 0; i < it->second.pages.size(); ++i)
        ShowWindow(it->second.pages[i], static_cast<int>(i) == selected ? SW_SHOW : SW_HIDE);
}

void PlacePages(HWND window, int width, int height)
{
    auto it = g_windows.find(window);
    HWND tab = GetDlgItem(window, kTabId);
    if (it == g_windows.end() || !tab)
        return;
    SetWindowPos(tab, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT area = {0, 0, width, height};
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (HWND page : it->second.pages)
        SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE);
}

// Back to the wizard's page: the host closes the model dialog and gives
// this window back; it stays hidden until the next opening.
void ReturnToPage(HWND window)
{
    ShowWindow(window, SW_HIDE);
    if (HWND host = GetParent(window))
        SendMessageA(host, WM_SHELL_SHOWPAGE, 0, GetWindowLongPtrA(window, GWLP_USERDATA));
}

INT_PTR CALLBACK SettingsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORDLG:
        return PanelColour(reinterpret_cast<HDC>(wParam));
    case WM_SIZE:
        PlacePages(window, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kTabId && header->code == static_cast<UINT>(TCN_SELCHANGE))
            ShowTab(window);
        return TRUE;
    }
    case WM_COMMAND: {
        // Enter and Esc reach the window from the host's dialog manager as
        // IDOK and IDCANCEL: they are the dialog's OK and Cancel.
        const UINT id = wParam == IDOK ? ID_WIZ_OK : wParam == IDCANCEL ? ID_WIZ_CANCEL : LOWORD(wParam);
        auto it = g_windows.find(window);
        if (it == g_windows.end() || id < ID_WIZ_OK || id > ID_WIZ_UNDO)
            return FALSE;
        if (id == ID_WIZ_HELP) {
            if (HWND host = GetParent(window))
                SendMessageA(host, WM_SHELL_HELP, 0, static_cast<LPARAM>(kHelpToolSettings));
            return TRUE;
        }
        for (HWND page : it->second.pages)
            SendMessageA(page, WM_COMMAND, id, 0);
        if (id == ID_WIZ_OK)
            SendMessageA(reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_USERDATA)), WM_SAMPLE_SETTINGSCHANGED,
                         0, 0);
        if (id == ID_WIZ_OK || id == ID_WIZ_CANCEL)
            ReturnToPage(window);
        return TRUE;
    }
    case WM_NCDESTROY:
        g_windows.erase(window);
        return FALSE;
    default:
        return FALSE;
    }
}

HWND CreateSettingsWindow(HWND host, HWND page, const std::string& module, const std::string& title)
{
    HWND window = CreateEmptyDialog(host, SettingsWindowProc, WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS |
                                                                 WS_CLIPCHILDREN);
    if (!window)
        return nullptr;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
    SetWindowTextA(window, (title + " Settings").c_str());
    HWND tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                               600, 380, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabId)),
                               ModuleInstance(), nullptr);
    SendMessageA(tab, WM_SETFONT, reinterpret_cast<WPARAM>(ToolFont(9, false)), FALSE);
    SettingsWindow& record = g_windows[window];
    std::vector<std::string> names = ModulePageNames(module, ModuleValue(module));
    // A tool without pages in the properties window still shows its own.
    if (names.empty())
        names.push_back(module);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        PageRequest request;
        request.module = module;
        request.title = title;
        request.pageName = names[static_cast<size_t>(i)];
        request.index = i;
        request.embedded = true;
        const std::string tabTitle = request.pageName.empty() || request.pageName == module
                                         ? title
                                         : PageTitle(request.pageName);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(tabTitle.c_str());
        SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (HWND settings = CreateSettingsPage(window, RECT{0, 0, 10, 10}, request))
            record.pages.push_back(settings);
    }
    SendMessageA(tab, TCM_SETCURSEL, 0, 0);
    ShowTab(window);
    return window;
}

} // namespace

bool IsSampleSettingsPage(HWND page)
{
    return page && g_pages.count(page) != 0 && !g_pages[page].embedded;
}

BOOL DestroySampleSettingsPage(HWND page, int force)
{
    auto it = g_pages.find(page);
    if (it == g_pages.end())
        return TRUE;
    if (force == 0 && it->second.dirty)
        return FALSE;
    DestroyWindow(page);
    g_pages.erase(page);
    return TRUE;
}

HWND ShowToolSettingsWindow(HWND page, HWND existing, const std::string& module, const std::string& title)
{
    HWND host = GetParent(page);
    HWND window = existing && IsWindow(existing) ? existing : CreateSettingsWindow(host, page, module, title);
    if (!window)
        return nullptr;
    // Every opening starts from what is stored.
    if (auto it = g_windows.find(window); it != g_windows.end())
        for (HWND settings : it->second.pages)
            SendMessageA(settings, WM_COMMAND, ID_WIZ_CANCEL, 0);
    ShowWindow(window, SW_SHOW);
    SendMessageA(host, WM_SHELL_SHOWPAGE, 1, reinterpret_cast<LPARAM>(window));
    // The window now lies in the model dialog, whose bar takes the buttons.
    SendMessageA(GetParent(window), WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_OK | WIZ_BTN_CANCEL);
    return window;
}

TW_EXPORT HWND TW_CALL CreateConfigUIEx(HWND parent, RECT* rect, const char* extra, int pageIndex)
{
    if (!parent || !rect)
        return nullptr;
    PageRequest request;
    request.module = ToolParameter(extra, "module");
    request.title = LoadToolTexts(request.module).title;
    const std::vector<std::string> names = ModulePageNames(request.module, ModuleValue(request.module));
    if (pageIndex >= 0 && static_cast<size_t>(pageIndex) < names.size())
        request.pageName = names[static_cast<size_t>(pageIndex)];
    request.index = pageIndex;
    request.global = IsGlobalPage(extra);
    std::string joined;
    for (const char* item = extra; item && *item; item += std::strlen(item) + 1)
        joined += (joined.empty() ? "" : "|") + std::string(item);
    standin::Answers notes(kNotesSet);
    notes.SetString("Last Settings List", joined.c_str());
    notes.SetDword("Last Settings Page", static_cast<DWORD>(pageIndex));
    HWND window = CreateSettingsPage(parent, *rect, request);
    if (!window)
        return nullptr;
    SendMessageA(parent, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(window));
    SendMessageA(parent, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_OK | WIZ_BTN_CANCEL | WIZ_BTN_APPLY);
    return window;
}

TW_EXPORT HWND TW_CALL CreateConfigUI(HWND parent, RECT* rect)
{
    return CreateConfigUIEx(parent, rect, "\0", 0);
}
