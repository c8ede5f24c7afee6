/*
 * Wraps one SQLite connection so that callers get plain results instead of exceptions. Each
 * operation catches SqlException, writes the details to the log file and returns a failure value;
 * apart from Open, those failures also clear healthy. Open must succeed before a query, and
 * FindTable calls it itself. Select and NextRow together walk a result, while CommitWithRetry and
 * Rollback end a transaction, guided by the shared isOpen, inTransaction and healthy fields.
 */
#include "SQLBase.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

const char kSqlError[] = "SQL Error.";

// Registered at start-up for the suite's other programs; nothing in this
// system sends or reads it.
const UINT g_notifyMessage = RegisterWindowMessageA("QGWM_NOTIFY");

struct FileClose {
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};
using ScopedFile = std::unique_ptr<FILE, FileClose>;

} // namespace

CSQLBase::CSQLBase()
{
    // A locked database fails at once instead of holding up the window.
    db.SetBusyTimeout(1);
}

CSQLBase::~CSQLBase() = default;

StdString CSQLBase::GetLogFilePath() { return "Detail.log"; }

bool CSQLBase::Check() { return true; }

bool CSQLBase::Open()
{
    if (isOpen)
        return true;
    dbPath = GetDatabasePath();
    try {
        db.Open(dbPath.c_str());
    } catch (const SqlException& e) {
        StdString text;
        text.Format("%s\n Unable to open \"%s\" Database, \"%s\".\n Error Message:%s\n", kSqlError,
                    dbName.c_str(), dbPath.c_str(), e.Message());
        WriteLog(text.c_str());
        // isOpen stays 0, so a later call tries again with a freshly built path.
        return false;
    }
    isOpen = 1;
    return true;
}

void CSQLBase::Close()
{
    db.Close();
    isOpen = 0;
}

CSQLBase::TableState CSQLBase::FindTable(const char* table)
{
    // A database that cannot be opened has no table to offer.
    if (!Open())
        return TableState::Missing;
    try {
        // SQLite's table names ignore case, so the lookup does too.
        const std::string sql = SqlFormat(
            "select count(*) from sqlite_master where type='table' and name=%Q collate nocase;",
            table);
        // Present, Missing and CheckFailed are kept apart because EnsureLogTable asks for a new
        // table only on Missing; a failed check must not look like that.
        return db.ExecScalar(sql.c_str()) > 0 ? TableState::Present : TableState::Missing;
    } catch (const SqlException& e) {
        healthy = 0;
        StdString text;
        text.Format("%s\n Unable to determine if table \"%s\" exists in \"%s\" Database, "
                    "\"%s\".\n Error Message:%s\n",
                    kSqlError, table, dbName.c_str(), dbPath.c_str(), e.Message());
        WriteLog(text.c_str());
        return TableState::CheckFailed;
    }
}

bool CSQLBase::TableExists(const char* table) { return FindTable(table) == TableState::Present; }

namespace {

StdString QueryErrorText(const char* table, const StdString& dbName, const StdString& dbPath,
                         const char* statement, const SqlException& e)
{
    StdString text;
    text.Format("%s\n Unable to query table \"%s\" in  \"%s\" Database, \"%s\".\n Using: \"%s\"\n "
                "Error Message:%s\n",
                kSqlError, table, dbName.c_str(), dbPath.c_str(), statement, e.Message());
    return text;
}

} // namespace

bool CSQLBase::Select(const char* columns, const char* table, const char* where, SqlQuery& query)
{
    // The parts are inserted as SQL text without quoting, and where must hold a condition, since
    // the keyword is always written.
    const std::string statement =
        std::string("select ") + columns + " from " + table + " where " + where + ";";
    try {
        query = db.ExecQuery(statement.c_str());
        // True means the query stands on its first row. False covers both an empty result and an
        // error, but only the error clears healthy.
        return !query.Eof();
    } catch (const SqlException& e) {
        healthy = 0;
        WriteLog(QueryErrorText(table, dbName, dbPath, statement.c_str(), e).c_str());
        return false;
    }
}

