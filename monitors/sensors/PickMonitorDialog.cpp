// "Pick a Monitor to Add" (dialog 109): the sensor engine's monitor types
// and their monitors, plus one free-space monitor per fixed drive for the
// type "Basic"; OK creates one monitor window per chosen row.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "BarState.h"
#include "QuilletResource.h"
#include "SensorSettings.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

// Fills the two lists of the dialog and turns the selected rows into monitor windows on the panel
// given at creation. InitDialog connects the shared engine client, stores the panel index in the
// dialog's user data, fills the type list and then selects the first type by sending the dialog
// its own selection command. Each selection empties the monitor list and fills it again, so the
// rows shown belong to one type. The type handles live as item data in the type list until
// OnDestroy gives them back to the engine. Drive lookups go through a replaceable table of
// functions, shared by the dialog and by the lookup by number.
constexpr DWORD kHelpPickMonitor = 1008;
constexpr DWORD kFullRowSelect = 0x20;
constexpr DWORD kDriveFixed = 3;
constexpr DWORD kRootsLimit = 200;
// Marks a dialog that got past the engine connection. OnDestroy uses it to decide whether there
// are types to release and an auto-hide pause to end.
constexpr char kOpenedProperty[] = "TwPickOpened";

// Null means the system's own queries. The pointer is kept, not the table, so a replacement must
// outlive its use.
const DriveQueries* g_driveQueries = nullptr;

const DriveQueries& Drives()
{
    return g_driveQueries ? *g_driveQueries : SystemDriveQueries();
}

