/*
 * Opens SQLite databases directly through the C API to prepare test data, and splits a detail log
 * into entries that can be compared as strings. A RawDb holds one connection from constructor to
 * destructor, and its methods work on that handle. DetailLogEntries gets its bytes from
 * ReadTextFile and evens out the line ends before it splits.
 */
#include "LogTestSupport.h"

#include <fstream>
#include <sstream>

RawDb::RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }

RawDb::~RawDb() { sqlite3_close(db_); }

std::string RawDb::Exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return "";
    // SQLite can fail without giving a text; "error" then keeps the failure apart from the "" that
    // means success. The text is copied before it is freed.
    std::string message = error ? error : "error";
    sqlite3_free(error);
    return message;
}

bool RawDb::HasTable(const char* name)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "select count(*) from sqlite_master where type='table' and name=?", -1,
                       &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return found;
}

const char kCreateLogEventTable[] =
    "create table LogEventTable (UniqueEventId integer, ReportCategory integer, "
    "StatusCode text, Severity integer, EventDate text, EventTime text);";

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing or empty file inserts nothing, so the result is "".
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> DetailLogEntries(const std::string& path)
{
    // Entries begin with "[" at the start of a line; their texts span lines.
    // The log is written in text mode, so lines end with CR LF.
    std::string text;
    for (char c : ReadTextFile(path))
        if (c != '\r')
            text += c;
    std::vector<std::string> entries;
    size_t pos = 0;
    while ((pos = text.find('[', pos)) != std::string::npos) {
        // A bracket inside a line belongs to the entry's text, so the search moves on by one.
        if (pos != 0 && text[pos - 1] != '\n') {
            ++pos;
            continue;
        }
        size_t start = text.find("] ", pos);
        if (start == std::string::npos)
            break;
        // The line feed before the next entry stays in the text: "[a] x\n[b] y" has start 2 and
        // next 5, so two characters from 4 are taken, "x\n".
        size_t next = text.find("\n[", start);
        entries.push_back(text.substr(start + 2, next == std::string::npos
                                                     ? std::string::npos
                                                     : next + 1 - (start + 2)));
        pos = start + 2;
    }
    return entries;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
