// Quillet's Windows 9x side under Wine: the sensor-engine stand-in, the
// model and its records, the engine's reports, the monitor's painting, the
// settings dialog, Pick a Monitor, the first run and the exit, and the
// program itself run as a Windows 98 program.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AlarmPopups.h"
#include "BarTestSupport.h"
#include "CounterSettingsDialog.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "SensorSettings.h"
#include "ZtpmLoader.h"

using namespace quillet;
using namespace quillet_test;

namespace {

// The stand-in engine's test exports (the DLL is loaded once an engine was
// created).
struct EngineProbe {
    template <typename Fn> static Fn Get(const char* name)
    {
        HMODULE module = GetModuleHandleA("SensorEngine.dll");
        return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    }
    static LONG LiveSensors() { return Get<LONG(WINAPI*)()>("SensorEngineTestLiveSensors")(); }
    static LONG LiveEngines() { return Get<LONG(WINAPI*)()>("SensorEngineTestLiveEngines")(); }
    static LONG OpenTypes() { return Get<LONG(WINAPI*)()>("SensorEngineTestOpenTypes")(); }
    static LONG BadReleases() { return Get<LONG(WINAPI*)()>("SensorEngineTestBadReleases")(); }
    static LONG PopupCalls(LONG* last) { return Get<LONG(WINAPI*)(LONG*)>("SensorEngineTestPopupShownCalls")(last); }
    static void SetNextValue(const char* name, double value)
    {
        Get<void(WINAPI*)(const char*, double)>("SensorEngineTestSetNextValue")(name, value);
    }
};

// The stored bytes as the store keeps them: a registry value under the
// store's root key.
std::vector<uint8_t> ReadRecordBytes(const std::string& name)
{
    char root[512] = {};
    GetEnvironmentVariableA("TW_ZTPM_ROOT", root, sizeof root);
    const std::string key = std::string(root) + "\\" + kBarSettingsSet;
    std::vector<uint8_t> bytes(4096, 0);
    DWORD size = static_cast<DWORD>(bytes.size());
    DWORD type = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_BINARY, &type, bytes.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    bytes.resize(size);
    return bytes;
}

bool RecordExists(const std::string& name)
{
    uint8_t bytes[kSensorRecordSize];
    return CPropertySet(kBarSettingsSet).GetBinary(name.c_str(), bytes, sizeof bytes);
}

SensorRecord ReadRecord(const std::string& name)
{
    uint8_t bytes[kSensorRecordSize] = {};
    CPropertySet(kBarSettingsSet).GetBinary(name.c_str(), bytes, sizeof bytes);
    return DecodeSensorRecord(bytes, sizeof bytes);
}

void WriteRecord(const std::string& name, const SensorRecord& record)
{
    uint8_t bytes[kSensorRecordSize];
    EncodeSensorRecord(record, bytes);
    CPropertySet(kBarSettingsSet).SetBinary(name.c_str(), bytes, sizeof bytes);
}

SensorAlarm MakeAlarm(uint32_t id, double threshold, uint32_t priority, uint32_t type, uint32_t action,
                      const char* program = "")
{
    SensorAlarm alarm = {};
    alarm.id = id;
    alarm.threshold.type = sensorlayout::kThresholdDouble;
    alarm.threshold.value = threshold;
    alarm.priority = priority;
    alarm.thresholdType = type;
    alarm.action = action;
    lstrcpynA(alarm.program, program, sizeof alarm.program);
    return alarm;
}

struct AlarmStates {
    int raised = 0, cleared = 0;
    WPARAM lastLevel = 99;
};
AlarmStates g_states;

LRESULT CALLBACK TestPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SBM_ALARMSTATE) {
        (lParam ? g_states.raised : g_states.cleared)++;
        g_states.lastLevel = wParam;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A 32-bit copy of what a window shows.
std::vector<COLORREF> Capture(HWND window, int* width, int* height)
{
    RECT client;
    GetClientRect(window, &client);
    *width = client.right;
    *height = client.bottom;
    HDC windowDc = GetDC(window);
    HDC dc = CreateCompatibleDC(windowDc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> pixels(static_cast<size_t>(client.right) * client.bottom);
    const auto* raw = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, windowDc);
    return pixels;
}

// Pixels of one of the program's bitmaps.
class BitmapPixels {
public:
    explicit BitmapPixels(UINT id)
    {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap);
        bitmap_ = bitmap;
    }
    ~BitmapPixels()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HGDIOBJ old_;
    HBITMAP bitmap_;
};

