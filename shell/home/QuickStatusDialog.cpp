// The "More info..." dialog of a quick-status item: the item's title in the
// panel's large font, its description joined from the item's strings, and
// the button that opens the item's tool (for administrators only where the
// item says so). The button's work is posted to the panel, so it runs after
// the dialog is gone.
#include <windows.h>

#include <cstring>
#include <string>

#include "QuickStatus.h"
#include "QuickStatusItems.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "WindowTemplates.h"
#include "ZTDlgSup.h"
#include "resource.h"

namespace {

// Longest description the dialog shows.
constexpr size_t kMaxDescription = 1279;

std::string Description(const QSItem& item)
{
    std::string text;
    for (DWORD id : item.textIds) {
        if (!id)
            continue;
        char piece[512] = {};
        if (LoadStringA(GetModuleHandleA(nullptr), id, piece, sizeof piece) <= 0)
            continue;
        text += piece;
    }
    if (text.size() > kMaxDescription)
        text.resize(kMaxDescription);
    return text;
}

bool IsAdmin()
{
    const ShellSeams& seams = GetShellSeams();
    return seams.isUserAdmin && seams.isUserAdmin();
}

void EnableAction(HWND dialog, int id, bool installed, DWORD adminOnly)
{
    if (HWND button = GetDlgItem(dialog, id))
        EnableWindow(button, installed && (!adminOnly || IsAdmin()));
}

} // namespace

INT_PTR CALLBACK QuickStatusItemDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const QSItem* item = reinterpret_cast<const QSItem*>(lParam);
        ZTSubclassDialog(dialog);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        win::CenterWindow(dialog, GetWindow(dialog, GW_OWNER));
        const CQuickStatus* panel = GetQuickStatus();
        HFONT font = panel && panel->Font() ? panel->Font() : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        SendDlgItemMessageA(dialog, IDC_QS_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (item) {
            // The title is the item's own string (its id), the name the
            // pages show, so the dialogs keep no copy of their own.
            char title[64] = {};
            if (LoadStringA(GetModuleHandleA(nullptr), item->id, title, sizeof title) > 0)
                SetDlgItemTextA(dialog, IDC_QS_TITLE, title);
            SetDlgItemTextA(dialog, IDC_QS_DESCRIPTION, Description(*item).c_str());
            EnableAction(dialog, IDC_QS_FIRST_ACTION, (item->flags & QS_FLAG_TOOL_INSTALLED) != 0,
                         item->firstActionAdminOnly);
            EnableAction(dialog, IDC_QS_SECOND_ACTION, (item->flags & QS_FLAG_SECOND_TOOL_INSTALLED) != 0,
                         item->secondActionAdminOnly);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        if (id == IDC_QS_FIRST_ACTION || id == IDC_QS_SECOND_ACTION) {
            const CQuickStatus* panel = GetQuickStatus();
            if (panel && panel->Window())
                PostMessageA(panel->Window(), WM_SHELL_ITEMBUTTON, id, GetWindowLongPtrA(dialog, GWLP_USERDATA));
            EndDialog(dialog, static_cast<INT_PTR>(id));
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}
