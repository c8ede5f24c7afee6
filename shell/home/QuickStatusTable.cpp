// The static table of the quick-status items, in display order.
#include "QuickStatusItems.h"

#include "resource.h"

namespace {

// Fills secondAction in each row, so no row opens a second module.
constexpr QSAction kNoAction = {nullptr, 0, nullptr};

// A row of the static table: state 3, empty texts, score 0, flags 0, no
// second tool and no second action.
constexpr QSItem Row(DWORD id, DWORD dialogId, DWORD text1, DWORD text2, DWORD text3, DWORD text4,
                     const char* tool, const char* redName, const char* yellowName,
                     QSAction action, const char* switchName, DWORD adminOnly,
                     QSEvaluation evaluation, const char* lastRunName, DWORD redDefault,
                     DWORD yellowDefault)
{
    // The initialiser is positional, so its order must follow QSItem's members exactly. A new
    // member needs its value at the same place here; neighbours of one type, such as the red and
    // yellow names, can be swapped without a compile error. Of the two admin-only values,
    // adminOnly feeds the first action's and the second is 0.
    return QSItem{id,         {},
                  QS_STATE_UNDETERMINED, {},
                  0,          dialogId,
                  {text1, text2, text3, text4},
                  tool,       redName,
                  yellowName, nullptr,
                  0,          action,
                  kNoAction,  switchName,
                  adminOnly,  0,
                  evaluation, lastRunName,
                  redDefault, yellowDefault};
}

} // namespace