// A sensor monitor window on a test panel, with its model made through the
// stand-in engine, outside a running bar.
class SensorModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBarState(GetModuleHandleA(nullptr));
        Bar().platformNt = 0;
        LoadBarResources();
        ClearBarSettings();
        CPropertySet global(1, "GlobalProperties");
        global.SetString("ProductName", "Peldra");
        global.SetString("MainProgram", "C:\\Suite\\Tidewell.exe");
        logPath_ = dir_.Path() + "\\boxes.log";
        log_ = std::make_unique<test::ScopedEnv>("TW_DLGSUP_LOG", logPath_.c_str());
        g_states = AlarmStates();
        WNDCLASSA panelClass = {};
        panelClass.lpfnWndProc = TestPanelProc;
        panelClass.hInstance = GetModuleHandleA(nullptr);
        panelClass.lpszClassName = "TwTestSensorPanel";
        RegisterClassA(&panelClass);
        WNDCLASSA monitorClass = {};
        monitorClass.style = CS_HREDRAW | CS_VREDRAW;
        monitorClass.lpfnWndProc = SenWinWndProc;
        monitorClass.hInstance = GetModuleHandleA(nullptr);
        monitorClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        monitorClass.lpszClassName = kMonitorClass;
        RegisterClassA(&monitorClass);
        panel_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TwTestSensorPanel", "", WS_POPUP | WS_VISIBLE, 100, 100, 185, 60,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        monitor_ = CreateWindowExA(0, kMonitorClass, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 33, 1, 150, 22, panel_,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_EQ(1, CreateSensorModel(monitor_, name_));
        model_ = SensorModelOf(monitor_);
        ASSERT_NE(nullptr, model_);
        // The first value (UpdateNow) arrives; then the tests feed their own,
        // with the engine's clock for this sensor stopped.
        Pump(200);
        model_->sensor->SetUpdateRate(0);
        model_->haveValue = 0;
        model_->value = 0;
        std::fill(std::begin(model_->history), std::end(model_->history), 0);
    }
    void TearDown() override
    {
        if (dialog_ && IsWindow(dialog_))
            DestroyWindow(dialog_);
        if (IsWindow(monitor_)) {
            SendMessageA(monitor_, SBM_DESTROYSENSOR, 0, 0);
            DestroyWindow(monitor_);
        }
        DestroyWindow(panel_);
        DeleteBarResources();
        SetProgramChooserForTesting(nullptr);
        SetEnvironmentVariableA("TW_DLGSUP_ANSWERS", nullptr);
        Pump();
    }

    void SendValue(VARTYPE type, double value, const wchar_t* text = L"42")
    {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = type;
        if (type == VT_I4)
            variant.lVal = static_cast<LONG>(value);
        else
            variant.dblVal = value;
        BSTR shown = SysAllocString(text);
        SensorValueBlock block = {&variant, shown};
        EXPECT_EQ(1, SendMessageA(monitor_, SBM_SENSORNOTIFY, 1, reinterpret_cast<LPARAM>(&block)));
        SysFreeString(shown);
    }
    void SendAlarm(bool on, LONG priority = 1, LONG action = 0)
    {
        SensorAlarmEvent event = {};
        event.priority = priority;
        event.action = action;
        event.triggered = on ? 1 : 0;
        SendMessageA(monitor_, SBM_SENSORNOTIFY, 2, reinterpret_cast<LPARAM>(&event));
    }
    std::vector<std::string> Boxes() const { return MessageBoxLog(logPath_); }
    bool BoxSays(const std::string& text) const
    {
        for (const std::string& line : Boxes()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // Dialog 107 on this model.
    void Open()
    {
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SENSORSETTINGS), panel_,
                                     SensorSettingsDlgProc, reinterpret_cast<LPARAM>(model_));
        ASSERT_NE(nullptr, dialog_);
    }
    std::string Text(int id) const
    {
        char text[512] = {};
        GetDlgItemTextA(dialog_, id, text, sizeof text);
        return text;
    }
    std::string Line(int index) const
    {
        char text[512] = {};
        SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETTEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(text));
        return text;
    }
    LRESULT Lines() const { return SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETCOUNT, 0, 0); }
    LRESULT Row(int id, bool listBox) const
    {
        return SendDlgItemMessageA(dialog_, id, listBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    }
    void Command(int id, int code = BN_CLICKED)
    {
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    }
    void SelectLine(int line)
    {
        SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        Command(IDC_SS_ALARMS, LBN_SELCHANGE);
    }
    void ChooseAction(int row)
    {
        SendDlgItemMessageA(dialog_, IDC_SS_ACTION, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        Command(IDC_SS_ACTION, LBN_SELCHANGE);
    }
    int SlotOf(int line) const
    {
        return static_cast<int>(
            SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
    }

    const char* name_ = "Memory Load";
    test::TempDir dir_;
    std::string logPath_;
    std::unique_ptr<test::ScopedEnv> log_;
    HWND panel_ = nullptr, monitor_ = nullptr, dialog_ = nullptr;
    SensorSettings* model_ = nullptr;
};

} // namespace

TEST(SensorEngineStandIn, TypesSensorsAlarmsAndRefusals)
{
    CoInitialize(nullptr);
    ISensorEngine* engine = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CreateManagedObject(CLSID_SensorEngine, nullptr, ZTPM_CONTEXT_ENGINE, IID_ISensorEngine,
                                                 reinterpret_cast<void**>(&engine)));
    const LONG openBefore = EngineProbe::OpenTypes();
    // Types: "Basic" among them, each with a handle released once.
    std::vector<UINT_PTR> handles;
    std::vector<std::wstring> names;
    UINT_PTR type = 0;
    MonitorTypeItem* item = nullptr;
    for (HRESULT hr = engine->FirstType(&type, &item); SUCCEEDED(hr); hr = engine->NextType(&type, &item)) {
        handles.push_back(type);
        names.push_back(item->name.text);
    }
    engine->EndTypes();
    ASSERT_NE(names.end(), std::find(names.begin(), names.end(), L"Basic"));
    EXPECT_EQ(openBefore + static_cast<LONG>(handles.size()), EngineProbe::OpenTypes());
    const UINT_PTR basic = handles[std::find(names.begin(), names.end(), L"Basic") - names.begin()];
    MonitorEntry* entry = nullptr;
    std::vector<std::wstring> monitors;
    BSTR basicName = SysAllocString(L"Basic");
    for (HRESULT hr = engine->BeginMonitors(basicName, basic, &entry); SUCCEEDED(hr);) {
        monitors.push_back(entry->sensorName.text);
        MonitorEntry** holder = &entry;
        hr = engine->NextMonitor(&holder, &entry);
    }
    engine->EndMonitors();
    SysFreeString(basicName);
    EXPECT_EQ((std::vector<std::wstring>{L"KERNEL\\CPUUsage", L"KERNEL\\Threads", L"Memory Load"}), monitors);
    for (UINT_PTR handle : handles)
        EXPECT_HRESULT_SUCCEEDED(engine->ReleaseType(handle));
    EXPECT_EQ(openBefore, EngineProbe::OpenTypes());
    const LONG bad = EngineProbe::BadReleases();
    EXPECT_HRESULT_FAILED(engine->ReleaseType(handles[0]));
    EXPECT_EQ(bad + 1, EngineProbe::BadReleases());

    // Sensors: unknown names are refused; titles differ from names.
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ISensorConnection* connection = nullptr;
    IEngineSensor* sensor = nullptr;
    BSTR unknown = SysAllocString(L"KERNEL\\Nothing");
    EXPECT_HRESULT_FAILED(engine->CreateSensor(unknown, window, nullptr, &connection, &sensor));
    SysFreeString(unknown);
    const LONG live = EngineProbe::LiveSensors();
    int marker = 0;
    BSTR threads = SysAllocString(L"KERNEL\\Threads");
    ASSERT_HRESULT_SUCCEEDED(engine->CreateSensor(threads, window, &marker, &connection, &sensor));
    SysFreeString(threads);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&marker), GetWindowLongPtrA(window, GWLP_USERDATA));
    EXPECT_EQ(live + 1, EngineProbe::LiveSensors());
    BSTR title = nullptr, name = nullptr;
    ASSERT_HRESULT_SUCCEEDED(sensor->GetTitle(&title));
    ASSERT_HRESULT_SUCCEEDED(sensor->GetSensorName(&name));
    EXPECT_STREQ(L"KERNEL\\Threads", name);
    EXPECT_STRNE(name, title);
    SysFreeString(title);
    SysFreeString(name);

    // Rates: a new sensor reports every five seconds; 0 and the maximum are
    // taken; longer periods are refused.
    DWORD first = 0;
    ASSERT_HRESULT_SUCCEEDED(sensor->GetUpdateRate(&first));
    EXPECT_EQ(5u, first);
    EXPECT_HRESULT_SUCCEEDED(sensor->SetUpdateRate(0));
    EXPECT_HRESULT_SUCCEEDED(sensor->SetUpdateRate(kSensorMaxRateSeconds));
    EXPECT_HRESULT_FAILED(sensor->SetUpdateRate(kSensorMaxRateSeconds + 1));
    DWORD seconds = 1;
    sensor->GetUpdateRate(&seconds);
    EXPECT_EQ(kSensorMaxRateSeconds, seconds);
    sensor->SetUpdateRate(0);

    // An alarm without a program answers an empty text, never null.
    SensorAlarm alarm = MakeAlarm(0, 5.0, 2, 0, 1);
    ASSERT_HRESULT_SUCCEEDED(sensor->CreateAlarm(&alarm));
    EXPECT_NE(0u, alarm.id);
    VARIANT threshold;
    LONG priority = 0, thresholdType = 0, action = 0;
    BSTR program = nullptr;
    ASSERT_HRESULT_SUCCEEDED(sensor->GetAlarm(alarm.id, &threshold, &priority, &thresholdType, &action, &program));
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(0u, SysStringLen(program));
    EXPECT_EQ(VT_R8, threshold.vt);
    EXPECT_EQ(5.0, threshold.dblVal);
    EXPECT_EQ(2, priority);
    SysFreeString(program);

    // EndDrag writes the number of triggered alarms (none yet).
    LPARAM word = 0x12345;
    EXPECT_HRESULT_SUCCEEDED(sensor->EndDrag(&word));
    EXPECT_EQ(0, word);
    LONG last = 0;
    const LONG calls = EngineProbe::PopupCalls(&last);
    sensor->SetPopupShown(1);
    EXPECT_EQ(calls + 1, EngineProbe::PopupCalls(&last));
    EXPECT_EQ(1, last);

    connection->Disconnect();
    connection->Release();
    sensor->Release();
    EXPECT_EQ(live, EngineProbe::LiveSensors());
    DestroyWindow(window);
    engine->Release();
    CoUninitialize();
}

TEST_F(SensorModelTest, EngineReportsValuesAndAlarmTransitionsToTheWindow)
{
    // A value from the engine itself: forced, reported after UpdateNow.
    EngineProbe::SetNextValue("Memory Load", 77.0);
    ASSERT_TRUE(model_->UpdateNow());
    Pump(200);
    EXPECT_EQ(1, model_->haveValue);
    EXPECT_EQ(77.0, model_->value);
    EXPECT_STREQ("77%", model_->valueText.GetAnsi());
    EXPECT_EQ(VT_R8, model_->valueType);

    // An alarm over 50: on with 77, off with 10, and "off" again when a
    // triggered alarm is deleted.
    SensorAlarm alarm = MakeAlarm(0, 50.0, 2, 0, 0);
    ASSERT_TRUE(model_->CreateAlarm(&alarm));
    ASSERT_TRUE(model_->StoreAlarm(0, alarm));
    EngineProbe::SetNextValue("Memory Load", 77.0);
    model_->UpdateNow();
    Pump(200);
    EXPECT_EQ(1, model_->alarmCount);
    EXPECT_EQ(1, g_states.raised);
    EXPECT_EQ(2u, g_states.lastLevel);
    LPARAM word = 0;
    ASSERT_TRUE(model_->EndDrag(&word));
    EXPECT_EQ(1, word);
    EngineProbe::SetNextValue("Memory Load", 10.0);
    model_->UpdateNow();
    Pump(200);
    EXPECT_EQ(0, model_->alarmCount);
    EXPECT_EQ(1, g_states.cleared);
    EngineProbe::SetNextValue("Memory Load", 90.0);
    model_->UpdateNow();
    Pump(200);
    EXPECT_EQ(1, model_->alarmCount);
    ASSERT_EQ(S_OK, model_->sensor->DeleteAlarm(alarm.id));
    EXPECT_EQ(0, model_->alarmCount);
    EXPECT_EQ(2, g_states.cleared);
}

namespace {

// Threads of the whole system as a toolhelp snapshot lists them.
long SnapshotThreads()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    long count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        ++count;
    CloseHandle(snapshot);
    return count;
}

} // namespace

