/*
 * Keeps the words, settings and introductions of the suite's tools in constant tables and answers
 * questions about them. A profile points to a shared kind of run and to its own option lists, all
 * with static lifetime, so what FindToolProfile returns can be held for as long as the program
 * runs. Callers look a module up first, then pass the profile to the option helpers, and use
 * OptionSet to learn where a switch is stored. The remaining helpers work on plain text: they
 * count items, read parameter lists, fill in numbers and list settings pages. No state changes
 * here.
 */
#include "ToolProfiles.h"

#include <cctype>
#include <cstring>

#include "ConfigPageList.h"
#include "HelpContexts.h"

namespace {

// The initialisers are positional: run noun, status line, item noun, item verb, help topic. The
// item noun has to be a plural that ends in "s", because ItemCount makes the singular by dropping
// that letter. With 12 items this kind gives "12 files" and, with the verb, "12 files checked".
const ToolKind kScan = {"scan", "Scanning", "files", "checked", kHelpSecurityTools};
// Four profiles point here: Active Defense, Email Defense, Traffic Guard and Privacy Shield. A
// change of wording shows up in all of them, so a tool that needs other words needs a kind of its
// own.
const ToolKind kGuard = {"check", "Checking", "settings", "checked", kHelpSecurityTools};
const ToolKind kPatterns = {"update", "Updating", "components", "checked", kHelpSecurityTools};
const ToolKind kQuarantine = {"review", "Reviewing", "files", "reviewed", kHelpSecurityTools};
const ToolKind kClean = {"clean-up", "Cleaning", "files", "checked", kHelpCleanupTools};
// Shares its run noun with kClean and kTraces; the status line and the item noun tell the three
// apart. This one counts "items" because its run mixes files, registry entries and traces.
const ToolKind kOneClick = {"clean-up", "Cleaning", "items", "checked", kHelpCleanupTools};
const ToolKind kTraces = {"clean-up", "Erasing", "traces", "checked", kHelpCleanupTools};
// A noun of two words works too, since the plural "s" is still the last letter: one item reads "1
// disk area".
const ToolKind kDisk = {"check", "Checking", "disk areas", "checked", kHelpDiskTools};
const ToolKind kDefrag = {"defragmentation", "Defragmenting", "files", "checked", kHelpDiskTools};
// Holds the same values as kDisk but is a separate object, so the words for Platewatch can change
// without touching Platterly.
const ToolKind kHealth = {"check", "Checking", "disk areas", "checked", kHelpDiskTools};
const ToolKind kUpdate = {"update check", "Checking for updates", "components", "checked", kHelpUpdateTools};
const ToolKind kBackup = {"backup", "Backing up", "files", "copied", kHelpBackupTools};
const ToolKind kSpeed = {"tune-up", "Tuning", "settings", "checked", kHelpSpeedTools};
const ToolKind kStartup = {"check", "Checking", "programs", "checked", kHelpSpeedTools};
const ToolKind kUndo = {"undo", "Undoing", "changes", "undone", kHelpSpeedTools};
const ToolKind kRepair = {"check", "Checking", "settings", "checked", kHelpUtilityTools};
// Also the kind of kGeneral, so these words appear for a module name that the table lacks.
const ToolKind kInfo = {"check", "Reading", "items", "read", kHelpUtilityTools};

// The settings pages. Each tool keeps its values in its own set, so the
// scans share the words of their first page but not its values.
const ToolOption kScanOptions[] = {{"Look inside compressed files", "Scan Archives", true},
                                   {"Scan the programs that start with Windows", "Scan Startup", true},
                                   {"Show a message when the scan is done", "Notify When Done", false},
                                   {}};
// The one list used as a second page: Custom Scan shows it as page 1, after the shared scan
// options. The closing {} has a null label, which is what stops the loop in ToolPageOptions; a
// list without it would be read past its end.
const ToolOption kScanExclusions[] = {{"Skip files larger than 100 MB", "Skip Large Files", true},
                                      {"Skip removable drives", "Skip Removable", false},
                                      {}};
// The fourth member redirects the switch: OptionSet returns "SecurityEngine" for it rather than
// the tool's own name. The default is off, so a missing value reads as protection not switched on.
const ToolOption kActiveDefenseOptions[] = {
    {"Check files as they are opened, copied or saved", "Realtime Protection", false, "SecurityEngine"}, {}};
const ToolOption kEmailDefenseOptions[] = {
    {"Check the e-mail you receive and send", "Email Protection", false, "SecurityEngine"}, {}};
// The boolean is what applies until a value is stored. An untouched Sweepfold therefore empties
// the Recycle Bin and removes temporary Internet files, but leaves old logs alone.
const ToolOption kSweepfoldOptions[] = {{"Empty the Recycle Bin", "Empty Recycle Bin", true},
                                        {"Remove temporary Internet files", "Internet Files", true},
                                        {"Remove old log files", "Old Logs", false},
                                        {}};
// "Empty Recycle Bin" is also a value name of Sweepfold. The two do not collide, because neither
// option names a set and each value therefore goes into the set of its own module.
const ToolOption kOneClickOptions[] = {{"Empty the Recycle Bin", "Empty Recycle Bin", true},
                                       {"Repair broken registry entries", "Registry", true},
                                       {"Erase Internet history and traces", "Traces", true},
                                       {}};
const ToolOption kPlatterlyOptions[] = {
    {"Check every fixed drive", "All Drives", true}, {"Repair the errors it finds", "Repair", true}, {}};
const ToolOption kSpindalOptions[] = {{"Defragment every fixed drive", "All Drives", true},
                                      {"Move programs to the start of the drive", "Programs First", true},
                                      {}};
const ToolOption kPlatewatchOptions[] = {{"Test the whole surface of each drive", "Surface Test", false}, {}};
const ToolOption kUpdateCheckOptions[] = {
    {"Include optional updates", "Optional Updates", false}, {"Install the updates it finds", "Install", true}, {}};
// The automatic update is the scheduler's task that the home page's item
// reads.
const ToolOption kBrisklaneOptions[] = {
    {"Check for updates automatically every day", "Task AutoUpdate", false, "Scheduler"}, {}};
const ToolOption kVaultmereOptions[] = {
    {"Compress the backup", "Compress", true}, {"Check the backup after copying", "Verify", false}, {}};
const ToolOption kBackupWizardOptions[] = {
    {"Include the files on the Desktop", "Desktop", true}, {"Compress the backup", "Compress", true}, {}};
// The value names are the storage keys, while the labels are only shown. Rewording a label is
// harmless, but renaming a value makes the stored choice go unread and brings the default back.
const ToolOption kSpeedUpOptions[] = {{"Delay start-up programs", "Startup Programs", true},
                                      {"Tune the memory settings", "Memory Settings", true},
                                      {"Keep a record so that Revoca can undo the changes", "Keep Record", true},
                                      {}};
const ToolOption kBootwardenOptions[] = {
    {"Switch off the start-up programs that are not needed", "Switch Off", true}, {}};
const ToolOption kSockmendOptions[] = {{"Repair the settings it finds damaged", "Repair", true}, {}};
const ToolOption kSystemInfoOptions[] = {
    {"List the installed programs", "Programs", true}, {"Open the report when done", "Open Report", false}, {}};
const ToolOption kProcessViewerOptions[] = {
    {"Include Windows services", "Services", true}, {"Open the report when done", "Open Report", false}, {}};

// Each tool's introduction names the parts its run goes through
// (ToolRuns.cpp) and what it does with what it finds.
const ToolProfile kProfiles[] = {
    {"Quick Scan", &kScan, "MalwareScan Last Run", {kScanOptions, nullptr},
     "The scan looks for threats where they most often get in: in memory, in the programs that start with "
     "Windows and in Downloads, the Desktop and other exposed folders, compressed files included. Anything it "
     "finds is moved to quarantine."},
    {"Custom Scan", &kScan, "MalwareScan Last Run", {kScanOptions, kScanExclusions},
     "The scan looks through memory, the programs that start with Windows and the fixed and removable drives "
     "for threats. Its settings choose what it reads and what it leaves out, such as removable drives or files "
     "larger than 100 MB. Anything it finds is moved to quarantine."},
    {"Fathomer", &kScan, "MalwareScan Last Run", {kScanOptions, nullptr},
     "The scan reads every file on the fixed drives, compressed files included, as well as memory and the "
     "programs that start with Windows, so it finds malware that a quick scan cannot reach. It takes longer. "
     "Anything it finds is moved to quarantine."},
    {"Active Defense", &kGuard, nullptr, {kActiveDefenseOptions, nullptr},
     "Active Defense checks files as they are opened, copied or saved. The check goes through its settings, "
     "the folders it watches and its rules, and switches the protection on when it is off."},
    {"Email Defense", &kGuard, nullptr, {kEmailDefenseOptions, nullptr},
     "Email Defense checks the e-mail you receive and send for harmful attachments. The check goes through its "
     "settings, your mail accounts and its attachment rules, and switches the protection on when it is off."},
    {"Traffic Guard", &kGuard, nullptr, {},
     "The check reads the firewall's rules and the list of programs allowed to use the network, and tells you "
     "how many connection attempts from the Internet the firewall blocked since the last check."},
    {"Privacy Shield", &kGuard, nullptr, {},
     "Privacy Shield keeps your personal details from being sent out of this computer unasked. The check makes "
     "sure it is on and goes through the details it protects and the programs it watches."},
    {"Fetchwise", &kPatterns, nullptr, {},
     "The update checks the pattern files, which describe the threats the security engine knows, and the scan "
     "engine. When newer pattern files are out, it fetches and installs them. An Internet connection is "
     "needed."},
    {"Quarantine", &kQuarantine, nullptr, {},
     "The review lists the files that the scans moved to quarantine. A file in quarantine cannot run and can "
     "do no harm."},
    {"Sweepfold", &kClean, nullptr, {kSweepfoldOptions, nullptr},
     "The clean-up frees disk space: it removes temporary files and temporary Internet files, empties the "
     "Recycle Bin and, when the settings ask for it, removes old log files. Your documents are never touched."},
    {"Wizard2", &kOneClick, "Cleanup Last Run", {kOneClickOptions, nullptr},
     "The clean-up removes temporary files, empties the Recycle Bin, repairs broken registry entries and "
     "erases the traces of your Internet and document use, in one go. Your documents are never touched."},
    {"Trace Eraser", &kTraces, nullptr, {},
     "The clean-up erases the history of the web pages you visited and the lists of documents you opened. "
     "Your documents themselves are never touched."},
    {"Platterly", &kDisk, nullptr, {kPlatterlyOptions, nullptr},
     "The check reads the file system of each drive and repairs the errors it finds. Close other programs "
     "first for the best result."},
    {"Spindal", &kDefrag, "Spindal Last Run", {kSpindalOptions, nullptr},
     "Defragmentation puts the parts of each file together again, so that files open faster, and moves "
     "programs to the start of the drive, where they load fastest. You can stop it at any time without harm."},
    {"Platewatch", &kHealth, "Platewatch Last Run", {kPlatewatchOptions, nullptr},
     "The check reads the drives' own health records and warns when a drive reports a fault, before it fails "
     "and costs you files. With the surface test on, it also reads the whole surface of each drive."},
    {"Wizard1", &kUpdate, nullptr, {kUpdateCheckOptions, nullptr},
     "The update check compares the installed programs and drivers with their newest versions and installs "
     "the updates that are ready; optional ones only when the settings ask for them. An Internet connection "
     "is needed."},
    {"Brisklane", &kUpdate, nullptr, {kBrisklaneOptions, nullptr},
     "The update check looks for newer versions of Tidewell's own components and installs them. It also "
     "tells you whether Tidewell checks for updates by itself every day. An Internet connection is needed."},
    {"System Updates", &kUpdate, "System Updates Last Run", {},
     "The update check looks for the newest updates of Windows and installs them. An Internet connection is "
     "needed."},
    {"Vaultmere", &kBackup, "Vaultmere Last Run", {kVaultmereOptions, nullptr},
     "The backup copies the system files to the backup folder, so that the system can be restored if "
     "something goes wrong. The settings choose whether the copy is compressed and checked against the "
     "originals."},
    {"Wizard3", &kBackup, nullptr, {kBackupWizardOptions, nullptr},
     "The backup copies your documents, and the files on the Desktop, to the backup folder, so that you can "
     "get them back when a file is lost or damaged."},
    {"Wizard4", &kSpeed, nullptr, {kSpeedUpOptions, nullptr},
     "The tune-up looks at the programs that start with Windows and at the settings that slow this computer "
     "down, and changes the ones that are safe to change. Revoca can undo the changes it recorded."},
    {"Bootwarden", &kStartup, nullptr, {kBootwardenOptions, nullptr},
     "The check looks at every program that starts with Windows and switches off the ones that are not "
     "needed. Revoca can switch them on again."},
    {"Revoca", &kUndo, nullptr, {},
     "Revoca puts back what the Speed-up Wizard and Bootwarden changed, as far as they kept a record of it. "
     "Click Next to undo every recorded change."},
    {"Sockmend", &kRepair, nullptr, {kSockmendOptions, nullptr},
     "The check reads the settings of the network adapters and of the connection, and repairs the ones that "
     "are damaged."},
    {"System Info", &kInfo, nullptr, {kSystemInfoOptions, nullptr},
     "The check reads the hardware of this computer, the version and settings of Windows and the list of "
     "installed programs, and describes them in a report. It changes nothing."},
    {"Process Viewer", &kInfo, nullptr, {kProcessViewerOptions, nullptr},
     "The check lists the programs that are running now and the Windows services, and writes the list into a "
     "report. It changes nothing."},
};

// Kept outside kProfiles so that the search cannot return it as a match; it is the answer when
// nothing matches. Its kind is set because code that uses a profile follows that pointer without a
// check, and both pages are null, so it offers no settings.
const ToolProfile kGeneral = {"", &kInfo, nullptr, {},
                              "The check goes through this tool's items and tells you whether everything works "
                              "as it should. It changes nothing."};

// Compares two texts without regard to case. Neither pointer may be null, which is why
// FindToolProfile tests the module name before it calls this.
bool SameText(const char* a, const char* b)
{
    // The casts matter: std::tolower is undefined for negative values other than EOF, and a plain
    // char above 127 can be negative.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop also ends when just one text runs out, so both must be at their zero byte to be
    // equal. "Quick" against "Quick Scan" stops at a zero and a space and gives false.
    return *a == *b;
}

} // namespace

