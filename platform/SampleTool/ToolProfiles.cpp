#include "ToolProfiles.h"

#include <cctype>
#include <cstring>

#include "ConfigPageList.h"
#include "HelpContexts.h"

namespace {

const ToolKind kScan = {
    "scan", "Scanning", "files", "checked",
    "The scan looks through memory, the programs that start with Windows and your documents for "
    "threats. Anything it finds is moved to quarantine, where it can do no harm. You can stop the scan "
    "at any time.",
    kHelpSecurityTools};

const ToolKind kGuard = {
    "check", "Checking", "settings", "checked",
    "The check makes sure the protection is switched on and set up as it should be: it tests its "
    "settings, the folders it watches and its rules, and puts right what it can.",
    kHelpSecurityTools};

const ToolKind kPatterns = {
    "update", "Updating", "components", "checked",
    "The update fetches the newest pattern files, which describe the threats the security engine "
    "knows, and installs them. An Internet connection is needed.",
    kHelpSecurityTools};

const ToolKind kQuarantine = {
    "review", "Reviewing", "files", "reviewed",
    "The review lists the files that the scans moved to quarantine. A file in quarantine cannot run "
    "and can do no harm.",
    kHelpSecurityTools};

const ToolKind kClean = {
    "clean-up", "Cleaning", "files", "checked",
    "The clean-up finds temporary files, caches and other files that are no longer needed and removes "
    "them to free disk space. Your documents are never touched.",
    kHelpCleanupTools};

const ToolKind kOneClick = {
    "clean-up", "Cleaning", "items", "checked",
    "The clean-up removes temporary files, empties the Recycle Bin, repairs broken registry entries and "
    "erases the traces of your Internet and document use, in one go. Your documents are never touched.",
    kHelpCleanupTools};

const ToolKind kTraces = {
    "clean-up", "Erasing", "traces", "checked",
    "The clean-up erases the history of the web pages you visited and the lists of documents you "
    "opened. Your documents themselves are never touched.",
    kHelpCleanupTools};

const ToolKind kDisk = {
    "check", "Checking", "disk areas", "checked",
    "The check reads the file system of each drive and repairs the errors it finds. Close other "
    "programs first for the best result.",
    kHelpDiskTools};

const ToolKind kDefrag = {
    "defragmentation", "Defragmenting", "files", "checked",
    "Defragmentation puts the parts of each file together again, so that files open faster. It can "
    "take a while on a large drive; you can stop it at any time without harm.",
    kHelpDiskTools};

const ToolKind kHealth = {
    "check", "Checking", "disk areas", "checked",
    "The check reads the drives' own health records and warns when a drive reports a fault, before it "
    "fails and costs you files.",
    kHelpDiskTools};

const ToolKind kUpdate = {
    "update check", "Checking for updates", "components", "checked",
    "The update check compares the installed components with the newest versions and installs the "
    "updates that are ready. An Internet connection is needed.",
    kHelpUpdateTools};

const ToolKind kBackup = {
    "backup", "Backing up", "files", "copied",
    "The backup copies the files to the backup folder, so that they can be restored if something goes "
    "wrong.",
    kHelpBackupTools};

const ToolKind kSpeed = {
    "tune-up", "Tuning", "settings", "checked",
    "The tune-up looks at the programs that start with Windows and at the settings that slow this "
    "computer down, and changes the ones that are safe to change.",
    kHelpSpeedTools};

const ToolKind kStartup = {
    "check", "Checking", "programs", "checked",
    "The check looks at every program that starts with Windows and switches off the ones that are not "
    "needed. Revoca can switch them on again.",
    kHelpSpeedTools};

const ToolKind kUndo = {
    "undo", "Undoing", "changes", "undone",
    "Revoca puts back what the Speed-up Wizard and Bootwarden changed, as far as they kept a record of "
    "it. Click Next to undo every recorded change.",
    kHelpSpeedTools};

const ToolKind kRepair = {
    "check", "Checking", "settings", "checked",
    "The check reads the settings of the network adapters and of the connection, and repairs the ones "
    "that are damaged.",
    kHelpUtilityTools};

const ToolKind kInfo = {
    "check", "Reading", "items", "read",
    "The tool looks at this part of the system and writes what it finds into a report. It changes "
    "nothing.",
    kHelpUtilityTools};

// The settings pages. Each tool keeps its values in its own set, so the
// scans share the words of their first page but not its values.
const ToolOption kScanOptions[] = {{"Look inside compressed files", "Scan Archives", true},
                                   {"Scan the programs that start with Windows", "Scan Startup", true},
                                   {"Show a message when the scan is done", "Notify When Done", false},
                                   {}};
const ToolOption kScanExclusions[] = {{"Skip files larger than 100 MB", "Skip Large Files", true},
                                      {"Skip removable drives", "Skip Removable", false},
                                      {}};
const ToolOption kActiveDefenseOptions[] = {
    {"Check files as they are opened, copied or saved", "Realtime Protection", false, "SecurityEngine"}, {}};
const ToolOption kEmailDefenseOptions[] = {
    {"Check the e-mail you receive and send", "Email Protection", false, "SecurityEngine"}, {}};
const ToolOption kSweepfoldOptions[] = {{"Empty the Recycle Bin", "Empty Recycle Bin", true},
                                        {"Remove temporary Internet files", "Internet Files", true},
                                        {"Remove old log files", "Old Logs", false},
                                        {}};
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

const ToolProfile kProfiles[] = {
    {"Quick Scan", &kScan, "MalwareScan Last Run", {kScanOptions, nullptr}},
    {"Custom Scan", &kScan, "MalwareScan Last Run", {kScanOptions, kScanExclusions}},
    {"Fathomer", &kScan, "MalwareScan Last Run", {kScanOptions, nullptr}},
    {"Active Defense", &kGuard, nullptr, {kActiveDefenseOptions, nullptr}},
    {"Email Defense", &kGuard, nullptr, {kEmailDefenseOptions, nullptr}},
    {"Traffic Guard", &kGuard, nullptr, {}},
    {"Privacy Shield", &kGuard, nullptr, {}},
    {"Fetchwise", &kPatterns, nullptr, {}},
    {"Quarantine", &kQuarantine, nullptr, {}},
    {"Sweepfold", &kClean, nullptr, {kSweepfoldOptions, nullptr}},
    {"Wizard2", &kOneClick, "Cleanup Last Run", {kOneClickOptions, nullptr}},
    {"Trace Eraser", &kTraces, nullptr, {}},
    {"Platterly", &kDisk, nullptr, {kPlatterlyOptions, nullptr}},
    {"Spindal", &kDefrag, "Spindal Last Run", {kSpindalOptions, nullptr}},
    {"Platewatch", &kHealth, "Platewatch Last Run", {kPlatewatchOptions, nullptr}},
    {"Wizard1", &kUpdate, nullptr, {kUpdateCheckOptions, nullptr}},
    {"Brisklane", &kUpdate, nullptr, {kBrisklaneOptions, nullptr}},
    {"System Updates", &kUpdate, "System Updates Last Run", {}},
    {"Vaultmere", &kBackup, "Vaultmere Last Run", {kVaultmereOptions, nullptr}},
    {"Wizard3", &kBackup, nullptr, {kBackupWizardOptions, nullptr}},
    {"Wizard4", &kSpeed, nullptr, {kSpeedUpOptions, nullptr}},
    {"Bootwarden", &kStartup, nullptr, {kBootwardenOptions, nullptr}},
    {"Revoca", &kUndo, nullptr, {}},
    {"Sockmend", &kRepair, nullptr, {kSockmendOptions, nullptr}},
    {"System Info", &kInfo, nullptr, {kSystemInfoOptions, nullptr}},
    {"Process Viewer", &kInfo, nullptr, {kProcessViewerOptions, nullptr}},
};

const ToolProfile kGeneral = {"", &kInfo, nullptr, {}};

bool SameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

} // namespace