TEST_F(SensorModelTest, ThreadsSensorCountsTheSystemsThreads)
{
    HWND threads = CreateWindowExA(0, kMonitorClass, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 33, 24, 150, 22,
                                   panel_, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_EQ(1, CreateSensorModel(threads, "KERNEL\\Threads"));
    SensorSettings* model = SensorModelOf(threads);
    ASSERT_NE(nullptr, model);
    // The count the engine reports lies among the snapshots' counts taken
    // around it (the system's threads may come and go meanwhile).
    bool matched = false;
    for (int attempt = 0; attempt < 5 && !matched; ++attempt) {
        model->haveValue = 0;
        const long before = SnapshotThreads();
        ASSERT_TRUE(model->UpdateNow());
        Pump(200);
        const long after = SnapshotThreads();
        ASSERT_EQ(1, model->haveValue);
        EXPECT_EQ(VT_I4, model->valueType);
        matched = model->value >= std::min(before, after) && model->value <= std::max(before, after);
    }
    EXPECT_TRUE(matched) << model->value;
    EXPECT_GT(model->value, 0);
    DestroySensorModel(threads);
    DestroyWindow(threads);
}

namespace {

DWORD WINAPI SendJunkReport(void* window)
{
    SendMessageA(static_cast<HWND>(window), SBM_SENSORNOTIFY, 2, 0x9999);
    return 0;
}

// Whether the screen shows anything but black where `window` is.
bool ShowsSomething(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    bool seen = false;
    for (int y = r.top; y < r.bottom && !seen; ++y) {
        for (int x = r.left; x < r.right && !seen; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            seen = c != CLR_INVALID && c != RGB(0, 0, 0) && x > r.left + 1 && y > r.top + 1 && x < r.right - 1 &&
                   y < r.bottom - 1;
        }
    }
    ReleaseDC(nullptr, screen);
    return seen;
}

// With TW_SHOTS_DIR set, the screen as <dir>\<name>.bmp (24 bits).
void SaveScreen(const char* name)
{
    if (!GetEnvironmentVariableA("TW_SHOTS_DIR", nullptr, 0))
        return;
    Sleep(700); // let the windows finish painting
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    test::SaveScreenArea(screen, "TW_SHOTS_DIR", name);
}

} // namespace

// A report that leaves every pixel as it was (the same columns and value
// text) draws nothing; one that changes any draws, and what the window
// then shows is what a whole paint shows.
TEST_F(SensorModelTest, ReportsThatLeaveThePixelsAsTheyWereDrawNothing)
{
    model_->style = 1;
    for (int v = 0; v < kSensorHistory; ++v)
        SendValue(VT_R8, 42.0);
    auto drawn = [&](double value, const wchar_t* text) {
        const COLORREF mark = RGB(1, 2, 3);
        HDC dc = GetDC(monitor_);
        SetPixel(dc, 146, 18, mark);
        ReleaseDC(monitor_, dc);
        SendValue(VT_R8, value, text);
        dc = GetDC(monitor_);
        const bool changed = GetPixel(dc, 146, 18) != mark;
        ReleaseDC(monitor_, dc);
        return changed;
    };
    EXPECT_FALSE(drawn(42.0, L"42"));
    EXPECT_TRUE(drawn(42.0, L"42 %"));
    EXPECT_TRUE(drawn(60.0, L"42 %"));
    for (int v = 0; v < kSensorHistory; ++v)
        SendValue(VT_R8, 60.0, L"60");
    EXPECT_FALSE(drawn(60.4, L"60"));
    EXPECT_TRUE(drawn(20.0, L"20"));
    const std::vector<COLORREF> reported = test::ClientPixels(monitor_);
    RedrawWindow(monitor_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(reported, test::ClientPixels(monitor_));
    // An alarm changes the fill: drawn again, as a whole.
    SendAlarm(true, 1);
    const std::vector<COLORREF> alarmed = test::ClientPixels(monitor_);
    RedrawWindow(monitor_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(alarmed, test::ClientPixels(monitor_));
    EXPECT_NE(reported, alarmed);
}

TEST_F(SensorModelTest, ValueReportsPaintHistoryAndIgnoreWhatTheyMust)
{
    // A report that paints draws over a mark left in the value area, on the
    // screen (reports draw at once, without a WM_PAINT).
    int paints = 0;
    auto report = [&](VARTYPE type, double value) {
        const COLORREF mark = RGB(1, 2, 3);
        HDC dc = GetDC(monitor_);
        SetPixel(dc, 145, 19, mark);
        ReleaseDC(monitor_, dc);
        SendValue(type, value);
        dc = GetDC(monitor_);
        paints += GetPixel(dc, 145, 19) != mark ? 1 : 0;
        ReleaseDC(monitor_, dc);
    };
    // Meter: three 42s paint once; VT_I4 42 after 42.0 is unchanged.
    report(VT_R8, 42.0);
    report(VT_R8, 42.0);
    report(VT_I4, 42);
    EXPECT_EQ(1, paints);
    EXPECT_EQ(42, model_->history[kSensorHistory - 1]);
    EXPECT_EQ(0, model_->history[kSensorHistory - 2]);
    // Moving average: every report adds a column.
    model_->style = 1;
    report(VT_R8, 42.0);
    report(VT_R8, 42.0);
    report(VT_R8, 42.0);
    EXPECT_EQ(4, paints);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(42, model_->history[kSensorHistory - i]) << i;
    // 26 reports: the last 25, oldest first.
    for (int v = 1; v <= 26; ++v)
        SendValue(VT_R8, v + 0.9);
    for (int i = 0; i < kSensorHistory; ++i)
        EXPECT_EQ(i + 2, model_->history[i]) << i;
    // Out of range values are held, NaN counts as 0.
    SendValue(VT_R8, 1e300);
    EXPECT_EQ(INT32_MAX, model_->history[kSensorHistory - 1]);

    // Alarm on, on, off: count 1, the panel raised twice and cleared once.
    SendAlarm(true, 1);
    SendAlarm(true, 2);
    SendAlarm(false, 0);
    EXPECT_EQ(1, model_->alarmCount);
    EXPECT_EQ(2, g_states.raised);
    EXPECT_EQ(1, g_states.cleared);

    // Ignored: other kinds, posted reports, reports from another thread,
    // windows without a model.
    const double before = model_->value;
    const int alarms = model_->alarmCount;
    SendMessageA(monitor_, SBM_SENSORNOTIFY, 3, 0x1234);
    InstallSensorMessageGuard();
    PostMessageA(monitor_, SBM_SENSORNOTIFY, 1, 0x1234);
    PostMessageA(monitor_, SBM_SENSORNOTIFY, 2, 0x5678);
    Pump(50);
    HANDLE thread = CreateThread(nullptr, 0, SendJunkReport, monitor_, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 2000, QS_ALLINPUT) != WAIT_OBJECT_0)
        Pump();
    CloseHandle(thread);
    EXPECT_EQ(before, model_->value);
    EXPECT_EQ(alarms, model_->alarmCount);
    HWND bare = CreateWindowExA(0, kMonitorClass, nullptr, WS_CHILD, 0, 0, 150, 22, panel_, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(1, SendMessageA(bare, SBM_SENSORNOTIFY, 1, 0x1234));
    DestroyWindow(bare);
}

TEST_F(SensorModelTest, PaintingDrawsMeterColumnsAndAlarmFill)
{
    int w = 0, h = 0;
    // Nothing before the first value: the face stays black.
    InvalidateRect(monitor_, nullptr, TRUE);
    UpdateWindow(monitor_);
    std::vector<COLORREF> pixels = Capture(monitor_, &w, &h);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](COLORREF c) { return c == RGB(0, 0, 0); }));

    const BitmapPixels frame(IDB_METER_FRAME), fill(IDB_METER_FILL), alarmFill(IDB_ALARM_FILL);
    // A row where the fill and the frame differ at every tested column.
    auto fillEnds = [&](int width, const BitmapPixels& source) {
        pixels = Capture(monitor_, &w, &h);
        for (int y = 1; y < 19; ++y) {
            const COLORREF lastFilled = pixels[static_cast<size_t>(y) * w + 75 + width - 1];
            const COLORREF firstFree = pixels[static_cast<size_t>(y) * w + 75 + width];
            if (source.At(width - 1, y - 1) != frame.At(width - 1, y - 1) &&
                source.At(width, y - 1) != frame.At(width, y - 1))
                return lastFilled == source.At(width - 1, y - 1) && firstFree == frame.At(width, y - 1);
        }
        return false;
    };
    const double values[] = {10, 20, 30, 150};
    const int widths[] = {5, 10, 15, 20};
    for (int i = 0; i < 4; ++i) {
        SendValue(VT_R8, values[i], L"");
        EXPECT_TRUE(fillEnds(widths[i], fill)) << values[i];
    }
    EXPECT_EQ(375.0, model_->meterScale);

    // In alarm the fill comes from bitmap 117.
    model_->alarmCount = 1;
    InvalidateRect(monitor_, nullptr, TRUE);
    UpdateWindow(monitor_);
    EXPECT_TRUE(fillEnds(20, alarmFill));
    model_->alarmCount = 0;

    // Moving average: 2-pixel columns standing on y = 19.
    model_->style = 1;
    model_->meterScale = 100.0;
    std::fill(std::begin(model_->history), std::end(model_->history), 0);
    SendValue(VT_R8, 50, L""); // newest column: 9 pixels high
    pixels = Capture(monitor_, &w, &h);
    const int x = 75 + 2 * 24;
    for (int dx = 0; dx < 2; ++dx) {
        EXPECT_EQ(fill.At(48 + dx, 17), pixels[static_cast<size_t>(18) * w + x + dx]);
        EXPECT_EQ(fill.At(48 + dx, 9), pixels[static_cast<size_t>(10) * w + x + dx]);
        if (fill.At(48 + dx, 8) != frame.At(48 + dx, 8)) {
            EXPECT_EQ(frame.At(48 + dx, 8), pixels[static_cast<size_t>(9) * w + x + dx]);
        }
    }
    // The older columns (value 0) show the frame only.
    EXPECT_EQ(frame.At(0, 17), pixels[static_cast<size_t>(18) * w + 75]);
}

