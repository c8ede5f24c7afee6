// Start-up of the bar program: the single-instance rule, the engine chosen
// by platform, the drawing resources, the window classes, the bar's
// settings in "System Monitors", the first-run panels and the save on exit.
#include <windows.h>

#include <algorithm>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "AlarmPopups.h"
#include "BarState.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "ScopedWin.h"
#include "SensorSettings.h"
#include "SystemServices.h"

namespace quillet {

namespace {

std::unique_ptr<BarState> g_state = std::make_unique<BarState>();

const char kBarTitle[] = "Peldra System Monitors";

std::string CatName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "Cat%d", index);
    return name;
}

// "vdkInitGlobalSkin" of the skin library, called once; its result is not
// used and a missing library only leaves the bar unskinned.
void InitGlobalSkin()
{
    static ScopedModule vdk;
    static bool called = false;
    if (called)
        return;
    called = true;
    vdk.Reset(LoadLibraryA("vdk.dll"));
    using InitFunction = int(WINAPI*)();
    if (InitFunction init = vdk.Proc<InitFunction>("vdkInitGlobalSkin"))
        init();
}

HFONT MakeFont(const char* face, int height, int weight, int escapement)
{
    return CreateFontA(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// A font's text height, and how far its glyphs' ink reaches left of the pen
// (`before`, 0 or less), measured by drawing each character alone: the
// glyphs' own metrics do not always tell (a font made bold by the system
// grows past what its widths say). `known` is false when that drawing could
// not be done.
struct FontInk {
    int height = 0;
    bool known = false;
    int before = 0;
};

FontInk MeasureFont(HFONT font)
{
    FontInk ink;
    ScopedMemoryDC dc(nullptr);
    ScopedSelect selectFont(dc, font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    ink.height = metrics.tmHeight;

    // A cell with room on every side, black, for one white character.
    const int pen = 2 * metrics.tmMaxCharWidth + 8, width = 5 * metrics.tmMaxCharWidth + 16;
    const int height = metrics.tmHeight + 16;
    void* bits = nullptr;
    ScopedBitmap cell(MakeTopDownDib(dc, width, height, &bits));
    if (!cell)
        return ink;
    ScopedSelect selectCell(dc, cell);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    for (int c = 0x21; c <= 0xFF; ++c) {
        const char character = static_cast<char>(c);
        std::memset(bits, 0, size_t(width) * height * 4);
        TextOutA(dc, pen, 8, &character, 1);
        GdiFlush();
        const InkColumns columns = FindInk(static_cast<const uint32_t*>(bits), width, height);
        if (columns.right >= 0)
            ink.before = std::min(ink.before, columns.left - pen);
    }
    ink.known = true;
    return ink;
}

HPEN SolidPen(int width, COLORREF colour)
{
    return CreatePen(PS_SOLID, width, colour);
}

bool RegisterOneClass(const char* name, UINT style, WNDPROC proc, HICON icon, HICON small)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = Bar().instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = name;
    wc.hIconSm = small;
    if (RegisterClassExA(&wc))
        return true;
    WNDCLASSA plain = {};
    plain.style = style;
    plain.lpfnWndProc = proc;
    plain.hInstance = Bar().instance;
    plain.hIcon = icon;
    plain.hCursor = wc.hCursor;
    plain.hbrBackground = wc.hbrBackground;
    plain.lpszClassName = name;
    return RegisterClassA(&plain) != 0;
}

} // namespace

BarState& Bar()
{
    return *g_state;
}

void ResetBarState(HINSTANCE instance)
{
    g_state = std::make_unique<BarState>();
    g_state->instance = instance;
    g_state->desktop = GetDesktopWindow();
}

std::string LoadQuilletString(UINT id, int limit)
{
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    const int length = LoadStringA(Bar().instance, id, &text[0], limit + 1);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

std::string ProductName()
{
    char name[256] = {};
    CPropertySet global(1, "GlobalProperties");
    global.GetString("ProductName", name, sizeof name);
    name[sizeof name - 1] = '\0';
    return name;
}

namespace {

// The version record that tests put in place of the system's.
bool g_versionInjected = false;
OSVERSIONINFOA g_injectedVersion = {};

} // namespace

void SetPlatformVersionForTesting(const OSVERSIONINFOA* version)
{
    g_versionInjected = version != nullptr;
    if (version)
        g_injectedVersion = *version;
}

int CheckPlatform()
{
    OSVERSIONINFOA version = {};
    if (g_versionInjected)
        version = g_injectedVersion;
    else if (!GetCachedOsVersion(&version))
        return 0;
    if (version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS && version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 0;
    if (version.dwMajorVersion <= 3)
        return 0;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        Bar().platformNt = 1;
    return 1;
}

void LoadBarResources()
{
    BarResources& r = Bar().res;
    const HINSTANCE instance = Bar().instance;
    auto bitmap = [instance](UINT id) {
        return static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    };
    auto icon = [instance](UINT id, int size) {
        return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
    };
    r.meterFrame.Reset(bitmap(IDB_METER_FRAME));
    r.meterFill.Reset(bitmap(IDB_METER_FILL));
    r.alarmFill.Reset(bitmap(IDB_ALARM_FILL));

    // The value font is bold only on systems whose default language is US
    // English.
    const bool english = GetSystemDefaultLangID() == 1033;
    const char* valueFace = english ? "Arial Bold" : "Arial";
    const int valueWeight = english ? 500 : 0;
    HFONT label = MakeFont("Arial", 14, 500, 0);
    r.labelFontIsStock = label == nullptr;
    r.labelFont.Reset(label);
    r.turnedLabelFont.Reset(MakeFont("Arial", 14, 500, 900));
    HFONT value = MakeFont(valueFace, 16, valueWeight, 0);
    r.valueFontIsStock = value == nullptr;
    r.valueFont.Reset(value);
    r.turnedValueFont.Reset(MakeFont(valueFace, 16, valueWeight, 900));
    HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    const FontInk valueInk = MeasureFont(value ? value : system);
    r.labelHeight = MeasureFont(label ? label : system).height;
    r.valueHeight = valueInk.height;
    r.valueInkKnown = valueInk.known;
    r.valueInkBefore = valueInk.before;

    r.glyphHide.Reset(bitmap(IDB_GLYPH_HIDE));
    r.glyphRotate.Reset(bitmap(IDB_GLYPH_ROTATE));
    r.glyphClose.Reset(bitmap(IDB_GLYPH_CLOSE));
    r.programIcon.Reset(icon(IDI_QUILLET_PROGRAM, 16));
    r.diode.Reset(icon(IDI_DIODE, 16));
    r.diodeAlarm.Reset(icon(IDI_DIODE_ALARM, 16));
    r.panelShown.Reset(icon(IDI_PANEL_SHOWN, 16));
    r.panelHidden.Reset(icon(IDI_PANEL_HIDDEN, 16));

    r.light.Reset(SolidPen(1, RGB(0xCE, 0xCE, 0xCE)));
    r.light2.Reset(SolidPen(1, RGB(0xCE, 0xCE, 0xCE)));
    r.dark.Reset(SolidPen(1, RGB(0x80, 0x80, 0x80)));
    const COLORREF frameLight[3] = {RGB(0xD7, 0xD7, 0xD7), RGB(0xB5, 0xB5, 0xB5), RGB(0xA5, 0xA5, 0xA5)};
    const COLORREF frameDark[3] = {RGB(0x3E, 0x3E, 0x3E), RGB(0x6C, 0x6C, 0x6C), RGB(0x8B, 0x8B, 0x8B)};
    for (int i = 0; i < 3; ++i) {
        r.frameLight[i].Reset(SolidPen(2, frameLight[i]));
        r.frameDark[i].Reset(SolidPen(2, frameDark[i]));
    }
    r.glowDark.Reset(SolidPen(1, RGB(0x00, 0xB5, 0x00)));
    r.glowLight.Reset(SolidPen(1, RGB(0x00, 0xC6, 0x00)));
    r.barGrey.Reset(SolidPen(1, RGB(0x9B, 0x9B, 0x9B)));
    r.barBrush.Reset(CreateSolidBrush(RGB(0x9B, 0x9B, 0x9B)));
}

void DeleteBarResources()
{
    BarResources& r = Bar().res;
    // The canvases first: a source DC may still hold a meter bitmap.
    r.monitorCanvas.Reset();
    r.labelCanvas.Reset();
    r.barCanvas.Reset();
    r.meterFill.Reset();
    r.meterFrame.Reset();
    r.alarmFill.Reset();
    r.labelFont.Reset();
    r.turnedLabelFont.Reset();
    r.valueFont.Reset();
    r.turnedValueFont.Reset();
    for (auto* pen : {&r.light, &r.light2, &r.dark, &r.glowDark, &r.glowLight, &r.barGrey})
        pen->Reset();
    for (int i = 0; i < 3; ++i) {
        r.frameLight[i].Reset();
        r.frameDark[i].Reset();
    }
    r.barBrush.Reset();
    r.glyphHide.Reset();
    r.glyphRotate.Reset();
    r.glyphClose.Reset();
}

bool RegisterBarClasses()
{
    const HINSTANCE instance = Bar().instance;
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUILLET_PROGRAM));
    HICON small = static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDI_QUILLET_PROGRAM), IMAGE_ICON, 16, 16, 0));
    // The bar repaints whenever a tab's diode changes; a DC of its own is
    // not set up afresh each time (under Wine that reads the X resource
    // files).
    if (!RegisterOneClass(kBarClass, CS_OWNDC, SensorBarWndProc, icon, small))
        return false;
    return RegisterOneClass(kPanelClass, CS_DBLCLKS, PanelWndProc, nullptr, nullptr);
}

