// Stand-in of the suite's reports module ("ReportsUI"): a page for the
// shell's reports area that lists what the tools recorded in the product's
// log database, newest first (when, which tool, what, how much), reads it
// again on WM_SHELL_COMPONENTREFRESH, and opens the report of an entry in the
// shell's file viewer (double-click, Enter or "Open report"): the report file
// the tool wrote, or the entry itself as text when there is none. For the
// tests, DestroyComponentUI refuses to close while the environment variable
// TW_REPORTS_REFUSE is set.
//
// Like a module from outside, it reads the database with SQLite itself and
// finds it through the component manager's property store, and it keeps no
// function-local statics. The shell loads and frees this library each time
// the Reports category is shown; the services' database classes (their
// exceptions, the thread-safe statics of the property sets) and statics of
// its own made the C++ runtime linked into this library create per-thread
// data and semaphores that it never gives back when the library is freed: a
// thread handle, an event and two semaphores at every showing.
#include <windows.h>
#include <commctrl.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LogAmount.h"
#include "ShellMessages.h"
#include "StandInServer.h"
#include "ToolEvents.h"
#include "ToolModuleApi.h"

namespace {

constexpr int kTitleId = 100;
constexpr int kListId = 101;
constexpr int kSubtitleId = 102;
constexpr int kOpenId = 103;
constexpr int kHintId = 104;
// How many events the page lists.
constexpr int kShownEvents = 100;
constexpr int kPad = 12;

HINSTANCE g_instance = nullptr;
HWND g_page = nullptr;
// Whether this page asked the main window for the viewer: it closes it again
// when it goes.
bool g_viewerOpened = false;

// Per listed row (its item's lParam): what opens in the viewer.
struct Entry {
    // The event's number in the log, which stays with it when the list is
    // read again.
    long long event = 0;
    std::string reportFile;
    std::string text;
};
std::vector<Entry> g_entries;

struct Column {
    const char* title;
    int width;
};
const Column kColumns[] = {{"Date", 80}, {"Time", 64}, {"Tool", 120}, {"What", 160}, {"Amount", 80}};

const COLORREF kPanel = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kText = RGB(0x1E, 0x2A, 0x33);
const COLORREF kText2 = RGB(0x5B, 0x6B, 0x77);

// A font of the page, deleted when the library is unloaded.
class PageFont {
public:
    PageFont(int points, bool bold)
    {
        HDC screen = GetDC(nullptr);
        const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        font_ = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            "Arial");
    }
    ~PageFont()
    {
        if (font_)
            DeleteObject(font_);
    }
    PageFont(const PageFont&) = delete;
    PageFont& operator=(const PageFont&) = delete;
    HFONT Get() const { return font_; }

private:
    HFONT font_;
};

// The page's fonts, made at their first use (on the one thread that makes
// pages, so without the runtime's guard) and deleted when the library is
// unloaded.
std::unique_ptr<PageFont> g_fonts[3];

// "Arial" 8, 9 or 11 points (bold only at 11), as the home page writes.
HFONT Font(int points, bool bold)
{
    const int which = points >= 11 || bold ? 2 : points <= 8 ? 0 : 1;
    if (!g_fonts[which]) {
        const int sizes[3] = {8, 9, 11};
        g_fonts[which] = std::make_unique<PageFont>(sizes[which], which == 2);
    }
    return g_fonts[which]->Get();
}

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

HWND AddControl(HWND page, const char* className, const char* text, DWORD style, int id, HFONT font,
                DWORD exStyle = 0)
{
    HWND control = CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void AddRow(HWND list, int row, const std::vector<std::string>& fields, LPARAM entry)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.lParam = entry;
    item.pszText = const_cast<char*>(fields[0].c_str());
    const int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (size_t column = 1; column < fields.size(); ++column) {
        LVITEMA sub = {};
        sub.iSubItem = static_cast<int>(column);
        sub.pszText = const_cast<char*>(fields[column].c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
}

// The amount as the home page shows it: a byte amount scaled to its unit
// with one decimal, a plain count as it is.
std::string AmountText(const char* statusCode, const char* severity)
{
    const long long amount = statusCode ? std::atoll(statusCode) : 0;
    int unit = severity ? std::atoi(severity) : 0;
    if (!IsLogByteUnit(unit))
        return std::to_string(amount);
    static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    const double value = ScaleLogAmount(amount, unit);
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit - kLogUnitBytes]);
    return text;
}

