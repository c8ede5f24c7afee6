/*
 * Turns stored dates, limits, engine switches and drive figures into a state, score and text for a
 * quick-status item. RefreshQuickStatusItems drives the work: it fills the installed-tool list
 * when that is empty, resets each row from the static table, and passes the rows that count to
 * EvaluateQuickStatusItem, which picks a helper by evaluation kind; the helpers end in SetStatus.
 * The working table, tool list and inputs pointer are process-wide and shared by these functions.
 * Substituted inputs must be in place before the refresh that should see them.
 */
#include "QuickStatusItems.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ModuleValue.h"
#include "PropertySet.h"
#include "QuickStatusEngines.h"
#include "SystemServices.h"
#include "resource.h"

namespace {

constexpr char kQuickStatusSet[] = "QuickStatus";
constexpr char kModulesSet[] = "Modules";
constexpr DWORD kSetMode = 1;
constexpr char kDiskSpaceDriveValue[] = "Disk Space Drive";
constexpr char kAutoUpdateTask[] = "AutoUpdate";

// The years that SystemTimeToFileTime and GetDateFormatA accept.
constexpr std::int64_t kFirstSystemYear = 1601;
constexpr std::int64_t kLastSystemYear = 30827;

struct WorkingTable {
    QSItem items[kQuickStatusItemCount];
    WorkingTable() { std::copy(std::begin(QuickStatusTable), std::end(QuickStatusTable), items); }
};

// Built on the first call, so the rows already hold the static table's values before any refresh.
// The array never moves; item pointers stay valid while a refresh rewrites what they point to.
WorkingTable& Working()
{
    static WorkingTable table;
    return table;
}

// Empty doubles as "not loaded": when no module is accepted, each refresh reads "Modules" again.
std::vector<std::string> g_installedTools;

QuickStatusInputs g_machineInputs;
// Never null, because SetQuickStatusInputs turns null back into the machine's own inputs; its
// users dereference it without a test.
QuickStatusInputs* g_inputs = &g_machineInputs;

// Copies `text` into a 64-byte field, cut at 63 characters.
void CopyField(char (&field)[64], const std::string& text)
{
    const size_t length = std::min(text.size(), sizeof field - 1);
    // std::string::copy writes no terminator, so the next line adds it: a 70-character text fills
    // bytes 0 to 62 and the zero lands in byte 63.
    text.copy(field, length);
    field[length] = '\0';
}

void SetStatus(QSItem& item, LONG state, LONG score, const std::string& text)
{
    item.state = state;
    item.score = score;
    CopyField(item.statusText, text);
}

// The limit `name`; a missing limit is written back with its default.
DWORD ReadLimit(CPropertySet& store, const char* name, DWORD fallback)
{
    DWORD value = 0;
    if (store.GetDword(name, &value))
        return value;
    store.SetDword(name, fallback);
    return fallback;
}

struct Limits {
    DWORD red;
    DWORD yellow;
};

Limits ReadLimits(CPropertySet& store, const QSItem& item)
{
    Limits limits;
    limits.red = ReadLimit(store, item.redValueName, item.redDefault);
    limits.yellow = ReadLimit(store, item.yellowValueName, item.yellowDefault);
    return limits;
}

StdString FormatWithDate(UINT formatId, PackedDate date)
{
    const StdString format = LoadStdString(formatId);
    StdString text;
    text.Format(format.c_str(), FormatPackedDate(date).c_str());
    return text;
}

// A protection that is off becomes undetermined, not bad, yet scores 0 just as a bad item does.
void SetSwitchStatus(QSItem& item, bool on)
{
    if (on)
        SetStatus(item, QS_STATE_GOOD, 2, LoadStdString(IDS_QS_ENABLED));
    else
        SetStatus(item, QS_STATE_UNDETERMINED, 0, LoadStdString(IDS_QS_DISABLED));
}

// Good while the date plus the yellow limit lies ahead, a warning while the
// date plus the red limit does, bad after that.
void SetDateStatus(QSItem& item, const Limits& limits, PackedDate date, UINT goodFormatId)
{
    // The limits count days after the date, and the shorter one must be tested first. With yellow
    // 30 and red 90, a run 40 days ago fails the first test and passes the second, giving a
    // warning; a run 100 days ago fails both.
    if (IsWithinDays(date, limits.yellow))
        SetStatus(item, QS_STATE_GOOD, 2, FormatWithDate(goodFormatId, date));
    else if (IsWithinDays(date, limits.red))
        SetStatus(item, QS_STATE_WARNING, 1, FormatWithDate(IDS_QS_OUT_OF_DATE_FORMAT, date));
    else
        SetStatus(item, QS_STATE_BAD, 0, FormatWithDate(IDS_QS_OUT_OF_DATE_FORMAT, date));
}

void EvaluateLastRun(QSItem& item, CPropertySet& store)
{
    // Reading the limits before the date writes missing defaults back even for a tool that has
    // never run.
    const Limits limits = ReadLimits(store, item);
    item.state = QS_STATE_BAD;
    DWORD date = kNoDate;
    // A stored 0 is "no date" as well: it would show "Out of Date" with an
    // empty date.
    if (!store.GetDword(item.lastRunValueName, &date) || date == kNoDate)
        SetStatus(item, QS_STATE_BAD, 0, LoadStdString(IDS_QS_NEVER_RUN));
    else
        SetDateStatus(item, limits, date, IDS_QS_LAST_RUN_FORMAT);
}

void EvaluatePatternFiles(QSItem& item, CPropertySet& store)
{
    const Limits limits = ReadLimits(store, item);
    item.state = QS_STATE_BAD;
    PackedDate date = kNoDate;
    if (!GetDefinitionsDate(&date) || date == kNoDate)
        SetStatus(item, QS_STATE_BAD, 0, LoadStdString(IDS_QS_OUT_OF_DATE));
    else
        SetDateStatus(item, limits, date, IDS_QS_UPDATED_FORMAT);
}

void EvaluateDiskSpace(QSItem& item, CPropertySet& store)
{
    const Limits limits = ReadLimits(store, item);
    char drive[32] = {};
    store.GetString(kDiskSpaceDriveValue, drive, sizeof drive);
    drive[sizeof drive - 1] = '\0';
    double used = 0;
    StdString root;
    // With no drive name stored, null is passed and no drive is preferred.
    if (!g_inputs->FullestFixedDrive(drive[0] ? drive : nullptr, &used, &root)) {
        SetStatus(item, QS_STATE_UNDETERMINED, 0, LoadStdString(IDS_QS_UNKNOWN));
        return;
    }
    const std::string text = FormatDiskUsage(root.c_str(), used);
    // The limits are percentages here and the comparisons are strict: with 85 and 95, 84.9 is
    // good, 85 is a warning and 95 is already bad.
    if (used < limits.yellow)
        SetStatus(item, QS_STATE_GOOD, 2, text);
    else if (used < limits.red)
        SetStatus(item, QS_STATE_WARNING, 1, text);
    else
        SetStatus(item, QS_STATE_BAD, 0, text);
}

} // namespace

