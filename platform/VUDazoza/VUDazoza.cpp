// Stand-in for the suite's logging library: creates the product's log
// database with its event table when the table is missing. It never deletes,
// replaces or empties an existing database file.
#include <windows.h>
#include <sqlite3.h>

#include <memory>

#include "LogMaster.h"
#include "ToolEvents.h"
#include "TwExport.h"

namespace {

volatile LONG g_createRequests = 0;

// The six columns the log statistics read, and a row number of its own;
// beside it, what the reports page shows of each event.
const char kCreateTable[] =
    "create table if not exists LogEventTable ("
    "EventNumber integer primary key, "
    "UniqueEventId integer not null default 0, "
    "ReportCategory integer not null default 0, "
    "StatusCode text, "
    "Severity integer not null default 0, "
    "EventDate text, "
    "EventTime text);"
    // The tool that recorded each event and the report file it wrote.
    "create table if not exists " TW_EVENT_REPORTS_TABLE " ("
    "EventNumber integer primary key, "
    "Tool text, "
    "ReportFile text);";

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // This library carries its own copy of SQLite, which sets up its locks
    // (critical sections whose bookkeeping the system keeps in the process
    // heap) on the first database opened and keeps them until it is shut
    // down. A tool that loads this library is freed by the shell after its
    // keep period and takes this library with it, so every such pair left
    // one set behind (576 bytes). No database of this library stays open
    // between calls. At process exit (`reserved` set) other threads may
    // have ended holding a lock: nothing is given back then.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        sqlite3_shutdown();
    return TRUE;
}

// Reads "ProductName" and "LogDir" of "GlobalProperties" as the statistics
// do. TRUE when the table exists afterwards. Tests make it fail by setting
// the environment variable TW_LOGHELPER_FAIL.
TW_EXPORT BOOL TW_CALL LogHelper_CreateEmptyDatabase()
{
    InterlockedIncrement(&g_createRequests);
    char fail[8] = {};
    if (GetEnvironmentVariableA("TW_LOGHELPER_FAIL", fail, sizeof fail) > 0)
        return FALSE;
    const StdString path = LogFolderFilePath("Log.db");
    if (path.empty())
        return FALSE;
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, SqliteClose> db(raw);
    if (rc != SQLITE_OK)
        return FALSE;
    // "if not exists" leaves a table that is there untouched; a file that is
    // not a database, or one that is locked, fails here and stays as it is.
    return sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// For the tests: how many creations this process asked for.
TW_EXPORT LONG TW_CALL LogHelper_StandInRequestCount()
{
    return InterlockedCompareExchange(&g_createRequests, 0, 0);
}
