/*
 * Turns a finished run into lasting records: a Rich Text report, rows in the log database and
 * values in the property sets. RecordFinishedRun leads the way, and its order counts, because the
 * events store the path that writing the report returns. A report or database that cannot be
 * written does not stop the later steps. Planning goes the other way: PlanRunNow passes PlanRun
 * today's date and an AnswersRunState that reads the stored values, so a new plan builds on what
 * earlier runs left.
 */
#include "ToolRecords.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "LogMaster.h"
#include "ScopedWin.h"
#include "SqliteDb.h"
#include "StandInServer.h"
#include "ToolEvents.h"
#include "TwExport.h"

namespace {

constexpr char kQuickStatusSet[] = "QuickStatus";

// The logging library creates the database and its tables when they are
// missing and never replaces a file; asked before every run's records. Like
// a linked library it stays loaded once loaded (its own users of the
// component manager must not be torn down after each call).
void EnsureLogTables()
{
    using CreateFn = BOOL(TW_CALL*)();
    static const ScopedModule library(LoadLibraryA("VUDazoza.dll"));
    if (auto create = library.Proc<CreateFn>("LogHelper_CreateEmptyDatabase"))
        create();
}

// The user's short date, as the home page writes the dates of its items.
std::string DateText(const SYSTEMTIME& t)
{
    // Zero-filled, so the text is empty if the call fails without writing to it.
    char text[64] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, sizeof text);
    return text;
}

std::string TimeText(const SYSTEMTIME& t)
{
    char text[64] = {};
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, text, sizeof text);
    return text;
}

// Rich Text of plain text: backslashes and braces escaped, characters above
// 127 written as code-page escapes.
std::string RtfText(const std::string& text)
{
    std::string out;
    // The unsigned type is needed twice: a signed char would never be above 127, and %02x would
    // print a negative one with leading f's. The byte E9 comes out as \'e9.
    for (unsigned char c : text) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c > 127) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\'%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Builds the document as one string. Control words are appended as they are, while variable text
// passes through RtfText first; a brace left unescaped there would open or close a group and spoil
// the rest.
std::string ReportDocument(const RunSummary& run)
{
    const RunPlan& plan = run.plan;
    const ToolKind& kind = *run.profile->kind;
    // The empty entry at the start of the colour table is number 0, the automatic colour, so \cf1
    // to \cf3 are the three listed after it. Sizes are in half points: \fs28 is 14 points.
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
        "{\\colortbl;\\red30\\green42\\blue51;\\red91\\green107\\blue119;\\red15\\green92\\blue122;}\n"
        "\\f0\\fs28\\cf3\\b ";
    rtf += RtfText(run.title + " report") + "\\b0\\par\n\\fs18\\cf2 ";
    rtf += RtfText("Finished on " + DateText(run.finished) + " at " + TimeText(run.finished)) + "\\par\\par\n";
    rtf += "\\fs20\\cf1\\b Result\\b0\\par\n" + RtfText(plan.result) + "\\par\\par\n";
    if (!plan.found.empty()) {
        rtf += "\\b What was found and done\\b0\\par\n";
        for (const std::string& line : plan.found)
            rtf += RtfText(line) + "\\par\n";
        rtf += "\\par\n";
    }
    rtf += "\\b Details\\b0\\par\n";
    rtf += RtfText(ItemCount(kind, plan.items) + " " + kind.itemVerb + ".") + "\\par\n";
    for (const RunPart& part : plan.parts)
        rtf += RtfText(part.label + ": " +
                       (part.leftOut ? std::string("left out in the settings") : ItemCount(kind, part.items)) + ".") +
               "\\par\n";
    for (const ToolRecord& record : plan.records) {
        // An event without a name is left out of the report, though RecordEvents still stores it.
        if (const char* name = ToolEventName(record.eventId)) {
            std::string amount = std::to_string(record.amount);
            if (record.unit == 4)
                amount += " MB";
            else if (record.unit == 2)
                amount += " bytes";
            rtf += RtfText(std::string(name) + ": " + amount + ".") + "\\par\n";
        }
    }
    // The last brace closes the group opened by the header.
    rtf += "\\par\\cf2 " + RtfText("The Reports page lists this run with what the other tools recorded.") + "\\par\n}\n";
    return rtf;
}

