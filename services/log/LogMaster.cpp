/*
 * Opens the product's log database, has its event table created if missing, and turns the selected
 * rows into one display text. The constructors do the opening and the table check, so a finished
 * object can be queried at once. SumEventAmount then builds the condition, walks the rows through
 * the reader inherited from CSQLBase, adds up their amounts and hands a byte total to
 * FormatByteAmount. Database errors are logged by the base class and reach this code only as plain
 * results.
 */
#include "LogMaster.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Path.h"
#include "PositionalLocale.h"
#include "PropertySet.h"
#include "ScopedWin.h"
#include "TwExport.h"
#include "resource.h"

namespace {

const char kEventTable[] = "LogEventTable";
// The order matters: SumEventAmount reads the amount from column 1 and the unit code from column
// 2, counted from zero.
const char kSumColumns[] = "UniqueEventId, StatusCode, Severity";
// The database is asked for at most this many times per object.
constexpr int kMaxCreationRequests = 4;

// The logging library creates the product's database with its event table
// when the table is missing; it never replaces an existing file. Like a
// linked library it is loaded once and stays until the process ends (its
// own users of the component manager must not be torn down after each call).
void RequestEmptyDatabase()
{
    using CreateFn = BOOL(TW_CALL*)();
    static const ScopedModule library(LoadLibraryA("VUDazoza.dll"));
    if (auto create = library.Proc<CreateFn>("LogHelper_CreateEmptyDatabase"))
        create();
}

LogDateTime ToLogDateTime(const SYSTEMTIME& t)
{
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

struct LocalFreeDeleter {
    void operator()(char* p) const { LocalFree(p); }
};

} // namespace

CLogMasterBase::CLogMasterBase()
{
    // The name goes into the error texts, so it is set before Open can write one. Open is called
    // here rather than in the CSQLBase constructor because GetDatabasePath is virtual and resolves
    // to this class's version only from here on.
    dbName = CPropertySet().GetStdString("ProductName");
    if (!Open())
        healthy = 0;
}

CLogMasterBase::~CLogMasterBase()
{
    // The commit runs while this class's GetLogFilePath is still in effect, so a failure goes to
    // the product's log. On a busy database it waits one second and tries once more.
    if (inTransaction)
        CommitWithRetry(1000, 1, 100);
}

StdString CLogMasterBase::GetDatabasePath() { return LogFolderFilePath("Log.db"); }

StdString CLogMasterBase::GetLogFilePath() { return LogFolderFilePath("Detail.log"); }

CLogMasterGeneric::CLogMasterGeneric() { EnsureLogTable(); }

CLogMasterGeneric::~CLogMasterGeneric() = default;

void CLogMasterGeneric::RecreateConnection()
{
    // Open returns at once while a connection is open, so without Close first the object would
    // stay on the old one.
    Close();
    RequestEmptyDatabase();
    Open();
}

void CLogMasterGeneric::EnsureLogTable()
{
    // Only a table that is known to be missing is asked for: a database that
    // is busy, locked or unreadable keeps its file and is left alone.
    if (FindTable(kEventTable) != TableState::Missing)
        return;
    // This first request and the three in the loop make up the limit of 4. The loop checks the
    // table before each further request, and the pass numbers 1 to 3 appear in the log.
    RecreateConnection();
    for (int tryNumber = 1; tryNumber < kMaxCreationRequests; ++tryNumber) {
        if (FindTable(kEventTable) != TableState::Missing)
            return;
        StdString text;
        text.Format("%s\n Database file: \"%s\".\n Retry number: %d\n",
                    "Logging Database initialization error.", dbPath.c_str(), tryNumber);
        WriteLog(text.c_str());
        Sleep(5);
        RecreateConnection();
    }
}

void CLogMasterGeneric::BuildDateClause(const SYSTEMTIME* from, const SYSTEMTIME* to,
                                        const char* prefix, StdString& out)
{
    LogDateTime fromTime{}, toTime{};
    if (from)
        fromTime = ToLogDateTime(*from);
    if (to)
        toTime = ToLogDateTime(*to);
    // A missing bound stays null and leaves that side open; the zeroed local copy is not used
    // then.
    out = LogDateClause(from ? &fromTime : nullptr, to ? &toTime : nullptr, prefix);
}

void FormatEventDateTime(const SYSTEMTIME& time, StdString& date, StdString& timeOfDay,
                         StdString& milliseconds)
{
    const LogDateTime t = ToLogDateTime(time);
    date = LogDateText(t);
    timeOfDay = LogTimeText(t);
    milliseconds.Format("%03d", time.wMilliseconds);
}

int CLogMasterGeneric::SumEventAmount(const SYSTEMTIME* from, const SYSTEMTIME* to, int eventId,
                                      int reportCategory, StdString& out)
{
    StdString clause;
    BuildDateClause(from, to, "", clause);
    const std::string where = LogSumWhere(eventId, reportCategory, clause);
    SqlQuery query;
    // Select is false both for no rows and for a failed query, and either way the caller gets "0".
    if (!Select(kSumColumns, kEventTable, where.c_str(), query)) {
        out = "0";
        return 1;
    }
    int64_t plainSum = 0;
    LogAmount total;
    bool unitRows = false;
    // Select has already placed the query on the first row, so the body must run before NextRow.
    do {
        const char* amountText = query.FieldValue(1);
        const char* unitText = query.FieldValue(2);
        const int64_t amount = amountText ? _atoi64(amountText) : 0;
        const int unit = unitText ? std::atoi(unitText) : 0;
        plainSum = SaturatedAdd(plainSum, amount);
        // A single row with a byte unit makes the byte total the result; plainSum is shown only if
        // no row had one.
        if (IsLogByteUnit(unit)) {
            AddAmount(total, amount, unit);
            unitRows = true;
        }
    } while (NextRow(query, kEventTable));
    if (unitRows) {
        out = FormatByteAmount(total.amount, total.unit);
    } else {
        out = std::to_string(plainSum);
    }
    return 1;
}

StdString CLogMasterGeneric::FormatUnitText(const char* number, int unit)
{
    StdString format;
    // Relies on the five unit strings being numbered in the order of the unit codes: MB is code 4,
    // so 625 + 2 gives 627, IDS_LOG_UNIT_MB.
    if (!IsLogByteUnit(unit) || !format.Load(IDS_LOG_UNIT_BYTES + (unit - kLogUnitBytes)))
        return number;
    // The unit messages are "%1!s!" texts of FormatMessage.
    DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(number)};
    char* filled = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to its own buffer, hence the cast of
    // &filled; ARGUMENT_ARRAY makes it read args as an array instead of a va_list. The buffer must
    // be released with LocalFree, which the owner below does on every return.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        format.c_str(), 0, 0, reinterpret_cast<char*>(&filled), 0,
        reinterpret_cast<va_list*>(args));
    std::unique_ptr<char, LocalFreeDeleter> owned(filled);
    if (!length || !owned)
        return number;
    return StdString(owned.get(), length);
}

StdString CLogMasterGeneric::FormatByteAmount(int64_t amount, int unit)
{
    // ScaleAmount also raises unit, so the texts below must use it after this call: 1536 KB
    // becomes 1.5 and MB.
    const double value = ScaleAmount(amount, unit);
    char plain[64];
    std::snprintf(plain, sizeof plain, "%f", value);

    // Zero is shown without decimals, other values with one.
    const UserNumberFormat format(value == 0 ? 0 : 1);
    char number[96];
    if (!GetNumberFormatA(LOCALE_USER_DEFAULT, 0, plain, format.Get(), number, sizeof number))
        return FormatUnitText(plain, unit);
    return FormatUnitText(number, unit);
}

StdString LogFolderFilePath(const char* suffix)
{
    CPropertySet global;
    const StdString product = global.GetStdString("ProductName");
    StdString name;
    name.Format("%s-%s", product.c_str(), suffix);
    CPath path(global.GetStdString("LogDir"), '\\');
    // With no folder the result is empty, which WriteLog takes as having no log file.
    if (path.GetComponentCount() < 1)
        return StdString();
    path.Append(name.c_str());
    std::string full;
    path.GetPath(full, false);
    return full;
}