// The log keeps an event's date as "YYYY-MM-DD"; the page shows it in the
// user's short date, as the home page writes the dates of its items. A text
// that is no such date is shown as it is.
std::string DateText(const std::string& stored)
{
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (std::sscanf(stored.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
        return stored;
    SYSTEMTIME date = {};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    char text[64] = {};
    if (year < 1601 || GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, sizeof text) <= 0)
        return stored;
    return text;
}

// The log keeps an event's time as "HH:MM:SS"; the page shows it in the
// user's short time (without seconds), as the tools' reports write the time
// a run finished. A text that is no such time is shown as it is.
std::string TimeText(const std::string& stored)
{
    int hour = 0, minute = 0, second = 0;
    char rest = 0;
    if (std::sscanf(stored.c_str(), "%2d:%2d:%2d%c", &hour, &minute, &second, &rest) != 3 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return stored;
    SYSTEMTIME time = {};
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    char text[64] = {};
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, text, sizeof text) <= 0)
        return stored;
    return text;
}

std::string EventText(const char* id)
{
    const unsigned long number = id ? std::strtoul(id, nullptr, 10) : 0;
    if (const char* name = ToolEventName(static_cast<uint32_t>(number)))
        return name;
    char text[32];
    std::snprintf(text, sizeof text, "Event %08lX", number);
    return text;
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
using Database = std::unique_ptr<sqlite3, DatabaseClose>;
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

std::string Column(sqlite3_stmt* statement, int column)
{
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

Statement Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return Statement();
    }
    return Statement(prepared);
}

bool MissingTable(sqlite3* db)
{
    return std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos;
}

enum class LogState { kRead, kUnreadable };

// Adds the newest events to the list, each with what opens for it.
LogState AddEvents(HWND list, int* rows)
{
    *rows = 0;
    const std::string path = LogDatabasePath();
    // No log yet: nothing recorded.
    if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return LogState::kRead;
    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const Database db(opened);
    if (openResult != SQLITE_OK)
        return LogState::kUnreadable;
    // A database that a tool is writing answers at once instead of holding
    // up the page.
    sqlite3_busy_timeout(db.get(), 1);
    const std::string order =
        " order by e.EventDate desc, e.EventTime desc, e.EventNumber desc limit " + std::to_string(kShownEvents) + ";";
    Statement statement = Prepare(db.get(), "select e.EventDate, e.EventTime, e.UniqueEventId, e.StatusCode, "
                                            "e.Severity, r.Tool, r.ReportFile, e.EventNumber from LogEventTable e left join " TW_EVENT_REPORTS_TABLE
                                            " r on r.EventNumber = e.EventNumber" +
                                                order);
    // A database from before the reports table lists its events without
    // tools and reports; one without the events table has none.
    if (!statement && MissingTable(db.get()))
        statement = Prepare(db.get(), "select e.EventDate, e.EventTime, e.UniqueEventId, e.StatusCode, e.Severity, "
                                      "'', '', e.EventNumber from LogEventTable e" +
                                          order);
    if (!statement)
        return MissingTable(db.get()) ? LogState::kRead : LogState::kUnreadable;
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const std::string status = Column(statement.get(), 3), severity = Column(statement.get(), 4);
        const std::string id = Column(statement.get(), 2);
        const std::vector<std::string> fields = {
            DateText(Column(statement.get(), 0)), TimeText(Column(statement.get(), 1)), Column(statement.get(), 5),
            EventText(id.c_str()), AmountText(status.c_str(), severity.c_str())};
        Entry entry;
        entry.event = sqlite3_column_int64(statement.get(), 7);
        entry.reportFile = Column(statement.get(), 6);
        entry.text =
            fields[2] + "\r\n" + fields[0] + " " + fields[1] + "\r\n\r\n" + fields[3] + ": " + fields[4] + "\r\n";
        g_entries.push_back(entry);
        AddRow(list, (*rows)++, fields, static_cast<LPARAM>(g_entries.size() - 1));
    }
    return step == SQLITE_DONE ? LogState::kRead : LogState::kUnreadable;
}

// The entry of the list's selected row; null when none is selected.
const Entry* SelectedEntry(HWND list)
{
    const int selected = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected < 0)
        return nullptr;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = selected;
    if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || item.lParam < 0 ||
        static_cast<size_t>(item.lParam) >= g_entries.size())
        return nullptr;
    return &g_entries[static_cast<size_t>(item.lParam)];
}

