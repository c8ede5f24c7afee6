/*
 * Wraps the SQLite C API so that a failed open, prepare or step surfaces as a SqlException
 * carrying the result code and a copy of the message. ExecQuery prepares a statement and takes its
 * first step at once, so the SqlQuery it returns already stands on the first row or at its end;
 * callers read fields, then call NextRow until Eof. The connection pointer kept in a query serves
 * only to fetch the text of a failed step.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

struct SqliteFree {
    void operator()(char* p) const { sqlite3_free(p); }
};
using SqliteText = std::unique_ptr<char, SqliteFree>;

} // namespace

SqlQuery::~SqlQuery() { Finalize(); }

// The source is left as an empty query, so its destructor finalizes nothing and the statement
// keeps one owner.
SqlQuery::SqlQuery(SqlQuery&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      eof_(std::exchange(other.eof_, true))
{
}

SqlQuery& SqlQuery::operator=(SqlQuery&& other) noexcept
{
    // Without this test a self-move would finalize the statement it is meant to keep.
    if (this != &other) {
        Finalize();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        eof_ = std::exchange(other.eof_, true);
    }
    return *this;
}

void SqlQuery::Finalize()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    eof_ = true;
}

void SqlQuery::NextRow()
{
    // A finished statement must not be stepped again: sqlite3_step after SQLITE_DONE would start
    // it over from the first row.
    if (!stmt_ || eof_)
        return;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return;
    // Set before the throw, so a query whose step failed also counts as ended and FieldValue
    // answers null.
    eof_ = true;
    if (rc != SQLITE_DONE)
        throw SqlException(rc, sqlite3_errmsg(db_));
}

int SqlQuery::FieldCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

const char* SqlQuery::FieldValue(int column) const
{
    if (!stmt_ || eof_ || column < 0 || column >= FieldCount())
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
}

const char* SqlQuery::Statement() const
{
    const char* sql = stmt_ ? sqlite3_sql(stmt_) : nullptr;
    return sql ? sql : "";
}

void SqlDatabase::Open(const char* path)
{
    // The earlier connection goes first, so a failed open leaves the object closed rather than on
    // the old database.
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(path ? path : "", &db);
    if (rc != SQLITE_OK) {
        // SQLite hands out a connection even when opening failed, to carry
        // the message; it must be closed all the same.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw SqlException(rc, std::move(message));
    }
    db_ = db;
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void SqlDatabase::Close()
{
    if (!db_)
        return;
    // close_v2 lets a query that is still alive finish with the connection.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlDatabase::SetBusyTimeout(int timeoutMs)
{
    busyTimeoutMs_ = timeoutMs;
    if (db_)
        sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void SqlDatabase::Throw(int code) const { throw SqlException(code, sqlite3_errmsg(db_)); }

void SqlDatabase::RequireOpen() const
{
    if (!db_)
        throw SqlException(SQLITE_MISUSE, "database not open");
}

int SqlDatabase::ExecDml(const char* sql)
{
    RequireOpen();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    // Owns the message sqlite3_exec allocated, so it is freed when the throw leaves as well.
    SqliteText owned(error);
    if (rc != SQLITE_OK)
        throw SqlException(rc, owned ? owned.get() : sqlite3_errmsg(db_));
    return sqlite3_changes(db_);
}

int SqlDatabase::ExecScalar(const char* sql)
{
    SqlQuery query = ExecQuery(sql);
    const char* value = query.FieldValue(0);
    // Parsed as leading digits: the text "12abc" gives 12, a NULL gives 0.
    return value ? std::atoi(value) : 0;
}

SqlQuery SqlDatabase::ExecQuery(const char* sql)
{
    RequireOpen();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Throw(rc);
    }
    // A statement of blanks only prepares to nothing: an empty result.
    if (!stmt)
        return SqlQuery();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return SqlQuery(db_, stmt, false);
    // The statement is kept even without rows, so FieldCount and Statement still answer.
    if (rc == SQLITE_DONE)
        return SqlQuery(db_, stmt, true);
    // The message belongs to the connection; read it before the statement goes.
    SqlException error(rc, sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    throw error;
}

std::string SqlFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SqliteText text(sqlite3_vmprintf(format, args));
    va_end(args);
    return text ? std::string(text.get()) : std::string();
}
