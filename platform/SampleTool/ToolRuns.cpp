/*
 * Plans one run of a simulated tool: which parts it looks at, what it finds, the sentence shown as
 * its result, and the values and events to be stored. PlanRun looks the module up in kRuns, hands
 * a Planner to the matching Plan function, and closes with Planner::Finish. The Plan functions
 * read settings and earlier outcomes through RunState but store nothing themselves; their changes
 * are queued in the RunPlan. Tools affect one another through shared machine values: a scan fills
 * the bits that the quarantine lists, a clean-up stamps the day so that a later one finds nothing,
 * and the tuning tools leave records that PlanRevoca undoes.
 */
#include "ToolRuns.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ToolEvents.h"

namespace {

constexpr char kQuickStatusSet[] = "QuickStatus";
constexpr char kEngineSet[] = "SecurityEngine";
constexpr char kSchedulerSet[] = "Scheduler";
// The unit passed with the freed disk space in FinishCleaning; the other records keep the default
// unit 0.
constexpr int kBytes = 2;

// Compares without regard to letter case, so a module name matches its entry in kRuns however it
// is capitalised. The lengths are compared first, which keeps the loop within both strings.
bool SameText(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    // The casts matter because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can give.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Takes its own copy of the text, so the caller's string stays as it was. Empty text comes back
// empty, and a first character that is a digit is left alone.
std::string Capitalised(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// "a", "a and b", "a, b and c".
std::string JoinedList(const std::vector<std::string>& pieces)
{
    std::string out;
    // The separator goes in front of each piece but the first. With three pieces, i = 1 adds ", "
    // and i = 2, the last, adds " and "; a single piece gets no separator and an empty list gives
    // an empty string.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += i + 1 == pieces.size() ? " and " : ", ";
        out += pieces[i];
    }
    return out;
}

// `count` with the noun in the singular or the plural.
std::string Counted(int count, const char* one, const char* many)
{
    // Zero takes the plural, as in "0 files".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Tenths of a megabyte as "148.6 MB" ("420 MB" without tenths); from a
// thousand megabytes on, in gigabytes.
std::string Megabytes(int tenths)
{
    char text[32];
    // A gigabyte is 1024 MB, hence 10240 tenths. For 12288 the whole part is 12288 / 10240 = 1,
    // the remainder 2048 gives 2048 * 10 / 10240 = 2, and the text is "1.2 GB". The digits are cut
    // off, not rounded.
    if (tenths >= 10000)
        std::snprintf(text, sizeof text, "%d.%d GB", tenths / 10240, tenths % 10240 * 10 / 10240);
    else if (tenths % 10)
        std::snprintf(text, sizeof text, "%d.%d MB", tenths / 10, tenths % 10);
    else
        std::snprintf(text, sizeof text, "%d MB", tenths / 10);
    return text;
}

// Works out one tool's run: its settings, the parts it looks at, what it
// finds in the simulated computer and what it writes back.
class Planner {
public:
    // Keeps references to its arguments, not copies, so they must outlive the planner. PlanRun
    // meets this by using the planner only within its own call.
    Planner(const std::string& module, const RunState& state, const RunDay& day, RunPlan& plan)
        : module_(module), profile_(FindToolProfile(module.c_str())), state_(state), day_(day), plan_(plan)
    {
    }

    const RunDay& Day() const { return day_; }
    RunPlan& Plan() { return plan_; }

    // The setting `valueName` of this tool; false for a name it does not
    // offer.
    bool Option(const char* valueName) const
    {
        // Looks through both settings pages of the tool's profile. The name must match exactly,
        // including letter case, and the stored value or its default is then decided by
        // IsOptionOn.
        for (int page = 0; page < 2; ++page)
            for (const ToolOption& option : ToolPageOptions(profile_, page))
                if (std::strcmp(option.valueName, valueName) == 0)
                    return IsOptionOn(state_, module_, option);
        return false;
    }

    // A part the run looks at; `leftOutAs` names it in the result when the
    // settings leave it out.
    void Part(const char* label, int items, bool checked = true, const char* leftOutAs = nullptr)
    {
        // A part that is left out still gets its row in the plan, with 0 items and the leftOut
        // mark, and adds nothing to the total. Without leftOutAs it is left out silently, as
        // Finish then has no name to list.
        RunPart part;
        part.label = label;
        part.items = checked ? items : 0;
        part.leftOut = !checked;
        plan_.parts.push_back(part);
        if (checked)
            plan_.items += items;
        else if (leftOutAs)
            leftOut_.push_back(leftOutAs);
    }

    // A value that was never stored reads as 0, which the plans take as "not done yet", "switched
    // off" or "no bits set". A new machine value should therefore keep 0 as its starting state.
    uint32_t Machine(const char* name) const { return state_.Number(kMachineSet, name, 0); }
    uint32_t Number(const char* set, const char* name) const { return state_.Number(set, name, 0); }
    std::string Text(const char* set, const char* name) const { return state_.Text(set, name); }
    // Whether the clutter or the event stamped `name` was dealt with today.
    bool DoneToday(const char* name) const { return Machine(name) == day_.packed; }

    // Queues the change in the plan. A read of the same value later in the run still gives the old
    // number, so a plan that needs the new one must work it out itself, as PlanSpeedUp does with
    // `tuned | now`.
    void Write(const char* set, const char* name, uint32_t value)
    {
        RunWrite write;
        write.set = set;
        write.name = name;
        write.number = value;
        plan_.writes.push_back(write);
    }
    void WriteText(const char* set, const char* name, const std::string& text)
    {
        RunWrite write;
        write.set = set;
        write.name = name;
        write.isText = true;
        write.text = text;
        plan_.writes.push_back(write);
    }
    void SetMachine(const char* name, uint32_t value) { Write(kMachineSet, name, value); }
    void StampToday(const char* name) { SetMachine(name, day_.packed); }

    // Drops amounts of zero or less, so callers can pass their totals without testing them first
    // and no empty event is logged.
    void Record(uint32_t eventId, int category, int64_t amount, int unit = 0)
    {
        if (amount > 0)
            plan_.records.push_back({eventId, category, amount, unit});
    }
    // Adds a line to the findings, whereas Result replaces the whole result text. A plan that
    // builds its result in steps does so in a local string and sets it once.
    void Found(const std::string& line) { plan_.found.push_back(line); }
    void Result(const std::string& text) { plan_.result = text; }

    // The common end of every run: what the settings left out, and the date
    // of a run that the home page shows.
    void Finish()
    {
        // Appends to the result, so it has to come after the plan has set it; a later call of
        // Result would wipe the sentence out. With two parts left out it reads " Left out in the
        // settings: compressed files and removable drives."
        if (!leftOut_.empty())
            plan_.result += " Left out in the settings: " + JoinedList(leftOut_) + ".";
        // Tools whose profile names no last-run value leave no date behind.
        if (profile_.lastRunValue)
            Write(kQuickStatusSet, profile_.lastRunValue, day_.packed);
    }

private:
    const std::string& module_;
    const ToolProfile& profile_;
    const RunState& state_;
    const RunDay& day_;
    RunPlan& plan_;
    std::vector<std::string> leftOut_;
};

// --- Security -------------------------------------------------------------------------------

// The threats on the simulated computer, each one bit of "Threats Held"
// once a scan has moved it to quarantine.
enum class ThreatPlace { InArchive, AtStartup, OnDrive };
// The bit is what is stored, so each threat needs a power of two of its own. Giving a bit to
// another threat would change what a stored "Threats Held" value means to PlanScan and
// PlanQuarantine.
struct Threat {
    uint32_t bit;
    const char* name;
    const char* where;
    ThreatPlace place;
};
const Threat kThreats[] = {
    {1, "Trojan horse Dropper.Z", "inside C:\\Users\\Public\\Downloads\\setup-helper.zip", ThreatPlace::InArchive},
    {2, "Adware Popper.B", "in updater32.exe, which starts with Windows", ThreatPlace::AtStartup},
    {4, "Worm Mailer.K", "in C:\\Users\\Public\\Documents\\Old\\invoice.doc.exe", ThreatPlace::OnDrive},
};
constexpr char kThreatsHeld[] = "Threats Held";

// The scans fill this by position, so a new or moved field has to be followed in all three
// callers. The two flags stand side by side and would swap without a compile error.
struct ScanReach {
    const char* foldersLabel; // what it reads of the drives
    int folderItems;
    int archiveItems;
    bool everyFile; // it reads every file of the fixed drives
    bool exclusions; // it has the exclusions page
};

// The shared body of the three scans. A threat is caught when the scan reaches its place and its
// bit is not yet held, so each one is reported once. From nothing held, a quick scan with both
// options on takes bits 1 and 2 and stores 3; a custom scan after it finds only bit 4 and stores 3
// | 4 = 7.
void PlanScan(Planner& p, const ScanReach& reach)
{
    const bool startup = p.Option("Scan Startup");
    const bool archives = p.Option("Scan Archives");
    p.Part("Memory and running programs", 38);
    p.Part("Programs that start with Windows", 24, startup, "programs that start with Windows");
    p.Part(reach.foldersLabel, reach.folderItems);
    p.Part("Contents of compressed files", reach.archiveItems, archives, "compressed files");
    // The test is needed because Option answers false for a setting the tool does not offer.
    // Negated, that would count the removable drive and the large files in scans that have no such
    // settings.
    if (reach.exclusions) {
        p.Part("Removable drive E:", 114, !p.Option("Skip Removable"), "removable drives");
        p.Part("Files larger than 100 MB", 14, !p.Option("Skip Large Files"), "files larger than 100 MB");
    }
    const uint32_t held = p.Machine(kThreatsHeld);
    uint32_t caught = 0;
    int count = 0;
    for (const Threat& threat : kThreats) {
        // Archive and start-up threats depend on the user's options, while the one lying on a
        // drive depends on the kind of scan. A quick scan does not read every file and so does not
        // meet it, whatever the settings.
        const bool reached = threat.place == ThreatPlace::InArchive   ? archives
                             : threat.place == ThreatPlace::AtStartup ? startup
                                                                      : reach.everyFile;
        if (!reached || (held & threat.bit))
            continue;
        caught |= threat.bit;
        ++count;
        p.Found(std::string("Moved to quarantine: ") + threat.name + ", found " + threat.where + ".");
    }
    if (count) {
        p.Result(Counted(count, "threat", "threats") + " found and moved to quarantine.");
        // Joins the new bits to the old ones; storing `caught` alone would drop the threats held
        // from earlier scans.
        p.SetMachine(kThreatsHeld, held | caught);
        p.Plan().counters.push_back({"Malware Treated", static_cast<uint32_t>(count)});
        p.Record(kEventThreatsRemoved, kReportCategoryReports, count);
        p.Record(kEventProblemsFixed, kReportCategoryQuickStatus, count);
    } else {
        p.Result("No threats were found.");
    }
    // Set whether or not something was found, so the user's wish for a notice also covers a scan
    // without threats.
    p.Plan().notify = p.Option("Notify When Done");
}

// With everyFile false the threat on the drive stays unfound here and is left for the other two
// scans.
void PlanQuickScan(Planner& p)
{
    PlanScan(p, {"Downloads, Desktop and other exposed folders", 289, 61, false, false});
}

void PlanCustomScan(Planner& p)
{
    PlanScan(p, {"The fixed drives", 1024, 80, true, true});
}

void PlanFathomer(Planner& p)
{
    PlanScan(p, {"Every file of the fixed drives", 2376, 122, true, false});
}

// A protection of the security engine: the check switches it on when it is
// off.
void PlanProtection(Planner& p, const char* engineValue, const char* name)
{
    // A missing value reads as 0 and counts as off, so it is switched on too. The next check then
    // ends here and records no second fix.
    if (p.Number(kEngineSet, engineValue)) {
        p.Result(Capitalised(name) + std::string(" is on and set up correctly."));
        return;
    }
    p.Write(kEngineSet, engineValue, 1);
    p.Result(Capitalised(name) + std::string(" was off and has been switched on."));
    p.Found(Capitalised(name) + std::string(" switched on."));
    p.Record(kEventProblemsFixed, kReportCategoryQuickStatus, 1);
}

// The three parts describe the check and do not affect its outcome, which rests on the engine
// value alone. The name is passed in lower case because PlanProtection capitalises it at the start
// of its sentences.
void PlanActiveDefense(Planner& p)
{
    p.Part("Protection settings", 20);
    p.Part("Watched folders", 12);
    p.Part("Rules", 4);
    PlanProtection(p, "Realtime Protection", "real-time protection");
}

void PlanEmailDefense(Planner& p)
{
    p.Part("Protection settings", 12);
    p.Part("Mail accounts", 2);
    p.Part("Attachment rules", 10);
    PlanProtection(p, "Email Protection", "e-mail protection");
}

void PlanTrafficGuard(Planner& p)
{
    p.Part("Firewall rules", 36);
    p.Part("Programs allowed to use the network", 12);
    // The firewall's record of blocked attempts is read by each check; a
    // second check on the same day finds nothing new in it.
    const int blocked = p.DoneToday("Traffic Checked") ? 0 : 5;
    // Stamped on every check, with or without new attempts. The stamp is only queued, and
    // `blocked` has already been worked out from the stored day.
    p.StampToday("Traffic Checked");
    if (blocked) {
        p.Result("The firewall is on. It blocked " + Counted(blocked, "connection attempt", "connection attempts") +
                 " since the last check.");
        p.Found(Counted(blocked, "connection attempt", "connection attempts") + " from the Internet blocked.");
        p.Plan().counters.push_back({"Traffic Blocked", static_cast<uint32_t>(blocked)});
    } else {
        p.Result("The firewall is on. It blocked no connection attempts since the last check.");
    }
}

void PlanPrivacyShield(Planner& p)
{
    p.Part("Protected details", 18);
    p.Part("Programs watched", 12);
    p.Result("Privacy Shield is on and set up correctly.");
}

void PlanFetchwise(Planner& p)
{
    p.Part("Pattern files", 8);
    p.Part("Scan engine", 4);
    // Compares for equality, not for age: a missing date or one other than today's leads to a
    // fetch. Storing today's date below makes a second run on the same day end here.
    if (p.Text(kEngineSet, "Definitions Date") == p.Day().iso) {
        p.Result("The pattern files are up to date: they are dated " + p.Day().text + ".");
        return;
    }
    p.WriteText(kEngineSet, "Definitions Date", p.Day().iso);
    p.Result("The newest pattern files, dated " + p.Day().text + ", were fetched and installed.");
    p.Found("Pattern files dated " + p.Day().text + " installed.");
}

// Only reads the bits that the scans have set and queues no change to them, so opening the
// quarantine neither frees nor removes a threat.
void PlanQuarantine(Planner& p)
{
    const uint32_t held = p.Machine(kThreatsHeld);
    int count = 0;
    for (const Threat& threat : kThreats) {
        if (!(held & threat.bit))
            continue;
        ++count;
        p.Found(std::string("Held: ") + threat.name + ", found " + threat.where + ".");
    }
    p.Part("Files held in quarantine", count);
    if (count == 1)
        p.Result("1 file is held in quarantine, where it can do no harm.");
    else if (count)
        p.Result(std::to_string(count) + " files are held in quarantine, where they can do no harm.");
    else
        p.Result("The quarantine is empty.");
}

// --- Clean-up -------------------------------------------------------------------------------

// Clutter on the simulated computer. A kind of clutter cleaned by any tool
// is gone for the rest of the day.
enum class ClutterKind { Files, RegistryEntries, Traces };
// The entries below are filled by position. `checked` counts what is looked at and `found` what is
// removed, so a part can show 820 items while 640 files go. The stamp is shared by the tools that
// clean this kind, which is how one tool's run empties it for another.
struct Clutter {
    ClutterKind kind;
    const char* label;
    const char* leftOutAs;
    const char* stamp; // "SampleTool" value: the day it was last cleaned
    int checked;
    int found;
    int tenthsMB; // 0: not files on a disk
};
const Clutter kTemporaryFiles = {ClutterKind::Files, "Temporary files", "temporary files",
                                 "Temporary Files Cleaned", 820, 640, 584};
const Clutter kInternetFiles = {ClutterKind::Files, "Temporary Internet files", "temporary Internet files",
                                "Internet Files Cleaned", 412, 412, 520};
const Clutter kRecycleBin = {ClutterKind::Files, "Recycle Bin", "the Recycle Bin", "Recycle Bin Emptied", 162, 162, 382};
const Clutter kOldLogs = {ClutterKind::Files, "Old log files", "old log files", "Old Logs Cleaned", 240, 96, 120};
const Clutter kRegistry = {ClutterKind::RegistryEntries, "Registry entries", "the registry", "Registry Repaired",
                           2400, 38, 0};
const Clutter kTraces = {ClutterKind::Traces, "Internet history and document traces", "history and traces",
                         "Traces Erased", 640, 312, 0};

// The running totals of one clean-up. Clean adds to them for each kind of clutter, and
// FinishCleaning turns them into the result and the events.
struct Cleaning {
    int files = 0;
    int tenthsMB = 0;
    int registry = 0;
    int traces = 0;
};

// Adds one kind of clutter to the run. Left out by the settings, it gets no stamp, so another run
// on the same day can still find it. Already cleaned today, it still counts as looked at but adds
// no finding and no total.
void Clean(Planner& p, const Clutter& clutter, bool included, Cleaning& done)
{
    p.Part(clutter.label, clutter.checked, included, clutter.leftOutAs);
    if (!included)
        return;
    const int found = p.DoneToday(clutter.stamp) ? 0 : clutter.found;
    // Comes before the early return, so the day is stamped again even when nothing was left to
    // clean.
    p.StampToday(clutter.stamp);
    if (!found)
        return;
    if (clutter.kind == ClutterKind::RegistryEntries) {
        done.registry += found;
        p.Found(clutter.label + std::string(": ") + Counted(found, "broken entry", "broken entries") + " repaired.");
    } else if (clutter.kind == ClutterKind::Traces) {
        done.traces += found;
        p.Found(clutter.label + std::string(": ") + Counted(found, "trace", "traces") + " erased.");
    } else {
        done.files += found;
        done.tenthsMB += clutter.tenthsMB;
        p.Found(clutter.label + std::string(": ") + Counted(found, "file", "files") + " removed (" +
                Megabytes(clutter.tenthsMB) + ").");
    }
}

// To be called once, after the last Clean. A full first one-click run adds 640 + 412 + 162 files
// and 584 + 520 + 382 tenths, giving "1214 files removed, 148.6 MB freed, 38 registry entries
// repaired and 312 traces erased."
void FinishCleaning(Planner& p, const Cleaning& done)
{
    std::vector<std::string> pieces;
    if (done.files)
        pieces.push_back(Counted(done.files, "file", "files") + " removed, " + Megabytes(done.tenthsMB) + " freed");
    if (done.registry)
        pieces.push_back(Counted(done.registry, "registry entry", "registry entries") + " repaired");
    if (done.traces)
        pieces.push_back(Counted(done.traces, "trace", "traces") + " erased");
    p.Result(pieces.empty() ? "There was nothing to clean." : Capitalised(JoinedList(pieces)) + ".");
    p.Record(kEventFilesDeleted, kReportCategoryReports, done.files);
    // Turns tenths of a megabyte into bytes: 1486 tenths become 155818393. The multiplication
    // comes first to keep the fraction, and in 64 bits because the product leaves the range of a
    // 32-bit int from 2048 tenths on.
    p.Record(kEventDiskSpace, kReportCategoryReports, static_cast<int64_t>(done.tenthsMB) * 1048576 / 10, kBytes);
    p.Record(kEventRegistryRepairs, kReportCategoryReports, done.registry);
}

// Temporary files are cleaned whatever the settings, so the run has at least one part that is not
// left out.
void PlanSweepfold(Planner& p)
{
    Cleaning done;
    Clean(p, kTemporaryFiles, true, done);
    Clean(p, kInternetFiles, p.Option("Internet Files"), done);
    Clean(p, kRecycleBin, p.Option("Empty Recycle Bin"), done);
    Clean(p, kOldLogs, p.Option("Old Logs"), done);
    FinishCleaning(p, done);
}

void PlanOneClick(Planner& p)
{
    Cleaning done;
    Clean(p, kTemporaryFiles, true, done);
    Clean(p, kInternetFiles, true, done);
    Clean(p, kRecycleBin, p.Option("Empty Recycle Bin"), done);
    Clean(p, kRegistry, p.Option("Registry"), done);
    Clean(p, kTraces, p.Option("Traces"), done);
    FinishCleaning(p, done);
}

void PlanTraceEraser(Planner& p)
{
    Cleaning done;
    Clean(p, kTraces, true, done);
    FinishCleaning(p, done);
}

// --- Disks ----------------------------------------------------------------------------------

// A fault that a repair puts right for good: the machine value `done` marks
// it repaired; with the option "Repair" off it is found and left, and the
// result carries the warning icon.
struct OneTimeRepair {
    const char* done;
    const char* inOrder;     // the result once repaired
    const char* leftResult;  // found, not repaired
    const char* leftFound;
    const char* madeResult;  // found and repaired now
    const char* madeFound;
    int fixed;               // problems the repair fixes
};

// Ends in one of three ways: already repaired, found but left, or repaired now. When the fault is
// left, no value is stored, so each later run reports it again until the user allows the repair;
// once repaired, it does not return.
void PlanRepair(Planner& p, const OneTimeRepair& repair)
{
    if (p.Machine(repair.done)) {
        p.Result(repair.inOrder);
        return;
    }
    if (!p.Option("Repair")) {
        p.Plan().attention = true;
        p.Result(repair.leftResult);
        p.Found(repair.leftFound);
        return;
    }
    p.SetMachine(repair.done, 1);
    p.Result(repair.madeResult);
    p.Found(repair.madeFound);
    p.Record(kEventProblemsFixed, kReportCategoryQuickStatus, repair.fixed);
}

// The errors are on drive C:, which is checked in any case, so leaving out drive D: does not
// change what is found or repaired.
void PlanPlatterly(Planner& p)
{
    p.Part("Drive C:", 64);
    p.Part("Drive D:", 32, p.Option("All Drives"), "drive D:");
    PlanRepair(p, {"Disk Errors Repaired", "The drives are in good health.",
                   "2 file-system errors found on drive C:. They were not repaired: repairing is switched off in "
                   "the settings.",
                   "Drive C: 2 file-system errors found (a lost chain of clusters and a wrong count of free space), "
                   "not repaired.",
                   "2 file-system errors found on drive C: and repaired.",
                   "Drive C: a lost chain of clusters and a wrong count of free space repaired.", 2});
}

void PlanSpindal(Planner& p)
{
    const bool allDrives = p.Option("All Drives");
    p.Part("Drive C:", 3200);
    p.Part("Drive D:", 1600, allDrives, "drive D:");
    // Files fragment again as they are used: a second run on one day finds
    // them in good order.
    int fragmented = 0;
    if (!p.DoneToday("Drives Defragmented")) {
        // With both drives the count is 286 + 114 = 400; with drive C: alone it is 286. The
        // finding lines repeat these figures as text and have to be changed along with them.
        fragmented = 286 + (allDrives ? 114 : 0);
        p.Found("Drive C: 286 fragmented files put together.");
        if (allDrives)
            p.Found("Drive D: 114 fragmented files put together.");
    }
    p.StampToday("Drives Defragmented");
    std::string result = fragmented ? Counted(fragmented, "fragmented file", "fragmented files") + " put together."
                                    : std::string("The drives were already in good order.");
    // Not tied to the day's stamp: with the option on, a second run reports the moved programs
    // again, after the sentence that the drives were already in good order.
    if (p.Option("Programs First")) {
        result += " Programs were moved to the start of drive C:.";
        p.Found("Drive C: 212 programs moved to the start of the drive, where they load fastest.");
    }
    p.Result(result);
}

// Stores nothing of its own and finds the same on each run. The surface test adds its items and
// one sentence when it is on.
void PlanPlatewatch(Planner& p)
{
    const bool surface = p.Option("Surface Test");
    p.Part("Health records of drives C: and D:", 64);
    p.Part("Surface of drives C: and D:", 960, surface, "the surface test");
    p.Result(std::string("Both drives are healthy: neither reports a fault.") +
             (surface ? " The surface test found no bad blocks." : ""));
    p.Found("Drive C: healthy, no fault reported.");
    p.Found("Drive D: healthy, no fault reported.");
}

// --- Updates --------------------------------------------------------------------------------

struct Update {
    uint32_t bit;
    const char* name;
    bool optional;
};
// The bits are stored in "Program Updates Installed", so a new update needs an unused power of two
// and an existing one must keep its bit.
const Update kProgramUpdates[] = {
    {1, "Security update for the PDF reader", false},
    {2, "Display driver 31.0.15", false},
    {4, "Update for the media player", false},
    {8, "Sound driver 6.2 (optional)", true},
    {16, "New spelling dictionaries (optional)", true},
};

// Offers the updates that are neither installed nor ruled out as optional. With optional ones off,
// a first run installs bits 1, 2 and 4 and stores 7; switching them on later leaves 8 and 16, two
// updates, and stores 31.
void PlanUpdateCheck(Planner& p)
{
    p.Part("Installed programs", 36);
    p.Part("Drivers", 12);
    const bool optional = p.Option("Optional Updates");
    const uint32_t installed = p.Machine("Program Updates Installed");
    const bool install = p.Option("Install");
    uint32_t ready = 0;
    int count = 0;
    for (const Update& update : kProgramUpdates) {
        if ((update.optional && !optional) || (installed & update.bit))
            continue;
        ready |= update.bit;
        ++count;
        p.Found(std::string(install ? "Installed: " : "Ready, not installed: ") + update.name + ".");
    }
    if (!count) {
        p.Result("The programs and drivers are up to date.");
    } else if (install) {
        p.SetMachine("Program Updates Installed", installed | ready);
        p.Result(Counted(count, "update", "updates") + " installed.");
    } else {
        // The bits are not stored here, so the same updates are offered again next time. The
        // warning is raised only when updates are waiting, not merely because installing is
        // switched off.
        p.Plan().attention = true;
        p.Result(Counted(count, "update is", "updates are") +
                 " ready and not installed: installing is switched off in the settings.");
    }
}

void PlanBrisklane(Planner& p)
{
    p.Part("Tidewell components", 8);
    std::string result = "Tidewell is up to date.";
    // Reads the scheduler's value and does not change it; a missing value counts as off.
    if (!p.Number(kSchedulerSet, "Task AutoUpdate"))
        result += " Automatic update is off; switch it on in the settings.";
    p.Result(result);
}

void PlanSystemUpdates(Planner& p)
{
    p.Part("Windows components", 120);
    // A single value covers the four updates together, so they are installed once and later runs
    // end here.
    if (p.Machine("Windows Updates Installed")) {
        p.Result("Windows is up to date.");
        return;
    }
    p.SetMachine("Windows Updates Installed", 1);
    p.Result("4 updates installed.");
    p.Found("Installed: 4 security updates of Windows.");
}

// --- Backup ---------------------------------------------------------------------------------

std::string BackupSize(int tenthsMB, bool compress)
{
    // Compression leaves about 45 % of the system files' and the
    // documents' size.
    return compress ? Megabytes(tenthsMB) + ", compressed to " + Megabytes(tenthsMB * 45 / 100)
                    : Megabytes(tenthsMB);
}

void PlanVaultmere(Planner& p)
{
    p.Part("System files", 3200);
    // 12288 tenths give "1.2 GB". Compressed, 12288 * 45 / 100 = 5529 in whole numbers, shown as
    // "552.9 MB".
    std::string result = "A copy of the system files is in the backup folder (" +
                         BackupSize(12288, p.Option("Compress")) + ").";
    if (p.Option("Verify")) {
        result += " The copy was checked against the originals: no differences.";
        p.Found("The copy was checked against the originals: no differences.");
    }
    p.Result(result);
}

// The documents count 3800 tenths and the Desktop 400 more. Together they give "420 MB", or "420
// MB, compressed to 189 MB" with compression on.
void PlanBackupWizard(Planner& p)
{
    const bool desktop = p.Option("Desktop");
    p.Part("Documents", 774);
    p.Part("Desktop", 86, desktop, "the files on the Desktop");
    p.Result("A copy of your documents is in the backup folder (" +
             BackupSize(3800 + (desktop ? 400 : 0), p.Option("Compress")) + ").");
}

// --- Speed-up -------------------------------------------------------------------------------

// What the Speed-up Wizard changed ("Speed-up Tuned") and kept a record of
// ("Speed-up Recorded"), one bit each.
constexpr uint32_t kTunedGeneral = 1; // 4 settings
constexpr uint32_t kTunedMemory = 2;  // 2 settings
constexpr uint32_t kTunedStartup = 4; // 4 start-up programs delayed

void PlanSpeedUp(Planner& p)
{
    const bool memory = p.Option("Memory Settings");
    const bool startup = p.Option("Startup Programs");
    p.Part("Settings that slow this computer down", 44);
    p.Part("Memory settings", 12, memory, "the memory settings");
    p.Part("Programs that start with Windows", 16, startup, "the start-up programs");
    const uint32_t tuned = p.Machine("Speed-up Tuned");
    // What the settings allow, less what is already tuned. With the memory settings off, a first
    // run gives 1 | 4 = 5; switching them on later gives 7 & ~5 = 2, so just the two memory
    // settings are tuned and counted.
    const uint32_t now = (kTunedGeneral | (memory ? kTunedMemory : 0) | (startup ? kTunedStartup : 0)) & ~tuned;
    const int settings = (now & kTunedGeneral ? 4 : 0) + (now & kTunedMemory ? 2 : 0);
    const int delayed = now & kTunedStartup ? 4 : 0;
    // Past this point at least one bit is set, so `pieces` cannot be empty and the result has
    // something to say.
    if (!now) {
        p.Result("This computer is already well tuned.");
        return;
    }
    std::vector<std::string> pieces;
    if (settings) {
        pieces.push_back(Counted(settings, "setting", "settings") + " tuned");
        // The comma is added only when both groups are tuned in this run, so one group alone
        // stands in the brackets without a stray separator.
        p.Found(Counted(settings, "setting", "settings") + " tuned (" +
                (now & kTunedGeneral ? std::string("visual effects, indexing, power plan, page file") : "") +
                (now & kTunedGeneral && now & kTunedMemory ? ", " : "") +
                (now & kTunedMemory ? "memory cache and prefetch" : "") + ").");
    }
    if (delayed) {
        pieces.push_back(Counted(delayed, "start-up program", "start-up programs") + " delayed");
        p.Found("4 start-up programs delayed until Windows has started.");
    }
    p.SetMachine("Speed-up Tuned", tuned | now);
    std::string result = Capitalised(JoinedList(pieces)) + ".";
    if (p.Option("Keep Record")) {
        // Adds this run's bits to those recorded before, so PlanRevoca can undo several runs at
        // once. Without a record the bits stay in "Speed-up Tuned" alone, and switching the option
        // on later does not record them afterwards.
        p.SetMachine("Speed-up Recorded", p.Machine("Speed-up Recorded") | now);
        result += " Revoca can undo these changes.";
    } else {
        result += " No record was kept, so Revoca cannot undo these changes.";
    }
    p.Result(result);
    p.Record(kEventStartupItems, kReportCategoryReports, delayed);
}

// The number of entries is written out as 3 in the results and the event of PlanBootwarden and in
// PlanRevoca; a change to this list has to be carried to those places.
const char* const kUnneededPrograms[] = {"QuickLaunch Helper", "Printer Status Monitor", "Media Sync Agent"};

void PlanBootwarden(Planner& p)
{
    p.Part("Programs that start with Windows", 28);
    if (p.Machine("Start-up Programs Off")) {
        p.Result("Only the programs that are needed start with Windows.");
        return;
    }
    const bool switchOff = p.Option("Switch Off");
    for (const char* program : kUnneededPrograms)
        p.Found(std::string(switchOff ? "Switched off: " : "Not needed, left on: ") + program + ".");
    // Leaves both machine values alone, so the programs are found again on the next run.
    if (!switchOff) {
        p.Plan().attention = true;
        p.Result("3 start-up programs are not needed but were left on: switching them off is turned off in the "
                 "settings.");
        return;
    }
    // Two values are kept: this one tells later runs that the programs are off, the next one tells
    // PlanRevoca that there is something to undo.
    p.SetMachine("Start-up Programs Off", 1);
    p.SetMachine("Bootwarden Recorded", 1);
    p.Result("3 start-up programs switched off. Revoca can switch them on again.");
    p.Record(kEventStartupItems, kReportCategoryReports, 3);
}

// Undoes the recorded changes of both PlanSpeedUp and PlanBootwarden. With everything recorded
// there are 6 settings, 4 delayed programs and 3 switched off, so 13 changes are looked at and the
// event carries 4 + 3 = 7 start-up programs.
void PlanRevoca(Planner& p)
{
    const uint32_t recorded = p.Machine("Speed-up Recorded");
    const bool bootwarden = p.Machine("Bootwarden Recorded") != 0;
    const int settings = (recorded & kTunedGeneral ? 4 : 0) + (recorded & kTunedMemory ? 2 : 0);
    const int delayed = recorded & kTunedStartup ? 4 : 0;
    const int switchedOff = bootwarden ? 3 : 0;
    p.Part("Recorded changes", settings + delayed + switchedOff);
    if (!settings && !delayed && !switchedOff) {
        p.Result("There are no recorded changes to undo.");
        return;
    }
    std::vector<std::string> pieces;
    if (settings)
        pieces.push_back(Counted(settings, "setting", "settings") + " put back");
    if (delayed)
        pieces.push_back(Counted(delayed, "start-up program", "start-up programs") + " no longer delayed");
    if (switchedOff)
        pieces.push_back(Counted(switchedOff, "start-up program", "start-up programs") + " switched on again");
    for (const std::string& piece : pieces)
        p.Found(Capitalised(piece) + ".");
    p.Result(Capitalised(JoinedList(pieces)) + ".");
    // Clears only the bits that were recorded. With 7 tuned and 5 recorded, 7 & ~5 leaves 2: the
    // unrecorded memory settings stay tuned, and PlanSpeedUp does not count them again.
    p.SetMachine("Speed-up Tuned", p.Machine("Speed-up Tuned") & ~recorded);
    // Emptying the record makes a second run find nothing to undo. The cleared bits become open to
    // PlanSpeedUp again, just as the reset below lets PlanBootwarden find its programs once more.
    p.SetMachine("Speed-up Recorded", 0);
    if (bootwarden) {
        p.SetMachine("Start-up Programs Off", 0);
        p.SetMachine("Bootwarden Recorded", 0);
    }
    // When only settings were put back the amount is 0, and Record drops the event.
    p.Record(kEventStartupItems, kReportCategoryReports, delayed + switchedOff);
}

// --- Utilities ------------------------------------------------------------------------------

void PlanSockmend(Planner& p)
{
    p.Part("Network adapters", 2);
    p.Part("Connection settings", 12);
    // The texts are given by position in the order of OneTimeRepair: in order, left result, left
    // finding, made result, made finding. Swapping two of them would compile and show the wrong
    // outcome.
    PlanRepair(p, {"Network Repaired", "The network settings are in order.",
                   "1 damaged network setting found and not repaired: repairing is switched off in the settings.",
                   "Damaged, not repaired: the name server address of the first network adapter.",
                   "1 damaged network setting repaired: the name server address of the first network adapter.",
                   "Repaired: the name server address of the first network adapter.", 1});
}

void PlanSystemInfo(Planner& p)
{
    const bool programs = p.Option("Programs");
    p.Part("Hardware", 96);
    p.Part("Windows and its settings", 60);
    p.Part("Installed programs", 64, programs, "the installed programs");
    p.Result(programs ? "The report describes the hardware and Windows, and lists the installed programs."
                      : "The report describes the hardware and Windows.");
    // Takes the user's setting as it is; the plan only carries the wish to have the report opened.
    p.Plan().openReport = p.Option("Open Report");
}

void PlanProcessViewer(Planner& p)
{
    const bool services = p.Option("Services");
    p.Part("Running programs", 26);
    p.Part("Windows services", 38, services, "Windows services");
    // The figures repeat the item counts of the two parts above and have to change with them.
    p.Result(services ? "26 programs and 38 Windows services are running; the report lists them."
                      : "26 programs are running; the report lists them.");
    p.Plan().openReport = p.Option("Open Report");
}

// The plan for a module that has no entry in kRuns. It reads no settings and reports no findings,
// but Finish still adds the last-run date if the profile names one.
void PlanGeneral(Planner& p)
{
    p.Part("Items", 80);
    p.Result("Everything is working as it should.");
}

struct ToolRun {
    const char* module;
    void (*plan)(Planner&);
};
// Connects module names to their plans. A tool added without an entry here still runs, but with
// the general plan. Names have to differ in more than letter case, because the lookup ignores case
// and a later match replaces an earlier one.
const ToolRun kRuns[] = {
    {"Quick Scan", PlanQuickScan},         {"Custom Scan", PlanCustomScan},
    {"Fathomer", PlanFathomer},            {"Active Defense", PlanActiveDefense},
    {"Email Defense", PlanEmailDefense},   {"Traffic Guard", PlanTrafficGuard},
    {"Privacy Shield", PlanPrivacyShield}, {"Fetchwise", PlanFetchwise},
    {"Quarantine", PlanQuarantine},        {"Sweepfold", PlanSweepfold},
    {"Wizard2", PlanOneClick},             {"Trace Eraser", PlanTraceEraser},
    {"Platterly", PlanPlatterly},          {"Spindal", PlanSpindal},
    {"Platewatch", PlanPlatewatch},        {"Wizard1", PlanUpdateCheck},
    {"Brisklane", PlanBrisklane},          {"System Updates", PlanSystemUpdates},
    {"Vaultmere", PlanVaultmere},          {"Wizard3", PlanBackupWizard},
    {"Wizard4", PlanSpeedUp},              {"Bootwarden", PlanBootwarden},
    {"Revoca", PlanRevoca},                {"Sockmend", PlanSockmend},
    {"System Info", PlanSystemInfo},       {"Process Viewer", PlanProcessViewer},
};

} // namespace

// The default is passed as the fallback, so it applies while no value is stored; a stored 0 turns
// an option off even when its default is on. Any other stored number counts as on.
bool IsOptionOn(const RunState& state, const std::string& module, const ToolOption& option)
{
    return state.Number(OptionSet(module, option), option.valueName, option.defaultOn ? 1 : 0) != 0;
}

RunPlan PlanRun(const std::string& module, const RunState& state, const RunDay& day)
{
    // The planner fills this plan through a reference, so it has to be declared before the planner
    // and is complete only after Finish.
    RunPlan plan;
    Planner planner(module, state, day, plan);
    void (*run)(Planner&) = PlanGeneral;
    for (const ToolRun& entry : kRuns)
        if (SameText(module, entry.module))
            run = entry.plan;
    run(planner);
    // Called here and not in the plans, so a plan that returns early still gets its left-out
    // sentence and its last-run date.
    planner.Finish();
    return plan;
}
