// Context ids of the topics of the help file Tidewell.chm. The help
// project (resources/help/Tidewell.hhp) maps the same numbers; pages send
// them with WM_SHELL_HELP, and the help-file test opens every one of them.
#pragma once

enum HelpContext : unsigned long {
    kHelpMain = 1,
    kHelpWizards = 40,
    kHelpSecurityTools = 101,
    kHelpCleanupTools = 102,
    kHelpDiskTools = 103,
    kHelpUpdateTools = 104,
    kHelpBackupTools = 105,
    kHelpSpeedTools = 106,
    kHelpUtilityTools = 107,
    kHelpToolSettings = 110,
    kHelpStatusSettings = 111,
    kHelpHealthSettings = 112,
    kHelpReports = 113,
};

// Every id the help file maps, for the help-file test.
inline constexpr unsigned long kHelpContexts[] = {
    kHelpMain,         kHelpWizards,       kHelpSecurityTools,  kHelpCleanupTools,   kHelpDiskTools,
    kHelpUpdateTools,  kHelpBackupTools,   kHelpSpeedTools,     kHelpUtilityTools,   kHelpToolSettings,
    kHelpStatusSettings, kHelpHealthSettings, kHelpReports,
};
