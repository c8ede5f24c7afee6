/*
 * Runs the bar's settings dialog and makes the shell shortcut that starts the program at logon.
 * Options travel from the property set into the check boxes when the dialog opens; OK writes them
 * back, updates the shared bar state and applies each one at once. The startup box has no stored
 * value: it mirrors whether the shortcut file exists. Panels are added, removed and renamed
 * immediately, so Cancel does not take those changes back. The shell helpers turn a special folder
 * into a path, and the path check and the shortcut writer must build the same file name.
 */
#include "BarSettingsDialog.h"

#include <objbase.h>
#include <shlguid.h>

#include <cstdio>

#include "BarState.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "ScopedWin.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

constexpr DWORD kHelpSettings = 411;

// Ties a check box to its value in the property set and to its tooltip. ApplyOptions repeats the
// same controls and value names, so a new option has to be added there as well.
struct Option {
    UINT control;
    const char* value;
    UINT tooltip;
};

// The option boxes with their stored values and tooltips.
const Option kOptions[] = {
    {IDC_SET_EDGESNAP, "EdgeSnap", IDS_TIP_EDGESNAP},
    {IDC_SET_ONTOP, "Always On Top", IDS_TIP_ONTOP},
    {IDC_SET_AUTOHIDE, "Auto Hide", IDS_TIP_AUTOHIDE},
    {IDC_SET_TABTEXT, "Show Tab Text", IDS_TIP_TABTEXT},
    {IDC_SET_GRIPGLOW, "Show Grip Glow", IDS_TIP_GRIPGLOW},
    {IDC_SET_FULLDRAG, "Full Window Drag", IDS_TIP_FULLDRAG},
};

bool Checked(HWND dialog, UINT control)
{
    return IsDlgButtonChecked(dialog, static_cast<int>(control)) == BST_CHECKED;
}

// Adds the panels in bar order, because SelectedPanel's line number is used directly as the
// panel's index. A sorted list would break that. Refilling drops the selection.
void FillPanelList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PANEL_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < Bar().panelCount; ++i) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Bar().panels[i].fields.name));
    }
}

int SelectedPanel(HWND dialog)
{
    const LRESULT selection = SendDlgItemMessageA(dialog, IDC_PANEL_LIST, LB_GETCURSEL, 0, 0);
    return selection == LB_ERR ? -1 : static_cast<int>(selection);
}