TEST_F(SensorModelTest, RecordsSaveAndLoadWithRatesInTheirUnits)
{
    // 2 minutes: 120 s in the engine, shown as 2; 90 s in minutes shows 1.
    ASSERT_TRUE(model_->SetUpdateRate(2, 1));
    DWORD seconds = 0;
    model_->sensor->GetUpdateRate(&seconds);
    EXPECT_EQ(120u, seconds);
    uint32_t rate = 0;
    ASSERT_TRUE(model_->GetUpdateRate(&rate));
    EXPECT_EQ(2u, rate);
    model_->sensor->SetUpdateRate(90);
    model_->GetUpdateRate(&rate);
    EXPECT_EQ(1u, rate);
    // Rate 0 in days: 0 s and seconds.
    ASSERT_TRUE(model_->SetUpdateRate(0, 3));
    EXPECT_EQ(0u, model_->unit);
    // Refused rates keep the unit: by the engine (30 days), and one whose
    // seconds do not fit 32 bits, without the engine.
    ASSERT_TRUE(model_->SetUpdateRate(5, 0));
    EXPECT_FALSE(model_->SetUpdateRate(30, 3));
    EXPECT_FALSE(model_->SetUpdateRate(71582789, 1));
    EXPECT_EQ(0u, model_->unit);
    model_->GetUpdateRate(&rate);
    EXPECT_EQ(5u, rate);

    // Save, then read the bytes back.
    ASSERT_TRUE(model_->SetUpdateRate(2, 1));
    model_->style = 1;
    SensorAlarm first = MakeAlarm(0, 80.0, 2, 0, 2, "C:\\Tools\\fix.exe -q");
    SensorAlarm second = MakeAlarm(0, 3.0, 0, 1, 1);
    ASSERT_TRUE(model_->CreateAlarm(&first));
    ASSERT_TRUE(model_->StoreAlarm(0, first));
    ASSERT_TRUE(model_->CreateAlarm(&second));
    ASSERT_TRUE(model_->StoreAlarm(1, second));
    EXPECT_EQ(0, SendPointerMessage(monitor_, SBM_SAVESENSOR, 0, reinterpret_cast<LPARAM>("0.4")));
    const std::vector<uint8_t> bytes = ReadRecordBytes("0.4");
    ASSERT_EQ(1792u, bytes.size());
    EXPECT_STREQ("Memory Load", reinterpret_cast<const char*>(bytes.data()));
    auto u32 = [&](size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(2u, u32(260));
    EXPECT_EQ(1u, u32(264));
    EXPECT_EQ(1u, u32(268));
    for (int k = 0; k < 2; ++k) {
        const size_t slot = 272 + 304 * static_cast<size_t>(k);
        EXPECT_EQ(k == 0 ? first.id : second.id, u32(slot));
        EXPECT_EQ(5, bytes[slot + 8] | bytes[slot + 9] << 8);
        double threshold = 0;
        std::memcpy(&threshold, bytes.data() + slot + 16, 8);
        EXPECT_EQ(k == 0 ? 80.0 : 3.0, threshold);
    }
    EXPECT_EQ(0u, u32(272 + 304 * 2));

    // Load into a new monitor: same name, rate in its unit, style and
    // alarms, with new ids.
    SensorRecord record = ReadRecord("0.4");
    HWND other = CreateWindowExA(0, kMonitorClass, nullptr, WS_CHILD | WS_VISIBLE, 33, 24, 150, 22, panel_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_EQ(1, CreateSensorModel(other, record.name));
    SendPointerMessage(other, SBM_LOADSENSOR, 0, reinterpret_cast<LPARAM>(&record));
    SensorSettings* loaded = SensorModelOf(other);
    ASSERT_NE(nullptr, loaded);
    loaded->GetUpdateRate(&rate);
    EXPECT_EQ(2u, rate);
    EXPECT_EQ(1u, loaded->unit);
    EXPECT_EQ(1u, loaded->style);
    EXPECT_STREQ("Memory Load", loaded->sensorName.GetAnsi());
    for (int k = 0; k < 2; ++k) {
        const SensorAlarm& want = k == 0 ? first : second;
        const SensorAlarm& got = loaded->alarms[k];
        EXPECT_NE(0u, got.id);
        EXPECT_NE(want.id, got.id);
        EXPECT_EQ(want.threshold.value, got.threshold.value);
        EXPECT_EQ(want.priority, got.priority);
        EXPECT_EQ(want.thresholdType, got.thresholdType);
        EXPECT_EQ(want.action, got.action);
        EXPECT_STREQ(want.program, got.program);
    }

    // Slots 0 and 1 used, 2 free, 3 used: two alarms. A refused rate: the
    // message with the sensor name, the unit kept, the rest loaded.
    SensorRecord gap = MakeSensorRecord("Memory Load", 30, 3);
    gap.style = 1;
    gap.alarms[0] = MakeAlarm(7, 1.0, 0, 0, 0);
    gap.alarms[1] = MakeAlarm(8, 2.0, 0, 0, 0);
    gap.alarms[3] = MakeAlarm(9, 4.0, 0, 0, 0);
    HWND third = CreateWindowExA(0, kMonitorClass, nullptr, WS_CHILD, 0, 0, 150, 22, panel_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_EQ(1, CreateSensorModel(third, "Memory Load"));
    SendPointerMessage(third, SBM_LOADSENSOR, 0, reinterpret_cast<LPARAM>(&gap));
    SensorSettings* partial = SensorModelOf(third);
    EXPECT_NE(0u, partial->alarms[0].id);
    EXPECT_NE(0u, partial->alarms[1].id);
    EXPECT_EQ(0u, partial->alarms[2].id);
    EXPECT_EQ(0u, partial->alarms[3].id);
    EXPECT_EQ(0u, partial->unit);
    EXPECT_EQ(1u, partial->style);
    EXPECT_TRUE(BoxSays("The update rate could not be set for Memory Load"));
    EXPECT_TRUE(BoxSays("|Peldra|"));

    // A model made without a sensor (the launch prompt's) goes safely; a
    // destroyed monitor has no model left.
    delete new SensorSettings(nullptr);
    for (HWND window : {other, third}) {
        SendMessageA(window, SBM_DESTROYSENSOR, 0, 0);
        EXPECT_EQ(nullptr, SensorModelOf(window));
        DestroyWindow(window);
    }
}

TEST_F(SensorModelTest, SettingsDialogEditsTheLiveModel)
{
    Open();
    // Caption, value label and rate.
    char caption[64] = {};
    GetWindowTextA(dialog_, caption, sizeof caption);
    EXPECT_STREQ("RAM Used", caption);
    EXPECT_EQ("RAM Used Exact Value:", Text(IDC_SS_VALUE_LABEL));
    EXPECT_EQ(0, Lines());

    // New alarm: defaults shown; 80.7 stored as 80.
    Command(IDC_SS_NEWALARM);
    ASSERT_EQ(1, Lines());
    EXPECT_EQ("New Alarm", Line(0));
    EXPECT_EQ("0", Text(IDC_SS_LIMIT));
    EXPECT_EQ("If over", Text(IDC_SS_THRESHOLD));
    EXPECT_EQ("Medium Priority", Text(IDC_SS_PRIORITY));
    EXPECT_EQ(0, Row(IDC_SS_ACTION, true));
    SetDlgItemTextA(dialog_, IDC_SS_LIMIT, "80.7");
    Command(IDC_SS_APPLY);
    ASSERT_EQ(1, Lines());
    EXPECT_EQ("If over 80 units, change the diode and monitor colours to  Medium Priority", Line(0));
    EXPECT_EQ(80.0, model_->alarms[SlotOf(0)].threshold.value);

    // A's edits survive selecting B and New.
    Command(IDC_SS_NEWALARM);
    ASSERT_EQ(2, Lines());
    SelectLine(0);
    SetDlgItemTextA(dialog_, IDC_SS_LIMIT, "11");
    SelectLine(1);
    EXPECT_EQ(11.0, model_->alarms[SlotOf(0)].threshold.value);
    SetDlgItemTextA(dialog_, IDC_SS_LIMIT, "22");
    Command(IDC_SS_NEWALARM);
    EXPECT_EQ(22.0, model_->alarms[SlotOf(1)].threshold.value);
    EXPECT_EQ("0", Text(IDC_SS_LIMIT));
    EXPECT_EQ("Medium Priority", Text(IDC_SS_PRIORITY));

    // A sixth alarm: message 64.
    Command(IDC_SS_NEWALARM);
    Command(IDC_SS_NEWALARM);
    EXPECT_EQ(5, Lines());
    Command(IDC_SS_NEWALARM);
    EXPECT_EQ(5, Lines());
    EXPECT_TRUE(BoxSays("You have exceeded the maximum number of alarms you can set."));
    EXPECT_TRUE(BoxSays("|Peldra System Monitors|"));

    // Deleting the last line of five selects the new last.
    SelectLine(4);
    Command(IDC_SS_DELETEALARM);
    EXPECT_EQ(4, Lines());
    EXPECT_EQ(3, SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETCURSEL, 0, 0));

    // Launch row: "MainProgram" filled in and shown.
    SelectLine(0);
    ChooseAction(1);
    EXPECT_EQ("C:\\Suite\\Tidewell.exe", Text(IDC_SS_PROGRAM));
    EXPECT_TRUE(BoxSays("||C:\\\\Suite\\\\Tidewell.exe")); // the log doubles backslashes
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SS_PROGRAM)));
    // No backslash: message 78, the dialog keeps the old action.
    const int slot = SlotOf(0);
    SetDlgItemTextA(dialog_, IDC_SS_PROGRAM, "notepad.exe");
    Command(IDC_SS_APPLY);
    EXPECT_TRUE(BoxSays("The file specified as a corrective measure is not valid"));
    EXPECT_EQ(0u, model_->alarms[slot].action);
    // A folder that does not exist is taken unchecked.
    SetDlgItemTextA(dialog_, IDC_SS_PROGRAM, "Q:\\Nowhere\\fix.exe /all");
    Command(IDC_SS_APPLY);
    EXPECT_EQ(2u, model_->alarms[slot].action);
    EXPECT_STREQ("Q:\\Nowhere\\fix.exe /all", model_->alarms[slot].program);

    // Rate: 2 minutes; a rate the engine refuses keeps the old one shown.
    SetDlgItemTextA(dialog_, IDC_SS_RATE, "2");
    SendDlgItemMessageA(dialog_, IDC_SS_UNIT, CB_SETCURSEL, 1, 0);
    Command(IDC_SS_APPLY);
    EXPECT_EQ("2", Text(IDC_SS_RATE));
    EXPECT_EQ(1u, model_->unit);
    SetDlgItemTextA(dialog_, IDC_SS_RATE, "30");
    SendDlgItemMessageA(dialog_, IDC_SS_UNIT, CB_SETCURSEL, 3, 0);
    Command(IDC_SS_APPLY);
    EXPECT_TRUE(BoxSays("|The update rate could not be set"));
    EXPECT_EQ("2", Text(IDC_SS_RATE));
    EXPECT_EQ(1, Row(IDC_SS_UNIT, false));

    // Delete All asks: No keeps, Yes removes them from the engine too.
    const uint32_t id = model_->alarms[slot].id;
    SetEnvironmentVariableA("TW_DLGSUP_ANSWERS", "7");
    Command(IDC_SS_DELETEALL);
    EXPECT_EQ(4, Lines());
    SetEnvironmentVariableA("TW_DLGSUP_ANSWERS", "6");
    Command(IDC_SS_DELETEALL);
    EXPECT_EQ(0, Lines());
    for (const SensorAlarm& alarm : model_->alarms)
        EXPECT_EQ(0u, alarm.id);
    VARIANT threshold;
    LONG p = 0, t = 0, a = 0;
    BSTR program = nullptr;
    EXPECT_HRESULT_FAILED(model_->sensor->GetAlarm(id, &threshold, &p, &t, &a, &program));
}

