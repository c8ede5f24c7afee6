// A monitor window's sensor messages: creating, loading, saving and
// destroying its model, the engine's value and alarm reports, and dragging
// the monitor to another row or panel.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AlarmPopups.h"
#include "BarState.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "SensorSettings.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

// Ties a sensor model to a monitor window and carries reports and mouse input between the engine,
// the model and the parent panel. CreateSensorModel must come first, because the other handlers
// find the model through the window's user data and do little or nothing without one. Loading
// pushes a stored record into the model and the engine, and saving builds such a record from them
// again. Engine reports arrive as messages with a pointer in lParam, so a thread hook and a check
// of the sender's thread stand before any use of that pointer. DestroySensorModel ends the model,
// while EndSensorCom separately balances the COM initialisation noted on the window.
constexpr char kComInitProperty[] = "TwSensorCom";

// One hook handle per thread, because the hook is installed for the calling thread only. A failed
// installation leaves it null, so the next call tries again.
thread_local HHOOK t_guard = nullptr;

bool IsMonitorWindow(HWND window)
{
    // GetClassNameA cuts a longer name to 15 characters plus terminator, so kMonitorClass has to
    // stay within 15 characters for this comparison to match.
    char name[16] = {};
    return window && GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, kMonitorClass) == 0;
}

// Posted copies of the pointer-carrying messages become WM_NULL before any
// message loop of this thread dispatches them: their lParam could be any
// number.
LRESULT CALLBACK GuardProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A WH_GETMESSAGE hook sees messages taken from the queue, not those delivered by SendMessage,
    // so genuine sent reports pass untouched. The message can be changed in place before the
    // caller of GetMessage or PeekMessage sees it.
    if (code == HC_ACTION) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        const UINT m = msg->message;
        if ((m == SBM_SENSORNOTIFY || m == SBM_CREATESENSOR || m == SBM_SAVESENSOR || m == SBM_LOADSENSOR) &&
            IsMonitorWindow(msg->hwnd))
            msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ShowRateMessage(const char* sensorName)
{
    const std::string format = LoadQuilletString(IDS_RATE_NOT_SET_FOR, 255);
    std::string text = format;
    // The placeholder is replaced by hand, so a percent sign in the sensor name is plain text.
    // With "Rate for %s." at is 9, and the text goes on at 11 with the full stop. A format without
    // a placeholder is shown as it stands.
    const size_t at = format.find("%s");
    if (at != std::string::npos)
        text = format.substr(0, at) + (sensorName ? sensorName : "") + format.substr(at + 2);
    const std::string caption = ProductName();
    ZTMessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

void OnValue(HWND window, SensorSettings& model, const SensorValueBlock* block)
{
    const VARIANT* variant = block->value;
    const VARTYPE type = variant ? variant->vt : static_cast<VARTYPE>(VT_EMPTY);
    model.valueType = type;
    if (type == VT_I4 || type == VT_R4 || type == VT_R8) {
        const double number = type == VT_I4   ? static_cast<double>(variant->lVal)
                              : type == VT_R4 ? static_cast<double>(variant->fltVal)
                                              : variant->dblVal;
        // An unchanged number adds no history entry and causes no redraw, but only in style 0. The
        // first value passes even if it is 0, equal to the initial value, because haveValue is not
        // set yet.
        if (number == model.value && model.haveValue && model.style == 0)
            return;
        model.value = number;
    }
    // A text value (VT_BSTR) leaves the number as it was; its text is shown.
    model.valueText.AssignBstr(block->text, true);
    // The history gets an entry for a text value too, which then repeats the last number.
    model.PushHistory(CutToInt32(model.value));
    model.haveValue = 1;
    // The value area (from the meter on) is drawn at once; the label beside
    // it stays as it is.
    RECT client;
    GetClientRect(window, &client);
    client.left = kSensorMeterLeft;
    RedrawMonitor(window, &client);
}

void OnAlarm(HWND window, SensorSettings& model, const SensorAlarmEvent* event)
{
    // The count follows reports in pairs: a triggered alarm adds one and its end takes one away.
    model.alarmCount += event->triggered ? 1 : -1;
    // Priorities other than 1 and 2 count as level 0. The parent gets the level with the on or off
    // state and the pop-up gets the same level.
    const int level = event->priority == 2 ? 2 : event->priority == 1 ? 1 : 0;
    SendMessageA(GetParent(window), SBM_ALARMSTATE, static_cast<WPARAM>(level), event->triggered ? 1 : 0);
    RedrawMonitor(window, nullptr);
    // Only an alarm that starts, with action 1 or 2, opens a pop-up. Its end and other actions
    // stop at the state change and the redraw above.
    if (!event->triggered || (event->action != 1 && event->action != 2))
        return;
    std::string command;
    if (event->command.text) {
        CBSTR text = CBSTR::ConstructBstr(event->command.text, true);
        const char* ansi = text.GetAnsi();
        command = ansi ? ansi : "";
    }
    OpenSensorAlarmPopup(window, &model, event->action, command.c_str(), level, FileSystemPaths());
}

} // namespace

