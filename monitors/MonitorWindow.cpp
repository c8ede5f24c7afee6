// Monitor windows ("SenWin"): one black row of a panel per monitor.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "BarState.h"
#include "ScopedWin.h"
#include "SensorSettings.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

// Creation block of a monitor window.
struct SenWinCreation {
    std::string name;
    HWND panel = nullptr;
    HINSTANCE instance = nullptr;
    int x = 0, y = 0;
    int controlId = 0;
};

// Depth of the pointer-carrying messages that this thread is sending
// through SendPointerMessage.
thread_local int t_pointerSends = 0;

// The pointer-carrying messages act only when sent by this program on the
// window's own thread: the class name is visible to every program, and a
// posted message, or one from another thread or process, could carry any
// number as a pointer.
bool FromOwnThread(HWND window)
{
    return t_pointerSends > 0 && InSendMessageEx(nullptr) == ISMEX_NOSEND &&
           GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

HWND CreateSenWin(const SenWinCreation& block)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    // A DC of its own: monitors repaint every second or so, and a window
    // without one gets a common DC set up afresh (default font and all,
    // which under Wine reads the X resource files each time) at every paint.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = SenWinWndProc;
    wc.hInstance = block.instance;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kMonitorClass;
    // Registered before every creation; a class that exists already makes
    // the call fail, which is fine.
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, kMonitorClass, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, block.x, block.y,
                                  kMonitorWidth, kMonitorHeight, block.panel,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(block.controlId)), block.instance,
                                  nullptr);
    if (!window)
        return nullptr;
    if (!Bar().platformNt) {
        // The sensor engine creates its sensor here; without it there is
        // no engine to show, and the window goes again.
        if (!SendPointerMessage(window, SBM_CREATESENSOR, reinterpret_cast<WPARAM>(&block), 0)) {
            if (IsWindow(window))
                DestroyWindow(window);
            return nullptr;
        }
    }
    // The tooltip names the model's title when the window has a model.
    std::string tip = block.name;
    if (SensorSettings* model = SensorModelOf(window)) {
        const char* title = model->title.GetAnsi();
        tip = title ? title : "";
    }
    if (!tip.empty())
        ZTSetTooltip(block.instance, block.panel, static_cast<UINT>(block.controlId), tip.c_str());
    return window;
}

// What each monitor window shows, as far as its painting knows: the
// tooltip text it last gave its panel, and its look (what its pixels depend
// on, as the painters describe it). A monitor repaints every second or so;
// its tip changes rarely, and setting it costs a round of calls to the
// panel's tooltip window, so an unchanged tip of the same panel is not set
// again. And a value that leaves the look as it was (a count that stayed
// the same, a history of equal values moving on) leaves the pixels as they
// are: nothing is drawn.
struct MonitorShown {
    HWND tipPanel = nullptr;
    std::string tip;
    MonitorLook look;
};
std::map<HWND, MonitorShown>& Shown()
{
    static std::map<HWND, MonitorShown> shown;
    return shown;
}

void SetMonitorTip(HWND window, HWND panel, const std::string& text)
{
    MonitorShown& shown = Shown()[window];
    if (shown.tipPanel == panel && shown.tip == text)
        return;
    if (ZTSetTooltip(Bar().instance, panel, static_cast<UINT>(GetDlgCtrlID(window)), text.c_str())) {
        shown.tipPanel = panel;
        shown.tip = text;
    }
}

void OnPaint(HWND window)
{
    HWND parent = GetParent(window);
    MonitorLook* look = &Shown()[window].look;
    if (Bar().platformNt) {
        // The painter begins and ends painting, also when it draws nothing.
        const std::string label = PaintCounterMonitor(window, look);
        if (!label.empty())
            SetMonitorTip(window, parent, label);
    } else if (SensorSettings* model = SensorModelOf(window)) {
        PaintSensorMonitor(model, look);
        const char* title = model->title.GetAnsi();
        SetMonitorTip(window, parent, title ? title : "");
    } else {
        // Nothing to draw: the window is made valid all the same, so an
        // empty monitor is not asked to paint again and again.
        ValidateRect(window, nullptr);
    }
}

} // namespace

