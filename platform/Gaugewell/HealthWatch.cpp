/*
 * Scores the home page's items into a report and answers questions about it. WatchHealth walks the
 * item table once, leaves out items that are switched off or have no usable tool, and scores the
 * others by the kind of evaluation their row names. The rating, the problem count and the group
 * check then read only that report and the group lists, so answers taken from one report agree
 * with each other.
 */
#include "HealthWatch.h"

#include <string>

#include "HomeStatusMath.h"
#include "ModuleValue.h"
#include "PackedDate.h"
#include "StandInServer.h"
#include "SystemServices.h"

namespace {

constexpr int kGood = 2;
constexpr int kWarning = 1;
constexpr char kAutoUpdateTask[] = "Task AutoUpdate";

// The security engine's answers as its callers get them: none while the
// engine cannot be created or set up.
struct EngineAnswers {
    bool available = false;
    DWORD realtime = 0;
    DWORD email = 0;
    PackedDate definitions = kNoDate;
};

// A failed creation or set-up returns the defaults: both protections off and no date. The engine's
// items then score 0.
EngineAnswers AskSecurityEngine()
{
    const standin::Answers engine("SecurityEngine");
    EngineAnswers answers;
    if (FAILED(static_cast<HRESULT>(engine.Dword(standin::kFactoryResultValue, S_OK))) ||
        FAILED(static_cast<HRESULT>(engine.Dword("Initialize Result", S_OK))))
        return answers;
    answers.available = true;
    answers.realtime = engine.Dword("Realtime Protection", 0);
    answers.email = engine.Dword("Email Protection", 0);
    // An empty date turns the fallback result below into a failure, so the definitions keep
    // kNoDate.
    const std::string date = engine.String("Definitions Date");
    // Only an exact S_OK gives the date; without a date the engine fails.
    if (static_cast<HRESULT>(engine.Dword("Definitions Result", date.empty() ? E_FAIL : S_OK)) == S_OK)
        answers.definitions = PackedDateFromText(date.c_str());
    return answers;
}

bool AutoUpdateScheduled()
{
    const standin::Answers scheduler("Scheduler");
    return SUCCEEDED(static_cast<HRESULT>(scheduler.Dword(standin::kFactoryResultValue, S_OK))) &&
           scheduler.Dword(kAutoUpdateTask, 0) != 0;
}

// Good while the date plus the yellow limit lies ahead, a warning while the
// date plus the red limit does.
int DateScore(PackedDate date, const QSItem& row, const standin::Answers& status, const LocalDateTime& now)
{
    if (date == kNoDate)
        return 0;
    if (IsWithinDaysOf(date, status.Dword(row.yellowValueName, row.yellowDefault), now))
        return kGood;
    return IsWithinDaysOf(date, status.Dword(row.redValueName, row.redDefault), now) ? kWarning : 0;
}

int DiskScore(const QSItem& row, const standin::Answers& status)
{
    const std::string drive = status.String("Disk Space Drive").substr(0, 31);
    double used = 0;
    // An empty setting is passed as null rather than as a drive name. When no drive is found the
    // item scores 0, like a full one.
    if (!FindFullestFixedDrive(&used, nullptr, 0, drive.empty() ? nullptr : drive.c_str()))
        return 0;
    // Both limits are exclusive: with 80 and 90, a use of 85 is a warning and exactly 90 already
    // scores 0.
    if (used < status.Dword(row.yellowValueName, row.yellowDefault))
        return kGood;
    return used < status.Dword(row.redValueName, row.redDefault) ? kWarning : 0;
}

// A null or empty tool name counts as not installed, so a row can leave one of its two tools
// blank. IsModuleValueUsable reports a usable value with 0.
bool ToolInstalled(const char* tool, const standin::Answers& modules, bool restricted)
{
    if (!tool || !*tool)
        return false;
    const std::string value = modules.String(tool);
    return !value.empty() && IsModuleValueUsable(tool, value.c_str(), restricted) == 0;
}

// The pointer leads into the caller's report and is valid only as long as that report. It is null
// for an id the report lacks.
const WatchedItem* FindItem(const HealthReport& report, DWORD id)
{
    for (const WatchedItem& item : report.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

HealthReport WatchHealth()
{
    const standin::Answers status("QuickStatus");
    const standin::Answers modules("Modules");
    const bool restricted = !IsUserAdmin();
    // Taken once, so that every date in the report is judged against the same moment.
    const LocalDateTime now = LocalTimeNow();
    // Asked only once an item needs them, as the home page does.
    bool engineAsked = false;
    EngineAnswers engine;
    // The first call fetches the answers and later ones reuse them, so the email, realtime and
    // pattern file items are judged from one reading.
    const auto securityEngine = [&]() -> const EngineAnswers& {
        if (!engineAsked)
            engine = AskSecurityEngine();
        engineAsked = true;
        return engine;
    };

    HealthReport report;
    for (int i = 0; i < kQuickStatusItemCount; ++i) {
        const QSItem& row = QuickStatusTable[i];
        WatchedItem& item = report.items[i];
        // Set before the skips below, so FindItem also finds items that do not count.
        item.id = row.id;
        DWORD off = 0;
        // A missing switch value leaves the item on.
        if (status.HasDword(row.switchValueName, &off) && off != 0)
            continue;
        item.counts = ToolInstalled(row.tool, modules, restricted) || ToolInstalled(row.secondTool, modules, restricted);
        if (!item.counts)
            continue;
        switch (row.evaluation) {
        case QSEvaluation::EmailProtection:
            item.score = securityEngine().email ? kGood : 0;
            break;
        case QSEvaluation::RealtimeProtection:
            item.score = securityEngine().realtime ? kGood : 0;
            break;
        case QSEvaluation::AutomaticUpdate:
            item.score = AutoUpdateScheduled() ? kGood : 0;
            break;
        case QSEvaluation::PatternFiles:
            item.score = DateScore(securityEngine().definitions, row, status, now);
            break;
        case QSEvaluation::DiskSpace:
            item.score = DiskScore(row, status);
            break;
        case QSEvaluation::LastRun:
            // A tool with no recorded run yields kNoDate and so scores 0.
            item.score = DateScore(status.Dword(row.lastRunValueName, kNoDate), row, status, now);
            break;
        }
    }
    return report;
}

DWORD GroupRating(const HealthReport& report, int group)
{
    int count = 0;
    const DWORD* ids = QuickStatusGroupItems(group, &count);
    int sum = 0, most = 0;
    for (int i = 0; i < count; ++i) {
        const WatchedItem* item = FindItem(report, ids[i]);
        if (!item || !item->counts)
            continue;
        // Items that do not count stay out of both sums, so they neither raise nor lower the
        // rating. Three counting items scored 2, 1 and 0 give 3 out of 6.
        sum += item->score;
        most += kGood;
    }
    // Multiplying before dividing keeps the fraction: a score of 5 gives 500 / 8, cut to 62.
    return static_cast<DWORD>(HealthGroupScore(sum, most) * 100 / 8);
}

int ItemsNeedingAttention(const HealthReport& report)
{
    int count = 0;
    // Warnings are counted as well as bad items, the same test that GroupNeedsAttention applies.
    for (const WatchedItem& item : report.items)
        if (item.counts && item.score < kGood)
            ++count;
    return count;
}

bool GroupNeedsAttention(const HealthReport& report, int group)
{
    int count = 0;
    const DWORD* ids = QuickStatusGroupItems(group, &count);
    for (int i = 0; i < count; ++i) {
        const WatchedItem* item = FindItem(report, ids[i]);
        if (item && item->counts && item->score < kGood)
            return true;
    }
    return false;
}
