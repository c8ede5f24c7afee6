// The log statistics: totals of the events that the suite's tools record in
// the product's log database ("<ProductName>-Log.db" in "LogDir"), for the
// home page's status and reports areas.
#pragma once

#include <windows.h>

#include <cstdint>

#include "LogAmount.h"
#include "SQLBase.h"

// "<ProductName>-<suffix>" in the folder named by "LogDir" of
// "GlobalProperties"; "" when "LogDir" is empty.
StdString LogFolderFilePath(const char* suffix);

// Binds the database reader to the product's database and detail log.
class CLogMasterBase : public CSQLBaseVersioned {
public:
    CLogMasterBase();
    ~CLogMasterBase() override;
    StdString GetDatabasePath() override;
    StdString GetLogFilePath() override;
};

class CLogMasterGeneric : public CLogMasterBase {
public:
    // Opens the database and makes sure its event table exists.
    CLogMasterGeneric();
    ~CLogMasterGeneric() override;

    // The total amount of event `eventId` in `reportCategory`, optionally
    // from and to a local date and time, as display text: with its unit in
    // the user's number format, a plain sum when the rows have no unit, "0"
    // when there is none. Always 1.
    int SumEventAmount(const SYSTEMTIME* from, const SYSTEMTIME* to, int eventId,
                       int reportCategory, StdString& out);

    static void BuildDateClause(const SYSTEMTIME* from, const SYSTEMTIME* to, const char* prefix,
                                StdString& out);
    static void AddAmount(LogAmount& total, int64_t amount, int unit)
    {
        AddLogAmount(total, amount, unit);
    }
    static double ScaleAmount(int64_t amount, int& unit) { return ScaleLogAmount(amount, unit); }
    // `number` with the unit message of `unit` (bytes to TB), else alone.
    static StdString FormatUnitText(const char* number, int unit);
    // The amount scaled to at most three whole digits, in the user's number
    // format with one decimal, and its unit.
    static StdString FormatByteAmount(int64_t amount, int unit);

private:
    void EnsureLogTable();
    void RecreateConnection();
};

// The date, time and millisecond texts of a SYSTEMTIME as the log writes
// them: "YYYY-MM-DD", "hh:mm:ss" and "mmm".
void FormatEventDateTime(const SYSTEMTIME& time, StdString& date, StdString& timeOfDay,
                         StdString& milliseconds);