void InstallSensorMessageGuard()
{
    if (!t_guard)
        t_guard = SetWindowsHookExA(WH_GETMESSAGE, GuardProc, nullptr, GetCurrentThreadId());
}

bool SensorReportFromOwnThread(HWND window)
{
    // ISMEX_NOSEND means that no other thread sent the current message. It also holds for posted
    // messages, which is why the hook has to remove those beforehand.
    return InSendMessageEx(nullptr) == ISMEX_NOSEND &&
           GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

LRESULT CreateSensorModel(HWND window, const char* name)
{
    InstallSensorMessageGuard();
    const HRESULT com = CoInitialize(nullptr);
    // CoInitialize also succeeds with S_FALSE when COM was already initialised on this thread, and
    // that call needs its CoUninitialize as well. A failed call must not be balanced, so the
    // property is set on success only.
    if (SUCCEEDED(com))
        SetPropA(window, kComInitProperty, reinterpret_cast<HANDLE>(1));
    SensorEngineClient& client = TheSensorEngineClient();
    if (!client.Connect()) {
        // On failure the window itself is destroyed, so after a result of 0 the caller must not
        // use the handle.
        DestroyWindow(window);
        return 0;
    }
    SensorSettings* model = client.CreateSensor(name, window);
    if (!model) {
        DestroyWindow(window);
        return 0;
    }
    // The engine keeps the model as the window's user data; a window whose
    // data is not this model would lose it, so check.
    if (SensorModelOf(window) != model)
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(model));
    // Called for its effect on the model: it fetches the title and, through GetSensorName, the
    // sensor name that SaveSensorRecord later writes.
    model->GetTitle(nullptr);
    model->module = Bar().instance;
    model->unit = 0;
    model->UpdateNow();
    return 1;
}

void EndSensorCom(HWND window)
{
    if (RemovePropA(window, kComInitProperty))
        CoUninitialize();
}

LRESULT LoadSensorRecord(HWND window, const SensorRecord& record)
{
    SensorSettings* model = SensorModelOf(window);
    if (!model)
        return 0;
    // A refused rate is reported to the user, but the style and the alarms are still loaded.
    if (!model->SetUpdateRate(record.rate, record.unit))
        ShowRateMessage(record.name);
    model->style = record.style;
    // An id of 0 marks a free slot and ends the list here.
    for (int k = 0; k < sensorlayout::kAlarmSlots && record.alarms[k].id != 0; ++k) {
        // The record is const while CreateAlarm takes a pointer it may write through, so it works
        // on a copy. StoreAlarm then uses that copy as the engine left it.
        SensorAlarm alarm = record.alarms[k];
        if (!model->CreateAlarm(&alarm))
            continue;
        model->StoreAlarm(k, alarm);
    }
    return 0;
}

