/*
 * Checks that the services use the same SQLite version as this program, then writes two rows to a
 * temporary file and reads them back over a new connection.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ServicesVersion.h"

namespace {

std::string TempDbPath()
{
    // With 0 as its number GetTempFileNameA also creates the file, empty. SQLite takes an empty
    // file for a new database.
    char dir[MAX_PATH], file[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "twq", 0, file);
    return file;
}

TEST(SqliteLink, WritesAndReadsATableInAFile)
{
    EXPECT_STREQ(ServicesSqliteVersion(), sqlite3_libversion());
    const std::string path = TempDbPath();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "create table t (id integer, name text);"
                           "insert into t values (1, 'one');"
                           "insert into t values (2, 'two');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Reopen so the rows come from the file, not from the connection's cache.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select id, name from t order by id", -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(std::to_string(sqlite3_column_int(stmt, 0)) + ":" +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Deleted before the comparison and after the close, since Windows does not normally delete a
    // file that is still open.
    DeleteFileA(path.c_str());
    EXPECT_EQ(rows, (std::vector<std::string>{"1:one", "2:two"}));
}

} // namespace