QSItem* QuickStatusItems()
{
    return Working().items;
}

QSItem* WorkingQuickStatusItem(UINT_PTR pointer)
{
    QSItem* items = QuickStatusItems();
    // Only the exact start of a slot matches; an address inside an item gives null.
    for (int i = 0; i < kQuickStatusItemCount; ++i)
        if (reinterpret_cast<UINT_PTR>(&items[i]) == pointer)
            return &items[i];
    return nullptr;
}

void RefreshQuickStatusItems()
{
    if (g_installedTools.empty())
        LoadInstalledTools();
    CPropertySet store(kSetMode, kQuickStatusSet);
    for (int i = 0; i < kQuickStatusItemCount; ++i) {
        QSItem& item = Working().items[i];
        // The whole-row copy clears the flags, title, state and text left by the last refresh. A
        // switched-off item, or one without its tools, therefore keeps flags 0, state 3 and empty
        // texts.
        item = QuickStatusTable[i];
        DWORD off = 0;
        // Only a stored non-zero value skips the item; a missing one is created as 0 and the item
        // goes on.
        if (!store.GetDword(item.switchValueName, &off))
            store.SetDword(item.switchValueName, 0);
        else if (off != 0)
            continue;
        if (item.tool && *item.tool && IsToolListed(item.tool))
            item.flags |= QS_FLAG_TOOL_INSTALLED;
        if (item.secondTool && *item.secondTool && IsToolListed(item.secondTool))
            item.flags |= QS_FLAG_SECOND_TOOL_INSTALLED;
        if (item.flags) {
            CopyField(item.title, LoadStdString(item.id));
            EvaluateQuickStatusItem(item);
        }
    }
}

