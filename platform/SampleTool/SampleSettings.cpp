// Settings pages of the sample tool module. Two kinds, chosen by the extra
// text of the module's target:
// - "global": the home page's status items, one check box per item, each
//   the inverse of the item's "... Disable" switch in the set "QuickStatus";
// - anything else: the scan options of the sample tool, kept in the set
//   "SampleTool".
// A page announces itself to the properties window, shows Help, OK, Cancel
// and Apply, saves on OK and Apply, keeps the window open on Apply
// ("KeepPropertiesWindow"), drops its edits on Cancel and refuses to close
// without force while edits are unsaved.
// What the pages were given and the commands they received are noted in the
// set "SampleTool" ("Last Settings List": the list's texts joined by "|";
// "Last Settings Page": the page index; "Settings Log": one
// "<page index>:<command>;" per command), so a test sees what the shell did.
#include "SampleSettings.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ShellMessages.h"
#include "StandInServer.h"
#include "ToolModuleApi.h"
#include "WizBarLogic.h"

namespace {

constexpr int kHeadingId = 200;
constexpr int kIntroId = 201;
constexpr int kFirstSwitchId = 210;
constexpr char kKeepProperty[] = "KeepPropertiesWindow";
constexpr char kQuickStatusSet[] = "QuickStatus";
constexpr char kSampleSet[] = "SampleTool";

struct Switch {
    const char* label;
    const char* valueName;
    bool inverse; // checked means the stored switch is 0
};

// The home page's status items and their switches.
const Switch kGlobalSwitches[] = {
    {"E-mail protection", "AVAutoEmailScan Disable", true},
    {"Real-time protection", "AVAutoFileScan Disable", true},
    {"Malware scan", "MalwareScan Disable", true},
    {"Pattern files", "AV Pattern File Disable", true},
    {"Automatic update", "Automatic Update Disable", true},
    {"Disk space", "Disk Space Disable", true},
    {"Defragmenter", "Spindal Disable", true},
    {"Disk health check", "Platewatch Disable", true},
    {"System-file backup", "Vaultmere Disable", true},
    {"Operating-system updates", "System Updates Disable", true},
    {"Clean-up", "Cleanup Disable", true},
};

const Switch kToolSwitches[] = {
    {"Scan when the computer starts", "Scan At Startup", false},
    {"Look inside compressed files", "Scan Archives", false},
    {"Show a message when the scan is done", "Notify When Done", false},
};

struct SettingsPage {
    int index = 0;
    const char* setName = kSampleSet;
    const Switch* switches = nullptr;
    size_t count = 0;
    bool dirty = false;
};

std::map<HWND, SettingsPage> g_pages;

HINSTANCE ModuleInstance()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&g_pages), &module);
    return module;
}

