// The sensor model's engine operations and the process's engine client.
#include "SensorSettings.h"

#include <cstring>

#include "ZtpmLoader.h"

namespace quillet {

namespace {

// A BSTR that the engine handed over, freed at scope end.
struct OwnedBstr {
    BSTR text = nullptr;
    // SysFreeString accepts null, so an engine call that failed without giving a string needs no
    // special case.
    ~OwnedBstr() { SysFreeString(text); }
};

std::string Ansi(BSTR text)
{
    if (!text)
        return std::string();
    CBSTR copy = CBSTR::ConstructBstr(text, true);
    const char* ansi = copy.GetAnsi();
    return ansi ? ansi : "";
}

// The text cut to a field of `size` bytes with its terminator.
void CopyField(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    // Copies at most size - 1 bytes, and the zero fill supplies the terminator: a text of 10
    // characters in a field of 8 keeps 7. The size must be at least 1, or size - 1 would wrap
    // around.
    std::memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

} // namespace

SensorSettings::SensorSettings(HWND monitorWindow) : window(monitorWindow) {}

SensorSettings::~SensorSettings()
{
    // The connection is ended while the sensor is still held, and only then are both references
    // dropped. Either pointer may be null, as in a model without an engine sensor or one whose
    // creation failed halfway.
    if (connection) {
        connection->Disconnect();
        connection->Release();
        connection = nullptr;
    }
    if (sensor) {
        sensor->Release();
        sensor = nullptr;
    }
    title.Release();
    sensorName.Release();
    valueText.Release();
}

bool SensorSettings::GetTitle(CBSTR* out)
{
    if (!sensor)
        return false;
    OwnedBstr text;
    if (FAILED(sensor->GetTitle(&text.text)))
        return false;
    // The engine's string is freed when this method returns, so the model needs its own text here.
    title.AssignBstr(text.text, true);
    if (out)
        out->Assign(title);
    CBSTR name;
    // The sensor name is refreshed along with the title. Its failure does not change the result,
    // which speaks for the title only.
    GetSensorName(&name);
    return true;
}

bool SensorSettings::GetSensorName(CBSTR* out)
{
    if (!sensor)
        return false;
    OwnedBstr text;
    if (FAILED(sensor->GetSensorName(&text.text)))
        return false;
    sensorName.AssignBstr(text.text, true);
    if (out)
        out->Assign(sensorName);
    return true;
}

bool SensorSettings::GetUpdateRate(uint32_t* rate)
{
    DWORD seconds = 0;
    if (!sensor || FAILED(sensor->GetUpdateRate(&seconds)))
        return false;
    *rate = SecondsToRate(seconds, unit);
    return true;
}

bool SensorSettings::SetUpdateRate(uint32_t rate, uint32_t newUnit)
{
    if (!sensor)
        return false;
    // A rate of 0 has no unit to speak of, so it is stored in seconds, which is unit 0.
    if (rate == 0)
        newUnit = 0;
    uint32_t seconds = 0;
    if (!RateToSeconds(rate, newUnit, &seconds))
        return false;
    if (FAILED(sensor->SetUpdateRate(seconds)))
        return false;
    // The unit changes last, because GetUpdateRate converts the engine's seconds with it. A
    // refused rate thus leaves the old rate and the old unit together.
    unit = newUnit;
    return true;
}

bool SensorSettings::FetchAlarm(uint32_t alarmId, int slot)
{
    if (!sensor || slot < 0 || slot >= sensorlayout::kAlarmSlots)
        return false;
    VARIANT threshold;
    VariantInit(&threshold);
    LONG priority = 0, thresholdType = 0, action = 0;
    OwnedBstr program;
    // The slot is written only after the engine has answered, so a bad slot number or a failed
    // call leaves the stored alarm as it was.
    if (FAILED(sensor->GetAlarm(alarmId, &threshold, &priority, &thresholdType, &action, &program.text)))
        return false;
    SensorAlarm& alarm = alarms[slot];
    VARIANT number;
    VariantInit(&number);
    alarm.threshold.type = sensorlayout::kThresholdDouble;
    // The engine may give the threshold in another variant type, such as an integer or a text. One
    // that cannot be turned into a double becomes 0.0.
    alarm.threshold.value = SUCCEEDED(VariantChangeType(&number, &threshold, 0, VT_R8)) ? number.dblVal : 0.0;
    VariantClear(&threshold);
    alarm.priority = static_cast<uint32_t>(priority);
    alarm.thresholdType = static_cast<uint32_t>(thresholdType);
    alarm.action = static_cast<uint32_t>(action);
    if (!program.text)
        return false;
    CopyField(alarm.program, sizeof alarm.program, Ansi(program.text));
    return true;
}

bool SensorSettings::StoreAlarm(int slot, const SensorAlarm& alarm)
{
    if (!sensor || slot < 0 || slot >= sensorlayout::kAlarmSlots)
        return false;
    VARIANT threshold;
    VariantInit(&threshold);
    threshold.vt = VT_R8;
    // The value field is read only when the type says it holds a double; otherwise the engine is
    // given 0.0.
    threshold.dblVal = alarm.threshold.type == sensorlayout::kThresholdDouble ? alarm.threshold.value : 0.0;
    char program[sizeof alarm.program];
    std::memcpy(program, alarm.program, sizeof program);
    // The field may come straight from a stored record, so it could lack a terminator. The last
    // byte is forced to zero in the local copy, and the caller's alarm stays unchanged.
    program[sizeof program - 1] = '\0';
    CBSTR text = CBSTR::ConstructAnsi(program);
    const HRESULT hr = sensor->SetAlarm(alarm.id, threshold, static_cast<LONG>(alarm.priority),
                                        static_cast<LONG>(alarm.thresholdType), static_cast<LONG>(alarm.action),
                                        text.GetBstr());
    if (FAILED(hr))
        return false;
    // The model takes the alarm only after the engine has accepted it, so the two stay in step.
    // Source and target may be the same slot, which memmove allows.
    std::memmove(&alarms[slot], &alarm, sizeof alarm);
    return true;
}

void SensorSettings::PushAlarms()
{
    // Sends the slots one by one and goes on after a failure, whose result is dropped.
    for (int k = 0; k < sensorlayout::kAlarmSlots; ++k) {
        const SensorAlarm copy = alarms[k];
        StoreAlarm(k, copy);
    }
}

bool SensorSettings::CreateAlarm(SensorAlarm* alarm)
{
    // The caller's alarm is handed to the engine by address, so it may come back changed. Nothing
    // is put into a slot here; that is left to StoreAlarm.
    return sensor && SUCCEEDED(sensor->CreateAlarm(alarm));
}

void SensorSettings::DefaultAlarm(int slot)
{
    if (slot >= 0 && slot < sensorlayout::kAlarmSlots)
        DefaultSensorAlarm(alarms[slot]);
}

int SensorSettings::FindFreeAlarm() const
{
    // An id of 0 marks a free slot, and the lowest one wins: with ids 7 and 0 in the first two
    // slots the answer is 1. The -1 for a full table is a slot number that StoreAlarm and
    // FetchAlarm refuse.
    for (int k = 0; k < sensorlayout::kAlarmSlots; ++k) {
        if (alarms[k].id == 0)
            return k;
    }
    return -1;
}

bool SensorSettings::EndDrag(LPARAM* word)
{
    return sensor && SUCCEEDED(sensor->EndDrag(word));
}

bool SensorSettings::UpdateNow()
{
    return sensor && SUCCEEDED(sensor->UpdateNow());
}

void SensorSettings::PushHistory(int32_t newest)
{
    PushSensorHistory(history, newest);
}

void SensorSettings::SetPopupShown(int shown)
{
    if (sensor)
        sensor->SetPopupShown(shown);
}

SensorEngineClient::~SensorEngineClient()
{
    // Does nothing when Disconnect has already run, since that leaves the pointer null.
    Disconnect();
}

void SensorEngineClient::Disconnect()
{
    if (engine_) {
        engine_->Release();
        engine_ = nullptr;
    }
}

bool SensorEngineClient::Connect()
{
    // Tested before the held engine, so blocking takes effect even while a connection exists.
    if (blocked_)
        return false;
    if (engine_)
        return true;
    ISensorEngine* engine = nullptr;
    // A success code without an object counts as a failure too. A failure is not remembered, so
    // the next call tries again.
    if (FAILED(CreateManagedObject(CLSID_SensorEngine, nullptr, ZTPM_CONTEXT_ENGINE, IID_ISensorEngine,
                                   reinterpret_cast<void**>(&engine))) ||
        !engine)
        return false;
    engine_ = engine;
    return true;
}

SensorSettings* SensorEngineClient::CreateSensor(const char* name, HWND window)
{
    if (!engine_)
        return nullptr;
    // The model has to exist before the engine's sensor, because the engine is given its address
    // and fills in its connection and sensor pointers.
    auto* model = new SensorSettings(window);
    CBSTR text = CBSTR::ConstructAnsi(name ? name : "");
    if (FAILED(engine_->CreateSensor(text.GetBstr(), window, model, &model->connection, &model->sensor)) ||
        !model->sensor) {
        // The destructor also ends a connection that the engine made before the call failed. On
        // success the caller owns the model, and DestroySensorModel deletes it.
        delete model;
        return nullptr;
    }
    return model;
}

bool SensorEngineClient::TypeName(MonitorTypeItem* item, CBSTR* name)
{
    // A success code without an item ends an enumeration just as a failure does, because FirstType
    // and NextType pass this result on.
    if (!item)
        return false;
    // A copy of the item's text; when it cannot be made the item records
    // the failure and the copy stays empty.
    CBSTR copy;
    if (item->name.text) {
        // Copies by byte length, so the text arrives whole even if it contains null characters.
        if (BSTR made = SysAllocStringByteLen(reinterpret_cast<const char*>(item->name.text),
                                              SysStringByteLen(item->name.text))) {
            copy.AssignBstr(made, false);
        } else {
            item->name.hr = E_OUTOFMEMORY;
            copy.AssignAnsi("");
        }
    } else {
        copy.AssignAnsi("");
    }
    if (name)
        name->Assign(copy);
    return true;
}

bool SensorEngineClient::FirstType(CBSTR* name, UINT_PTR* type)
{
    MonitorTypeItem* item = nullptr;
    // The engine writes the type handle before the name is copied. Without an engine the call is
    // skipped and the caller's handle keeps its value.
    return engine_ && SUCCEEDED(engine_->FirstType(type, &item)) && TypeName(item, name);
}

bool SensorEngineClient::NextType(CBSTR* name, UINT_PTR* type)
{
    MonitorTypeItem* item = nullptr;
    // The caller's handle goes in by address, and InitDialog passes the same variable from
    // FirstType on through the whole enumeration.
    return engine_ && SUCCEEDED(engine_->NextType(type, &item)) && TypeName(item, name);
}

bool SensorEngineClient::EndTypes()
{
    return engine_ && SUCCEEDED(engine_->EndTypes());
}

bool SensorEngineClient::BeginMonitors(const CBSTR& name, UINT_PTR type, MonitorEntry** entry)
{
    // True promises a non-null entry, so callers can use it without a further test. The entry
    // pointer itself must not be null.
    return engine_ && SUCCEEDED(engine_->BeginMonitors(name.GetBstr(), type, entry)) && *entry;
}

bool SensorEngineClient::NextMonitor(UINT_PTR, MonitorEntry** entry)
{
    // The engine call wants the address of a pointer to the caller's entry pointer as well as that
    // entry pointer, so a local variable supplies the extra level. The type argument is not needed
    // here.
    MonitorEntry** holder = entry;
    return engine_ && SUCCEEDED(engine_->NextMonitor(&holder, entry)) && *entry;
}

bool SensorEngineClient::EndMonitors()
{
    return engine_ && SUCCEEDED(engine_->EndMonitors());
}

bool SensorEngineClient::ReleaseType(UINT_PTR type)
{
    return engine_ && SUCCEEDED(engine_->ReleaseType(type));
}

SensorEngineClient& TheSensorEngineClient()
{
    // Built on the first call and shared by all callers. Building it does not connect, so Connect
    // must succeed before the other calls can.
    static SensorEngineClient client;
    return client;
}

SensorSettings* SensorModelOf(HWND monitor)
{
    // Any non-zero user data is taken for a model, so pass monitor windows only. The result is
    // null before the model is attached and again once DestroySensorModel has cleared it.
    return monitor ? reinterpret_cast<SensorSettings*>(GetWindowLongPtrA(monitor, GWLP_USERDATA)) : nullptr;
}

} // namespace quillet