LRESULT SaveSensorRecord(HWND window, const char* valueName)
{
    SensorSettings* model = SensorModelOf(window);
    if (!model || !valueName)
        return 0;
    const char* name = model->sensorName.GetAnsi();
    uint32_t rate = 0;
    // The rate is converted to the model's unit, and the same unit goes into the record, so the
    // two belong together. If the engine gives no answer the rate stays 0.
    model->GetUpdateRate(&rate);
    SensorRecord record = MakeSensorRecord(name ? name : "", rate, model->unit);
    record.style = model->style;
    std::memcpy(record.alarms, model->alarms, sizeof record.alarms);
    uint8_t bytes[kSensorRecordSize];
    EncodeSensorRecord(record, bytes);
    CPropertySet set(kBarSettingsSet);
    set.SetBinary(valueName, bytes, sizeof bytes);
    return 0;
}

LRESULT DestroySensorModel(HWND window)
{
    SensorSettings* model = SensorModelOf(window);
    if (!model)
        return 0;
    // The window lets go of the model before the delete, so a message arriving meanwhile finds
    // null. The alarm pop-ups must forget it before then too, as they were given its address.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    ForgetAlarmPopupModel(model);
    delete model;
    return 0;
}

LRESULT SensorNotify(HWND window, WPARAM kind, LPARAM block)
{
    SensorSettings* model = SensorModelOf(window);
    if (!model || !block || !SensorReportFromOwnThread(window))
        return 1;
    if (kind == kSensorReportValue)
        OnValue(window, *model, reinterpret_cast<const SensorValueBlock*>(block));
    else if (kind == kSensorReportAlarm)
        OnAlarm(window, *model, reinterpret_cast<const SensorAlarmEvent*>(block));
    // The answer is 1 in each case, including reports that were ignored.
    return 1;
}

void SensorDragBegin(HWND window, WPARAM wParam, LPARAM lParam)
{
    // With the capture, moves and the button release reach this window even when the pointer has
    // left it.
    SetCapture(window);
    if (SensorSettings* model = SensorModelOf(window))
        model->drag = 1;
    SendMessageA(GetParent(window), SBM_BEGINDRAG, wParam, lParam);
    Bar().currentMonitor = window;
}

void SensorDragMove(HWND window)
{
    RestartAutoHide();
    SensorSettings* model = SensorModelOf(window);
    // Feedback goes to the parent only between SensorDragBegin and SensorDragEnd. The auto-hide
    // timer is restarted by any move.
    if (model && model->drag)
        SendMessageA(GetParent(window), SBM_DRAGFEEDBACK, 0, 0);
}

void SensorDragEnd(HWND window, WPARAM wParam, LPARAM lParam)
{
    ReleaseCapture();
    SensorSettings* model = SensorModelOf(window);
    LPARAM word = lParam;
    if (model) {
        // The flag is cleared before the engine is called, so a move handled during that call
        // sends no more feedback.
        model->drag = 0;
        // The engine gets the address of the word and may change it, so the parent receives the
        // word as it stands after this call. Without a model the original lParam is passed on.
        model->EndDrag(&word);
    }
    SendMessageA(GetParent(window), SBM_DROP, wParam, word);
}

bool WriteSensorRecord(const char* valueName, const char* sensorName, uint32_t rate, uint32_t unit)
{
    // Needs neither a window nor an engine, so a record can exist before its monitor does. Unlike
    // SaveSensorRecord, it reports whether the write succeeded.
    const SensorRecord record = MakeSensorRecord(sensorName, rate, unit);
    uint8_t bytes[kSensorRecordSize];
    EncodeSensorRecord(record, bytes);
    CPropertySet set(kBarSettingsSet);
    return set.SetBinary(valueName, bytes, sizeof bytes);
}

} // namespace quillet
