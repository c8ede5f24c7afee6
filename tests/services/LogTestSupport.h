// Raw SQLite set-up and detail-log reading for the tests
// of the log-database readers.
#pragma once

#include <sqlite3.h>
#include <windows.h>

#include <string>
#include <vector>

// A raw SQLite connection for setting up and locking test databases.
class RawDb {
public:
    explicit RawDb(const std::string& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Runs `sql`; "" on success, else SQLite's message.
    std::string Exec(const std::string& sql);
    bool HasTable(const char* name);

private:
    sqlite3* db_ = nullptr;
};

// "create table LogEventTable (...)" with the columns the statistics read.
extern const char kCreateLogEventTable[];

std::string ReadTextFile(const std::string& path);
// The entries of a detail log: the text of each "[stamp] " entry.
std::vector<std::string> DetailLogEntries(const std::string& path);
bool FileExists(const std::string& path);
