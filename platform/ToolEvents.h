// Events that the stand-in tools record in the product's log database
// ("LogEventTable") and that the stand-in reports page names. The home page
// sums some of them: report category 5 since the last reset (start-up
// items, registry repairs, disk space, deleted files) and category 7 for
// the problems fixed. The logging library also keeps, per event, the tool
// that recorded it and the report file it wrote ("EventReports").
#pragma once

#include <cstdint>

enum ToolEventId : uint32_t {
    kEventItemsChecked = 0x0B000000,
    kEventThreatsRemoved = 0x0B010000,
    kEventStartupItems = 0x0B020000,
    kEventRegistryRepairs = 0x0B050000,
    kEventDiskSpace = 0x0B0B0000,
    kEventFilesDeleted = 0x0B0E0000,
    kEventProblemsFixed = 0x0B420000,
};

// Report categories of the events.
constexpr int kReportCategoryReports = 5;
constexpr int kReportCategoryQuickStatus = 7;

// What a user reads for an event id; null for ids the tools do not record.
inline const char* ToolEventName(uint32_t id)
{
    switch (id) {
    case kEventItemsChecked: return "Items checked";
    case kEventThreatsRemoved: return "Threats removed";
    case kEventStartupItems: return "Start-up items changed";
    case kEventRegistryRepairs: return "Registry entries repaired";
    case kEventDiskSpace: return "Disk space freed";
    case kEventFilesDeleted: return "Files deleted";
    case kEventProblemsFixed: return "Problems fixed";
    default: return nullptr;
    }
}

// The table beside "LogEventTable" that names the tool and the report file
// of an event (both may be empty).
#define TW_EVENT_REPORTS_TABLE "EventReports"