TEST_F(SensorModelTest, AlarmReportsOpenTheirPopups)
{
    LONG last = 0;
    const LONG calls = EngineProbe::PopupCalls(&last);
    const size_t open = OpenAlarmPopupCount();
    SendAlarm(true, 2, 1);
    EXPECT_EQ(open + 1, OpenAlarmPopupCount());
    EXPECT_EQ(calls + 1, EngineProbe::PopupCalls(&last));
    EXPECT_EQ(1, last);
    // The monitor goes while its pop-up is open: closing it later touches
    // no freed model.
    SendMessageA(monitor_, SBM_DESTROYSENSOR, 0, 0);
    for (HWND popup = FindWindowA(nullptr, "System Monitor Alarm"); popup;
         popup = FindWindowA(nullptr, "System Monitor Alarm"))
        DestroyWindow(popup);
    EXPECT_EQ(open, OpenAlarmPopupCount());
}

namespace {

// A bar started as on Windows 98, with two fixed drives and a CD-ROM.
UINT FakeDriveType(const char* root)
{
    return root[0] == 'D' ? DRIVE_CDROM : DRIVE_FIXED;
}
DWORD FakeDrives(DWORD size, char* buffer)
{
    const char roots[] = "c:\\\0D:\\\0E:\\\0";
    if (size < sizeof roots)
        return sizeof roots;
    std::memcpy(buffer, roots, sizeof roots);
    return sizeof roots - 1;
}
DWORD AllExist(const char*)
{
    return FILE_ATTRIBUTE_DIRECTORY;
}
const DriveQueries kFakeDrives = {FakeDriveType, FakeDrives, nullptr, AllExist};

void CALLBACK CancelOpenPick(HWND, UINT, UINT_PTR, DWORD)
{
    if (HWND dialog = FindWindowA(nullptr, "Pick a Monitor to Add"))
        EndDialog(dialog, 1);
}

class Win98BarTest : public BarFixture {
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        const OSVERSIONINFOA version = Windows98Version();
        SetPlatformVersionForTesting(&version);
        SetFixedDriveQueriesForTesting(&kFakeDrives);
        CPropertySet(1, "GlobalProperties").SetString("MainProgram", "C:\\Suite\\Tidewell.exe");
    }
    void TearDown() override
    {
        if (pick_ && IsWindow(pick_))
            DestroyWindow(pick_);
        BarFixture::TearDown();
        SetPlatformVersionForTesting(nullptr);
        SetFixedDriveQueriesForTesting(nullptr);
        TheSensorEngineClient().SetBlockedForTesting(false);
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        HWND view = GetDlgItem(pick_, IDC_PICK_MONITORS);
        const int count = static_cast<int>(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[261] = {};
            LVITEMA item = {};
            item.pszText = text;
            item.cchTextMax = 260;
            SendMessageA(view, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            rows.push_back(text);
        }
        return rows;
    }
    void OpenPick(int panel)
    {
        pick_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PICKMONITOR), bar_,
                                   PickMonitorDlgProc, panel);
        ASSERT_NE(nullptr, pick_);
    }
    void SelectType(const char* name)
    {
        HWND list = GetDlgItem(pick_, IDC_PICK_TYPES);
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(name));
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SendMessageA(pick_, WM_COMMAND, MAKEWPARAM(IDC_PICK_TYPES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    void SelectRow(const std::string& text)
    {
        const std::vector<std::string> rows = Rows();
        const auto at = std::find(rows.begin(), rows.end(), text);
        ASSERT_NE(rows.end(), at) << text;
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageA(GetDlgItem(pick_, IDC_PICK_MONITORS), LVM_SETITEMSTATE, static_cast<WPARAM>(at - rows.begin()),
                     reinterpret_cast<LPARAM>(&item));
    }

    // The first monitor of panel 0 with `count` alarms of `action` that go
    // off at its next value (which it is asked for); null on failure.
    SensorSettings* FirstMonitorInAlarm(int count, uint32_t action)
    {
        SensorSettings* model = SensorModelOf(reinterpret_cast<HWND>(Bar().panels[0].monitors.front()));
        if (!model)
            return nullptr;
        for (int slot = 0; slot < count; ++slot) {
            SensorAlarm alarm = MakeAlarm(0, -1.0, 1, 0, action);
            if (!model->CreateAlarm(&alarm) || !model->StoreAlarm(slot, alarm))
                return nullptr;
        }
        model->UpdateNow();
        Pump(300);
        return model;
    }

    HWND pick_ = nullptr;
};

} // namespace