// Returns the path of the report, or an empty text when there is no log folder or the file cannot
// be created or written in full.
std::string WriteReport(const RunSummary& run)
{
    const StdString logFile = LogFolderFilePath("Log.db");
    if (logFile.empty())
        return std::string();
    std::string folder(logFile.c_str());
    // Cuts the file name off, so "C:\Data\Log.db" becomes "C:\Data" and the reports go to
    // "C:\Data\Reports".
    folder.erase(folder.find_last_of('\\') == std::string::npos ? 0 : folder.find_last_of('\\'));
    folder += "\\Reports";
    // The result is ignored because the call also fails when the folder is already there. If the
    // folder is really missing, CreateFileA fails below.
    CreateDirectoryA(folder.c_str(), nullptr);
    char stamp[64];
    const SYSTEMTIME& t = run.finished;
    // Hyphens separate the time as well, since a colon is not allowed in a Windows file name.
    std::snprintf(stamp, sizeof stamp, " %04u-%02u-%02u %02u-%02u-%02u.rtf", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    std::string name = run.title;
    for (char& c : name)
        if (std::strchr("\\/:*?\"<>|", c))
            c = '-';
    const std::string path = folder + "\\" + name + stamp;
    const std::string document = ReportDocument(run);
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // A short write counts as a failure, so the path is returned only for a complete report.
    if (!file.IsValid() || !WriteFile(file.Get(), document.data(), static_cast<DWORD>(document.size()), &written, nullptr) ||
        written != document.size())
        return std::string();
    return path;
}

void RecordEvents(const RunSummary& run, const std::string& report)
{
    EnsureLogTables();
    const StdString path = LogFolderFilePath("Log.db");
    if (path.empty())
        return;
    // The count of checked items goes first, so a run without records of its own still has an
    // event to log.
    std::vector<ToolRecord> records = {{kEventItemsChecked, kReportCategoryReports, run.plan.items, 0}};
    records.insert(records.end(), run.plan.records.begin(), run.plan.records.end());
    char date[16], time[16];
    const SYSTEMTIME& t = run.finished;
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    try {
        SqlDatabase db;
        db.SetBusyTimeout(2000);
        db.Open(path.c_str());
        // One transaction holds all the rows. If a statement throws, the commit is not reached and
        // SQLite keeps none of them, so a run is logged whole or not at all.
        db.ExecDml("begin transaction;");
        for (const ToolRecord& r : records) {
            // StatusCode takes the amount, as text, and Severity takes the unit code. %Q adds the
            // quotes and doubles any quote inside the text.
            db.ExecDml(SqlFormat("insert into LogEventTable (UniqueEventId, ReportCategory, StatusCode, Severity, "
                                 "EventDate, EventTime) values (%u, %d, '%lld', %d, %Q, %Q);",
                                 r.eventId, r.category, static_cast<long long>(r.amount), r.unit, date, time)
                             .c_str());
            // Has to follow the event's insert directly: the next insert on this connection, even
            // the one below, changes the value.
            const int number = db.ExecScalar("select last_insert_rowid();");
            db.ExecDml(SqlFormat("insert or replace into " TW_EVENT_REPORTS_TABLE
                                 " (EventNumber, Tool, ReportFile) values (%d, %Q, %Q);",
                                 number, run.title.c_str(), report.c_str())
                           .c_str());
        }
        db.ExecDml("commit transaction;");
    } catch (const SqlException&) {
        // A database that cannot be written (locked, damaged, no tables)
        // loses this run's events; the rest of the run's records stand.
    }
}

// What the run changed, where the home page and the other tools read it:
// its counters, its last-run date, the security engine's and the
// simulated computer's values.
void ApplyRun(const RunPlan& plan)
{
    standin::Answers status(kQuickStatusSet);
    // Counters add to what is stored, a missing one starting from 0: 5 and an amount of 3 give 8.
    // Applying the same plan twice would count it twice, unlike the plain writes below, which
    // replace the value.
    for (const RunCounter& counter : plan.counters)
        status.SetDword(counter.name.c_str(), status.Dword(counter.name.c_str(), 0) + counter.amount);
    for (const RunWrite& write : plan.writes) {
        standin::Answers set(write.set.c_str());
        if (write.isText)
            set.SetString(write.name.c_str(), write.text.c_str());
        else
            set.SetDword(write.name.c_str(), write.number);
    }
}

} // namespace

// The year fills the low bits, the month starts at bit 20 and the day at bit 25. Year 2000, month
// 3, day 5 gives 0x0A3007D0. With the day on top, packed values do not sort by date, so unpack
// them before comparing.
DWORD PackedDate(const SYSTEMTIME& date)
{
    return static_cast<DWORD>(date.wYear) | (static_cast<DWORD>(date.wMonth) << 20) |
           (static_cast<DWORD>(date.wDay) << 25);
}

uint32_t AnswersRunState::Number(const std::string& set, const std::string& name, uint32_t fallback) const
{
    return standin::Answers(set.c_str()).Dword(name.c_str(), fallback);
}

std::string AnswersRunState::Text(const std::string& set, const std::string& name) const
{
    return standin::Answers(set.c_str()).String(name.c_str());
}

RunDay RunDayOf(const SYSTEMTIME& date)
{
    RunDay day;
    day.packed = PackedDate(date);
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04u-%02u-%02u", date.wYear, date.wMonth, date.wDay);
    day.iso = iso;
    day.text = DateText(date);
    return day;
}

// Reads the clock once, so the packed, ISO and display forms of the day agree even around
// midnight. This only plans; RecordFinishedRun does the storing.
RunPlan PlanRunNow(const std::string& module)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return PlanRun(module, AnswersRunState(), RunDayOf(now));
}

// Call it once per finished run, since each call adds new events and raises the counters again. An
// empty result means no profile or no report; in the second case the events and values are still
// recorded.
std::string RecordFinishedRun(const RunSummary& run)
{
    // ReportDocument follows the profile pointer without a check, so a run without one has to stop
    // here.
    if (!run.profile)
        return std::string();
    const std::string report = WriteReport(run);
    RecordEvents(run, report);
    ApplyRun(run.plan);
    return report;
}