// Reads the newest events into the list again; the title tells how many.
// The page is read again whenever the main window is activated or
// deactivated: the entry the user selected stays selected (wherever newer
// events moved it), so that Open report still opens it.
void ReadEvents(HWND page)
{
    HWND list = GetDlgItem(page, kListId);
    if (!list)
        return;
    const Entry* before = SelectedEntry(list);
    const bool hadSelection = before != nullptr;
    const long long selectedEvent = before ? before->event : 0;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    g_entries.clear();
    int rows = 0;
    const bool readable = AddEvents(list, &rows) == LogState::kRead;
    for (size_t i = 0; hadSelection && i < g_entries.size(); ++i) {
        if (g_entries[i].event != selectedEvent)
            continue;
        LVFINDINFOA find = {};
        find.flags = LVFI_PARAM;
        find.lParam = static_cast<LPARAM>(i);
        const int row = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
        if (row < 0)
            break;
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        break;
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    std::string subtitle;
    if (!readable)
        subtitle = "The record of the tools cannot be read.";
    else if (rows == 0)
        subtitle = "Nothing has been recorded yet. Run a tool, and what it checks and fixes appears here.";
    else
        subtitle = "What the tools recorded, newest first (" + std::to_string(rows) + ").";
    SetDlgItemTextA(page, kSubtitleId, subtitle.c_str());
    EnableWindow(GetDlgItem(page, kOpenId), rows > 0);
}

void OpenSelected(HWND page)
{
    const Entry* selected = SelectedEntry(GetDlgItem(page, kListId));
    if (!selected)
        return;
    const Entry& entry = *selected;
    // The reports page lies in the category pane, which passes nothing on:
    // the viewer is asked of the main window itself.
    HWND main = GetAncestor(page, GA_ROOT);
    const bool file = !entry.reportFile.empty() && GetFileAttributesA(entry.reportFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (file)
        SendMessageA(main, WM_SHELL_VIEWFILE, 0, reinterpret_cast<LPARAM>(entry.reportFile.c_str()));
    else
        SendMessageA(main, WM_SHELL_VIEWFILE, 8, reinterpret_cast<LPARAM>(entry.text.c_str()));
    g_viewerOpened = true;
}

void LayOut(HWND page, int width, int height)
{
    MoveWindow(GetDlgItem(page, kTitleId), kPad, 10, width - 2 * kPad, 22, TRUE);
    MoveWindow(GetDlgItem(page, kSubtitleId), kPad, 34, width - 2 * kPad, 18, TRUE);
    const int buttonTop = height - 34;
    const int listHeight = buttonTop - 62 - 8;
    MoveWindow(GetDlgItem(page, kListId), kPad, 62, width - 2 * kPad, listHeight > 0 ? listHeight : 0, TRUE);
    MoveWindow(GetDlgItem(page, kOpenId), kPad, buttonTop, 110, 24, TRUE);
    MoveWindow(GetDlgItem(page, kHintId), kPad + 122, buttonTop + 4, width - 2 * kPad - 122, 18, TRUE);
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
    case WM_COMMAND:
        if (LOWORD(wParam) == kOpenId || LOWORD(wParam) == IDOK) {
            OpenSelected(window);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kListId && header->code == static_cast<UINT>(NM_DBLCLK)) {
            OpenSelected(window);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = lParam ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
        SetTextColor(dc, id == kSubtitleId || id == kHintId ? kText2 : kText);
        SetBkColor(dc, kPanel);
        SetDCBrushColor(dc, kPanel);
        return reinterpret_cast<INT_PTR>(GetStockObject(DC_BRUSH));
    }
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
    AddControl(page, "STATIC", "Reports", SS_NOPREFIX, kTitleId, Font(11, true));
    AddControl(page, "STATIC", "", SS_NOPREFIX, kSubtitleId, Font(9, false));
    HWND list = AddControl(page, WC_LISTVIEWA, "",
                           WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS,
                           kListId, Font(9, false));
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(kColumns[i].title);
        column.cx = kColumns[i].width;
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    AddControl(page, "BUTTON", "Open report", BS_PUSHBUTTON | WS_TABSTOP, kOpenId, Font(9, false));
    AddControl(page, "STATIC", "Double-click an entry, or select it and click Open report, to read what the tool found.", SS_NOPREFIX, kHintId,
               Font(8, false));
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

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    // This library carries its own copy of SQLite, which sets up its locks
    // (critical sections whose bookkeeping the system keeps in the process
    // heap) on the first database opened and keeps them until it is shut
    // down. The shell frees the library each time the page goes, so each
    // showing left one set behind (576 bytes). Every database of the page is
    // closed by then. At process exit (`reserved` set) other threads may
    // have ended holding a lock: nothing is given back then.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        sqlite3_shutdown();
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
    // The report shown below the page goes with it.
    if (g_viewerOpened)
        SendMessageA(GetAncestor(page, GA_ROOT), WM_SHELL_CLOSEVIEWER, 1, 0);
    g_viewerOpened = false;
    DestroyWindow(page);
    g_page = nullptr;
    g_entries.clear();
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