TEST_F(Win98BarTest, FirstRunWritesDefaultsAndExitKeepsPresentPositions)
{
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(0, Bar().platformNt);
    struct Want {
        const char* value;
        const char* name;
    };
    const Want defaults[] = {{"0.0", "KERNEL\\CPUUsage"}, {"0.1", "KERNEL\\Threads"}, {"0.2", "Memory Load"},
                             {"1.0", "C:\\ % free"},      {"1.1", "E:\\ % free"}};
    for (const Want& want : defaults) {
        const SensorRecord record = ReadRecord(want.value);
        EXPECT_STREQ(want.name, record.name) << want.value;
        EXPECT_EQ(5u, record.rate);
        EXPECT_EQ(0u, record.unit);
        EXPECT_EQ(0u, record.style);
    }
    EXPECT_FALSE(RecordExists("1.2"));
    CBSTR name;
    EXPECT_TRUE(GetFixedDriveMonitorName(1, &name));
    EXPECT_STREQ("E:\\ % free", name.GetAnsi());
    EXPECT_FALSE(GetFixedDriveMonitorName(2, &name));
    // The engine has no drive E here: "Could not create a specified
    // Monitor" for it, the others live.
    EXPECT_EQ(3u, Bar().panels[0].monitors.size());
    EXPECT_EQ(1u, Bar().panels[1].monitors.size());
    const std::vector<std::string> boxes = MessageBoxLog(logPath_);
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& l) {
        return l.find("Could not create a specified Monitor") != std::string::npos;
    }));
    Pump(300);
    SensorSettings* cpu = SensorModelOf(reinterpret_cast<HWND>(Bar().panels[0].monitors.front()));
    ASSERT_NE(nullptr, cpu);
    EXPECT_EQ(1, cpu->haveValue);
    EXPECT_STREQ("CPU Usage", cpu->title.GetAnsi());

    // No alarm count is kept.
    Bar().panels[0].fields.alarms = 2;
    Stop();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(k < 3, RecordExists("0." + std::to_string(k))) << k;
    PanelFields fields;
    ASSERT_TRUE(ReadPanel(0, &fields));
    EXPECT_EQ(0, fields.alarms);
    EXPECT_STREQ("KERNEL\\Threads", ReadRecord("0.1").name);
}

TEST_F(Win98BarTest, ExitDeletesOnlyRecordsItReadAndLongRecordsLoadTheirHead)
{
    WriteDword("Categories", 2);
    WritePanel(0, "Resources", 1);
    WritePanel(1, "Hardware", 1);
    // Panel 0: seven saved monitors, the second stored longer than a record
    // (by another program). Panel 1: one, then a value that is no record,
    // then one more.
    for (int k = 0; k < 7; ++k)
        WriteRecord("0." + std::to_string(k), MakeSensorRecord(k % 2 ? "KERNEL\\Threads" : "Memory Load", 5, 0));
    uint8_t head[kSensorRecordSize];
    EncodeSensorRecord(MakeSensorRecord("KERNEL\\CPUUsage", 7, 0), head);
    std::vector<uint8_t> longer(std::begin(head), std::end(head));
    longer.resize(kSensorRecordSize + 300, 0xAB);
    CPropertySet(kBarSettingsSet).SetBinary("0.1", longer.data(), static_cast<DWORD>(longer.size()));
    WriteRecord("1.0", MakeSensorRecord("Memory Load", 5, 0));
    WriteDword("1.1", 7);
    WriteRecord("1.2", MakeSensorRecord("KERNEL\\Threads", 5, 0));
    const std::vector<uint8_t> lastOfPanel1 = ReadRecordBytes("1.2");

    ASSERT_NE(nullptr, Start());
    BarState& g = Bar();
    ASSERT_EQ(7u, g.panels[0].monitors.size()) << "the long record does not end the panel's list";
    SensorSettings* second = SensorModelOf(reinterpret_cast<HWND>(*std::next(g.panels[0].monitors.begin())));
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("KERNEL\\CPUUsage", second->sensorName.GetAnsi());
    uint32_t rate = 0;
    second->GetUpdateRate(&rate);
    EXPECT_EQ(7u, rate);
    ASSERT_EQ(1u, g.panels[1].monitors.size()) << "the list ends at the value that is no record";

    // Seven monitors, now three: exactly "0.0" .. "0.2" stay, the long one
    // written back as a record.
    for (int k = 0; k < 4; ++k) {
        SendMessageA(reinterpret_cast<HWND>(g.panels[0].monitors.back()), WM_COMMAND, IDM_REMOVEMONITOR, 0);
        Pump();
    }
    ASSERT_EQ(3u, g.panels[0].monitors.size());
    Stop();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(k < 3, RecordExists("0." + std::to_string(k))) << k;
    EXPECT_STREQ("KERNEL\\CPUUsage", ReadRecord("0.1").name);
    EXPECT_EQ(kSensorRecordSize, ReadRecordBytes("0.1").size());
    // What the start could not read, and what lies after it, is not the
    // program's to delete.
    EXPECT_STREQ("Memory Load", ReadRecord("1.0").name);
    EXPECT_EQ(7u, ReadDword("1.1"));
    EXPECT_EQ(lastOfPanel1, ReadRecordBytes("1.2"));
}

TEST_F(Win98BarTest, DeleteMonitorInItsSettingsRemovesTheMonitorAndItsAlarms)
{
    ASSERT_NE(nullptr, Start());
    Pump(300);
    BarState& g = Bar();
    ASSERT_EQ(3u, g.panels[0].monitors.size());
    HWND doomed = reinterpret_cast<HWND>(g.panels[0].monitors.front());
    // Two alarms that go off at once: the panel counts them.
    SensorSettings* model = FirstMonitorInAlarm(2, 0);
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(2, model->alarmCount);
    ASSERT_EQ(2, g.panels[0].fields.alarms);
    const LONG sensors = EngineProbe::LiveSensors();
    RECT before;
    GetWindowRect(g.panels[0].window, &before);

    DeleteMonitorThroughItsSettings(doomed);
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_EQ(sensors - 1, EngineProbe::LiveSensors()) << "its sensor left the engine";
    ASSERT_EQ(2u, g.panels[0].monitors.size());
    RECT after;
    GetWindowRect(g.panels[0].window, &after);
    EXPECT_EQ(before.bottom - before.top - kRowPitch, after.bottom - after.top) << "laid out again";
    EXPECT_EQ(0, g.panels[0].fields.alarms) << "no alarm is left to end them";
    Stop();
    EXPECT_STREQ("KERNEL\\Threads", ReadRecord("0.0").name);
    EXPECT_STREQ("Memory Load", ReadRecord("0.1").name);
    EXPECT_FALSE(RecordExists("0.2"));
}

// Alarm lines wider than the list can be scrolled into view: the list of
// the settings shows a horizontal scroll bar over the widest line.
TEST_F(Win98BarTest, LongAlarmLinesScrollSideways)
{
    ASSERT_NE(nullptr, Start());
    Pump(300);
    ASSERT_NE(nullptr, FirstMonitorInAlarm(2, 0));
    LONG_PTR style = 0;
    LRESULT extent = 0;
    RECT client = {};
    SCROLLINFO bar = {};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE;
    std::vector<std::string> lines;
    WithItsSettings(reinterpret_cast<HWND>(Bar().panels[0].monitors.front()), [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_SS_ALARMS);
        lines = ListLines(list);
        style = GetWindowLongPtrA(list, GWL_STYLE);
        extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
        GetClientRect(list, &client);
        if (!GetScrollInfo(list, SB_HORZ, &bar))
            bar.nMax = -1;
        test::SaveWindowShot(dialog, "TW_SHOTS_DIR", "settings-long-alarms");
    });
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("If over -1 units, change the diode and monitor colours to  Medium Priority", lines[0]);
    EXPECT_GT(extent, client.right) << "the lines are wider than the list";
    EXPECT_NE(0, style & WS_HSCROLL) << "the scroll bar shows";
    EXPECT_EQ(extent - 1, bar.nMax) << "it scrolls over the widest line";
    EXPECT_EQ(static_cast<UINT>(client.right), bar.nPage);
}

TEST_F(Win98BarTest, TheEndReleasesEveryEngineObjectWhileComIsThere)
{
    ASSERT_NE(nullptr, Start());
    Pump(300);
    // A warning that is still open when the program ends.
    ASSERT_NE(nullptr, FirstMonitorInAlarm(1, 1));
    ASSERT_EQ(1u, OpenAlarmPopupCount());
    ASSERT_EQ(1, EngineProbe::LiveEngines());
    Stop(); // ends with OleUninitialize
    EXPECT_EQ(0u, OpenAlarmPopupCount());
    DWORD renderers = 99;
    CPropertySet(1, "MarkupRenderer").GetDword("Live Objects", &renderers);
    EXPECT_EQ(0u, renderers);
    EXPECT_EQ(0, EngineProbe::LiveSensors());
    EXPECT_EQ(0, EngineProbe::LiveEngines()) << "the process's client let its engine go";
}

