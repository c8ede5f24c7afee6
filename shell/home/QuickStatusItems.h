// The eleven quick-status items of the home page: how full the disks are,
// when the maintenance tools last ran, whether the pattern files are current
// and whether the protections and the automatic update are on. Each refresh
// copies the static table into a process-wide working table and evaluates
// every item whose tool is installed and which is not switched off in the
// property set "QuickStatus".
#pragma once

#include <windows.h>

#include "PackedDate.h"
#include "StdString.h"

enum QSState : LONG {
    QS_STATE_BAD = 0,
    QS_STATE_WARNING = 1,
    QS_STATE_GOOD = 2,
    QS_STATE_UNDETERMINED = 3,
};

// Bits of QSItem::flags.
enum : DWORD {
    QS_FLAG_TOOL_INSTALLED = 0x1,
    QS_FLAG_SECOND_TOOL_INSTALLED = 0x2,
};

// How an item is evaluated.
enum class QSEvaluation {
    EmailProtection,    // the security engine's e-mail protection switch
    RealtimeProtection, // the security engine's real-time protection switch
    AutomaticUpdate,    // the scheduler's task "AutoUpdate"
    PatternFiles,       // the security engine's definitions date
    DiskSpace,          // used space of the fullest fixed drive
    LastRun,            // a tool's last-run date in "QuickStatus"
};

// A module to open from the item's dialog (button 1005 or 1008).
struct QSAction {
    const char* module;   // "Modules" name; null for none
    DWORD settingsFlag;   // non-zero: open the module's settings page
    const char* argument; // null for none
};

struct QSItem {
    DWORD id;             // also the string id of the title
    char title[64];       // loaded on each refresh of an item that counts
    LONG state;           // QSState
    char statusText[64];  // set by the evaluation
    LONG score;           // 2 good, 1 warning, 0 otherwise
    DWORD dialogId;       // the item's "More info..." dialog
    DWORD textIds[4];     // description strings joined in order; 0 = none
    const char* tool;     // "Modules" name whose presence makes the item count
    const char* redValueName;    // DWORD limit for "bad"; null without limits
    const char* yellowValueName; // DWORD limit for "warning"
    const char* secondTool;      // second "Modules" name; null for none
    DWORD flags;                 // QS_FLAG_*; recomputed on each refresh
    QSAction firstAction;
    QSAction secondAction;
    const char* switchValueName; // DWORD that switches the item off when non-zero
    DWORD firstActionAdminOnly;
    DWORD secondActionAdminOnly;
    // How the item is evaluated, and its data.
    QSEvaluation evaluation;
    const char* lastRunValueName; // LastRun items: the packed last-run date
    DWORD redDefault;             // written back when the limit is missing
    DWORD yellowDefault;
};

constexpr int kQuickStatusItemCount = 11;

// The static table, in display order; every row has state 3, empty texts,
// score 0 and flags 0.
extern const QSItem QuickStatusTable[kQuickStatusItemCount];

// The items whose scores make up the health group `group` (1 security, 2
// maintenance), by id; `count` gets their number, 0 for any other group.
const DWORD* QuickStatusGroupItems(int group, int* count);

// The working table (kQuickStatusItemCount items), valid for the process.
QSItem* QuickStatusItems();

// Rebuilds the working table: installed tools, switches, titles, evaluation.
void RefreshQuickStatusItems();
// Sets state, score and status text of one item.
void EvaluateQuickStatusItem(QSItem& item);
// The working table's item with that id, or null.
QSItem* FindQuickStatusItemById(DWORD id);
// The working table's item at `pointer` when it is one (compared by
// address only, so a pointer from a forged message is never read), else null.
QSItem* WorkingQuickStatusItem(UINT_PTR pointer);

// Fills the installed-tool list from "Modules" with every value accepted for
// the current user. The refresh fills it once, when it is empty.
void LoadInstalledTools();
// True when `name` is in the installed-tool list (without regard to case).
bool IsToolListed(const char* name);
// Empties the installed-tool list, so that the next refresh reads "Modules"
// again (after an installation, and in tests).
void ClearInstalledTools();

// True when `date` plus `days` days is later than the local time now.
bool IsWithinDays(PackedDate date, DWORD days);

// The packed date in the user's short date format; empty when it is not a
// date that Windows can format.
StdString FormatPackedDate(PackedDate date);

// The disk-space item's text: "<root> <n>% Used" with the used percentage
// truncated to a whole number.
StdString FormatDiskUsage(const char* root, double usedPercent);

// The local time now, as GetLocalTime gives it.
inline LocalDateTime LocalTimeNow()
{
    SYSTEMTIME time;
    GetLocalTime(&time);
    LocalDateTime now;
    now.year = time.wYear;
    now.month = time.wMonth;
    now.day = time.wDay;
    now.hour = time.wHour;
    now.minute = time.wMinute;
    now.second = time.wSecond;
    now.milliseconds = time.wMilliseconds;
    return now;
}

// What the evaluation reads from the machine itself. Tests substitute their
// own clock and drive figures through SetQuickStatusInputs.
class QuickStatusInputs {
public:
    virtual ~QuickStatusInputs() = default;
    virtual LocalDateTime LocalNow();
    // The used percentage and root of `preferredRoot` when that is a fixed
    // drive, else of the fullest fixed drive; false when no fixed drive is
    // above 0% used.
    virtual bool FullestFixedDrive(const char* preferredRoot, double* usedPercent, StdString* root);
};

// Replaces the inputs; null restores the machine's own. The caller keeps
// ownership and must restore before `inputs` goes away.
void SetQuickStatusInputs(QuickStatusInputs* inputs);
