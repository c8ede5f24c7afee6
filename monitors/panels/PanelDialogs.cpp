// Dialogs 121 (Add New Panel) and 120 (Rename Panel).
#include <windows.h>

#include "BarState.h"
#include "QuilletResource.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

// List 1011 of the dialog's owner (the settings dialog) shows the panel
// names; nothing happens when the owner has no such list.
void RefillOwnerList(HWND dialog)
{
    HWND list = GetDlgItem(GetWindow(dialog, GW_OWNER), IDC_PANEL_LIST);
    if (!list)
        return;
    // The list is emptied first so that a refill after an add or a rename shows no name twice.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < Bar().panelCount; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Bar().panels[i].fields.name));
}

// Takes at most 50 characters, the 51st byte being the NUL; an empty box gives an empty string.
std::string EditText(HWND dialog)
{
    char text[51] = {};
    GetDlgItemTextA(dialog, IDC_PANEL_NAME, text, sizeof text);
    return text;
}

// The caller must have checked that panelCount is below kMaxPanels, because the new record goes
// into the slot at panelCount.
void AddPanel(HWND dialog, const std::string& name)
{
    BarState& g = Bar();
    const int index = g.panelCount;
    PanelRecord& record = g.panels[index];
    record = PanelRecord();
    SetPanelName(record.fields, name.c_str());
    record.fields.visible = 0;
    const Rect bar = WindowRectOf(g.bar);
    const int x = g.vertical ? bar.right : bar.left + 20 + index * kTabLength;
    const int y = g.vertical ? bar.bottom - index * kTabLength - 20 : bar.bottom;
    // The handle has to be in the record before LayoutPanel runs, which skips a panel without a
    // window.
    record.window = CreatePanelWindow(index, x, y);
    LayoutPanel(index);
    if (record.window)
        InvalidateRect(record.window, nullptr, TRUE);
    // Raised only now: until then PanelIndexOf does not recognise the new window. The panel counts
    // even if its window could not be created.
    ++g.panelCount;
    RefillOwnerList(dialog);
    // The bar grows by one tab along its long side: in width when horizontal, in height when
    // vertical.
    const Rect now = WindowRectOf(g.bar);
    SetWindowPos(g.bar, nullptr, 0, 0, now.Width() + (g.vertical ? 0 : kTabLength),
                 now.Height() + (g.vertical ? kTabLength : 0), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(g.bar, nullptr, TRUE);
}

} // namespace

// OK and Cancel both end the dialog with 1, so its result does not tell whether a panel was added.
INT_PTR CALLBACK AddPanelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(dialog);
        // Undone in WM_DESTROY, which is reached however the dialog closes, so the two calls stay
        // paired.
        PauseAutoHide();
        ZTSubclassDialog(dialog);
        SendDlgItemMessageA(dialog, IDC_PANEL_NAME, EM_LIMITTEXT, kPanelNameMaxInput, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const std::string name = EditText(dialog);
            // With no name, or with every panel slot taken, OK does nothing and the dialog stays
            // open.
            if (name.empty() || Bar().panelCount >= kMaxPanels)
                return TRUE;
            AddPanel(dialog, name);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_PANEL_HELP:
            ShowHelp(dialog, kHelpAddPanel);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        ResumeAutoHide();
        break;
    }
    return FALSE;
}

// The dialog is started with the panel's index as lParam; it is kept in the window's user data
// because WM_COMMAND no longer carries it.
INT_PTR CALLBACK RenamePanelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    BarState& g = Bar();
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        SetFocus(dialog);
        PauseAutoHide();
        ZTSubclassDialog(dialog);
        const int index = static_cast<int>(lParam);
        // An index outside the panel table shows an empty name instead of reading past the array.
        const char* name = index >= 0 && index < kMaxPanels ? g.panels[index].fields.name : "";
        const std::string prompt =
            LoadQuilletString(IDS_RENAME_PREFIX) + name + LoadQuilletString(IDS_RENAME_SUFFIX);
        SetDlgItemTextA(dialog, IDC_PANEL_PROMPT, prompt.c_str());
        SetDlgItemTextA(dialog, IDC_PANEL_NAME, name);
        SendDlgItemMessageA(dialog, IDC_PANEL_NAME, EM_LIMITTEXT, kPanelNameMaxInput, 0);
        // Selects the whole old name, so that typing replaces it.
        SendDlgItemMessageA(dialog, IDC_PANEL_NAME, EM_SETSEL, 0, -1);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const std::string name = EditText(dialog);
            const LONG_PTR index = GetWindowLongPtrA(dialog, GWLP_USERDATA);
            if (name.empty())
                return TRUE;
            // The index is checked again, now against the panels in use; if it does not fit,
            // nothing is renamed but the dialog still closes.
            if (index >= 0 && index < g.panelCount) {
                SetPanelName(g.panels[index].fields, name.c_str());
                RefillOwnerList(dialog);
                InvalidateRect(g.bar, nullptr, FALSE);
                if (g.panels[index].window)
                    InvalidateRect(g.panels[index].window, nullptr, FALSE);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        ResumeAutoHide();
        break;
    }
    return FALSE;
}

} // namespace quillet