void ReadBarSettings(int* left, int* top, int* length)
{
    BarState& g = Bar();
    CPropertySet set(kBarSettingsSet);
    auto readFlag = [&set](const char* name, DWORD missing) {
        DWORD value = 0;
        if (!set.GetDword(name, &value)) {
            set.SetDword(name, missing);
            value = missing;
        }
        return value;
    };
    g.edgeSnap = readFlag("EdgeSnap", 1) != 0;
    g.showTabText = readFlag("Show Tab Text", 0) == 1;
    g.showGripGlow = readFlag("Show Grip Glow", 1) != 0;
    g.fullWindowDrag = readFlag("Full Window Drag", 1) != 0;

    DWORD value = 0;
    g.vertical = set.GetDword("vert", &value) ? static_cast<int>(value) : 0;
    value = 0;
    set.GetDword("Categories", &value);
    g.panelCount = ClampPanelCount(static_cast<int32_t>(value));

    DWORD width = 230;
    if (!set.GetDword("width", &width))
        width = 230;
    RECT desktop = {};
    GetWindowRect(g.desktop, &desktop);
    DWORD x = 0, y = 0;
    if (!set.GetDword("X", &x))
        x = static_cast<DWORD>(desktop.right / 2 - static_cast<int>(width / 2));
    if (!set.GetDword("Y", &y))
        y = static_cast<DWORD>(desktop.bottom / 2 - 120);
    *left = ClampPosition(x);
    *top = ClampPosition(y);
    *length = static_cast<int>(width);

    for (int n = 0; n < g.panelCount; ++n) {
        uint8_t stored[kPanelRecordSize] = {};
        set.GetBinary(CatName(n).c_str(), stored, sizeof stored);
        g.panels[n] = PanelRecord();
        g.panels[n].fields = DecodePanelRecord(stored, sizeof stored);
    }
}