TEST_F(Win98BarTest, PickAMonitorListsDrivesCreatesChosenRowsAndReleasesTypes)
{
    WriteDword("Categories", 1);
    WritePanel(0, "Resources", 1);
    ASSERT_NE(nullptr, Start());
    const LONG open = EngineProbe::OpenTypes();
    const LONG bad = EngineProbe::BadReleases();
    OpenPick(0);
    EXPECT_GT(EngineProbe::OpenTypes(), open);
    // "Basic" comes first selected: the drives among the engine's monitors.
    std::vector<std::string> rows = Rows();
    EXPECT_EQ((std::vector<std::string>{"C:\\ % free", "E:\\ % free", "KERNEL\\CPUUsage", "KERNEL\\Threads",
                                        "Memory Load"}),
              rows);
    SelectType("Kernel");
    rows = Rows();
    EXPECT_EQ((std::vector<std::string>{"KERNEL\\CPUUsage", "KERNEL\\Threads"}), rows);
    // A type named "basic" lists no drives.
    HWND list = GetDlgItem(pick_, IDC_PICK_TYPES);
    const LRESULT fake = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("basic"));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(fake), 0);
    SelectType("basic");
    EXPECT_TRUE(Rows().empty());
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(fake), 0);

    // Three rows, one refused (no drive E here): two monitors, one message.
    SelectType("Basic");
    SelectRow("C:\\ % free");
    SelectRow("E:\\ % free");
    SelectRow("Memory Load");
    SendMessageA(pick_, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(2u, Bar().panels[0].monitors.size());
    // The new monitors report on their own, at the rate of the first run's.
    for (uintptr_t monitor : Bar().panels[0].monitors) {
        SensorSettings* model = SensorModelOf(reinterpret_cast<HWND>(monitor));
        ASSERT_NE(nullptr, model);
        uint32_t rate = 0;
        EXPECT_TRUE(model->GetUpdateRate(&rate));
        EXPECT_EQ(5u, rate);
        EXPECT_EQ(0u, model->unit);
    }
    int messages = 0;
    for (const std::string& line : MessageBoxLog(logPath_))
        messages += line.find("Could not create a specified Monitor") != std::string::npos;
    EXPECT_EQ(1, messages);
    DestroyWindow(pick_);
    EXPECT_EQ(open, EngineProbe::OpenTypes());
    EXPECT_EQ(bad, EngineProbe::BadReleases());

    // Cancel creates nothing.
    OpenPick(0);
    SelectRow("KERNEL\\Threads");
    SendMessageA(pick_, WM_COMMAND, IDCANCEL, 0);
    DestroyWindow(pick_);
    EXPECT_EQ(2u, Bar().panels[0].monitors.size());
    EXPECT_EQ(open, EngineProbe::OpenTypes());
    EXPECT_EQ(bad, EngineProbe::BadReleases());

    // No engine: the modal dialog ends at once with 0 (a timer would
    // cancel it with 1 if it stayed open).
    TheSensorEngineClient().Disconnect();
    TheSensorEngineClient().SetBlockedForTesting(true);
    const UINT_PTR timer = SetTimer(nullptr, 0, 3000, CancelOpenPick);
    EXPECT_EQ(0, DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PICKMONITOR), bar_,
                                 PickMonitorDlgProc, 0));
    KillTimer(nullptr, timer);
    TheSensorEngineClient().SetBlockedForTesting(false);
}