// The fixed-drive monitor names in drive order.
template <typename Visit> void ForEachFixedDrive(Visit visit)
{
    const DriveQueries& queries = Drives();
    // The two spare bytes stay zero, so the walk below finds its terminators even when the list
    // fills the whole limit.
    char roots[kRootsLimit + 2] = {};
    const DWORD length = queries.logicalDriveStrings(kRootsLimit, roots);
    // Zero is a failed query. A length above the limit is the size that would have been needed, in
    // which case the buffer holds no usable list.
    if (length == 0 || length > kRootsLimit)
        return;
    // The roots lie one after another, each with its own terminator, and an empty string ends
    // them. With "c:\" and "d:\" p advances by 4 from the first root to the second.
    for (const char* p = roots; *p && p < roots + kRootsLimit; p += std::strlen(p) + 1) {
        std::string root = p;
        CharUpperBuffA(&root[0], static_cast<DWORD>(root.size()));
        if (queries.driveType(root.c_str()) != kDriveFixed)
            continue;
        // A fixed drive whose root cannot be read is left out, so it takes no number in
        // GetFixedDriveMonitorName either. A table without this function falls back to the system
        // call.
        const DWORD attributes =
            queries.fileAttributes ? queries.fileAttributes(root.c_str()) : GetFileAttributesA(root.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        if (!visit(root + " % free"))
            return;
    }
}

int PanelOf(HWND dialog)
{
    return static_cast<int>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string ListText(HWND list, int line)
{
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
    // LB_ERR is negative, so a line that does not exist gives an empty string instead of a huge
    // allocation.
    if (length < 0)
        return std::string();
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra byte. The
    // resize afterwards drops it again, so that comparisons with other strings work.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void AddType(HWND list, HDC dc, const CBSTR& name, UINT_PTR type, int* widest)
{
    CBSTR copy(name);
    const char* text = copy.GetAnsi();
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    if (at < 0)
        return;
    // The handle goes to the index that LB_ADDSTRING returned, because a sorted list box may place
    // the string anywhere.
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(type));
    SIZE extent = {};
    if (text && GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent) && extent.cx > *widest)
        *widest = extent.cx;
}

void InitDialog(HWND dialog, int panel)
{
    SensorEngineClient& client = TheSensorEngineClient();
    if (!client.Connect()) {
        // The property is not set yet at this point, so OnDestroy will neither release types nor
        // resume an auto-hide that was not paused. The result 0 sets this case apart from OK and
        // Cancel, which both end with 1.
        EndDialog(dialog, 0);
        return;
    }
    SetWindowLongPtrA(dialog, DWLP_USER, panel);
    SetPropA(dialog, kOpenedProperty, reinterpret_cast<HANDLE>(1));
    SetFocus(dialog);
    PauseAutoHide();
    ZTSubclassDialog(dialog);
    ZTSetTooltip(Bar().instance, dialog, IDC_PICK_TYPES, MAKEINTRESOURCEA(IDS_TIP_PICK_TYPES));
    ZTSetTooltip(Bar().instance, dialog, IDC_PICK_MONITORS, MAKEINTRESOURCEA(IDS_TIP_PICK_MONITORS));
    HWND view = GetDlgItem(dialog, IDC_PICK_MONITORS);
    EnableFullRowSelect(view, true);

    HWND list = GetDlgItem(dialog, IDC_PICK_TYPES);
    CBSTR name;
    UINT_PTR type = 0;
    if (!client.FirstType(&name, &type))
        return;
    HDC dc = GetDC(list);
    // A DC from GetDC starts with the system font, so the list's own font is selected to measure
    // the names as they will be drawn. The old font goes back before the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    AddType(list, dc, name, type, &widest);
    while (client.NextType(&name, &type))
        AddType(list, dc, name, type, &widest);
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    // A list box does not work out its horizontal scroll range from its strings, so the widest
    // name has to be set by hand.
    if (widest > 0)
        SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    // The type enumeration is closed before the selection below starts a monitor enumeration on
    // the same engine.
    client.EndTypes();
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand. It runs
    // OnTypeSelected before this call returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PICK_TYPES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));

    RECT box;
    GetWindowRect(view, &box);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    // The column is 30 pixels narrower than the view's window: a view 230 pixels wide gets a
    // column of 200.
    column.cx = box.right - box.left - 30;
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void OnTypeSelected(HWND dialog)
{
    HWND view = GetDlgItem(dialog, IDC_PICK_MONITORS);
    HWND list = GetDlgItem(dialog, IDC_PICK_TYPES);
    SendMessageA(view, LVM_DELETEALLITEMS, 0, 0);
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_ERR means that no type is selected. The monitor list has already been emptied and stays
    // so.
    if (line < 0)
        return;
    const std::string name = ListText(list, static_cast<int>(line));
    const UINT_PTR type = static_cast<UINT_PTR>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
    // The drive rows come in addition to the engine's own monitors for this type, and they appear
    // even when the engine has none to offer.
    if (name == LoadQuilletString(IDS_TYPE_BASIC))
        ListFixedDriveMonitors(view);
    SensorEngineClient& client = TheSensorEngineClient();
    MonitorEntry* entry = nullptr;
    if (!client.BeginMonitors(CBSTR::ConstructAnsi(name.c_str()), type, &entry))
        return;
    InsertMonitorItem(*entry, view);
    while (client.NextMonitor(type, &entry))
        InsertMonitorItem(*entry, view);
    client.EndMonitors();
}

void OnOk(HWND dialog)
{
    BarState& g = Bar();
    const int panel = PanelOf(dialog);
    HWND view = GetDlgItem(dialog, IDC_PICK_MONITORS);
    bool failed = false;
    // Starting at -1 makes the search include row 0. Each further search begins after the row just
    // handled, so the chosen rows are taken from top to bottom.
    for (int row = static_cast<int>(SendMessageA(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(SendMessageA(view, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) {
        char name[261] = {};
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = name;
        item.cchTextMax = 260;
        SendMessageA(view, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        // A failure is only noted and the remaining rows are still tried, so one message at the
        // end covers any number of failures.
        if (!AddMonitorWindow(name, panel))
            failed = true;
        RedrawWindow(g.bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        LayoutPanel(panel);
    }
    if (panel >= 0 && panel < g.panelCount && g.panels[panel].window) {
        ShowWindow(g.panels[panel].window, SW_SHOWNOACTIVATE);
        g.panels[panel].fields.visible = 1;
    }
    // EndDialog only marks the dialog for closing, so the code after it still runs. The message
    // box has no owner, since the dialog is on its way out.
    EndDialog(dialog, 1);
    if (failed)
        QuilletMessageBox(nullptr, IDS_MONITOR_NOT_CREATED, false, MB_OK);
}

void OnDestroy(HWND dialog)
{
    // A dialog that closed at once (no engine) holds nothing to release.
    if (!RemovePropA(dialog, kOpenedProperty))
        return;
    // Child windows still exist during the parent's WM_DESTROY, so the type handles can still be
    // read from the list.
    HWND list = GetDlgItem(dialog, IDC_PICK_TYPES);
    SensorEngineClient& client = TheSensorEngineClient();
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT line = 0; line < count; ++line)
        client.ReleaseType(static_cast<UINT_PTR>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0)));
    ResumeAutoHide();
}

} // namespace

int ListFixedDriveMonitors(HWND listView)
{
    ForEachFixedDrive([listView](const std::string& name) {
        MonitorEntry entry = {};
        CBSTR text = CBSTR::ConstructAnsi(name.c_str());
        // Both fields borrow the string held by the local text, so the entry is valid only until
        // this visit ends.
        entry.display.text = text.GetBstr();
        entry.sensorName.text = text.GetBstr();
        InsertMonitorItem(entry, listView);
        return true;
    });
    // The result is 1 whatever number of drives was found.
    return 1;
}

bool GetFixedDriveMonitorName(int n, CBSTR* name)
{
    int index = 0;
    bool found = false;
    ForEachFixedDrive([&](const std::string& drive) {
        if (index++ != n)
            return true;
        // A null name turns the call into a test of whether the n-th drive exists.
        if (name)
            name->AssignAnsi(drive.c_str());
        found = true;
        return false;
    });
    return found;
}

void InsertMonitorItem(const MonitorEntry& entry, HWND listView)
{
    CBSTR display = CBSTR::ConstructBstr(entry.display.text, true);
    const char* ansi = display.GetAnsi();
    char text[261] = {};
    // Copies at most 260 characters and terminates the text, so longer names are cut. A null
    // string gives a row with empty text.
    if (ansi)
        lstrcpynA(text, ansi, sizeof text);
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    // Each row is inserted at the top, so in a view that does not sort, the rows end up in the
    // reverse order of insertion.
    item.iItem = 0;
    item.pszText = text;
    SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void EnableFullRowSelect(HWND listView, bool on)
{
    // A zero mask in LVM_SETEXTENDEDLISTVIEWSTYLE replaces the whole set of extended styles, so
    // the current ones are read first. For example 0x01 becomes 0x21 when switched on and 0x01
    // again when switched off.
    DWORD style = static_cast<DWORD>(SendMessageA(listView, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    style = on ? style | kFullRowSelect : style & ~kFullRowSelect;
    SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style));
}

void SetFixedDriveQueriesForTesting(const DriveQueries* queries)
{
    g_driveQueries = queries;
}

INT_PTR CALLBACK PickMonitorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, static_cast<int>(lParam));
        // FALSE keeps the dialog manager from moving the focus, which InitDialog has already set.
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PICK_TYPES:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                OnTypeSelected(dialog);
            return TRUE;
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_PICK_HELP:
            ShowHelp(dialog, kHelpPickMonitor);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace quillet