HWND AddControl(HWND page, const char* className, const char* text, DWORD style, int id, int x, int y,
                int width, int height, HFONT font)
{
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void Load(HWND window, const SettingsPage& page)
{
    standin::Answers store(page.setName);
    for (size_t i = 0; i < page.count; ++i) {
        const DWORD value = store.Dword(page.switches[i].valueName, 0);
        const bool checked = page.switches[i].inverse ? value == 0 : value != 0;
        CheckDlgButton(window, kFirstSwitchId + static_cast<int>(i), checked ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Save(HWND window, SettingsPage& page)
{
    standin::Answers store(page.setName);
    for (size_t i = 0; i < page.count; ++i) {
        const bool checked = IsDlgButtonChecked(window, kFirstSwitchId + static_cast<int>(i)) == BST_CHECKED;
        const bool on = page.switches[i].inverse ? !checked : checked;
        store.SetDword(page.switches[i].valueName, on ? 1 : 0);
    }
    page.dirty = false;
}

void NoteCommand(const SettingsPage& page, UINT id)
{
    const char* name = id == ID_WIZ_OK ? "OK" : id == ID_WIZ_APPLY ? "Apply" : id == ID_WIZ_CANCEL ? "Cancel" : nullptr;
    std::string entry = std::to_string(page.index) + ":" + (name ? name : std::to_string(id)) + ";";
    standin::Answers notes(kSampleSet);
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
    if (id >= kFirstSwitchId && id < kFirstSwitchId + page.count && HIWORD(wParam) == BN_CLICKED) {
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
        SetPropA(window, kKeepProperty, reinterpret_cast<HANDLE>(1));
        break;
    case ID_WIZ_CANCEL:
        Load(window, page);
        page.dirty = false;
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK SettingsProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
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

HFONT HostFont(HWND parent, UINT message)
{
    HFONT font = parent ? reinterpret_cast<HFONT>(SendMessageA(parent, message, 0, 0)) : nullptr;
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool IsGlobalPage(const char* list)
{
    for (const char* item = list; item && *item; item += std::strlen(item) + 1)
        if (lstrcmpiA(item, "global") == 0)
            return true;
    return false;
}

HWND CreateSettingsPage(HWND parent, RECT* rect, const char* list, int pageIndex)
{
    if (!parent || !rect)
        return nullptr;
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title, pad;
    } dialog = {};
    dialog.header.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CLIPSIBLINGS;
    dialog.header.dwExtendedStyle = WS_EX_CONTROLPARENT;
    HWND window = CreateDialogIndirectParamA(ModuleInstance(), &dialog.header, parent, SettingsProc, 0);
    if (!window)
        return nullptr;
    SettingsPage page;
    page.index = pageIndex;
    std::string joined;
    for (const char* item = list; item && *item; item += std::strlen(item) + 1)
        joined += (joined.empty() ? "" : "|") + std::string(item);
    standin::Answers notes(kSampleSet);
    notes.SetString("Last Settings List", joined.c_str());
    notes.SetDword("Last Settings Page", static_cast<DWORD>(pageIndex));
    const bool global = IsGlobalPage(list);
    page.setName = global ? kQuickStatusSet : kSampleSet;
    page.switches = global ? kGlobalSwitches : kToolSwitches;
    page.count = global ? sizeof kGlobalSwitches / sizeof kGlobalSwitches[0]
                        : sizeof kToolSwitches / sizeof kToolSwitches[0];
    SetWindowPos(window, nullptr, rect->left, rect->top, rect->right, rect->bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    const char* heading = global ? "Home page status" : "Scan options";
    SetWindowTextA(window, heading);
    const HFONT body = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    AddControl(window, "STATIC", heading, 0, kHeadingId, 16, 12, 400, 20, HostFont(parent, WM_SHELL_GETBOLDFONT));
    std::string intro = global ? "Choose the items the home page keeps an eye on."
                               : "Choose how the sample tool scans this computer.";
    if (!global && pageIndex > 0)
        intro += " (page " + std::to_string(pageIndex + 1) + ")";
    AddControl(window, "STATIC", intro.c_str(), 0, kIntroId, 16, 36, 440, 18, body);
    const int rows = global ? 6 : static_cast<int>(page.count);
    for (size_t i = 0; i < page.count; ++i) {
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        AddControl(window, "BUTTON", page.switches[i].label, BS_AUTOCHECKBOX | WS_TABSTOP,
                   kFirstSwitchId + static_cast<int>(i), 16 + column * 230, 66 + row * 26, 220, 20, body);
    }
    g_pages[window] = page;
    Load(window, page);
    SendMessageA(parent, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(window));
    SendMessageA(parent, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_OK | WIZ_BTN_CANCEL | WIZ_BTN_APPLY);
    return window;
}

} // namespace

bool IsSampleSettingsPage(HWND page)
{
    return page && g_pages.count(page) != 0;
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

TW_EXPORT HWND TW_CALL CreateConfigUIEx(HWND parent, RECT* rect, const char* extra, int pageIndex)
{
    return CreateSettingsPage(parent, rect, extra, pageIndex);
}

TW_EXPORT HWND TW_CALL CreateConfigUI(HWND parent, RECT* rect)
{
    return CreateSettingsPage(parent, rect, "\0", 0);
}
