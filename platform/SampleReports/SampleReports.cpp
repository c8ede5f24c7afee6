// Stand-in of the suite's reports module ("ReportsUI"): a page for the
// shell's reports area that lists the most recent events of the product's
// log database, newest first, and reads them again on
// WM_SHELL_COMPONENTREFRESH. For the tests, DestroyComponentUI refuses to
// close while the environment variable TW_REPORTS_REFUSE is set.
//
// Like a module from outside, it reads the database with SQLite itself and
// finds it through the component manager's property store, without the
// shell's services. The shell loads and frees this library each time the
// Reports category is shown, and the services' C++ runtime use (exceptions,
// thread-safe statics) made the runtime linked into this library create
// per-thread data and semaphores that are never given back when it is
// freed: a thread handle, an event and two semaphores at every showing.
#include <windows.h>
#include <commctrl.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "ShellMessages.h"
#include "StandInServer.h"
#include "ToolModuleApi.h"

namespace {

constexpr int kTitleId = 100;
constexpr int kListId = 101;
constexpr int kTitleHeight = 28;
// How many events the page lists.
constexpr int kShownEvents = 100;

HINSTANCE g_instance = nullptr;
HWND g_page = nullptr;

struct Column {
    const char* title;
    int width;
};
const Column kColumns[] = {{"Date", 90}, {"Time", 70}, {"Event", 60}, {"Category", 70}, {"Status", 150},
                           {"Severity", 60}};

HWND CreateEmptyDialog(HWND parent, DLGPROC procedure)
{
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title, pad;
    } dialog = {};
    dialog.header.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    dialog.header.dwExtendedStyle = WS_EX_CONTROLPARENT;
    return CreateDialogIndirectParamA(g_instance, &dialog.header, parent, procedure, 0);
}

void AddRow(HWND list, int row, const char* const* fields, int count)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(fields[0] ? fields[0] : "");
    const int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < count; ++column) {
        LVITEMA sub = {};
        sub.iSubItem = column;
        sub.pszText = const_cast<char*>(fields[column] ? fields[column] : "");
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
}

// The product's log database: "<ProductName>-Log.db" in the folder "LogDir"
// of "GlobalProperties"; empty when there is no such folder.
std::string LogDatabasePath()
{
    const standin::Answers global("GlobalProperties");
    std::string folder = global.String("LogDir");
    if (folder.empty())
        return std::string();
    if (folder.back() != '\\')
        folder += '\\';
    return folder + global.String("ProductName") + "-Log.db";
}

struct DatabaseClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

enum class LogState { kRead, kNone, kUnreadable };

// Adds the newest events to the list; how the reading went.
LogState AddEvents(HWND list, int* rows)
{
    *rows = 0;
    const std::string path = LogDatabasePath();
    if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return LogState::kNone;
    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, DatabaseClose> db(opened);
    if (openResult != SQLITE_OK)
        return LogState::kUnreadable;
    // A database that the shell is writing answers at once instead of
    // holding up the page.
    sqlite3_busy_timeout(db.get(), 1);
    const std::string sql = "select EventDate, EventTime, UniqueEventId, ReportCategory, StatusCode, Severity "
                            "from LogEventTable order by EventDate desc, EventTime desc, rowid desc limit " +
                            std::to_string(kShownEvents) + ";";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        // A log that has no events table yet holds no events.
        const bool noTable = std::string(sqlite3_errmsg(db.get())).find("no such table") != std::string::npos;
        return noTable ? LogState::kNone : LogState::kUnreadable;
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalize> statement(prepared);
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const char* fields[6];
        for (int i = 0; i < 6; ++i)
            fields[i] = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
        AddRow(list, (*rows)++, fields, 6);
    }
    return step == SQLITE_DONE ? LogState::kRead : LogState::kUnreadable;
}

// Reads the newest events into the list again; the title tells how many.
void ReadEvents(HWND page)
{
    HWND list = GetDlgItem(page, kListId);
    if (!list)
        return;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int rows = 0;
    const LogState state = AddEvents(list, &rows);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    std::string title;
    if (state == LogState::kUnreadable)
        title = "Recent events: the log cannot be read.";
    else if (rows == 0)
        title = "Recent events: none recorded yet.";
    else
        title = "Recent events (" + std::to_string(rows) + ")";
    SetDlgItemTextA(page, kTitleId, title.c_str());
}

void LayOut(HWND page, int width, int height)
{
    MoveWindow(GetDlgItem(page, kTitleId), 8, 6, width - 16, kTitleHeight - 8, TRUE);
    const int listHeight = height - kTitleHeight - 4;
    MoveWindow(GetDlgItem(page, kListId), 0, kTitleHeight, width, listHeight > 0 ? listHeight : 0, TRUE);
}

INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        LayOut(window, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SHELL_COMPONENTREFRESH:
        ReadEvents(window);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    default:
        return FALSE;
    }
}

HWND CreatePage(HWND parent, const RECT* rect)
{
    if (g_page && IsWindow(g_page))
        return nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND page = CreateEmptyDialog(parent, PageProc);
    if (!page)
        return nullptr;
    g_page = page;
    SetWindowTextA(page, "Reports");
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND title = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, page,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTitleId)), g_instance, nullptr);
    SendMessageA(title, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
                                0, 0, 0, 0, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                                g_instance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(kColumns[i].title);
        column.cx = kColumns[i].width;
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    // This host hands over a true rectangle (right and bottom edges).
    if (rect)
        SetWindowPos(page, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(page, &client);
    LayOut(page, client.right, client.bottom);
    ReadEvents(page);
    return page;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

TW_EXPORT HWND TW_CALL CreateComponentUIEx(HWND parent, RECT* rect, const char*)
{
    return CreatePage(parent, rect);
}

TW_EXPORT HWND TW_CALL CreateComponentUI(HWND parent, RECT* rect)
{
    return CreatePage(parent, rect);
}

TW_EXPORT BOOL TW_CALL DestroyComponentUI(HWND page, int)
{
    if (!page || page != g_page)
        return TRUE;
    char refuse[8] = {};
    if (GetEnvironmentVariableA("TW_REPORTS_REFUSE", refuse, sizeof refuse) > 0)
        return FALSE;
    DestroyWindow(page);
    g_page = nullptr;
    return TRUE;
}

TW_EXPORT BOOL TW_CALL IsChildMessage(MSG* message)
{
    if (!message || !g_page || !IsWindow(g_page))
        return FALSE;
    if (message->hwnd != g_page && !IsChild(g_page, message->hwnd))
        return FALSE;
    return IsDialogMessageA(g_page, message);
}