void InitDialog(HWND dialog)
{
    SetFocus(dialog);
    // Balanced by ResumeAutoHide at WM_DESTROY.
    PauseAutoHide();
    ZTSubclassDialog(dialog);
    HINSTANCE instance = Bar().instance;
    for (const Option& option : kOptions) {
        ZTSetTooltip(instance, dialog, option.control, MAKEINTRESOURCEA(option.tooltip));
    }
    ZTSetTooltip(instance, dialog, IDC_SET_STARTUP, MAKEINTRESOURCEA(IDS_TIP_STARTUP));
    ZTSetTooltip(instance, dialog, IDC_PANEL_LIST, MAKEINTRESOURCEA(IDS_TIP_PANELS));

    CPropertySet set(kBarSettingsSet);
    for (const Option& option : kOptions) {
        DWORD value = 0;
        // A missing value counts as off, and of the stored values only 1 ticks the box.
        if (!set.GetDword(option.value, &value)) {
            value = 0;
        }
        CheckDlgButton(dialog, static_cast<int>(option.control), value == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    // The shortcut itself is the setting, so a user who deletes it by hand finds the box cleared.
    // An empty path also gives a cleared box.
    const std::string shortcut = StartupShortcutPath();
    const bool exists = !shortcut.empty() && GetFileAttributesA(shortcut.c_str()) != INVALID_FILE_ATTRIBUTES;
    CheckDlgButton(dialog, IDC_SET_STARTUP, exists ? BST_CHECKED : BST_UNCHECKED);
    FillPanelList(dialog);
    UpdatePanelButtons(dialog);
    SetFocus(dialog);
}

// UpdateWindow paints at once instead of waiting for the message loop, so callers must set the new
// option before calling.
void RepaintWindow(HWND window)
{
    if (window != nullptr) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

// Handles one option after another: read the box, store 0 or 1, copy the result to the live state,
// then make the change visible where that takes a step of its own.
void ApplyOptions(HWND dialog)
{
    BarState& g = Bar();
    CPropertySet set(kBarSettingsSet);
    // Returns the box's state, so the stored value and the live one come from a single reading.
    auto store = [&](UINT control, const char* value) {
        const bool on = Checked(dialog, control);
        set.SetDword(value, on ? 1 : 0);
        return on;
    };

    g.edgeSnap = store(IDC_SET_EDGESNAP, "EdgeSnap");

    g.alwaysOnTop = store(IDC_SET_ONTOP, "Always On Top");
    // Only the place in the window order changes; the flags keep position, size and activation.
    SetWindowPos(g.bar, g.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const std::string shortcut = StartupShortcutPath();
    // Without a usable path the shortcut is neither made nor deleted.
    if (!shortcut.empty()) {
        if (Checked(dialog, IDC_SET_STARTUP)) {
            char folder[MAX_PATH] = {};
            GetSpecialFolderPath(dialog, folder, CSIDL_STARTUP);
            // Must match the name built in StartupShortcutPath. Otherwise the box would test for,
            // and clearing it would delete, a different file from the one made here.
            const std::string name = LoadQuilletString(IDS_SYSTEM_MONITORS) + " " + ProductName();
            char program[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, program, sizeof program);
            CreateShortcut(folder, name.c_str(), program, nullptr, nullptr, SW_SHOWNORMAL, nullptr, 0);
        } else {
            DeleteFileA(shortcut.c_str());
        }
    }

    g.autoHide = store(IDC_SET_AUTOHIDE, "Auto Hide");
    if (!g.autoHide) {
        // Brings a slid-out bar back in.
        SendMessageA(g.bar, WM_MOUSEMOVE, 0, 0);
    }

    g.showTabText = store(IDC_SET_TABTEXT, "Show Tab Text");
    for (int i = 0; i < g.panelCount; ++i) {
        RepaintWindow(g.panels[i].window);
    }

    g.showGripGlow = store(IDC_SET_GRIPGLOW, "Show Grip Glow");
    RepaintWindow(g.bar);

    g.fullWindowDrag = store(IDC_SET_FULLDRAG, "Full Window Drag");
}

} // namespace

// Remove and Rename need a selected panel and are disabled without one. The list does not exist
// yet for messages that come before the controls are created, hence the early return.
void UpdatePanelButtons(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PANEL_LIST);
    if (list == nullptr) {
        return;
    }
    const bool selected = SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR;
    EnableWindow(GetDlgItem(dialog, IDC_SET_REMOVEPANEL), selected);
    EnableWindow(GetDlgItem(dialog, IDC_SET_RENAMEPANEL), selected);
}

INT_PTR CALLBACK SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Done for each message, so a click in the list updates the buttons without a handler of its
    // own.
    UpdatePanelButtons(dialog);
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ApplyOptions(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_SET_ADDPANEL:
            // Tested before the dialog opens, so the user does not type a name that can't be used.
            if (Bar().panelCount < kMaxPanels) {
                DialogBoxParamA(Bar().instance, MAKEINTRESOURCEA(IDD_ADDPANEL), dialog, AddPanelDlgProc, 0);
            } else {
                QuilletMessageBox(dialog, IDS_MAX_PANELS_ALLOWED, false, MB_OK);
            }
            UpdatePanelButtons(dialog);
            return TRUE;
        case IDC_SET_REMOVEPANEL: {
            const int panel = SelectedPanel(dialog);
            if (panel >= 0) {
                // The list is rebuilt right away, because its lines must again match the panel
                // indexes.
                RemovePanel(panel);
                FillPanelList(dialog);
                UpdatePanelButtons(dialog);
            }
            return TRUE;
        }
        case IDC_SET_RENAMEPANEL: {
            const int panel = SelectedPanel(dialog);
            if (panel >= 0) {
                // The panel's index travels to the rename dialog as its start parameter.
                DialogBoxParamA(Bar().instance, MAKEINTRESOURCEA(IDD_RENAMEPANEL), dialog, RenamePanelDlgProc,
                                panel);
            }
            UpdatePanelButtons(dialog);
            return TRUE;
        }
        case IDC_SET_HELP:
            ShowHelp(dialog, kHelpSettings);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        ResumeAutoHide();
        return FALSE;
    default:
        return FALSE;
    }
}

// Writes folder\name.lnk through the shell's link object. Texts that are null or empty are simply
// not set. COM must already be initialised on the calling thread, or creating the object fails and
// the result is false.
bool CreateShortcut(const char* folder, const char* name, const char* target, const char* workingFolder,
                    const char* arguments, int showCommand, const char* iconFile, int iconIndex)
{
    char path[MAX_PATH] = {};
    // The return value is the full length wanted, even when the text did not fit, which is how the
    // next test notices a cut path.
    const int length = std::snprintf(path, sizeof path, "%s\\%s.lnk", folder != nullptr ? folder : "",
                                     name != nullptr ? name : "");
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        return false; // a cut path would name another file
    }
    ScopedComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.ReceiveVoid())) ||
        !link) {
        return false;
    }
    auto given = [](const char* text) { return text != nullptr && *text != '\0'; };
    if (given(target)) {
        link->SetPath(target);
    }
    if (given(name)) {
        link->SetDescription(name);
    }
    if (given(arguments)) {
        link->SetArguments(arguments);
    }
    if (given(workingFolder)) {
        link->SetWorkingDirectory(workingFolder);
    }
    if (given(iconFile)) {
        link->SetIconLocation(iconFile, iconIndex);
    }
    link->SetShowCmd(showCommand);

    // The same link object also does the saving, through its file interface, which takes a wide
    // path.
    ScopedComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) || !file) {
        return false;
    }
    wchar_t widePath[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) == 0) {
        return false;
    }
    if (FAILED(file->Save(widePath, FALSE))) {
        return false;
    }
    // Tells the shell about the new file, so open folders and menus can show it.
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, path, nullptr);
    return true;
}