bool CSQLBase::NextRow(SqlQuery& query, const char* table)
{
    try {
        query.NextRow();
        return !query.Eof();
    } catch (const SqlException& e) {
        healthy = 0;
        // The query supplies its own statement text, because the string built in Select no longer
        // exists here.
        WriteLog(QueryErrorText(table, dbName, dbPath, query.Statement(), e).c_str());
        return false;
    }
}

int CSQLBase::CommitWithRetry(DWORD waitMs, int retries, int growthPercent)
{
    // With nothing to commit, or after an earlier error, this returns 1 without touching the
    // database.
    if (!isOpen || !inTransaction || !healthy)
        return 1;
    for (;;) {
        try {
            db.ExecDml("commit transaction;");
            inTransaction = 0;
            break;
        } catch (const SqlException& e) {
            const bool busy = e.Code() == SQLITE_BUSY || e.Code() == SQLITE_LOCKED;
            // Only a busy or locked database is worth waiting for; other errors end the attempts
            // at once.
            if (!busy || retries <= 0) {
                StdString text;
                text.Format("%s\n Unable to commit a transaction on \"%s\" Database, \"%s\".\n "
                            "Error Message:%s\n",
                            kSqlError, dbName.c_str(), dbPath.c_str(), e.Message());
                WriteLog(text.c_str());
                break;
            }
            Sleep(waitMs);
            --retries;
            // The wait grows only if another retry will use it. With 1000 ms, 3 retries and 200
            // percent the waits are 1, 2 and 4 seconds, for four attempts in all.
            if (retries > 0)
                waitMs *= static_cast<DWORD>(growthPercent > 0 ? growthPercent / 100 : 0);
        }
    }
    // Only a successful commit has cleared this flag by now, so it tells success from giving up.
    if (!inTransaction)
        return 1;
    healthy = 0;
    // A rollback that works leaves the connection usable again, so healthy is restored, yet the
    // result is still 0 because the changes are lost.
    if (Rollback())
        healthy = 1;
    return 0;
}

bool CSQLBase::Rollback()
{
    if (!isOpen)
        return true;
    try {
        db.ExecDml("rollback transaction;");
        inTransaction = 0;
        return true;
    } catch (const SqlException& e) {
        healthy = 0;
        StdString text;
        text.Format("%s\n Unable to rollback a transaction on \"%s\" Database, \"%s\".\n "
                    "Error Message:%s\n",
                    kSqlError, dbName.c_str(), dbPath.c_str(), e.Message());
        WriteLog(text.c_str());
        return false;
    }
}

StdString DetailLogTimeStamp(const SYSTEMTIME& t)
{
    StdString stamp;
    // Month first, unlike the event dates: 5 March 2024 at 09:07:02 gives
    // "03/05/2024:09:07:02.000".
    stamp.Format("%02d/%02d/%04d:%02d:%02d:%02d.%03d", t.wMonth, t.wDay, t.wYear, t.wHour,
                 t.wMinute, t.wSecond, t.wMilliseconds);
    return stamp;
}

bool CSQLBase::WriteLog(const char* text)
{
    const StdString path = GetLogFilePath();
    if (path.empty())
        return false;
    // Opened for appending and closed again on return, so each entry is flushed and no handle is
    // held between calls.
    ScopedFile file(std::fopen(path.c_str(), "a+"));
    if (!file)
        return false;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The error texts of this class already end in a line break, so the one added here leaves a
    // blank line after them.
    const std::string entry = "[" + DetailLogTimeStamp(now) + "] " + text + "\n";
    OutputDebugStringA(entry.c_str());
    std::fputs(entry.c_str(), file.get());
    return true;
}

CSQLBaseVersioned::~CSQLBaseVersioned() = default;

bool CSQLBaseVersioned::Check() { return CSQLBase::Check(); }