void ApplyBarSettings()
{
    BarState& g = Bar();
    CPropertySet set(kBarSettingsSet);
    g.autoHide = true;
    g.autoHidePaused = false;
    g.autoHideTimer = SetTimer(g.bar, kAutoHideTimer, kAutoHideMs, nullptr);
    DWORD value = 0;
    if (!set.GetDword("Auto Hide", &value)) {
        set.SetDword("Auto Hide", 1);
    } else if (value == 0) {
        g.autoHide = false;
        KillTimer(g.bar, kAutoHideTimer);
    }

    g.dockState = DockStateAtStart(g.vertical != 0, WindowRectOf(g.bar), WindowRectOf(g.desktop));

    g.alwaysOnTop = true;
    SetWindowPos(g.bar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    value = 0;
    if (!set.GetDword("Always On Top", &value)) {
        set.SetDword("Always On Top", 1);
    } else if (value == 0) {
        g.alwaysOnTop = false;
        SetWindowPos(g.bar, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    SizeBarToFullLength(true);
    RegisterHotKey(g.bar, kHotKeyId, MOD_CONTROL, 0x4D);
}

void CreateDefaultPanels()
{
    BarState& g = Bar();
    const std::string names[2] = {LoadQuilletString(IDS_PANEL_RESOURCES), LoadQuilletString(IDS_PANEL_HARDWARE)};
    const Rect bar = WindowRectOf(g.bar);
    for (int i = 0; i < 2; ++i) {
        g.panels[i] = PanelRecord();
        SetPanelName(g.panels[i].fields, names[i].c_str());
        g.panels[i].fields.visible = 1;
        const int x = g.vertical ? bar.right : bar.left + 20 + i * kTabLength;
        const int y = g.vertical ? bar.bottom - (i + 1) * kTabLength - 20 : bar.bottom;
        g.panels[i].window = CreatePanelWindow(i, x, y);
    }
    g.panelCount = 2;
    // The sensor engine's default monitors: three of the system on the
    // first panel, every fixed drive's free space on the second. The
    // counter engine starts without monitors.
    if (!g.platformNt) {
        WriteSensorRecord("0.0", "KERNEL\\CPUUsage", 5, 0);
        WriteSensorRecord("0.1", "KERNEL\\Threads", 5, 0);
        WriteSensorRecord("0.2", "Memory Load", 5, 0);
        CBSTR drive;
        for (int n = 0; n < 100 && GetFixedDriveMonitorName(n, &drive); ++n) {
            const char* name = drive.GetAnsi();
            WriteSensorRecord(SensorValueName(1, n).c_str(), name ? name : "", 5, 0);
        }
    }
    for (int i = 0; i < 2; ++i)
        LoadPanelSensors(g.panels[i].window, i);
    ShowBar();
}

void SaveOnExit()
{
    BarState& g = Bar();
    // One save per run: a second pass (WM_DESTROY after WM_ENDSESSION)
    // would delete the panel records that only the first could write.
    if (g.saved)
        return;
    g.saved = true;
    CPropertySet set(kBarSettingsSet);
    // Every record is written over its old one before anything is deleted,
    // so the save cannot be cut off between a deletion and the new record.
    for (int p = 0; p < kMaxPanels; ++p) {
        // The sensor engine's monitors are written anew at their present
        // positions; the counter engine keeps its monitors in its own files.
        if (!g.platformNt) {
            g.panels[p].fields.alarms = 0;
            // The records kept for sensors that were not there at the start
            // are written back as they were read, among the monitors.
            const std::vector<KeptSensorRecord>& kept = g.panels[p].kept;
            std::vector<int> readAt;
            for (const KeptSensorRecord& held : kept)
                readAt.push_back(held.position);
            const std::vector<int> keptAt =
                KeptRecordPositions(readAt, static_cast<int>(g.panels[p].monitors.size()));
            const int total = static_cast<int>(g.panels[p].monitors.size() + kept.size());
            auto monitor = g.panels[p].monitors.begin();
            size_t next = 0;
            for (int k = 0; k < total; ++k) {
                const std::string name = SensorValueName(p, k);
                if (next < kept.size() && keptAt[next] == k) {
                    const std::vector<uint8_t>& bytes = kept[next++].bytes;
                    set.SetBinary(name.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()));
                } else if (monitor != g.panels[p].monitors.end()) {
                    SendPointerMessage(reinterpret_cast<HWND>(*monitor++), SBM_SAVESENSOR, 0,
                                       reinterpret_cast<LPARAM>(name.c_str()));
                }
            }
            // Records the start read that nothing holds now. One it could
            // not read ended its panel's list there: it and the ones after
            // it are not the program's to delete.
            for (int k = total; k < g.loadedSensorRecords[p]; ++k)
                set.DeleteValue(SensorValueName(p, k).c_str());
        }
        // The panel's window writes its record "Cat" as it goes.
        if (g.panels[p].window) {
            DestroyWindow(g.panels[p].window);
            g.panels[p].window = nullptr;
        }
    }
    for (int p = g.panelCount; p < kMaxPanels; ++p)
        set.DeleteValue(CatName(p).c_str());
    const Rect bar = WindowRectOf(g.bar);
    set.SetDword("X", static_cast<DWORD>(bar.left));
    set.SetDword("Y", static_cast<DWORD>(bar.top));
    set.SetDword("Categories", static_cast<DWORD>(g.panelCount));
    set.SetDword("width", static_cast<DWORD>(g.vertical ? bar.Height() : bar.Width()));
    set.SetDword("vert", static_cast<DWORD>(g.vertical));
    set.SetDword("EdgeSnap", g.edgeSnap ? 1 : 0);
    set.SetDword("Always On Top", g.alwaysOnTop ? 1 : 0);
    set.SetDword("Auto Hide", g.autoHide ? 1 : 0);
    KillTimer(g.bar, kAutoHideTimer);
    if (g.platformNt)
        StopCounterEngine();
    RemoveTrayIcon();
    PostQuitMessage(0);
}

HWND StartBar(HINSTANCE instance, bool* alreadyRunning)
{
    *alreadyRunning = false;
    if (HWND running = FindWindowA(kBarClass, nullptr)) {
        SetForegroundWindow(running);
        SendMessageA(running, WM_MOUSEMOVE, 0, 0);
        *alreadyRunning = true;
        return nullptr;
    }
    ResetBarState(instance);
    InstallAlarmPopups();
    BarState& g = Bar();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);
    InitGlobalSkin();
    CheckPlatform();
    LoadBarResources();
    if (!RegisterBarClasses())
        return nullptr;
    int left = 0, top = 0, length = 0;
    ReadBarSettings(&left, &top, &length);
    const int width = g.vertical ? kBarThickness : length;
    const int height = g.vertical ? length : kBarThickness;
    HWND bar = CreateWindowExA(WS_EX_TOOLWINDOW, kBarClass, kBarTitle,
                               WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, left, top, width, height,
                               nullptr, nullptr, instance, nullptr);
    if (!bar)
        return nullptr;
    g.bar = bar;
    ApplyBarSettings();
    SendMessageA(bar, WM_SETFOCUS, 0, 0);
    AddTrayIcon();
    const UINT ids[3] = {IDC_BAR_ROTATE, IDC_BAR_HIDE, IDC_BAR_CLOSE};
    for (UINT id : ids) {
        HWND button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW, 0, 0,
                                      11, 11, bar, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance,
                                      nullptr);
        WNDPROC previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarButtonWndProc)));
        if (!g.buttonProc)
            g.buttonProc = previous;
    }
    PlaceBarButtons(bar);
    return bar;
}

void EndBar()
{
    KillTimer(Bar().bar, kAutoHideTimer);
    DeleteBarResources();
    UnregisterClassA(kBarClass, Bar().instance);
    UnregisterClassA(kPanelClass, Bar().instance);
    // Every object of the outside engines goes while COM is still there:
    // the pop-ups (renderers, the models they own), then the sensor engine,
    // which the process's client would otherwise hold past the end of main.
    CloseAlarmPopups();
    TheSensorEngineClient().Disconnect();
    OleUninitialize();
}

int RunQuillet(HINSTANCE instance)
{
    bool alreadyRunning = false;
    HWND bar = StartBar(instance, &alreadyRunning);
    if (!bar) {
        if (!alreadyRunning)
            EndBar();
        return 0;
    }
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The alarm pop-ups are modeless dialogs: Enter, Esc and Tab reach
        // them through the dialog manager.
        if (HandleAlarmPopupMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EndBar();
    return static_cast<int>(msg.wParam);
}

} // namespace quillet
