// The private window messages, menu commands and timers of the monitor bar,
// its panels and monitor windows: one table for every side that speaks them.
#pragma once

#include <windows.h>

namespace quillet {

// Window messages (some pairs share a value: the first of each pair goes
// only to panels, the second only to monitor windows).
constexpr UINT SBM_TRAYNOTIFY = WM_APP + 132;    // tray icon -> bar
constexpr UINT SBM_PANELROTATE = WM_APP + 133;   // bar -> every panel after a turn
constexpr UINT SBM_PANELRESHAPE = WM_APP + 134;  // rebuild the panel's region
constexpr UINT SBM_ALARMSTATE = WM_APP + 144;    // monitor -> panel
constexpr UINT SBM_BEGINDRAG = WM_APP + 666;     // monitor -> panel
constexpr UINT SBM_CREATESENSOR = WM_APP + 666;  // creator -> monitor window
constexpr UINT SBM_DROP = WM_APP + 667;          // monitor -> panel
constexpr UINT SBM_REMOVEMONITOR = WM_APP + 669; // monitor -> panel
constexpr UINT SBM_DRAGFEEDBACK = WM_APP + 701;  // monitor -> panel
constexpr UINT SBM_DESTROYSENSOR = WM_APP + 701; // panel -> monitor window
constexpr UINT SBM_SAVESENSOR = WM_APP + 703;    // bar -> monitor window
constexpr UINT SBM_LOADSENSOR = WM_APP + 704;    // panel -> monitor window
constexpr UINT SBM_SENSORNOTIFY = WM_USER + 222; // sensor engine -> monitor window

// Menu commands.
constexpr UINT IDM_SETTINGS = 0x83E8;
constexpr UINT IDM_MONITORSETTINGS = 0x83E9;
constexpr UINT IDM_ADDPANEL = 0x83EA;
constexpr UINT IDM_ADDMONITOR = 0x83EB;
constexpr UINT IDM_REMOVEPANEL = 0x83EC;
constexpr UINT IDM_REMOVEMONITOR = 0x83ED;
constexpr UINT IDM_RENAMEPANEL = 0x83EE;
constexpr UINT IDM_EXIT = 0x83EF;
constexpr UINT IDM_HELP = 0x83F0;

// The bar's buttons (control ids).
constexpr UINT IDC_BAR_HIDE = 100;
constexpr UINT IDC_BAR_ROTATE = 101;
constexpr UINT IDC_BAR_CLOSE = 102;

// Timers of the bar window.
enum BarTimer : UINT_PTR { kAutoHideTimer = 0, kSampleTimer = 100 };
constexpr UINT kAutoHideMs = 1000;
constexpr UINT kSampleMs = 1000;

// Help context ids.
constexpr DWORD kHelpMenus = 406;
constexpr DWORD kHelpAddPanel = 1007;

constexpr UINT kTrayIconId = 103;
constexpr UINT kHotKeyId = 0;

constexpr char kBarClass[] = "SensorBar";
constexpr char kPanelClass[] = "SensorBarPanel";
constexpr char kMonitorClass[] = "SenWin";
constexpr char kBarSettingsSet[] = "System Monitors";

} // namespace quillet