const ToolProfile& FindToolProfile(const char* module)
{
    if (module)
        for (const ToolProfile& profile : kProfiles)
            if (SameText(profile.module, module))
                return profile;
    return kGeneral;
}

std::string ItemCount(const ToolKind& kind, long long count)
{
    std::string noun = kind.itemNoun;
    if (count == 1 && !noun.empty() && noun.back() == 's')
        noun.pop_back();
    return std::to_string(count) + " " + noun;
}

bool HasToolOptions(const ToolProfile& profile)
{
    return profile.pages[0] && profile.pages[0][0].label;
}

std::vector<ToolOption> ToolPageOptions(const ToolProfile& profile, int index)
{
    std::vector<ToolOption> options;
    if (index < 0 || index > 1 || !profile.pages[index])
        return options;
    for (const ToolOption* option = profile.pages[index]; option->label; ++option)
        options.push_back(*option);
    return options;
}

std::string OptionSet(const std::string& module, const ToolOption& option)
{
    return option.setName ? option.setName : module;
}

std::string ToolParameter(const char* list, const char* key)
{
    const size_t keyLength = std::strlen(key);
    for (const char* item = list; item && *item; item += std::strlen(item) + 1)
        if (std::strncmp(item, key, keyLength) == 0 && item[keyLength] == '=')
            return item + keyLength + 1;
    return std::string();
}

std::string FillNumber(const char* text, int number)
{
    std::string out = text ? text : "";
    for (size_t at = out.find("%d"); at != std::string::npos; at = out.find("%d", at)) {
        const std::string digits = std::to_string(number);
        out.replace(at, 2, digits);
        at += digits.size();
    }
    return out;
}

std::vector<std::string> ModulePageNames(const std::string& module, const std::string& valueText)
{
    // The properties window's own reading of the value, so that both show
    // the same pages.
    ConfigModuleFields fields;
    if (!ReadConfigModuleValue(module.c_str(), valueText.c_str(), &fields))
        return std::vector<std::string>();
    return SplitConfigPageList(fields.pageList.c_str());
}