void EvaluateQuickStatusItem(QSItem& item)
{
    item.score = 0;
    CPropertySet store(kSetMode, kQuickStatusSet);
    switch (item.evaluation) {
    case QSEvaluation::EmailProtection: {
        // Starts at 0, so the item reads as disabled if the call leaves it untouched.
        DWORD on = 0;
        GetEmailProtectionState(&on);
        SetSwitchStatus(item, on != 0);
        break;
    }
    case QSEvaluation::RealtimeProtection: {
        DWORD on = 0;
        GetRealtimeProtectionState(&on);
        SetSwitchStatus(item, on != 0);
        break;
    }
    case QSEvaluation::AutomaticUpdate:
        SetSwitchStatus(item, IsScheduledTaskOn(kAutoUpdateTask));
        break;
    case QSEvaluation::PatternFiles:
        EvaluatePatternFiles(item, store);
        break;
    case QSEvaluation::DiskSpace:
        EvaluateDiskSpace(item, store);
        break;
    case QSEvaluation::LastRun:
        EvaluateLastRun(item, store);
        break;
    }
}

QSItem* FindQuickStatusItemById(DWORD id)
{
    for (QSItem& item : Working().items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

void LoadInstalledTools()
{
    g_installedTools.clear();
    const bool restricted = !IsUserAdmin();
    CPropertySet modules(kSetMode, kModulesSet);
    char name[256];
    DWORD word = 0;
    DWORD size = 0;
    for (bool more = modules.GetFirstValueName(name, &word, &size, sizeof name); more;
         more = modules.GetNextValueName(name, &word, &size, sizeof name)) {
        const StdString value = modules.GetStdString(name);
        // Zero is the accepting answer, despite the function's name.
        if (IsModuleValueUsable(name, value.c_str(), restricted) == 0)
            g_installedTools.emplace_back(name);
    }
}

bool IsToolListed(const char* name)
{
    if (!name)
        return false;
    return std::any_of(g_installedTools.begin(), g_installedTools.end(),
                       [name](const std::string& tool) { return lstrcmpiA(tool.c_str(), name) == 0; });
}

void ClearInstalledTools()
{
    g_installedTools.clear();
}

bool IsWithinDays(PackedDate date, DWORD days)
{
    return IsWithinDaysOf(date, days, g_inputs->LocalNow());
}

StdString FormatPackedDate(PackedDate date)
{
    const CalendarDate day = UnpackDate(date);
    // The year is checked before it is narrowed to the 16-bit wYear, where 67560 would wrap to
    // 2024 and format as a plausible date.
    if (!IsValidCalendarDate(day) || day.year < kFirstSystemYear || day.year > kLastSystemYear)
        return StdString();
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(day.year);
    time.wMonth = static_cast<WORD>(day.month);
    time.wDay = static_cast<WORD>(day.day);
    char text[32];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, sizeof text) <= 0)
        return StdString();
    return StdString(text);
}

// Truncation keeps the figure on the same side of a whole-number limit as the status: 94.9 is
// below 95 and shows 94, where rounding would show 95. A NaN fails the greater-than-zero test and
// shows 0.
StdString FormatDiskUsage(const char* root, double usedPercent)
{
    // The percentage of a sound drive lies in 0-100; the bounds keep the
    // whole-number conversion defined for anything else.
    const double bounded = usedPercent > 0 ? std::min(usedPercent, 100.0) : 0.0;
    const StdString format = LoadStdString(IDS_QS_USED_FORMAT);
    StdString text;
    text.Format(format.c_str(), root ? root : "", static_cast<unsigned long>(bounded));
    return text;
}

LocalDateTime QuickStatusInputs::LocalNow()
{
    return LocalTimeNow();
}

bool QuickStatusInputs::FullestFixedDrive(const char* preferredRoot, double* usedPercent,
                                          StdString* root)
{
    // The search fills this local buffer, and the caller's root is assigned only after success, so
    // it is unchanged on false.
    char found[MAX_PATH] = {};
    if (!FindFullestFixedDrive(usedPercent, found, sizeof found, preferredRoot))
        return false;
    *root = found;
    return true;
}

void SetQuickStatusInputs(QuickStatusInputs* inputs)
{
    g_inputs = inputs ? inputs : &g_machineInputs;
}
