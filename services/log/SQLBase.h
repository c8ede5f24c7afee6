// Reading side of the suite's SQLite log database: opens the database that
// a derived class names, runs its queries, turns every failure into an entry
// of a detail log and keeps a health flag. No exception leaves these classes.
#pragma once

#include <windows.h>

#include "SqliteDb.h"
#include "StdString.h"

class CSQLBase {
public:
    CSQLBase();
    virtual ~CSQLBase();
    CSQLBase(const CSQLBase&) = delete;
    CSQLBase& operator=(const CSQLBase&) = delete;

    virtual StdString GetDatabasePath() = 0;
    // "Detail.log" unless a derived class names another file.
    virtual StdString GetLogFilePath();
    virtual bool Check();

    // Opens the database at GetDatabasePath once; true when it is open.
    bool Open();
    // Closes the connection and marks it not open.
    void Close();
    // True when the database lists a table named `table`.
    bool TableExists(const char* table);
    // Runs "select <columns> from <table> where <where>;" into `query`; true
    // when it has at least one row. Callers pass fixed names and numbers only.
    bool Select(const char* columns, const char* table, const char* where, SqlQuery& query);
    // Steps `query` (from Select on `table`); false at its end or on failure.
    bool NextRow(SqlQuery& query, const char* table);
    // Commits an open transaction, retrying while the database is busy:
    // 1 when nothing is left open, 0 when the transaction was rolled back.
    int CommitWithRetry(DWORD waitMs, int retries, int growthPercent);
    bool Rollback();
    // Appends a time-stamped entry to the detail log; false when the log
    // cannot be opened (an empty path included).
    bool WriteLog(const char* text);

    bool IsHealthy() const { return healthy != 0; }
    bool IsOpen() const { return isOpen != 0; }
    const StdString& DatabasePath() const { return dbPath; }

protected:
    // Outcome of looking for a table: only a lookup that ran tells that the
    // table is missing; a busy, locked or unreadable database does not.
    enum class TableState { Present, Missing, CheckFailed };
    TableState FindTable(const char* table);
    void LogSqlError(const char* format, const SqlException& error);

    StdString dbPath;
    SqlDatabase db;
    int inTransaction = 0;
    int healthy = 1;
    StdString dbName;
    int isOpen = 0;
};

class CSQLBaseVersioned : public CSQLBase {
public:
    ~CSQLBaseVersioned() override;
    bool Check() override;

private:
    // Kept for the layout of the database readers; unused.
    int version_ = 0;
    int reserved_ = 0;
};

// The local time as the detail log stamps its entries:
// "MM/DD/YYYY:hh:mm:ss.mmm".
StdString DetailLogTimeStamp(const SYSTEMTIME& time);
