/*
 * Runs CSQLBase against real SQLite files and compares the detail log it writes when an operation
 * fails. TestReader supplies the two paths through virtual methods, and RawDb is a second
 * connection that prepares tables or holds locks. Each test has a new temporary folder, so a log
 * file that does not exist proves that no error was reported. IsHealthy is checked beside the
 * results because a false answer can also mean "no such table" or "no rows".
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "LogTestSupport.h"
#include "SQLBase.h"
#include "TestSupport.h"

namespace {

// A reader of a database file named by the test, logging beside it.
class TestReader : public CSQLBase {
public:
    TestReader(std::string dbFile, std::string logFile)
        : dbFile_(std::move(dbFile)), logFile_(std::move(logFile))
    {
        // The name quoted in log entries, independent of the file name. It is a base class member
        // and so cannot stand in the initializer list.
        dbName = "Tidewell";
    }
    // The base class gets its paths through these overrides. They are out of reach while its
    // constructor runs, so the paths can be asked for only later.
    StdString GetDatabasePath() override { return dbFile_; }
    StdString GetLogFilePath() override { return logFile_; }

    // Begins a transaction and inserts one row, as a writer would.
    void WriteInTransaction(const char* sql)
    {
        db.ExecDml("begin transaction;");
        // The "begin" goes straight to db, past the base class, so its transaction flag is set by
        // hand here.
        inTransaction = 1;
        db.ExecDml(sql);
    }
    bool InTransaction() const { return inTransaction != 0; }

private:
    StdString dbFile_;
    StdString logFile_;
};

class SQLBaseTest : public ::testing::Test {
protected:
    std::string File(const char* name) const { return folder.Path() + "\\" + name; }

    // Must stay the first member: members are initialised in the order of declaration, and File()
    // below already reads the folder's path.
    test::TempDir folder;
    std::string dbFile = File("Tidewell-Log.db");
    std::string logFile = File("Tidewell-Detail.log");
};

TEST_F(SQLBaseTest, OpenFailureGivesOneOpenEntry)
{
    // SQLite creates a missing database file but not a missing folder, so this open is sure to
    // fail.
    const std::string badPath = File("no such folder\\x.db");
    TestReader reader(badPath, logFile);
    // No Open() before it: TableExists opens the database itself. Its failure is logged once, as a
    // failed open, with no second entry for the table test.
    EXPECT_FALSE(reader.TableExists("LogEventTable"));
    EXPECT_FALSE(reader.IsOpen());
    const auto entries = DetailLogEntries(logFile);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], "SQL Error.\n Unable to open \"Tidewell\" Database, \"" + badPath +
                              "\".\n Error Message:unable to open database file\n\n");
}

TEST_F(SQLBaseTest, TableTestFindsOnlyTables)
{
    {
        RawDb raw(dbFile);
        ASSERT_EQ(raw.Exec(kCreateLogEventTable), "");
        // SQLite lists views and tables in the same schema table, so the test has to look at the
        // kind as well as the name.
        ASSERT_EQ(raw.Exec("create view EventView as select * from LogEventTable;"), "");
    }
    TestReader reader(dbFile, logFile);
    EXPECT_TRUE(reader.TableExists("LogEventTable"));
    EXPECT_TRUE(reader.TableExists("logeventtable")) << "SQLite names ignore case";
    EXPECT_FALSE(reader.TableExists("EventView"));
    EXPECT_FALSE(reader.TableExists("Other"));
    // The name has to be compared as plain text. If its quote ended the SQL literal, the condition
    // after it would be true and the answer with it.
    EXPECT_FALSE(reader.TableExists("x' or '1'='1"));
    EXPECT_TRUE(reader.IsHealthy());
    EXPECT_FALSE(FileExists(logFile));
}

TEST_F(SQLBaseTest, QueryFailureLogsTheStatement)
{
    TestReader reader(dbFile, logFile);
    // Opening succeeds although the file does not exist yet, because SQLite starts an empty
    // database. The error therefore comes only with the query.
    ASSERT_TRUE(reader.Open());
    SqlQuery query;
    EXPECT_FALSE(reader.Select("a, b", "LogEventTable", "x == 1", query));
    EXPECT_FALSE(reader.IsHealthy());
    const auto entries = DetailLogEntries(logFile);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], "SQL Error.\n Unable to query table \"LogEventTable\" in  \"Tidewell\" "
                          "Database, \"" + dbFile + "\".\n Using: \"select a, b from LogEventTable "
                          "where x == 1;\"\n Error Message:no such table: LogEventTable\n\n");
}

TEST_F(SQLBaseTest, SelectReadsRowsAndAnEmptyResultIsNoFailure)
{
    {
        RawDb raw(dbFile);
        ASSERT_EQ(raw.Exec("create table t (a integer, b text);"
                           "insert into t values (1, 'one'); insert into t values (2, null);"),
                  "");
    }
    TestReader reader(dbFile, logFile);
    ASSERT_TRUE(reader.Open());
    SqlQuery query;
    // The third argument is placed after "where" as it stands, so it can carry an "order by" too.
    ASSERT_TRUE(reader.Select("a, b", "t", "a > 0 order by a", query));
    EXPECT_EQ(query.FieldCount(), 2);
    // Select already stands on the first row; NextRow is for the second and later ones.
    EXPECT_STREQ(query.FieldValue(1), "one");
    ASSERT_TRUE(reader.NextRow(query, "t"));
    EXPECT_STREQ(query.FieldValue(0), "2");
    // A database null and a column number past the end both give nullptr, so check for it before
    // using a value as text.
    EXPECT_EQ(query.FieldValue(1), nullptr);
    EXPECT_EQ(query.FieldValue(2), nullptr);
    EXPECT_FALSE(reader.NextRow(query, "t"));
    EXPECT_TRUE(query.Eof());

    // No rows gives false, just as an error does. Only IsHealthy and the missing log entry tell
    // the two apart.
    EXPECT_FALSE(reader.Select("a", "t", "a > 5", query));
    EXPECT_TRUE(reader.IsHealthy());
    EXPECT_FALSE(FileExists(logFile));
}

TEST_F(SQLBaseTest, LockedDatabaseFailsTheTableTestAtOnce)
{
    {
        RawDb raw(dbFile);
        ASSERT_EQ(raw.Exec(kCreateLogEventTable), "");
    }
    RawDb writer(dbFile);
    // An exclusive lock keeps other connections from even reading the schema. It lasts as long as
    // this connection, which therefore has to outlive the check below.
    ASSERT_EQ(writer.Exec("begin exclusive transaction;"), "");
    TestReader reader(dbFile, logFile);
    EXPECT_FALSE(reader.TableExists("LogEventTable"));
    EXPECT_FALSE(reader.IsHealthy());
    const auto entries = DetailLogEntries(logFile);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], "SQL Error.\n Unable to determine if table \"LogEventTable\" exists in "
                          "\"Tidewell\" Database, \"" + dbFile +
                              "\".\n Error Message:database is locked\n\n");
}

TEST_F(SQLBaseTest, CommitRetriesWhileBusyThenRollsBack)
{
    {
        RawDb raw(dbFile);
        ASSERT_EQ(raw.Exec("create table t (a integer);"), "");
    }
    TestReader reader(dbFile, logFile);
    ASSERT_TRUE(reader.Open());
    {
        // A reader's open transaction keeps the commit from taking the file.
        RawDb other(dbFile);
        // The select matters: "begin" alone takes no lock in SQLite, while a read inside the
        // transaction holds a shared lock until it ends. The insert below can still go ahead, but
        // its commit cannot.
        ASSERT_EQ(other.Exec("begin transaction; select count(*) from t;"), "");
        reader.WriteInTransaction("insert into t values (1);");
        EXPECT_EQ(reader.CommitWithRetry(1, 2, 200), 0);
        EXPECT_FALSE(reader.InTransaction());
        EXPECT_TRUE(reader.IsHealthy()) << "the rollback worked";
        const auto entries = DetailLogEntries(logFile);
        ASSERT_EQ(entries.size(), 1u);
        // Only the beginning is compared, which is what rfind with position 0 does; the text of
        // the SQLite message is left open.
        EXPECT_EQ(entries[0].rfind("SQL Error.\n Unable to commit a transaction on \"Tidewell\" "
                                   "Database, \"" + dbFile + "\".\n Error Message:",
                                   0),
                  0u)
            << entries[0];
    }
    // The other connection closed with the block above, so this time nothing holds up the commit.
    reader.WriteInTransaction("insert into t values (2);");
    EXPECT_EQ(reader.CommitWithRetry(1, 1, 100), 1);
    EXPECT_FALSE(reader.InTransaction());
    SqlQuery query;
    // The condition "1" is true for every row. Finding 2 alone proves that the rollback removed
    // the first insert.
    ASSERT_TRUE(reader.Select("a", "t", "1", query));
    EXPECT_STREQ(query.FieldValue(0), "2");
    EXPECT_FALSE(reader.NextRow(query, "t"));
}

TEST_F(SQLBaseTest, DetailLogEntriesAndAnEmptyLogPath)
{
    TestReader reader(dbFile, logFile);
    EXPECT_TRUE(reader.WriteLog("first\n second"));
    EXPECT_TRUE(reader.WriteLog("third"));
    const std::string text = ReadTextFile(logFile);
    const std::regex entry(R"(\[\d\d/\d\d/\d{4}:\d\d:\d\d:\d\d\.\d{3}\] )");
    EXPECT_TRUE(std::regex_search(text, entry)) << text;
    // A line break inside a text does not begin a new entry; the time stamp does. WriteLog ends
    // each text with a line break of its own.
    EXPECT_EQ(DetailLogEntries(logFile), (std::vector<std::string>{"first\n second\n", "third\n"}));

    // SYSTEMTIME has the day of the week between month and day: 3 is the weekday and 16 the day.
    SYSTEMTIME t = {2026, 12, 3, 16, 7, 5, 9, 42};
    EXPECT_EQ(DetailLogTimeStamp(t), "12/16/2026:07:05:09.042");

    TestReader silent(File("no such folder\\x.db"), "");
    EXPECT_FALSE(silent.WriteLog("lost"));
    EXPECT_FALSE(silent.Open());
    EXPECT_TRUE(silent.Rollback()) << "nothing open to roll back";
}

} // namespace
