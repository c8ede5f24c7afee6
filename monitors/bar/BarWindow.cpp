// The bar window: its procedure, dragging with edge snapping, auto-hide,
// turning, the tray icon, and the placement of the panels beside their tabs.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "BarState.h"
#include "QuilletResource.h"

namespace quillet {

namespace {

// SetWindowPos sends WM_MOVE before it returns when the position changes, so each such move also
// sets g.moved and brings the panels along through PlacePanels.
void MoveBarTo(Point at)
{
    SetWindowPos(Bar().bar, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Goes by fields.visible, the choice made with a tab click. HideAllPanels leaves that field alone,
// so the panels that were open before the bar slid away or was hidden come back, and the others
// stay closed.
void ShowVisiblePanels()
{
    BarState& g = Bar();
    for (int p = 0; p < g.panelCount; ++p) {
        if (g.panels[p].window && g.panels[p].fields.visible)
            ShowWindow(g.panels[p].window, SW_SHOWNOACTIVATE);
    }
}

void HideAllPanels()
{
    BarState& g = Bar();
    for (int p = 0; p < kMaxPanels; ++p) {
        if (g.panels[p].window)
            ShowWindow(g.panels[p].window, SW_HIDE);
    }
}

bool g_trayIcons = true;

void NotifyTrayIcon(HWND window, DWORD message, UINT id, HICON icon, const char* tip)
{
    if (!g_trayIcons)
        return;
    NOTIFYICONDATAA data = {};
    // The V1 size tells the shell to expect a tip of 64 characters with its ending null, so a
    // longer text is cut to 63.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = SBM_TRAYNOTIFY;
    data.hIcon = icon;
    lstrcpynA(data.szTip, tip ? tip : "", 64);
    Shell_NotifyIconA(message, &data);
}

// Starts what may turn out a click or a drag. g.moved is cleared here and set by WM_MOVE, and
// OnLeftButtonUp reads it to tell the two apart.
void OnLeftButtonDown()
{
    BarState& g = Bar();
    g.autoHidePaused = true;
    POINT p;
    GetCursorPos(&p);
    const Rect bar = WindowRectOf(g.bar);
    // The cursor's offset inside the bar, in screen pixels: a press at (130, 60) on a bar at (100,
    // 50) gives (30, 10). DragBar gets it with every move.
    g.grab = {p.x - bar.left, p.y - bar.top};
    g.moved = false;
    g.dragging = false;
    if (IsOnGrip(g.vertical != 0, {p.x, p.y}, bar) || g.fullWindowDrag) {
        g.dragging = true;
        g.previousCapture = SetCapture(g.bar);
    }
}

void OnMouseMove()
{
    BarState& g = Bar();
    const Rect bar = WindowRectOf(g.bar);
    const Rect desktop = WindowRectOf(g.desktop);
    if (g.dragging) {
        POINT p;
        GetCursorPos(&p);
        // When another window has taken the capture, the button-up may not come here, so the drag
        // ends by itself. This last move is still carried out.
        if (GetCapture() != g.bar)
            g.dragging = false;
        const DragResult r =
            DragBar(g.vertical != 0, g.edgeSnap, g.dockState, {p.x, p.y}, {g.grab.x, g.grab.y}, bar, desktop);
        g.dockState = r.dockState;
        MoveBarTo(r.topLeft);
        return;
    }
    // A docked bar may have slid out of view. When there is a place to slide in to, the panels
    // follow it, as AutoHideTick hid them with it.
    if (g.dockState != kDockNone) {
        Point at;
        if (SlideInPosition(g.dockState, bar, desktop, &at)) {
            MoveBarTo(at);
            ShowVisiblePanels();
        }
    }
    RestartAutoHide();
}

void OnLeftButtonUp(LPARAM lParam)
{
    BarState& g = Bar();
    g.autoHidePaused = false;
    if (g.previousCapture)
        SetCapture(g.previousCapture);
    ReleaseCapture();
    g.dragging = false;
    // The bar moved since the button went down, so this was a drag and must not also open or close
    // a panel.
    if (g.moved) {
        g.moved = false;
        return;
    }
    RECT client;
    GetClientRect(g.bar, &client);
    // While the bar holds the capture the button can go up outside it, which gives negative
    // coordinates: without the cast to short, -5 would read as 65531.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const int tab = g.vertical ? ClickedTab(true, y, client.bottom, g.panelCount, g.endStripLength)
                               : ClickedTab(false, x, client.right, g.panelCount, g.endStripLength);
    if (tab < 0 || !g.panels[tab].window)
        return;
    PanelRecord& panel = g.panels[tab];
    // Goes by what the window really shows, then records the new state in fields.visible for
    // ShowVisiblePanels and PlacePanelsBehindBar.
    if (IsWindowVisible(panel.window)) {
        ShowWindow(panel.window, SW_HIDE);
        panel.fields.visible = 0;
    } else {
        ShowWindow(panel.window, SW_SHOWNOACTIVATE);
        panel.fields.visible = 1;
    }
    // The panel has the bar painted again as it is shown or hidden.
}

void OnSize()
{
    BarState& g = Bar();
    const int length = BarLength(g.bar);
    // The new strip length is worked out from the last one, and both results are stored for the
    // hit tests of clicks and menus, which must agree with the present layout.
    const EndStrip strip = ComputeEndStrip(g.panelCount, length, g.endStripLength);
    g.shownTabs = strip.shownTabs;
    g.endStripLength = strip.length;
    InvalidateRect(g.bar, nullptr, TRUE);
    PlaceBarButtons(g.bar);
    PlacePanels(g.bar);
}

void OnCreate(HWND bar)
{
    BarState& g = Bar();
    // CreateWindow has not returned yet, so the handle is stored here first: whatever runs during
    // creation and reads Bar().bar would find null otherwise.
    g.bar = bar;
    CreatePanelsAtStart();
    if (g.panelCount == 0)
        CreateDefaultPanels();
    if (g.platformNt)
        StartCounterEngine();
}

} // namespace

void SetTrayIconsForTesting(bool enabled)
{
    g_trayIcons = enabled;
}

// Answers screen coordinates, with right and bottom just outside the window, or an empty rectangle
// at 0, 0 when the window has none to give.
Rect WindowRectOf(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

int BarLength(HWND bar)
{
    RECT client = {};
    GetClientRect(bar, &client);
    return Bar().vertical ? client.bottom : client.right;
}

// A change of size runs OnSize through WM_SIZE before SetWindowPos returns. The RedrawWindow after
// it also covers a bar that has its full length already, where no WM_SIZE comes.
void SizeBarToFullLength(bool erase)
{
    BarState& g = Bar();
    const int full = FullBarLength(g.panelCount);
    SetWindowPos(g.bar, nullptr, 0, 0, g.vertical ? kBarThickness : full, g.vertical ? full : kBarThickness,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(g.bar, nullptr, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

void PauseAutoHide()
{
    KillTimer(Bar().bar, kAutoHideTimer);
    // Killing the timer is not enough: the window procedure calls AutoHideTick on every WM_TIMER,
    // the sample timer's too, and only this flag makes it return early.
    Bar().autoHidePaused = true;
}

void ResumeAutoHide()
{
    Bar().autoHideTimer = SetTimer(Bar().bar, kAutoHideTimer, kAutoHideMs, nullptr);
    Bar().autoHidePaused = false;
}

// Begins a full waiting time anew at a mouse move. Unlike ResumeAutoHide it leaves autoHidePaused
// as it is, so a move during a pause does not end the pause.
void RestartAutoHide()
{
    // Timers are killed by the id they were started with (0): SetTimer
    // answers another number under some systems.
    KillTimer(Bar().bar, kAutoHideTimer);
    Bar().autoHideTimer = SetTimer(Bar().bar, kAutoHideTimer, kAutoHideMs, nullptr);
}

// Slides the bar away once the cursor is over neither the bar nor a panel. The early returns leave
// the timer running, so the question is asked again at the next tick.
void AutoHideTick()
{
    BarState& g = Bar();
    if (g.autoHidePaused || !g.autoHide)
        return;
    POINT p;
    GetCursorPos(&p);
    const Rect bar = WindowRectOf(g.bar);
    if (IsPointInRect(p.x, p.y, bar.left, bar.top, bar.right, bar.bottom))
        return;
    for (int i = 0; i < g.panelCount; ++i) {
        if (!g.panels[i].window)
            continue;
        const Rect r = WindowRectOf(g.panels[i].window);
        if (IsPointInRect(p.x, p.y, r.left, r.top, r.right, r.bottom))
            return;
    }
    // The waiting is over whether or not the bar has an edge to slide to; the next mouse move over
    // the bar starts the timer again.
    KillTimer(g.bar, kAutoHideTimer);
    Point at;
    if (SlideOutPosition(g.dockState, bar, WindowRectOf(g.desktop), &at)) {
        MoveBarTo(at);
        HideAllPanels();
    }
}

void AddTrayIcon()
{
    BarState& g = Bar();
    if (g.trayAdded)
        return;
    // Set before the call and whatever its outcome, so a second call adds no second icon.
    // RemoveTrayIcon clears it, after which the icon can be added again.
    g.trayAdded = true;
    const std::string tip = LoadQuilletString(IDS_SYSTEM_MONITORS, 99);
    NotifyTrayIcon(g.bar, NIM_ADD, kTrayIconId, g.res.programIcon, tip.c_str());
}

void RemoveTrayIcon()
{
    BarState& g = Bar();
    if (!g.trayAdded)
        return;
    NotifyTrayIcon(g.bar, NIM_DELETE, kTrayIconId, nullptr, nullptr);
    g.trayAdded = false;
}

void HideBar()
{
    ShowWindow(Bar().bar, SW_HIDE);
    HideAllPanels();
}

void ShowBar()
{
    BarState& g = Bar();
    SetForegroundWindow(g.bar);
    ShowWindow(g.bar, SW_SHOWNOACTIVATE);
    ShowVisiblePanels();
    // Stands in for a real mouse move: OnMouseMove slides a docked bar back into view and restarts
    // the auto-hide time.
    SendMessageA(g.bar, WM_MOUSEMOVE, 0, 0);
}

// Tests the point of the last right click, not the cursor, so a menu command that arrives after
// the cursor has moved on still means the tab the menu was opened for.
int HitTestTab(HWND bar)
{
    BarState& g = Bar();
    RECT client;
    GetClientRect(bar, &client);
    return MenuTab(g.vertical != 0, g.menuPoint, g.vertical ? client.bottom : client.right, g.panelCount,
                   g.endStripLength, g.shownTabs);
}

// Hidden panels are placed too, so they stand beside their tabs when shown. Only positions change
// here; each panel's own size goes into working out its place.
void PlacePanels(HWND bar)
{
    BarState& g = Bar();
    const Rect b = WindowRectOf(bar);
    const Rect desktop = WindowRectOf(g.desktop);
    const TabSpans spans = ComputeTabSpans(g.panelCount, g.vertical ? b.Height() : b.Width());
    for (int i = 0; i < g.panelCount; ++i) {
        HWND panel = g.panels[i].window;
        if (!panel)
            continue;
        const Rect p = WindowRectOf(panel);
        const Point at = PlacePanel(g.vertical != 0, b, desktop, spans[i], p.Width(), p.Height(), &g.flip);
        SetWindowPos(panel, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TurnBar()
{
    BarState& g = Bar();
    RECT client;
    GetClientRect(g.bar, &client);
    const Rect w = WindowRectOf(g.bar);
    g.dockState = kDockNone;
    // Must change before SetWindowPos: the size limits, the bar length and the panel placement
    // that its messages ask for all read g.vertical, and the old direction would give them the
    // wrong axis.
    g.vertical = !g.vertical;
    const Rect r = TurnedBarRect(g.vertical != 0, w, client.right, client.bottom);
    SetWindowPos(g.bar, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // A turn that keeps the top left corner brings no WM_MOVE of its own, so one is sent.
    SendMessageA(g.bar, WM_MOVE, 0, 0);
    for (int i = 0; i < g.panelCount; ++i) {
        if (g.panels[i].window)
            SendMessageA(g.panels[i].window, SBM_PANELROTATE, 0, 0);
    }
    // Placed once more because the panels may have changed size as they turned.
    PlacePanels(g.bar);
}

void PlacePanelsBehindBar()
{
    BarState& g = Bar();
    for (int i = 0; i < g.panelCount; ++i) {
        // Each panel goes directly below the bar and pushes down those placed before it: panels 0,
        // 1, 2 end in the order bar, 2, 1, 0.
        if (g.panels[i].window && g.panels[i].fields.visible)
            SetWindowPos(g.panels[i].window, g.bar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

LRESULT CALLBACK SensorBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BarState& g = Bar();
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_DESTROY:
        UnregisterHotKey(window, kHotKeyId);
        SaveOnExit();
        return 0;
    case WM_ENDSESSION:
        // wParam is zero when the session does not end after all. When it does, the process may be
        // ended without a WM_DESTROY, so the settings are saved now.
        if (wParam)
            SaveOnExit();
        return 0;
    case WM_MOVE: {
        g.moved = true;
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        PlacePanels(window);
        return result;
    }
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_SETFOCUS:
        PlacePanelsBehindBar();
        return 0;
    case WM_PAINT: {
        if (!GetUpdateRect(window, nullptr, FALSE))
            return 0;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintBar(window, dc, true);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, g.res.barBrush);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const int full = FullBarLength(g.panelCount);
        const int least = MinBarLength(g.panelCount);
        if (g.vertical) {
            // Both limits hold the same thickness, so the user can change only the length, between
            // least and full.
            info->ptMaxTrackSize = {kBarThickness, full};
            info->ptMinTrackSize = {kBarThickness, least};
        } else {
            info->ptMaxTrackSize = {full, kBarThickness};
            info->ptMinTrackSize = {least, kBarThickness};
        }
        return 0;
    }
    case WM_DRAWITEM:
        DrawBarButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 0;
    case WM_NCHITTEST: {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        const Rect r = WindowRectOf(window);
        // Four pixels at each end count as sizing border: with left 100 and right 400, x from 100
        // to 103 and from 397 to 399. The rest is client area, so drags and clicks reach the
        // handlers here.
        if (g.vertical) {
            if (y - r.top < 4)
                return HTTOP;
            if (r.bottom - y < 4)
                return HTBOTTOM;
        } else {
            if (x - r.left < 4)
                return HTLEFT;
            if (r.right - x < 4)
                return HTRIGHT;
        }
        return HTCLIENT;
    }
    case WM_LBUTTONDOWN:
        OnLeftButtonDown();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove();
        return 0;
    case WM_LBUTTONUP:
        OnLeftButtonUp(lParam);
        return 0;
    case WM_RBUTTONDOWN: {
        // Stored before HitTestTab reads it. Auto-hide is paused around the menu so that the bar
        // does not slide away beneath it.
        g.menuPoint = g.vertical ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
        PauseAutoHide();
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &p);
        HMENU menu = BuildBarMenu(HitTestTab(window));
        ShowMenu(window, menu, p.x, p.y);
        ResumeAutoHide();
        return 0;
    }
    case WM_TIMER:
        if (wParam == kSampleTimer)
            SampleCountersTick();
        AutoHideTick();
        return 0;
    case WM_HOTKEY:
        ShowBar();
        SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        return 0;
    case SBM_TRAYNOTIFY:
        if (lParam == WM_LBUTTONDOWN) {
            ShowBar();
        } else if (lParam == WM_RBUTTONDOWN) {
            // Without the foreground, a menu opened from the tray would not close when the user
            // clicks elsewhere.
            SetForegroundWindow(window);
            POINT p;
            GetCursorPos(&p);
            ShowMenu(window, BuildTrayMenu(), p.x, p.y);
        }
        return 0;
    case WM_COMMAND:
        RunCommand(window, LOWORD(wParam), HitTestTab(window));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace quillet
