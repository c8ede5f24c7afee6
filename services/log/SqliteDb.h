// A thin wrapper over the SQLite C API: a database connection, the result
// of a query and the exception that carries SQLite's error. Failures are
// thrown as SqlException; the classes that use the wrapper catch them, so no
// exception leaves the log-database readers.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SqlException {
public:
    SqlException(int code, std::string message) : code_(code), message_(std::move(message)) {}
    // SQLite's result code (SQLITE_BUSY, SQLITE_ERROR, ...).
    int Code() const { return code_; }
    const char* Message() const { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

// The rows of one select, read forward. Owns its prepared statement, which
// it finalizes when destroyed or replaced. A query may outlive the Close of
// its connection: SQLite releases the connection when its last query ends.
class SqlQuery {
public:
    SqlQuery() = default;
    ~SqlQuery();
    SqlQuery(SqlQuery&& other) noexcept;
    SqlQuery& operator=(SqlQuery&& other) noexcept;
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    // True when there is no current row (also for an empty query).
    bool Eof() const { return eof_; }
    // Steps to the next row; throws on a failed step.
    void NextRow();
    int FieldCount() const;
    // The current row's column as text; null for NULL or a bad column. Valid
    // until the next step.
    const char* FieldValue(int column) const;
    // The statement's text ("" for an empty query).
    const char* Statement() const;

private:
    friend class SqlDatabase;
    SqlQuery(sqlite3* db, sqlite3_stmt* stmt, bool eof) : db_(db), stmt_(stmt), eof_(eof) {}
    void Finalize();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool eof_ = true;
};

class SqlDatabase {
public:
    SqlDatabase() = default;
    ~SqlDatabase() { Close(); }
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens (creating when missing) the database at `path`; "" opens a
    // private temporary database. Applies the busy time-out. Throws.
    void Open(const char* path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // The time SQLite waits on a locked database before failing with
    // SQLITE_BUSY; applied at each open.
    void SetBusyTimeout(int timeoutMs);
    int BusyTimeout() const { return busyTimeoutMs_; }

    // Runs statements that return no rows; answers the number of rows changed.
    int ExecDml(const char* sql);
    // The first column of the first row as an integer (0 when no row).
    int ExecScalar(const char* sql);
    SqlQuery ExecQuery(const char* sql);

private:
    [[noreturn]] void Throw(int code) const;
    void RequireOpen() const;

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = 1;
};

// printf-style text through sqlite3_mprintf: "%q" doubles quotes for a text
// literal, "%Q" also adds the quotes (or NULL).
std::string SqlFormat(const char* format, ...);
