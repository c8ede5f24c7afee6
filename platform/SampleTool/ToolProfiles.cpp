#include "ToolProfiles.h"

#include <cctype>
#include <cstring>

#include "ConfigPageList.h"
#include "HelpContexts.h"
#include "ToolEvents.h"

namespace {

// Units of the log statistics.
constexpr int kBytes = 2;
constexpr int kMB = 4;

const ToolKind kScan = {
    "scan", "Scanning", "files",
    "The scan looks through memory, the programs that start with Windows and your documents for "
    "threats. Anything it finds is moved to quarantine, where you can restore it. You can stop the scan "
    "at any time.",
    "No threats were found.", kHelpSecurityTools,
    {{{"Look inside compressed files", "Scan Archives", true},
      {"Scan the programs that start with Windows", "Scan Startup", true},
      {"Show a message when the scan is done", "Notify When Done", false}},
     {{"Skip files larger than 100 MB", "Skip Large Files", true},
      {"Skip removable drives", "Skip Removable", false},
      {"Skip the quarantine folder", "Skip Quarantine", true}}}};

const ToolKind kGuard = {
    "check", "Checking", "settings",
    "The check makes sure the protection is switched on and set up as it should be: it tests its "
    "settings, the folders it watches and its rules, and puts right what it can.",
    "The protection is set up correctly.", kHelpSecurityTools,
    {{{"Start the protection with Windows", "Start With Windows", true},
      {"Ask before blocking a program", "Ask Before Blocking", false},
      {"Keep a record of what was blocked", "Keep Record", true}},
     {}}};

const ToolKind kClean = {
    "clean-up", "Cleaning", "files",
    "The clean-up finds temporary files, caches and other files that are no longer needed and removes "
    "them to free disk space. Your documents are never touched.",
    "There was nothing to clean.", kHelpCleanupTools,
    {{{"Empty the Recycle Bin", "Empty Recycle Bin", true},
      {"Remove temporary Internet files", "Internet Files", true},
      {"Remove old log files", "Old Logs", false}},
     {}}};

const ToolKind kDisk = {
    "check", "Checking", "disk areas",
    "The check reads the file system of each drive and the drives' own health records, and repairs "
    "the errors it finds. Close other programs first for the best result.",
    "The drives are in good health.", kHelpDiskTools,
    {{{"Check every fixed drive", "All Drives", true},
      {"Repair errors without asking", "Repair Silently", false},
      {"Warn me when a drive reports a fault", "Warn On Fault", true}},
     {}}};

const ToolKind kDefrag = {
    "defragmentation", "Defragmenting", "files",
    "Defragmentation puts the parts of each file together again, so that files open faster. It can "
    "take a while on a large drive; you can stop it at any time without harm.",
    "The drives were already in good order.", kHelpDiskTools,
    {{{"Defragment every fixed drive", "All Drives", true},
      {"Move programs to the start of the drive", "Programs First", true},
      {"Pause while the computer is in use", "Pause When Busy", false}},
     {}}};

const ToolKind kUpdate = {
    "update check", "Checking for updates", "components",
    "The update check compares the installed components with the newest versions and installs the "
    "updates that are ready. An Internet connection is needed.",
    "Everything is up to date.", kHelpUpdateTools,
    {{{"Check for updates every day", "Daily Check", true},
      {"Install updates without asking", "Install Silently", false},
      {"Include optional updates", "Optional Updates", false}},
     {}}};

const ToolKind kBackup = {
    "backup", "Backing up", "files",
    "The backup copies the system files and your settings to the backup folder, so that the system "
    "can be restored if something goes wrong.",
    "The backup is complete.", kHelpBackupTools,
    {{{"Keep the last three backups", "Keep Three", true},
      {"Compress the backup", "Compress", true},
      {"Check the backup after copying", "Verify", false}},
     {}}};

const ToolKind kSpeed = {
    "tune-up", "Tuning", "settings",
    "The tune-up looks at the programs that start with Windows and at the settings that slow this "
    "computer down, and changes the ones that are safe to change. Every change can be undone.",
    "This computer is already well tuned.", kHelpSpeedTools,
    {{{"Review start-up programs", "Startup Programs", true},
      {"Tune the memory settings", "Memory Settings", true},
      {"Keep a record of every change", "Keep Record", true}},
     {}}};

const ToolKind kUtility = {
    "check", "Checking", "items",
    "The tool looks at this part of the system and reports what it finds. It changes nothing unless "
    "you ask it to.",
    "Everything is working as it should.", kHelpUtilityTools,
    {{{"Show details in the report", "Detailed Report", true},
      {"Open the report when done", "Open Report", false},
      {"Keep the last ten reports", "Keep Reports", true}},
     {}}};

const ToolProfile kProfiles[] = {
    {"Quick Scan", &kScan, nullptr, 412, 1, "%d threat found and moved to quarantine.",
     {{kEventThreatsRemoved, kReportCategoryReports, 1, 0}, {kEventProblemsFixed, kReportCategoryQuickStatus, 1, 0}},
     "Malware Treated"},
    {"Custom Scan", &kScan, nullptr, 1280, 0, nullptr, {}, nullptr},
    {"Fathomer", &kScan, "MalwareScan Last Run", 2560, 2, "%d threats found and moved to quarantine.",
     {{kEventThreatsRemoved, kReportCategoryReports, 2, 0}, {kEventProblemsFixed, kReportCategoryQuickStatus, 2, 0}},
     "Malware Treated"},
    {"Active Defense", &kGuard, nullptr, 36, 0, nullptr, {}, nullptr},
    {"Email Defense", &kGuard, nullptr, 24, 0, nullptr, {}, nullptr},
    {"Traffic Guard", &kGuard, nullptr, 48, 5, "%d connection attempts blocked.", {}, "Traffic Blocked"},
    {"Privacy Shield", &kGuard, nullptr, 30, 0, nullptr, {}, nullptr},
    {"Fetchwise", &kUpdate, nullptr, 12, 0, nullptr, {}, nullptr},
    {"Quarantine", &kUtility, nullptr, 3, 0, nullptr, {}, nullptr},
    {"Sweepfold", &kClean, nullptr, 1840, 1214, "%d files removed, 148.6 MB freed.",
     {{kEventFilesDeleted, kReportCategoryReports, 1214, 0},
      {kEventDiskSpace, kReportCategoryReports, 155817574, kBytes}},
     nullptr},
    {"Wizard2", &kClean, "Cleanup Last Run", 2400, 1530, "%d files removed, 212 MB freed, 38 registry entries repaired.",
     {{kEventFilesDeleted, kReportCategoryReports, 1530, 0}, {kEventDiskSpace, kReportCategoryReports, 212, kMB},
      {kEventRegistryRepairs, kReportCategoryReports, 38, 0}},
     nullptr},
    {"Trace Eraser", &kClean, nullptr, 640, 312, "%d traces erased.",
     {{kEventFilesDeleted, kReportCategoryReports, 312, 0}}, nullptr},
    {"Platterly", &kDisk, nullptr, 96, 2, "%d file-system errors repaired.",
     {{kEventProblemsFixed, kReportCategoryQuickStatus, 2, 0}}, nullptr},
    {"Spindal", &kDefrag, "Spindal Last Run", 4800, 0, nullptr, {}, nullptr},
    {"Platewatch", &kDisk, "Platewatch Last Run", 64, 0, nullptr, {}, nullptr},
    {"Wizard1", &kUpdate, nullptr, 48, 3, "%d updates installed.", {}, nullptr},
    {"Brisklane", &kUpdate, nullptr, 8, 0, nullptr, {}, nullptr},
    {"System Updates", &kUpdate, "System Updates Last Run", 120, 4, "%d updates installed.", {}, nullptr},
    {"Vaultmere", &kBackup, "Vaultmere Last Run", 3200, 0, nullptr, {}, nullptr},
    {"Wizard3", &kBackup, nullptr, 860, 0, nullptr, {}, nullptr},
    {"Wizard4", &kSpeed, nullptr, 72, 6, "%d settings tuned, 4 start-up programs delayed.",
     {{kEventStartupItems, kReportCategoryReports, 4, 0}}, nullptr},
    {"Bootwarden", &kSpeed, nullptr, 28, 3, "%d start-up programs switched off.",
     {{kEventStartupItems, kReportCategoryReports, 3, 0}}, nullptr},
    {"Revoca", &kSpeed, nullptr, 16, 0, nullptr, {}, nullptr},
    {"Sockmend", &kUtility, nullptr, 14, 1, "%d network setting repaired.",
     {{kEventProblemsFixed, kReportCategoryQuickStatus, 1, 0}}, nullptr},
    {"System Info", &kUtility, nullptr, 220, 0, nullptr, {}, nullptr},
    {"Process Viewer", &kUtility, nullptr, 64, 0, nullptr, {}, nullptr},
};

const ToolProfile kGeneral = {"", &kUtility, nullptr, 80, 0, nullptr, {}, nullptr};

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