// Turns the shell's answer, which comes in one of three forms, into ANSI text. The path buffer
// must hold MAX_PATH characters.
HRESULT StrRetToPath(IShellFolder* folder, LPCITEMIDLIST item, DWORD flags, char* path)
{
    STRRET name = {};
    HRESULT hr = folder->GetDisplayNameOf(item, flags, &name);
    if (FAILED(hr)) {
        return hr;
    }
    switch (name.uType) {
    case STRRET_WSTR: {
        const int written = WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, path, MAX_PATH, nullptr, nullptr);
        // The shell allocated this string and the caller has to free it, after the conversion and
        // also when the conversion failed.
        ScopedComPtr<IMalloc> allocator;
        if (SUCCEEDED(SHGetMalloc(allocator.Receive())) && allocator) {
            allocator->Free(name.pOleStr);
        }
        if (written == 0) {
            // A failed conversion may leave partial text without an end, so the buffer is emptied.
            path[0] = '\0';
            return E_FAIL;
        }
        return S_OK;
    }
    case STRRET_OFFSET:
        // Here the text lies inside the item list itself, uOffset bytes from its start.
        lstrcpynA(path, reinterpret_cast<const char*>(item) + name.uOffset, MAX_PATH);
        return S_OK;
    case STRRET_CSTR:
        lstrcpynA(path, name.cStr, MAX_PATH);
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT GetSpecialFolderPath(HWND owner, char* path, int csidl)
{
    ScopedComPtr<IMalloc> allocator;
    // Fetched first: the item list below must be freed with it, so there is no point in getting
    // one without it.
    HRESULT hr = SHGetMalloc(allocator.Receive());
    if (FAILED(hr)) {
        return hr;
    }
    ScopedComPtr<IShellFolder> desktop;
    hr = SHGetDesktopFolder(desktop.Receive());
    if (FAILED(hr)) {
        return hr;
    }
    LPITEMIDLIST item = nullptr;
    hr = SHGetSpecialFolderLocation(owner, csidl, &item);
    if (FAILED(hr)) {
        return hr;
    }
    // The item list is relative to the desktop, so the desktop folder is the one that can name it.
    hr = StrRetToPath(desktop.Get(), item, SHGDN_FORPARSING, path);
    // Freed before the result is looked at, so a failed name does not leak it.
    allocator->Free(item);
    return FAILED(hr) ? hr : S_OK;
}

// An empty result means that there is no usable path; InitDialog then shows the box cleared and
// ApplyOptions leaves the file system alone.
std::string StartupShortcutPath()
{
    char folder[MAX_PATH] = {};
    if (FAILED(GetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP)) || folder[0] == '\0') {
        return std::string();
    }
    const std::string name = LoadQuilletString(IDS_SYSTEM_MONITORS) + " " + ProductName();
    const std::string path = std::string(folder) + "\\" + name + ".lnk";
    // A longer name would be cut by the file calls and name another file:
    // nothing is made or deleted then.
    return path.size() < MAX_PATH ? path : std::string();
}

} // namespace quillet
