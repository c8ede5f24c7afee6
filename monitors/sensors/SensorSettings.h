// The sensor engine's side of Quillet (Windows 9x): the process's client of
// the engine, the model `SensorSettings` of one sensor monitor (kept as its
// window's user data), the monitor window's sensor messages, the monitor's
// settings dialog and its painting, and the Pick-a-Monitor dialog.
//
// A model made without an engine sensor (the counter engine's launch
// prompt makes one to carry a title) has no sensor: the engine operations
// then fail or do nothing, and destroying it is safe.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "CBSTR.h"
#include "SensorEngine.h"
#include "SensorRecord.h"
#include "SystemServices.h"

namespace quillet {

class SensorSettings {
public:
    explicit SensorSettings(HWND monitorWindow);
    ~SensorSettings();
    SensorSettings(const SensorSettings&) = delete;
    SensorSettings& operator=(const SensorSettings&) = delete;

    HWND MonitorWindow() const { return window; }
    CBSTR& Title() { return title; }
    bool HasEngineSensor() const { return sensor != nullptr; }

    // Engine operations; each false when there is no sensor or the engine
    // answers a failure.
    bool GetTitle(CBSTR* out);
    bool GetSensorName(CBSTR* out);
    // The engine's seconds in the model's unit.
    bool GetUpdateRate(uint32_t* rate);
    // Rate 0 means seconds and 0 seconds. The unit is kept only when the
    // engine accepts; a rate whose seconds do not fit 32 bits is refused
    // without asking the engine.
    bool SetUpdateRate(uint32_t rate, uint32_t unit);
    bool FetchAlarm(uint32_t alarmId, int slot);
    bool StoreAlarm(int slot, const SensorAlarm& alarm);
    void PushAlarms();
    bool CreateAlarm(SensorAlarm* alarm);
    void DefaultAlarm(int slot);
    int FindFreeAlarm() const;
    bool EndDrag(LPARAM* word);
    bool UpdateNow();
    void PushHistory(int32_t value);
    // Tells the engine that a pop-up of this monitor opened (1) or closed
    // (0); nothing without an engine sensor.
    void SetPopupShown(int shown);

    // The settings dialog's operations on the model (SensorSettingsDialog.cpp).
    bool ShowAlarm(int line, HWND dialog);
    bool ReadAlarm(int line, HWND dialog);
    bool FillAlarmList(HWND dialog);
    bool FillDefaultProgram(int line, HWND dialog);

    HWND window;
    CBSTR title;
    CBSTR sensorName;
    CBSTR valueText;
    uint16_t valueType = 0;
    double value = 0;
    int32_t drag = 0;
    int32_t haveValue = 0;
    int32_t alarmCount = 0;
    double meterScale = 100.0;
    uint32_t unit = 1;
    uint32_t style = 0;
    int32_t history[kSensorHistory] = {};
    SensorAlarm alarms[sensorlayout::kAlarmSlots] = {};
    int32_t shownAlarm = 0;
    int32_t alarmShown = 0;
    IEngineSensor* sensor = nullptr;
    ISensorConnection* connection = nullptr;
    HINSTANCE module = nullptr;
};

// The process's one client of the sensor engine, made on first use.
class SensorEngineClient {
public:
    SensorEngineClient() = default;
    ~SensorEngineClient();
    SensorEngineClient(const SensorEngineClient&) = delete;
    SensorEngineClient& operator=(const SensorEngineClient&) = delete;

    // True when an engine is held (created now when none was).
    bool Connect();
    // A model for `window` with the engine's sensor `name`, or null.
    SensorSettings* CreateSensor(const char* name, HWND window);
    bool FirstType(CBSTR* name, UINT_PTR* type);
    bool NextType(CBSTR* name, UINT_PTR* type);
    bool EndTypes();
    bool BeginMonitors(const CBSTR& name, UINT_PTR type, MonitorEntry** entry);
    bool NextMonitor(UINT_PTR type, MonitorEntry** entry);
    bool EndMonitors();
    bool ReleaseType(UINT_PTR type);

    // Releases the engine (at the program's end, before COM goes; tests
    // also), and makes Connect fail while `blocked` (tests).
    void Disconnect();
    void SetBlockedForTesting(bool blocked) { blocked_ = blocked; }

private:
    bool TypeName(MonitorTypeItem* item, CBSTR* name);

    ISensorEngine* engine_ = nullptr;
    bool blocked_ = false;
};

SensorEngineClient& TheSensorEngineClient();

// The model of a monitor window, or null.
SensorSettings* SensorModelOf(HWND monitor);

// The monitor window's sensor messages (SensorMessages.cpp); each answers
// the message's result.
LRESULT CreateSensorModel(HWND window, const char* name);
LRESULT LoadSensorRecord(HWND window, const SensorRecord& record);
LRESULT SaveSensorRecord(HWND window, const char* valueName);
LRESULT DestroySensorModel(HWND window);
// The window goes: COM is uninitialised when its sensor's creation
// initialised it.
void EndSensorCom(HWND window);
LRESULT SensorNotify(HWND window, WPARAM kind, LPARAM block);
// Whether a sensor report reaching `window` now was sent on its own thread
// (a posted one never gets here: see InstallSensorMessageGuard).
bool SensorReportFromOwnThread(HWND window);
// Neutralises posted pointer-carrying messages to monitor windows on this
// thread, whichever message loop retrieves them.
void InstallSensorMessageGuard();
// The monitor window's drag: button down, move and up.
void SensorDragBegin(HWND window, WPARAM wParam, LPARAM lParam);
void SensorDragMove(HWND window);
void SensorDragEnd(HWND window, WPARAM wParam, LPARAM lParam);

// The first-run record: a fresh SensorRecord written under `valueName`.
bool WriteSensorRecord(const char* valueName, const char* sensorName, uint32_t rate, uint32_t unit);

// Dialog 107 on Windows 9x, with the model as the creation parameter.
INT_PTR CALLBACK SensorSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
struct MonitorLook;

// Paints a sensor monitor on WM_PAINT (always validates); `look`, when
// given, becomes what it shows (see DrawSensorMonitor).
void PaintSensorMonitor(SensorSettings* model, MonitorLook* look = nullptr);
// Where a sensor monitor's meter begins; its label lies left of it.
constexpr int kSensorMeterLeft = 75;
// Draws a sensor monitor into `dc`, a DC of its window: all of it, or, when
// `area` is given, what lies in that part of its client area. `look`, when
// given, holds what the window shows as the last drawing left it and
// becomes what it shows now; a drawing of the value area alone that would
// show the same draws nothing: the window's pixels are those already.
void DrawSensorMonitor(SensorSettings* model, HDC dc, const RECT* area, MonitorLook* look = nullptr);

// Dialog 109 with the panel index as the creation parameter.
INT_PTR CALLBACK PickMonitorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int ListFixedDriveMonitors(HWND listView);
bool GetFixedDriveMonitorName(int n, CBSTR* name);
void InsertMonitorItem(const MonitorEntry& entry, HWND listView);
void EnableFullRowSelect(HWND listView, bool on);
// Tests replace the drive queries (null restores the system's).
void SetFixedDriveQueriesForTesting(const DriveQueries* queries);

} // namespace quillet