void RedrawMonitor(HWND window, const RECT* area)
{
    if (!IsWindowVisible(window))
        return;
    ScopedWindowDC dc(window);
    if (!dc) {
        InvalidateRect(window, area, FALSE);
        return;
    }
    // The painters copy only `area` to the window (the sensor painter its
    // value area); the window's own DC is left unclipped for the next paint.
    HWND parent = GetParent(window);
    MonitorLook* look = &Shown()[window].look;
    if (Bar().platformNt) {
        const std::string label = DrawCounterMonitor(window, dc, look, true);
        if (!label.empty())
            SetMonitorTip(window, parent, label);
    } else if (SensorSettings* model = SensorModelOf(window)) {
        DrawSensorMonitor(model, dc, area, look);
        const char* title = model->title.GetAnsi();
        SetMonitorTip(window, parent, title ? title : "");
    }
}

LRESULT SendPointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++t_pointerSends;
    const LRESULT result = SendMessageA(window, message, wParam, lParam);
    --t_pointerSends;
    return result;
}

HWND AddMonitorWindow(const char* name, int panel)
{
    BarState& g = Bar();
    if (panel < 0 || panel >= g.panelCount || !g.panels[panel].window)
        return nullptr;
    SenWinCreation block;
    block.name = name ? name : "";
    block.panel = g.panels[panel].window;
    block.instance = g.instance;
    block.x = 23;
    block.y = 0;
    block.controlId = g.nextMonitorId;
    HWND window = CreateSenWin(block);
    if (!window)
        return nullptr;
    ++g.nextMonitorId;
    g.panels[panel].monitors.push_back(reinterpret_cast<uintptr_t>(window));
    return window;
}

LRESULT CALLBACK SenWinWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BarState& g = Bar();
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return 0;
    case WM_DESTROY:
        EndSensorCom(window);
        Shown().erase(window);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_COMMAND: {
        const int panel = PanelIndexOf(GetParent(window));
        if (LOWORD(wParam) == IDM_REMOVEMONITOR) {
            if (g.platformNt)
                RemoveCounterOfWindow(window);
            g.currentMonitor = window;
            PostMessageA(GetParent(window), SBM_REMOVEMONITOR, 0, 0);
        } else {
            RunCommand(window, LOWORD(wParam), panel);
        }
        return 0;
    }
    case WM_RBUTTONDOWN: {
        ReleaseCapture();
        PauseAutoHide();
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &p);
        ShowMenu(window, BuildMonitorMenu(), p.x, p.y);
        ResumeAutoHide();
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Monitors are dragged only with the sensor engine.
        if (!g.platformNt)
            SensorDragBegin(window, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (!g.platformNt)
            SensorDragEnd(window, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (!g.platformNt)
            SensorDragMove(window);
        return DefWindowProcA(window, message, wParam, lParam);
    case SBM_DESTROYSENSOR:
        return DestroySensorModel(window);
    case SBM_CREATESENSOR:
        if (g.platformNt || !FromOwnThread(window) || !wParam)
            return 0;
        return CreateSensorModel(window, reinterpret_cast<const SenWinCreation*>(wParam)->name.c_str());
    case SBM_SAVESENSOR:
        if (g.platformNt || !FromOwnThread(window) || !lParam)
            return 0;
        return SaveSensorRecord(window, reinterpret_cast<const char*>(lParam));
    case SBM_LOADSENSOR:
        if (g.platformNt || !FromOwnThread(window) || !lParam)
            return 0;
        return LoadSensorRecord(window, *reinterpret_cast<const SensorRecord*>(lParam));
    case SBM_SENSORNOTIFY:
        // The engine sends its reports on the window's own thread; a report
        // for a window without a model, or of another kind, is ignored.
        if (g.platformNt)
            return FromOwnThread(window) ? 1 : 0;
        return SensorNotify(window, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace quillet