// Searches the table from the top and returns the first match, so a module name should appear
// there once. "quick scan" finds "Quick Scan", while a null or unknown name falls through to
// kGeneral. The caller always gets a valid reference and has no failure to handle.
const ToolProfile& FindToolProfile(const char* module)
{
    if (module)
        for (const ToolProfile& profile : kProfiles)
            if (SameText(profile.module, module))
                return profile;
    return kGeneral;
}

// Takes the noun from the kind as a plural and cuts it down only for a count of exactly 1. Zero
// keeps the plural: "0 files".
std::string ItemCount(const ToolKind& kind, long long count)
{
    std::string noun = kind.itemNoun;
    // The empty test has to come first, because back() on an empty string is undefined. For
    // "programs" and 1, the last letter goes and the result is "1 program".
    if (count == 1 && !noun.empty() && noun.back() == 's')
        noun.pop_back();
    return std::to_string(count) + " " + noun;
}

// Judges by page 0 alone, so a tool with settings must fill its first page before its second. A
// list that holds nothing but its end marker counts as no settings.
bool HasToolOptions(const ToolProfile& profile)
{
    return profile.pages[0] && profile.pages[0][0].label;
}

// Gives copies of the options, but the texts inside are still pointers to the string literals of
// the tables, so copying is cheap and nothing has to be freed.
std::vector<ToolOption> ToolPageOptions(const ToolProfile& profile, int index)
{
    std::vector<ToolOption> options;
    // The range tests stand before the array access, since pages has two elements and an index
    // outside 0 and 1 would read beyond them.
    if (index < 0 || index > 1 || !profile.pages[index])
        return options;
    // Stops at the option without a label and does not copy it. Page 1 of Custom Scan yields two
    // options; page 1 of Quick Scan is null and has already returned an empty list above.
    for (const ToolOption* option = profile.pages[index]; option->label; ++option)
        options.push_back(*option);
    return options;
}