// The refresh pairs rows by index with the working table, so their number must equal
// kQuickStatusItemCount: fewer would leave zeroed rows with null names. Each row ends with the red
// default, then the yellow one. For dates red must be the larger, since yellow is tested first:
// with 90 and 30, a scan 45 days old is a warning; swapped, it would be good and the warning
// branch out of reach. PatternFiles, DiskSpace and LastRun rows need both limit names, LastRun
// also its date name; the switch rows read none of them.
const QSItem QuickStatusTable[kQuickStatusItemCount] = {
    Row(IDS_QS_EMAIL, IDD_QS_EMAIL, IDS_QS_EMAIL_INFO1, IDS_QS_EMAIL_INFO2, 0, 0, "Custom Scan",
        nullptr, nullptr, {"Email Defense", 1, nullptr}, "AVAutoEmailScan Disable", 1,
        QSEvaluation::EmailProtection, nullptr, 0, 0),
    Row(IDS_QS_REALTIME, IDD_QS_REALTIME, IDS_QS_REALTIME_INFO1, IDS_QS_REALTIME_INFO2,
        IDS_QS_REALTIME_INFO3, 0, "Custom Scan", nullptr, nullptr, {"Active Defense", 1, nullptr},
        "AVAutoFileScan Disable", 1, QSEvaluation::RealtimeProtection, nullptr, 0, 0),
    Row(IDS_QS_MALWARE_SCAN, IDD_QS_MALWARE_SCAN, IDS_QS_MALWARE_SCAN_INFO1,
        IDS_QS_MALWARE_SCAN_INFO2, IDS_QS_MALWARE_SCAN_INFO3, 0, "Fathomer", "MalwareScan Red",
        "MalwareScan Yellow", {"Fathomer", 0, nullptr}, "MalwareScan Disable", 0,
        QSEvaluation::LastRun, "MalwareScan Last Run", 90, 30),
    Row(IDS_QS_PATTERN_FILES, IDD_QS_PATTERN_FILES, IDS_QS_PATTERN_FILES_INFO1,
        IDS_QS_PATTERN_FILES_INFO2, IDS_QS_PATTERN_FILES_INFO3, 0, "Fetchwise",
        "AV Pattern File Red", "AV Pattern File Yellow", {"Fetchwise", 0, nullptr},
        "AV Pattern File Disable", 1, QSEvaluation::PatternFiles, nullptr, 30, 7),
    Row(IDS_QS_AUTO_UPDATE, IDD_QS_AUTO_UPDATE, IDS_QS_AUTO_UPDATE_INFO1, IDS_QS_AUTO_UPDATE_INFO2,
        IDS_QS_AUTO_UPDATE_INFO3, 0, "Brisklane", nullptr, nullptr, {"Brisklane", 1, nullptr},
        "Automatic Update Disable", 0, QSEvaluation::AutomaticUpdate, nullptr, 0, 0),
    Row(IDS_QS_DISK_SPACE, IDD_QS_DISK_SPACE, IDS_QS_DISK_SPACE_INFO1, IDS_QS_DISK_SPACE_INFO2,
        IDS_QS_DISK_SPACE_INFO3, 0, "Sweepfold", "Disk Space Red", "Disk Space Yellow",
        {"Sweepfold", 0, nullptr}, "Disk Space Disable", 0, QSEvaluation::DiskSpace, nullptr, 95,
        85),
    Row(IDS_QS_DEFRAGMENTER, IDD_QS_DEFRAGMENTER, IDS_QS_DEFRAGMENTER_INFO1,
        IDS_QS_DEFRAGMENTER_INFO2, IDS_QS_DEFRAGMENTER_INFO3, IDS_QS_DEFRAGMENTER_INFO4, "Spindal",
        "Spindal Red", "Spindal Yellow", {"Spindal", 0, nullptr}, "Spindal Disable", 0,
        QSEvaluation::LastRun, "Spindal Last Run", 90, 30),
    Row(IDS_QS_DISK_HEALTH, IDD_QS_DISK_HEALTH, IDS_QS_DISK_HEALTH_INFO1, IDS_QS_DISK_HEALTH_INFO2,
        IDS_QS_DISK_HEALTH_INFO3, 0, "Platewatch", "Platewatch Red", "Platewatch Yellow",
        {"Platewatch", 0, "1"}, "Platewatch Disable", 0, QSEvaluation::LastRun,
        "Platewatch Last Run", 120, 60),
    Row(IDS_QS_FILE_BACKUP, IDD_QS_FILE_BACKUP, IDS_QS_FILE_BACKUP_INFO1, IDS_QS_FILE_BACKUP_INFO2,
        IDS_QS_FILE_BACKUP_INFO3, 0, "Vaultmere", "Vaultmere Red", "Vaultmere Yellow",
        {"Vaultmere", 0, nullptr}, "Vaultmere Disable", 0, QSEvaluation::LastRun,
        "Vaultmere Last Run", 90, 30),
    Row(IDS_QS_SYSTEM_UPDATES, IDD_QS_SYSTEM_UPDATES, IDS_QS_SYSTEM_UPDATES_INFO1,
        IDS_QS_SYSTEM_UPDATES_INFO2, 0, 0, "System Updates", "System Updates Red",
        "System Updates Yellow", {"System Updates", 0, nullptr}, "System Updates Disable", 0,
        QSEvaluation::LastRun, "System Updates Last Run", 90, 30),
    Row(IDS_QS_CLEANUP, IDD_QS_CLEANUP, IDS_QS_CLEANUP_INFO1, IDS_QS_CLEANUP_INFO2, 0, 0,
        "Wizard2", "Cleanup Red", "Cleanup Yellow", {"Wizard2", 0, nullptr}, "Cleanup Disable", 0,
        QSEvaluation::LastRun, "Cleanup Last Run", 120, 60),
};

// The lists hold ids, not table positions, so rows can be reordered without touching them. A new
// row's id must be added to a list to count in a group; the five and six ids here cover the eleven
// rows once each. The count is written on each path, so the pointer must not be null.
const DWORD* QuickStatusGroupItems(int group, int* count)
{
    // Static storage keeps the returned pointer valid after the call; the caller does not own it.
    static const DWORD security[] = {IDS_QS_EMAIL, IDS_QS_REALTIME, IDS_QS_MALWARE_SCAN, IDS_QS_PATTERN_FILES,
                                     IDS_QS_SYSTEM_UPDATES};
    static const DWORD maintenance[] = {IDS_QS_AUTO_UPDATE, IDS_QS_DISK_SPACE, IDS_QS_DEFRAGMENTER,
                                        IDS_QS_DISK_HEALTH, IDS_QS_FILE_BACKUP, IDS_QS_CLEANUP};
    // The count follows the array's size, so adding an id needs no second edit: five 4-byte ids
    // are 20 bytes, and 20 / 4 = 5.
    if (group == 1) {
        *count = static_cast<int>(sizeof security / sizeof security[0]);
        return security;
    }
    if (group == 2) {
        *count = static_cast<int>(sizeof maintenance / sizeof maintenance[0]);
        return maintenance;
    }
    *count = 0;
    // With the count at 0, a loop bounded by it never reads this null.
    return nullptr;
}
