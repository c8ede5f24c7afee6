/*
 * Runs the log summing classes on real database files in a temporary folder and checks the totals,
 * the exact detail log entries and how often table creation is requested. The fixture stores the
 * folder and product name as properties, and the object under test derives its paths from them, so
 * the properties and rows are set up before it is made. RawDb reaches the same file directly to
 * prepare or inspect it. Creation goes through VUDazoza.dll, whose request counter is read
 * relative to its value at the start of the test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "LogMaster.h"
#include "LogTestSupport.h"
#include "PropertySet.h"
#include "ScopedWin.h"
#include "TestSupport.h"
#include "TwExport.h"

namespace {

// Rows are inserted without column names, in the order of these members, so that order has to
// match the columns of kCreateLogEventTable.
struct LogRow {
    int eventId;
    int category;
    const char* amount; // SQL literal: a number or a quoted text
    int unit;
    const char* date;
    const char* time;
};

// `number` in the user's number format: the locale's decimal and thousands
// separators in place of "." and ",", so the expectations hold in any locale.
std::string LocaleNumber(const std::string& number)
{
    char decimal[20] = {}, thousand[20] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, sizeof thousand);
    std::string out;
    // Each character is replaced once. Two replacements over the whole string would clash where
    // the locale swaps the signs: "5,000.0" has to become "5.000,0".
    for (char c : number)
        out += c == '.' ? std::string(decimal) : c == ',' ? std::string(thousand) : std::string(1, c);
    return out;
}

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // Starting from zero leaves the milliseconds and the day of the week at 0.
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

// The product's log folder in a temporary folder, named through the
// property store, and the logging library's request counter.
class LogMasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLogDir(folder.Path());
        // Without the library there is no counter, so the test stops here and does not call
        // through a null pointer.
        ASSERT_TRUE(vudazoza) << "VUDazoza.dll beside the test program";
        requestCount = vudazoza.Proc<CountFn>("LogHelper_StandInRequestCount");
        ASSERT_NE(requestCount, nullptr);
        // The counter may already have run in earlier tests, so only the difference from this
        // value counts.
        requestsAtStart = requestCount();
    }

    // Sets both properties that the paths are made of. It affects only objects created afterwards,
    // so a test that wants another folder calls it again first.
    static void SetLogDir(const std::string& dir)
    {
        CPropertySet global(1, "GlobalProperties");
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
        ASSERT_TRUE(global.SetString("LogDir", dir.c_str()));
    }

    int Requests() const { return requestCount() - requestsAtStart; }

    // Creates the table on first use; an empty list therefore makes a database with an empty
    // table. The connection is local and does not stay open beside the object under test.
    void AddRows(const std::vector<LogRow>& rows)
    {
        RawDb raw(dbFile);
        if (!raw.HasTable("LogEventTable")) {
            ASSERT_EQ(raw.Exec(kCreateLogEventTable), "");
        }
        for (const LogRow& r : rows) {
            // The amount goes in as written, so "'3'" is stored from a text literal and "3" from a
            // number, while date and time get their quotes here.
            const std::string sql = "insert into LogEventTable values (" +
                                    std::to_string(r.eventId) + ", " +
                                    std::to_string(r.category) + ", " + r.amount + ", " +
                                    std::to_string(r.unit) + ", '" + r.date + "', '" + r.time +
                                    "');";
            ASSERT_EQ(raw.Exec(sql), "") << sql;
        }
    }

    // The folder comes first because both paths below are built from it; it is also the last of
    // these members to be destroyed.
    test::TempDir folder;
    std::string dbFile = folder.Path() + "\\Tidewell-Log.db";
    std::string logFile = folder.Path() + "\\Tidewell-Detail.log";
    // Held for the whole test, so that the library and its counter stay in memory even if the code
    // under test loads and frees it too.
    ScopedModule vudazoza{LoadLibraryA("VUDazoza.dll")};
    using CountFn = LONG(TW_CALL*)();
    CountFn requestCount = nullptr;
    LONG requestsAtStart = 0;
};

TEST_F(LogMasterTest, PathsComeFromLogDirAndProductName)
{
    struct Case {
        std::string logDir;
        std::string db;
        std::string log;
    };
    // A single trailing backslash is not doubled when the file name is added. An empty folder
    // gives empty paths, not names relative to the current folder.
    const Case cases[] = {
        {folder.Path(), dbFile, logFile},
        {folder.Path() + "\\", dbFile, logFile},
        // Doubled separators stay inside the folder text; nothing is there.
        {folder.Path() + "\\\\Deep", folder.Path() + "\\\\Deep\\Tidewell-Log.db",
         folder.Path() + "\\\\Deep\\Tidewell-Detail.log"},
        {"", "", ""},
    };
    AddRows({});
    for (const Case& c : cases) {
        SetLogDir(c.logDir);
        // Created anew for each case, after the property has changed.
        CLogMasterBase master;
        EXPECT_EQ(master.GetDatabasePath(), c.db) << c.logDir;
        EXPECT_EQ(master.GetLogFilePath(), c.log) << c.logDir;
    }
}

TEST_F(LogMasterTest, TotalsTable)
{
    struct Case {
        const char* name;
        std::vector<LogRow> rows; // event id and category are set per case
        std::string expected;
    };
    // Unit codes 2 to 6 are sizes; others, such as 0, 1 and 7, are plain counts, so '3' and -10
    // give -7. One row with a size makes the plain rows drop out. For the 5e9 byte case, 4.66 GB
    // rounds to 5 and the 3 GB make it 8. The display has one decimal, so 1000 bytes, 0.98 KB,
    // show as 1.0 KB, but a zero total shows none.
    const Case cases[] = {
        {"500 bytes and 2 KB", {{0, 0, "500", 2}, {0, 0, "2", 3}}, LocaleNumber("2.0 KB")},
        {"1234567 bytes", {{0, 0, "1234567", 2}}, LocaleNumber("1.2 MB")},
        {"999 bytes", {{0, 0, "999", 2}}, LocaleNumber("999.0 bytes")},
        {"1000 bytes", {{0, 0, "1000", 2}}, LocaleNumber("1.0 KB")},
        {"counts without unit", {{0, 0, "3", 0}, {0, 0, "4", 0}}, "7"},
        {"unit code 1 is no unit", {{0, 0, "'3'", 1}, {0, 0, "-10", 7}}, "-7"},
        {"no rows", {}, "0"},
        {"zero bytes", {{0, 0, "0", 2}}, "0 bytes"},
        {"amount as text", {{0, 0, "'1234567'", 2}}, LocaleNumber("1.2 MB")},
        {"3e12 bytes and 1 KB", {{0, 0, "3000000000000", 2}, {0, 0, "1", 3}}, LocaleNumber("2.7 TB")},
        {"5e9 GB-converted bytes", {{0, 0, "5000000000", 2}, {0, 0, "3", 5}}, LocaleNumber("8.0 GB")},
        {"plain sum above 2^32", {{0, 0, "5000000000", 0}, {0, 0, "1", 0}}, "5000000001"},
        {"unit rows win over plain rows", {{0, 0, "5", 0}, {0, 0, "1", 3}}, LocaleNumber("1.0 KB")},
        {"terabytes stay terabytes", {{0, 0, "5000", 6}}, LocaleNumber("5,000.0 TB")},
    };
    // Each case has its own event id in one database; rows of other
    // categories and events must not count.
    std::vector<LogRow> all;
    // Both loops raise the id before using it, so the first case is 101 in the rows as well as in
    // the queries. The reset between them keeps the two in step.
    int eventId = 100;
    for (const Case& c : cases) {
        ++eventId;
        // The row is taken by value, since its ids and times are filled in here and the cases are
        // const.
        for (LogRow r : c.rows) {
            r.eventId = eventId;
            r.category = 7;
            r.date = "2024-05-01";
            r.time = "10:00:00";
            all.push_back(r);
        }
        // A decoy with the same event but category 5: its 99 bytes would show in the total if the
        // category were ignored.
        all.push_back({eventId, 5, "99", 2, "2024-05-01", "10:00:00"});
    }
    AddRows(all);

    CLogMasterGeneric master;
    EXPECT_TRUE(master.IsHealthy());
    eventId = 100;
    for (const Case& c : cases) {
        // The old content shows that the result is replaced, even when there are no rows.
        StdString out = "junk";
        EXPECT_EQ(master.SumEventAmount(nullptr, nullptr, ++eventId, 7, out), 1);
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // With the table in place, creation must never be requested and nothing is logged.
    EXPECT_EQ(Requests(), 0);
    EXPECT_FALSE(FileExists(logFile));
}

TEST_F(LogMasterTest, DateClausesKeepAndDropRows)
{
    // The amounts are powers of ten, so the digits of a total tell which rows were counted: 11110
    // lacks just the first row.
    AddRows({
        {1, 7, "1", 0, "2024-01-31", "23:59:59"},
        {1, 7, "10", 0, "2024-02-01", "12:00:00"}, // exactly the from time
        {1, 7, "100", 0, "2024-02-15", "08:30:00"},
        {1, 7, "1000", 0, "2024-03-01", "00:00:00"}, // exactly the to time
        {1, 7, "10000", 0, "2024-03-01", "00:00:01"},
    });
    const SYSTEMTIME from = Time(2024, 2, 1, 12, 0, 0);
    const SYSTEMTIME to = Time(2024, 3, 1, 0, 0, 0);
    struct Case {
        const char* name;
        const SYSTEMTIME* from;
        const SYSTEMTIME* to;
        const char* expected;
    };
    // Both limits are inclusive: the row of 10 lies exactly on the first and the row of 1000
    // exactly on the second, and "both" keeps them, giving 1110. Limits in the wrong order match
    // nothing and give 0.
    const Case cases[] = {
        {"no limits", nullptr, nullptr, "11111"},
        {"from only", &from, nullptr, "11110"},
        {"to only", nullptr, &to, "1111"},
        {"both", &from, &to, "1110"},
        {"empty range", &to, &from, "0"},
    };
    CLogMasterGeneric master;
    for (const Case& c : cases) {
        StdString out;
        master.SumEventAmount(c.from, c.to, 1, 7, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(LogEventDateTime, TextsAsTheLogWritesThem)
{
    SYSTEMTIME t = Time(2008, 3, 7, 9, 5, 1);
    // A single digit shows the padding to three places.
    t.wMilliseconds = 7;
    StdString date, timeOfDay, milliseconds;
    FormatEventDateTime(t, date, timeOfDay, milliseconds);
    EXPECT_EQ(date, "2008-03-07");
    EXPECT_EQ(timeOfDay, "09:05:01");
    EXPECT_EQ(milliseconds, "007");
}

TEST_F(LogMasterTest, QueryFailureLogsTheExactSelectStatement)
{
    {
        // The table is there but lacks the amount column, so every sum fails.
        RawDb raw(dbFile);
        ASSERT_EQ(raw.Exec("create table LogEventTable (UniqueEventId integer, "
                           "ReportCategory integer, Severity integer, EventDate text, "
                           "EventTime text);"),
                  "");
    }
    const SYSTEMTIME from = Time(2008, 3, 7, 9, 5, 1);
    const SYSTEMTIME to = Time(2024, 12, 31, 23, 59, 59);
    // StatusCode holds the amount and Severity the unit. The table made above lacks StatusCode,
    // which is the column the error message names.
    const std::string head = "select UniqueEventId, StatusCode, Severity from LogEventTable where ";
    struct Case {
        const SYSTEMTIME* from;
        const SYSTEMTIME* to;
        int eventId;
        int category;
        std::string statement;
    };
    // The double blanks are exact: the condition ends with a blank and each date clause begins
    // with one. Without limits, one blank remains before the semicolon.
    const Case cases[] = {
        {nullptr, nullptr, 12, 7, head + "UniqueEventId == 12 and ReportCategory == 7 ;"},
        {&from, nullptr, 3, 5,
         head + "UniqueEventId == 3 and ReportCategory == 5  and (EventDate || EventTime >= "
                "'2008-03-0709:05:01') ;"},
        {nullptr, &to, 3, 5,
         head + "UniqueEventId == 3 and ReportCategory == 5  and (EventDate || EventTime <= "
                "'2024-12-3123:59:59') ;"},
        {&from, &to, -4, 0,
         head + "UniqueEventId == -4 and ReportCategory == 0  and (EventDate || EventTime >= "
                "'2008-03-0709:05:01')  and (EventDate || EventTime <= '2024-12-3123:59:59') ;"},
    };
    CLogMasterGeneric master;
    // The object only looks for the table at the start, and finds it, so the missing column goes
    // unnoticed until the first sum.
    ASSERT_TRUE(master.IsHealthy());
    for (const Case& c : cases) {
        StdString out;
        master.SumEventAmount(c.from, c.to, c.eventId, c.category, out);
        // A failed query still gives a usable text, "0".
        EXPECT_EQ(out, "0");
    }
    // The failed sums must be remembered as bad health.
    EXPECT_FALSE(master.IsHealthy());
    const auto entries = DetailLogEntries(logFile);
    // One entry for each query, in order. The count is asserted first because the loop uses the
    // same index for cases.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i], "SQL Error.\n Unable to query table \"LogEventTable\" in  "
                              "\"Tidewell\" Database, \"" + dbFile + "\".\n Using: \"" +
                                  cases[i].statement +
                                  "\"\n Error Message:no such column: StatusCode\n\n");
}

TEST_F(LogMasterTest, MissingTableIsCreatedOnceAndOtherDataKept)
{
    {
        RawDb raw(dbFile);
        // A database with a foreign table shows that creation adds to the file and does not
        // replace it.
        ASSERT_EQ(raw.Exec("create table Other (a text); insert into Other values ('kept');"), "");
    }
    {
        CLogMasterGeneric master;
        // The request is made on construction, before any sum is asked for.
        EXPECT_EQ(Requests(), 1);
        EXPECT_TRUE(master.IsHealthy());
        StdString out;
        master.SumEventAmount(nullptr, nullptr, 1, 7, out);
        EXPECT_EQ(out, "0");
    }
    RawDb raw(dbFile);
    EXPECT_TRUE(raw.HasTable("LogEventTable"));
    EXPECT_TRUE(raw.HasTable("Other"));
    {
        // The second object finds the table, so the count stays at 1 from the first.
        CLogMasterGeneric again;
        EXPECT_EQ(Requests(), 1) << "the table is there now";
    }
    EXPECT_FALSE(FileExists(logFile));
}

TEST_F(LogMasterTest, NoDatabaseFileIsCreatedWithItsTable)
{
    ASSERT_FALSE(FileExists(dbFile));
    // A missing file is handled like a missing table: one request creates both.
    CLogMasterGeneric master;
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(RawDb(dbFile).HasTable("LogEventTable"));
}

TEST_F(LogMasterTest, CreationThatFailsIsAskedForFourTimesAndLogged)
{
    {
        RawDb raw(dbFile);
        ASSERT_EQ(raw.Exec("create table Other (a text);"), "");
    }
    {
        // Makes the library's creation fail, but only within this block.
        test::ScopedEnv fail("TW_LOGHELPER_FAIL", "1");
        CLogMasterGeneric master;
        // One first request and three retries; only the retries are numbered in the log, from 1 to
        // 3.
        EXPECT_EQ(Requests(), 4);
        StdString out;
        master.SumEventAmount(nullptr, nullptr, 1, 7, out);
        EXPECT_EQ(out, "0");
    }
    const auto entries = DetailLogEntries(logFile);
    // At least three, because the later failures in this block may add entries of their own.
    ASSERT_GE(entries.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i], "Logging Database initialization error.\n Database file: \"" +
                                  dbFile + "\".\n Retry number: " + std::to_string(i + 1) +
                                  "\n\n");
    // Repeated failures must leave the data already in the file alone.
    EXPECT_TRUE(RawDb(dbFile).HasTable("Other"));
}

TEST_F(LogMasterTest, BusyOrUnreadableDatabaseIsNeverReplaced)
{
    struct Case {
        const char* name;
        bool lock;
        const char* contents; // written over the file instead of a database
        const char* message;
    };
    const Case cases[] = {
        {"locked", true, nullptr, "database is locked"},
        {"not a database", false, "this is not a database, but it is someone's file\n",
         "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed so that each case starts without the database and log of the one
        // before.
        DeleteFileA(logFile.c_str());
        DeleteFileA(dbFile.c_str());
        if (c.contents)
            folder.WriteFile("Tidewell-Log.db", c.contents);
        else
            AddRows({{1, 7, "5", 0, "2024-05-01", "10:00:00"}});
        // The snapshot is taken before any connection is opened, to show later that not one byte
        // has changed.
        const std::string before = ReadTextFile(dbFile);
        {
            RawDb writer(dbFile);
            if (c.lock) {
                // An exclusive transaction keeps other connections from reading. The writer lives
                // as long as this block, so the lock lasts through construction and the sum.
                ASSERT_EQ(writer.Exec("begin exclusive transaction;"), "");
            }
            CLogMasterGeneric master;
            // Being unable to tell whether the table exists is not the same as its absence, so no
            // creation is requested.
            EXPECT_EQ(Requests(), 0);
            EXPECT_FALSE(master.IsHealthy());
            StdString out;
            master.SumEventAmount(nullptr, nullptr, 1, 7, out);
            EXPECT_EQ(out, "0");
        }
        EXPECT_EQ(ReadTextFile(dbFile), before);
        const auto entries = DetailLogEntries(logFile);
        // One entry comes from the check on construction and one from the failed sum.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0], "SQL Error.\n Unable to determine if table \"LogEventTable\" exists "
                              "in \"Tidewell\" Database, \"" + dbFile + "\".\n Error Message:" +
                                  c.message + "\n\n");
        EXPECT_NE(entries[1].find("Unable to query table"), std::string::npos);
    }
}

TEST_F(LogMasterTest, EmptyLogDirAsksFourTimesAndLogsNothing)
{
    // Replaces the folder that SetUp stored, so neither the database nor the detail log has a
    // path.
    SetLogDir("");
    // A file name without a folder would end up in the current folder, so that is where the checks
    // below look for stray logs.
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    CLogMasterGeneric master;
    EXPECT_EQ(master.GetDatabasePath(), "");
    // Creation is still tried the full four times, although no path is known.
    EXPECT_EQ(Requests(), 4);
    StdString out;
    master.SumEventAmount(nullptr, nullptr, 1, 7, out);
    EXPECT_EQ(out, "0");
    // Both names are checked, with and without the product name in front, since either could come
    // from joining an empty folder.
    EXPECT_FALSE(FileExists(std::string(cwd) + "\\Tidewell-Detail.log"));
    EXPECT_FALSE(FileExists(std::string(cwd) + "\\Detail.log"));
    EXPECT_FALSE(FileExists(logFile));
}

} // namespace