// Readers and writers of a switch must both take the set name from here, or a redirected switch
// would end up in two places. For "Fathomer", "Scan Archives" gives "Fathomer"; for "Brisklane",
// "Task AutoUpdate" gives "Scheduler".
std::string OptionSet(const std::string& module, const ToolOption& option)
{
    return option.setName ? option.setName : module;
}

// The key is compared with regard to case, and the first entry that has it wins. A null list is
// allowed, a null key is not. An entry such as "key=" also gives an empty text, so the caller
// cannot tell it from a missing one.
std::string ToolParameter(const char* list, const char* key)
{
    const size_t keyLength = std::strlen(key);
    // Each step skips one text and its zero byte; landing on a second zero ends the list. The test
    // for "=" right after the key keeps "page" from matching "pages=2", where that position holds
    // an "s". Reading that position is within bounds, because the characters before it have
    // matched the key and none of them is the zero byte.
    for (const char* item = list; item && *item; item += std::strlen(item) + 1)
        if (std::strncmp(item, key, keyLength) == 0 && item[keyLength] == '=')
            return item + keyLength + 1;
    return std::string();
}

// The text is searched and not used as a format string, so other percent signs stay as they are
// and the number of "%d" marks does not matter. A null text gives an empty one.
std::string FillNumber(const char* text, int number)
{
    std::string out = text ? text : "";
    for (size_t at = out.find("%d"); at != std::string::npos; at = out.find("%d", at)) {
        const std::string digits = std::to_string(number);
        out.replace(at, 2, digits);
        // Continues behind the inserted digits. With "%d of %d" and 12, the first mark is replaced
        // at 0, the search resumes at 2 and finds the next at 6, which gives "12 of 12".
        at += digits.size();
    }
    return out;
}

// A value that cannot be read gives no pages, so callers can loop over the result without a
// separate error path.
std::vector<std::string> ModulePageNames(const std::string& module, const std::string& valueText)
{
    // The properties window's own reading of the value, so that both show
    // the same pages.
    ConfigModuleFields fields;
    if (!ReadConfigModuleValue(module.c_str(), valueText.c_str(), &fields))
        return std::vector<std::string>();
    return SplitConfigPageList(fields.pageList.c_str());
}
