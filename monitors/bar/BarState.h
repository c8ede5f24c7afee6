// BarState: the process-wide state of the one monitor bar, its drawing
// resources, and the operations that the bar, its panels, its monitor
// windows and the counter engine call on each other.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "BarGeometry.h"
#include "PaintCanvas.h"
#include "MonitorList.h"
#include "PanelRecord.h"
#include "QuilletMessages.h"
#include "ScopedWin.h"

namespace quillet {

// A stored monitor record of the sensor engine whose sensor could not be
// made at the start (a drive not there now, a sensor the engine lacks): its
// value as read, whole, and the position it was read from. The save on exit
// writes it back, so the monitor comes back when its sensor does.
struct KeptSensorRecord {
    int position = 0;
    std::vector<uint8_t> bytes;
};

// One panel: its stored fields, its window, its monitor windows in row
// order and its kept records, by rising position.
struct PanelRecord {
    PanelFields fields;
    HWND window = nullptr;
    MonitorList monitors;
    std::vector<KeptSensorRecord> kept;
};

struct BarResources {
    ScopedBitmap meterFill, meterFrame, alarmFill;
    ScopedBitmap glyphHide, glyphRotate, glyphClose;
    ScopedIcon programIcon, diode, diodeAlarm, panelHidden, panelShown;
    ScopedFont labelFont, turnedLabelFont, valueFont, turnedValueFont;
    bool labelFontIsStock = false, valueFontIsStock = false;
    int labelHeight = 0, valueHeight = 0;
    // How far the value font's ink may reach left of where a text begins
    // (0 or less), when it could be measured: what the label must keep
    // clear of for the meter and value to be drawn alone.
    bool valueInkKnown = false;
    int valueInkBefore = 0;
    ScopedPen light, light2, dark;
    ScopedPen frameLight[3], frameDark[3];
    ScopedPen glowDark, glowLight, barGrey;
    ScopedBrush barBrush;
    // The monitors draw their meter and value on the first canvas and their
    // label over them on the second (PaintCanvas.h).
    PaintCanvas monitorCanvas, labelCanvas, barCanvas;
};

struct BarState {
    HINSTANCE instance = nullptr;
    HWND bar = nullptr;
    HWND desktop = nullptr;
    int platformNt = 0;
    int panelCount = 0;
    PanelRecord panels[kMaxPanels];
    int vertical = 0;
    int tabLength = kTabLength;
    int endStripLength = 60;
    int shownTabs = 4;
    bool edgeSnap = true, showTabText = false, showGripGlow = true, fullWindowDrag = true;
    bool alwaysOnTop = true, autoHide = true;
    int dockState = 0;
    UINT_PTR autoHideTimer = 0;
    bool autoHidePaused = false;
    bool dragging = false;
    POINT grab = {};
    HWND previousCapture = nullptr;
    bool moved = false;
    int menuPoint = 0;
    bool flip = false;
    HWND currentMonitor = nullptr;
    HWND dragSource = nullptr;
    int insertPanel = 0, insertRow = 0;
    int nextMonitorId = 0;
    // Sensor engine: the monitor records that the start read for each panel
    // slot ("p.0" on); the save on exit deletes no record it did not read.
    int loadedSensorRecords[kMaxPanels] = {};
    bool trayAdded = false;
    bool saved = false;
    WNDPROC buttonProc = nullptr;
    BarResources res;
};

BarState& Bar();
// Back to the start values (tests run several bars in one process).
void ResetBarState(HINSTANCE instance);

// Start-up and settings (BarStartup.cpp).
int CheckPlatform();
// Tests give CheckPlatform a version record (null: the system's again).
void SetPlatformVersionForTesting(const OSVERSIONINFOA* version);
// Name of the stored record of monitor `position` of `panel`: "0.2".
std::string SensorValueName(int panel, int position);
void LoadBarResources();
void DeleteBarResources();
bool RegisterBarClasses();
void ReadBarSettings(int* left, int* top, int* length);
void ApplyBarSettings();
void CreateDefaultPanels();
void SaveOnExit();
// Steps of the program's start up to the message loop: the bar window, or
// null when the program should end (a running bar was found, or a class
// could not be registered).
HWND StartBar(HINSTANCE instance, bool* alreadyRunning);
int RunQuillet(HINSTANCE instance);
// Clean-up after the message loop: timer, resources, classes, OLE.
void EndBar();
std::string ProductName();
// String `id` of the program, at most `limit` characters.
std::string LoadQuilletString(UINT id, int limit = 50);

// The bar window (BarWindow.cpp, BarPaint.cpp).
LRESULT CALLBACK SensorBarWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK BarButtonWndProc(HWND, UINT, WPARAM, LPARAM);
void PauseAutoHide();
void ResumeAutoHide();
void RestartAutoHide();
void AutoHideTick();
void AddTrayIcon();
// Tests leave the system tray alone: under Wine every removed icon keeps the
// desktop process busy for seconds, which stalls other programs' windows.
void SetTrayIconsForTesting(bool enabled);
void RemoveTrayIcon();
void HideBar();
void ShowBar();
int HitTestTab(HWND bar);
void PaintBar(HWND bar, HDC dc, bool frame);
void PlaceBarButtons(HWND bar);
void PlacePanels(HWND bar);
void TurnBar();
int BarLength(HWND bar);
void SizeBarToFullLength(bool erase);
Rect WindowRectOf(HWND window);
void BlitGlyph(HDC dc, HBITMAP glyph, int x, int y, COLORREF colour);
void DrawBarButton(const DRAWITEMSTRUCT* item);
// Number of leading characters of `text` that fit `width` pixels in `dc`.
int FitText(HDC dc, const char* text, int width);
// A 32-bit top-down DIB section of width x height, its pixels in `bits`;
// null when it cannot be made.
HBITMAP MakeTopDownDib(HDC dc, int width, int height, void** bits);
// The first and last pixel columns of a 32-bit image (width x height, rows
// top-down) holding anything but black; right is -1 when none does.
struct InkColumns {
    int left;
    int right;
};
InkColumns FindInk(const uint32_t* pixels, int width, int height);

// Menus and commands (BarMenus.cpp). The menu builders answer the HMENU;
// the caller destroys it.
HMENU BuildTrayMenu();
HMENU BuildBarMenu(int tab);
HMENU BuildPanelMenu();
HMENU BuildMonitorMenu();
void ShowMenu(HWND owner, HMENU menu, int x, int y);
// A command of the menus for `panel` (-1: none) from `source` (the bar, a
// panel or a monitor window).
void RunCommand(HWND source, UINT id, int panel);
bool ShowHelp(HWND window, DWORD contextId);
int QuilletMessageBox(HWND owner, UINT textId, bool productCaption, UINT flags);

// Panels (PanelWindow.cpp, PanelDialogs.cpp).
LRESULT CALLBACK PanelWndProc(HWND, UINT, WPARAM, LPARAM);
HWND CreatePanelWindow(int index, int x, int y);
void CreatePanelsAtStart();
void LayoutPanel(int index);
int LoadPanelSensors(HWND panel, int index);
int RemovePanel(int index);
void PaintPanelTab(HWND panel, HDC dc);
void PlacePanelsBehindBar();
int PanelIndexOf(HWND panel);
INT_PTR CALLBACK AddPanelDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RenamePanelDlgProc(HWND, UINT, WPARAM, LPARAM);

// Monitor windows (MonitorWindow.cpp).
LRESULT CALLBACK SenWinWndProc(HWND, UINT, WPARAM, LPARAM);
HWND AddMonitorWindow(const char* name, int panel);
// Sends a message that carries a pointer to a monitor window of this
// thread; the window acts on such messages only when they come this way.
LRESULT SendPointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The counter engine's place in the program (CounterBinding.cpp).
void StartCounterEngine();
void StopCounterEngine();
void SampleCountersTick();
void BrowseCounters(int panel);
void RemoveCounterOfWindow(HWND monitor);
void RemovePanelCounters(int panel);
bool UnloadDelayLoadedLibraries();
// What a monitor window shows, as its painter last drew it: what the value
// area's pixels depend on (the fill, the meter or columns, the value text),
// the label, and where each lies. A painter given the look of a window can
// leave alone what would not change.
struct MonitorLook {
    bool drawn = false;
    std::string value;
    std::string label;
    // The leftmost pixel column the value area's drawing touches, and the
    // first one right of the label.
    int valueLeft = 0;
    int labelRight = 0;
};

// Paints a counter monitor on WM_PAINT (CounterSettingsDialog.cpp). Answers
// the label for the tooltip ("" when none). `look`, when given, becomes
// what the monitor shows.
std::string PaintCounterMonitor(HWND monitor, MonitorLook* look = nullptr);
// Draws a counter monitor into `dc`, a DC of its window; the same answer.
// `look`, when given, holds what the window shows as the last drawing left
// it and becomes what it shows now. With `onlyChanges` only what changes is
// drawn: nothing when nothing does, only the meter and value when the label
// stays and lies clear of them; the window's other pixels are those already.
std::string DrawCounterMonitor(HWND monitor, HDC dc, MonitorLook* look = nullptr, bool onlyChanges = false);
// Repaints a monitor window at once through its own DC (MonitorWindow.cpp),
// all of it or at least `area` of its client area (what lies beside it is
// drawn as a whole paint would); nothing for a window that is not shown
// (showing it paints it).
void RedrawMonitor(HWND monitor, const RECT* area);

} // namespace quillet
