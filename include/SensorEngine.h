// Contract of the sensor engine, the outside component that measures
// Quillet's monitors on Windows 9x: created through the component manager
// (CreateManagedObject with CLSID_SensorEngine, IID_ISensorEngine and
// ZTPM_CONTEXT_ENGINE; ids in ZtpmInterfaces.h). Implemented by the
// stand-in platform/SensorEngine.
//
// The operations are listed in their vtable order, which is the contract;
// the slots this system never calls answer E_NOTIMPL in the stand-in.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <cstddef>

#include "SensorRecordLayout.h"
#include "ZtpmInterfaces.h"

// {5E416B92-3CF7-11D2-B558-00105A09BFFC}
inline const IID IID_IEngineSensor = {
    0x5E416B92, 0x3CF7, 0x11D2, {0xB5, 0x58, 0x00, 0x10, 0x5A, 0x09, 0xBF, 0xFC}};
// {5E416B93-3CF7-11D2-B558-00105A09BFFC}
inline const IID IID_ISensorConnection = {
    0x5E416B93, 0x3CF7, 0x11D2, {0xB5, 0x58, 0x00, 0x10, 0x5A, 0x09, 0xBF, 0xFC}};

// The message with which the engine reports to a monitor window
// (WM_USER + 222), sent from the window's own thread. wParam names the kind.
constexpr UINT kSensorNotifyMessage = WM_USER + 222;
enum : WPARAM { kSensorReportValue = 1, kSensorReportAlarm = 2 };

// Longest update period the engine accepts, in seconds (about 23 days);
// longer periods are refused.
constexpr DWORD kSensorMaxRateSeconds = 2000000;

// A text in the engine's blocks: the BSTR and the result of making it. The
// engine owns it; readers copy the text while they handle the report.
struct EngineText {
    BSTR text;
    HRESULT hr;
    DWORD reserved;
};

// Behind a value report's lParam.
struct SensorValueBlock {
    const VARIANT* value; // VT_R8, VT_I4 (counts) or VT_R4
    BSTR text;            // the value with its unit, as shown
};

// Behind an alarm report's lParam.
struct SensorAlarmEvent {
    DWORD alarmId;
    DWORD reserved;
    LONG priority;  // 0 Low, 1 Medium, 2 High
    LONG action;    // 0 diode only, 1 pop-up warning, 2 launch corrective measure
    LONG triggered; // non-zero: the alarm went off; 0: it cleared
    EngineText command;
};

// One monitor type of the engine.
struct MonitorTypeItem {
    UINT_PTR reserved;
    EngineText name;
};

// One monitor that the engine offers for a type; also built by the program
// for fixed drives (every other byte zero).
struct MonitorEntry {
    BYTE engine[16];
    EngineText display;
    EngineText sensorName;
    BYTE engineTail[52 - 40];
};

#if !defined(_WIN64)
static_assert(sizeof(EngineText) == 12, "engine text is 12 bytes");
static_assert(sizeof(SensorValueBlock) == 8, "value block is two words");
static_assert(offsetof(SensorAlarmEvent, priority) == 8, "priority at 8");
static_assert(offsetof(SensorAlarmEvent, action) == 12, "action at 12");
static_assert(offsetof(SensorAlarmEvent, triggered) == 16, "triggered at 16");
static_assert(offsetof(SensorAlarmEvent, command) == 20, "command at 20");
static_assert(offsetof(MonitorTypeItem, name) == 4, "type name is the second word");
static_assert(sizeof(MonitorEntry) == 52, "monitor entry is 52 bytes");
static_assert(offsetof(MonitorEntry, display) == 16, "display text at 16");
static_assert(offsetof(MonitorEntry, sensorName) == 28, "sensor name at 28");
#endif

// The connection of one sensor to its window.
struct ISensorConnection : public IUnknown {
    // 4. Not called by this system.
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    // 5. Ends the reports to the window; called once before release.
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
};
using SensorConnection = ISensorConnection;

// One sensor (monitor) of the engine.
struct IEngineSensor : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    // 8. The display name (caller frees).
    virtual HRESULT STDMETHODCALLTYPE GetTitle(BSTR* title) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    // 10. / 11. The update period in seconds; 0 = only on UpdateNow.
    virtual HRESULT STDMETHODCALLTYPE GetUpdateRate(DWORD* seconds) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetUpdateRate(DWORD seconds) = 0;
    // 12. Takes a value now; it arrives later as a value report.
    virtual HRESULT STDMETHODCALLTYPE UpdateNow() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
    // 14. Makes an alarm from `alarm` and writes its new id into alarm->id.
    virtual HRESULT STDMETHODCALLTYPE CreateAlarm(sensorlayout::SensorAlarm* alarm) = 0;
    // 15. / 16. Deleting a triggered alarm reports it cleared.
    virtual HRESULT STDMETHODCALLTYPE DeleteAlarm(DWORD alarmId) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteAllAlarms() = 0;
    // 17. The alarm's values; the program is an empty text, never null,
    //     when it has none (caller frees).
    virtual HRESULT STDMETHODCALLTYPE GetAlarm(DWORD alarmId, VARIANT* threshold, LONG* priority,
                                               LONG* thresholdType, LONG* action, BSTR* program) = 0;
    // 18. Changes an alarm.
    virtual HRESULT STDMETHODCALLTYPE SetAlarm(DWORD alarmId, VARIANT threshold, LONG priority,
                                               LONG thresholdType, LONG action, BSTR program) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved19() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved20() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved21() = 0;
    // 22. A drag of the monitor ended: writes the sensor's number of
    //     triggered alarms into *word (which held the release point).
    virtual HRESULT STDMETHODCALLTYPE EndDrag(LPARAM* word) = 0;
    // 23. The name that creates this sensor again (caller frees).
    virtual HRESULT STDMETHODCALLTYPE GetSensorName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved24() = 0;
    // 25. 1 when an alarm pop-up of this sensor opens, 0 when it closes.
    virtual HRESULT STDMETHODCALLTYPE SetPopupShown(LONG shown) = 0;
};
using EngineSensor = IEngineSensor;

// The engine.
struct ISensorEngine : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    // 8. Creates the sensor `name` reporting to `window` (on the caller's
    //    thread); stores `settings` as the window's GWLP_USERDATA.
    virtual HRESULT STDMETHODCALLTYPE CreateSensor(BSTR name, HWND window, void* settings,
                                                   ISensorConnection** connection, IEngineSensor** sensor) = 0;
    // 9. First monitor of a type; failure: the type has none.
    virtual HRESULT STDMETHODCALLTYPE BeginMonitors(BSTR typeName, UINT_PTR type, MonitorEntry** first) = 0;
    // 10. Moves *entry (held at **holder) to the next monitor; failure ends
    //     the list.
    virtual HRESULT STDMETHODCALLTYPE NextMonitor(MonitorEntry*** holder, MonitorEntry** entry) = 0;
    // 11. Ends the monitor list.
    virtual HRESULT STDMETHODCALLTYPE EndMonitors() = 0;
    // 12. / 13. The types, each with a handle that ReleaseType frees;
    //     failure ends the list.
    virtual HRESULT STDMETHODCALLTYPE FirstType(UINT_PTR* type, MonitorTypeItem** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE NextType(UINT_PTR* type, MonitorTypeItem** item) = 0;
    // 14. Ends the type list (the handles stay valid).
    virtual HRESULT STDMETHODCALLTYPE EndTypes() = 0;
    // 15. Frees a type handle.
    virtual HRESULT STDMETHODCALLTYPE ReleaseType(UINT_PTR type) = 0;
};
using SensorEngine = ISensorEngine;