TEST_F(Win98BarTest, DraggingAMonitorMovesItAndItsTriggeredAlarms)
{
    ASSERT_NE(nullptr, Start());
    Pump(300);
    BarState& g = Bar();
    ASSERT_EQ(3u, g.panels[0].monitors.size());
    ASSERT_EQ(1u, g.panels[1].monitors.size());
    HWND dragged = reinterpret_cast<HWND>(g.panels[0].monitors.front());
    // An alarm that goes off at once: the panel counts it.
    SensorSettings* model = FirstMonitorInAlarm(1, 0);
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(1, model->alarmCount);
    EXPECT_EQ(1, g.panels[0].fields.alarms);

    // Pressed on the first panel's monitor, released over the second panel.
    RECT target;
    GetWindowRect(g.panels[1].window, &target);
    SetCursorPos(target.left + 100, target.top + 12);
    SendMessageA(dragged, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(g.panels[0].window, g.dragSource);
    EXPECT_EQ(1, model->drag);
    SendMessageA(dragged, WM_MOUSEMOVE, MK_LBUTTON, 0);
    SendMessageA(dragged, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(0, model->drag);
    EXPECT_EQ(nullptr, g.dragSource);
    EXPECT_EQ(g.panels[1].window, GetParent(dragged));
    EXPECT_EQ(2u, g.panels[0].monitors.size());
    EXPECT_EQ(2u, g.panels[1].monitors.size());
    EXPECT_EQ(0, g.panels[0].fields.alarms);
    EXPECT_EQ(1, g.panels[1].fields.alarms);
}

TEST(QuilletAsWin98, ShowsLiveSensorPanelsAndSavesThemOnExit)
{
    ClearBarSettings();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Quillet.exe", 0, nullptr,
                                             0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
    QuilletProcess quillet;
    const ::testing::AssertionResult started = quillet.Start();
    // Its monitors: windows of class "SenWin" in the program's panels, live
    // once each has painted the meter of a first value.
    std::vector<HWND> monitors;
    size_t painted = 0;
    if (started) {
        test::PumpUntil(
            [&] {
                monitors = quillet.Monitors();
                painted = 0;
                for (HWND monitor : monitors)
                    painted += ShowsSomething(monitor) ? 1 : 0;
                return monitors.size() >= 4 && painted == monitors.size();
            },
            kProgramWaitMs);
    }
    SaveScreen("bar");
    // Its monitor settings (dialog 107) and Pick a Monitor (109) open as
    // the sensor engine's, with alarms and monitor types to show. Each is
    // closed, and seen gone, before the next opens.
    HWND settings = nullptr, pick = nullptr;
    LRESULT types = 0, units = 0;
    if (!monitors.empty()) {
        PostMessageA(monitors.front(), WM_COMMAND, IDM_MONITORSETTINGS, 0);
        settings = WaitForDialogOf(quillet.Id());
        if (settings) {
            units = SendDlgItemMessageA(settings, IDC_SS_UNIT, CB_GETCOUNT, 0, 0);
            SaveScreen("settings");
            PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
            test::PumpUntil([&] { return !IsWindowVisible(settings); }, kProgramWaitMs);
        }
        PostMessageA(GetParent(monitors.front()), WM_COMMAND, IDM_ADDMONITOR, 0);
        pick = WaitForDialogOf(quillet.Id());
        if (pick) {
            types = SendDlgItemMessageA(pick, IDC_PICK_TYPES, LB_GETCOUNT, 0, 0);
            SaveScreen("pick");
            PostMessageA(pick, WM_COMMAND, IDCANCEL, 0);
            test::PumpUntil([&] { return !IsWindow(pick); }, kProgramWaitMs);
        }
    }
    bool ended = false;
    if (started) {
        quillet.PostExit();
        ended = quillet.Ended(kProgramWaitMs);
    }
    quillet.Kill();
    RegDeleteValueA(key, "Version");
    RegCloseKey(key);
    ASSERT_TRUE(started);
    EXPECT_TRUE(ended);
    EXPECT_GE(monitors.size(), 4u); // three on "Resources", a drive or more on "Hardware"
    EXPECT_EQ(monitors.size(), painted);
    EXPECT_NE(nullptr, settings);
    EXPECT_EQ(4, units);
    EXPECT_NE(nullptr, pick);
    EXPECT_GE(types, 2);
    EXPECT_STREQ("KERNEL\\CPUUsage", ReadRecord("0.0").name);
    EXPECT_STREQ("Memory Load", ReadRecord("0.2").name);
    EXPECT_STREQ("C:\\ % free", ReadRecord("1.0").name);
}

namespace {

// A drive letter that names no drive here ('Q' on).
char AbsentDrive(char from)
{
    const DWORD drives = GetLogicalDrives();
    for (char letter = from; letter <= 'Y'; ++letter) {
        if (!(drives & (1u << (letter - 'A'))))
            return letter;
    }
    return '\\';
}

std::string FreeSpaceName(char drive)
{
    return std::string(1, drive) + ":\\ % free";
}

// A record as another run of the program or another program left it: the
// bytes a fresh save would not write (a tail after the name, reserved words
// of an alarm) and, when `size` differs from a record's, shorter or longer.
std::vector<uint8_t> StoredRecord(const std::string& name, size_t size, uint8_t mark)
{
    SensorRecord record = MakeSensorRecord(name.c_str(), 2, 1);
    record.alarms[0] = MakeAlarm(31, 12.5, 2, 1, 2, "C:\\Suite\\Tidewell.exe sweepfold");
    uint8_t bytes[kSensorRecordSize];
    EncodeSensorRecord(record, bytes);
    bytes[name.size() + 10] = mark;
    bytes[272 + 4] = mark;
    std::vector<uint8_t> stored(std::begin(bytes), std::end(bytes));
    stored.resize(size, mark);
    return stored;
}

void Store(const std::string& name, const std::vector<uint8_t>& bytes)
{
    CPropertySet(kBarSettingsSet).SetBinary(name.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The lines of the message-box log that report a monitor that could not be
// made, each as "<caption>|<text>".
std::vector<std::string> NotCreatedReports(const std::string& log)
{
    std::vector<std::string> reports;
    for (const std::string& line : MessageBoxLog(log)) {
        if (line.find("Could not create a specified Monitor") != std::string::npos)
            reports.push_back(line.substr(line.find('|') + 1));
    }
    return reports;
}

// Quillet.exe run as a Windows 98 program on records the test stores, with
// its message boxes logged and answered by TW_DLGSUP_ANSWERS.
class QuilletWin98Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearBarSettings();
        CPropertySet(1, "GlobalProperties").SetString("ProductName", "Peldra");
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Quillet.exe", 0,
                                                 nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr));
        RegSetValueExA(key_, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
        WriteDword("Categories", 2);
        WritePanel(0, "Resources", 1);
        WritePanel(1, "Hardware", 1);
    }
    void TearDown() override
    {
        if (key_) {
            RegDeleteValueA(key_, "Version");
            RegCloseKey(key_);
        }
    }
    // Starts the program and waits until `live` monitors show a value.
    ::testing::AssertionResult StartWithLiveMonitors(QuilletProcess& quillet, size_t live)
    {
        DeleteFileA(logPath_.c_str());
        ::testing::AssertionResult started = quillet.Start();
        if (!started)
            return started;
        std::vector<HWND> monitors;
        const bool painted = test::PumpUntil(
            [&] {
                monitors = quillet.Monitors();
                return monitors.size() == live &&
                       std::all_of(monitors.begin(), monitors.end(), [](HWND m) { return ShowsSomething(m); });
            },
            kProgramWaitMs);
        if (!painted)
            return ::testing::AssertionFailure() << monitors.size() << " monitors live, not " << live;
        return ::testing::AssertionSuccess();
    }
    // The program's panel windows, left to right.
    static std::vector<HWND> Panels(const QuilletProcess& quillet)
    {
        std::vector<HWND> panels = TopWindowsOf(quillet.Id(), kPanelClass);
        std::sort(panels.begin(), panels.end(), [](HWND a, HWND b) {
            RECT ra, rb;
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            return ra.left < rb.left;
        });
        return panels;
    }

    HKEY key_ = nullptr;
    test::TempDir dir_;
    std::string logPath_ = dir_.Path() + "\\boxes.log";
    test::ScopedEnv log_{"TW_DLGSUP_LOG", logPath_.c_str()};
};

} // namespace

TEST_F(QuilletWin98Records, MonitorsWhoseSensorIsNotThereAreReportedAndKeptWholeAcrossExits)
{
    const char q = AbsentDrive('Q'), r = AbsentDrive(static_cast<char>(q + 1));
    ASSERT_NE('\\', r) << "no two free drive letters";
    // "Resources": three sensors the engine has, between them a drive that
    // is not there (stored longer than a record) and a sensor the engine
    // does not know (stored shorter). "Hardware": only drives not there.
    WriteRecord("0.0", MakeSensorRecord("KERNEL\\CPUUsage", 5, 0));
    const std::vector<uint8_t> driveQ = StoredRecord(FreeSpaceName(q), kSensorRecordSize + 40, 0x5A);
    Store("0.1", driveQ);
    WriteRecord("0.2", MakeSensorRecord("Memory Load", 5, 0));
    const std::vector<uint8_t> notYet = StoredRecord("KERNEL\\Fans", 300, 0x6B);
    Store("0.3", notYet);
    WriteRecord("0.4", MakeSensorRecord("KERNEL\\Threads", 7, 0));
    const std::vector<uint8_t> hardware[2] = {StoredRecord(FreeSpaceName(r), kSensorRecordSize, 0x7C),
                                              StoredRecord(FreeSpaceName(q), kSensorRecordSize, 0x11)};
    Store("1.0", hardware[0]);
    Store("1.1", hardware[1]);
    const std::vector<std::string> fourReports(4, "Peldra|Could not create a specified Monitor");

    // First run: four reports, three live monitors; the user removes the
    // second row ("Memory Load") with the monitor's Remove Monitor command.
    {
        QuilletProcess quillet;
        ASSERT_TRUE(StartWithLiveMonitors(quillet, 3));
        EXPECT_EQ(fourReports, NotCreatedReports(logPath_));
        SaveScreen("kept-records");
        const std::vector<HWND> panels = Panels(quillet);
        ASSERT_EQ(2u, panels.size());
        RECT hardwarePanel;
        GetClientRect(panels[1], &hardwarePanel);
        EXPECT_EQ(25, hardwarePanel.bottom) << "a panel of kept records alone shows one empty row";
        HWND memory = quillet.Monitors()[1];
        PostMessageA(memory, WM_COMMAND, IDM_REMOVEMONITOR, 0);
        EXPECT_TRUE(test::PumpUntil([&] { return !IsWindow(memory) && quillet.Monitors().size() == 2; },
                                    kProgramWaitMs));
        quillet.PostExit();
        ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
    }
    // The kept records in their places, as they were stored; the monitors
    // saved around them; the removed one gone, and nothing after the last.
    EXPECT_STREQ("KERNEL\\CPUUsage", ReadRecord("0.0").name);
    EXPECT_EQ(kSensorRecordSize, ReadRecordBytes("0.0").size());
    EXPECT_EQ(driveQ, ReadRecordBytes("0.1"));
    EXPECT_STREQ("KERNEL\\Threads", ReadRecord("0.2").name);
    EXPECT_EQ(7u, ReadRecord("0.2").rate);
    EXPECT_EQ(notYet, ReadRecordBytes("0.3"));
    EXPECT_FALSE(RecordExists("0.4"));
    EXPECT_EQ(hardware[0], ReadRecordBytes("1.0"));
    EXPECT_EQ(hardware[1], ReadRecordBytes("1.1"));
    EXPECT_FALSE(RecordExists("1.2"));
    EXPECT_EQ(2u, ReadDword("Categories"));
    const char* names[] = {"0.0", "0.1", "0.2", "0.3", "1.0", "1.1"};
    std::vector<std::vector<uint8_t>> saved;
    for (const char* name : names)
        saved.push_back(ReadRecordBytes(name));

    // Next run: the same reports, the two monitors live; its exit leaves
    // every record as the first exit wrote it.
    {
        QuilletProcess quillet;
        ASSERT_TRUE(StartWithLiveMonitors(quillet, 2));
        EXPECT_EQ(fourReports, NotCreatedReports(logPath_));
        quillet.PostExit();
        ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
    }
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(saved[i], ReadRecordBytes(names[i])) << names[i];
    EXPECT_FALSE(RecordExists("0.4"));
    EXPECT_FALSE(RecordExists("1.2"));
}

TEST_F(QuilletWin98Records, RemovingAPanelOfKeptRecordsAsksFirstAndTakesThemAlong)
{
    const char q = AbsentDrive('Q');
    ASSERT_NE('\\', q);
    WriteRecord("0.0", MakeSensorRecord("KERNEL\\CPUUsage", 5, 0));
    const std::vector<uint8_t> kept = StoredRecord(FreeSpaceName(q), kSensorRecordSize, 0x22);
    Store("1.0", kept);
    // The report at the start is answered OK, the question first No, then
    // Yes.
    test::ScopedEnv answers("TW_DLGSUP_ANSWERS", "1,7,6");
    QuilletProcess quillet;
    ASSERT_TRUE(StartWithLiveMonitors(quillet, 1));
    std::vector<HWND> panels = Panels(quillet);
    ASSERT_EQ(2u, panels.size());
    const auto asked = [&] {
        size_t count = 0;
        for (const std::string& line : MessageBoxLog(logPath_))
            count += line.find("You have monitors on this panel") != std::string::npos ? 1 : 0;
        return count;
    };
    // Remove Panel from the panel's menu, answered No: nothing changes.
    PostMessageA(panels[1], WM_COMMAND, IDM_REMOVEPANEL, 0);
    EXPECT_TRUE(test::PumpUntil([&] { return asked() == 1; }, kProgramWaitMs));
    Pump(300);
    EXPECT_TRUE(IsWindow(panels[1]));
    // Answered Yes: the panel goes, and its kept record with it.
    PostMessageA(panels[1], WM_COMMAND, IDM_REMOVEPANEL, 0);
    EXPECT_TRUE(test::PumpUntil([&] { return asked() == 2 && !IsWindow(panels[1]); }, kProgramWaitMs));
    quillet.PostExit();
    ASSERT_TRUE(quillet.Ended(kProgramWaitMs));
    EXPECT_EQ(1u, ReadDword("Categories"));
    EXPECT_FALSE(RecordExists("1.0"));
    EXPECT_STREQ("KERNEL\\CPUUsage", ReadRecord("0.0").name);
}
