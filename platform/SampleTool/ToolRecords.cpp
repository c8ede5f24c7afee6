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

std::string ReportDocument(const RunSummary& run)
{
    const ToolProfile& p = *run.profile;
    const std::string findings = p.findings ? FillNumber(p.findingText, p.findings) : p.kind->cleanResult;
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
        "{\\colortbl;\\red30\\green42\\blue51;\\red91\\green107\\blue119;\\red15\\green92\\blue122;}\n"
        "\\f0\\fs28\\cf3\\b ";
    rtf += RtfText(run.title + " report") + "\\b0\\par\n\\fs18\\cf2 ";
    rtf += RtfText("Finished on " + DateText(run.finished) + " at " + TimeText(run.finished)) + "\\par\\par\n";
    rtf += "\\fs20\\cf1\\b Result\\b0\\par\n" + RtfText(findings) + "\\par\\par\n";
    rtf += "\\b Details\\b0\\par\n";
    rtf += RtfText(std::to_string(p.items) + " " + p.kind->itemNoun + " checked.") + "\\par\n";
    for (const ToolRecord& record : p.records) {
        if (!record.eventId)
            break;
        if (const char* name = ToolEventName(record.eventId)) {
            std::string amount = std::to_string(record.amount);
            if (record.unit == 4)
                amount += " MB";
            else if (record.unit == 2)
                amount += " bytes";
            rtf += RtfText(std::string(name) + ": " + amount + ".") + "\\par\n";
        }
    }
    rtf += "\\par\\cf2 " + RtfText("The Reports page lists this run with what the other tools recorded.") + "\\par\n}\n";
    return rtf;
}

std::string WriteReport(const RunSummary& run)
{
    const StdString logFile = LogFolderFilePath("Log.db");
    if (logFile.empty())
        return std::string();
    std::string folder(logFile.c_str());
    folder.erase(folder.find_last_of('\\') == std::string::npos ? 0 : folder.find_last_of('\\'));
    folder += "\\Reports";
    CreateDirectoryA(folder.c_str(), nullptr);
    char stamp[64];
    const SYSTEMTIME& t = run.finished;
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
    std::vector<ToolRecord> records = {{kEventItemsChecked, kReportCategoryReports, run.profile->items, 0}};
    for (const ToolRecord& record : run.profile->records)
        if (record.eventId)
            records.push_back(record);
    char date[16], time[16];
    const SYSTEMTIME& t = run.finished;
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    try {
        SqlDatabase db;
        db.SetBusyTimeout(2000);
        db.Open(path.c_str());
        db.ExecDml("begin transaction;");
        for (const ToolRecord& r : records) {
            db.ExecDml(SqlFormat("insert into LogEventTable (UniqueEventId, ReportCategory, StatusCode, Severity, "
                                 "EventDate, EventTime) values (%u, %d, '%lld', %d, %Q, %Q);",
                                 r.eventId, r.category, static_cast<long long>(r.amount), r.unit, date, time)
                             .c_str());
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

void RecordQuickStatus(const RunSummary& run)
{
    standin::Answers status(kQuickStatusSet);
    const ToolProfile& p = *run.profile;
    if (p.counterName && p.findings) {
        const DWORD before = status.Dword(p.counterName, 0);
        status.SetDword(p.counterName, before + static_cast<DWORD>(p.findings));
    }
    if (p.lastRunValue)
        status.SetDword(p.lastRunValue, PackedDate(run.finished));
}

} // namespace

DWORD PackedDate(const SYSTEMTIME& date)
{
    return static_cast<DWORD>(date.wYear) | (static_cast<DWORD>(date.wMonth) << 20) |
           (static_cast<DWORD>(date.wDay) << 25);
}

std::string RecordFinishedRun(const RunSummary& run)
{
    if (!run.profile)
        return std::string();
    const std::string report = WriteReport(run);
    RecordEvents(run, report);
    RecordQuickStatus(run);
    return report;
}
