// Panel windows: creation beside their tabs, layout of their monitor rows,
// their region and painting, removal, and the drag and drop of monitors.
#include <windows.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "BarState.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "SensorSettings.h"

namespace quillet {

namespace {

// Index 3 gives "Cat3". Even the longest int, 11 characters with its sign, fits: 3 + 11 + 1 is 15
// of the 16 bytes.
std::string CatName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "Cat%d", index);
    return name;
}

// Cuts the window to a nine-cornered outline computed from its present client size. It must run
// again after each change of size, which is what SBM_PANELRESHAPE is sent for.
void Reshape(HWND panel)
{
    RECT client;
    GetClientRect(panel, &client);
    const auto points = PanelRegionPoints(Bar().vertical != 0, client.right, client.bottom);
    POINT corners[9];
    for (size_t i = 0; i < points.size(); ++i)
        corners[i] = {points[i].x, points[i].y};
    ScopedRegion region(CreatePolygonRgn(corners, 9, ALTERNATE));
    // The window owns the region from here on.
    if (region && SetWindowRgn(panel, region, TRUE))
        region.Release();
}

// LineTo leaves out the last pixel, so the point (x2, y2) itself is not drawn.
void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2)
{
    ScopedSelect select(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Draws the mark between two monitor rows straight onto the panel, outside WM_PAINT. The same call
// with the grey pen wipes it again. A panel index out of range or without a window is ignored, so
// callers may pass the remembered position unchecked.
void InsertionLine(int panel, int row, HPEN pen)
{
    BarState& g = Bar();
    if (panel < 0 || panel >= g.panelCount || !g.panels[panel].window)
        return;
    HWND window = g.panels[panel].window;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // Row 0 is the panel's top edge, row 2 lies two row pitches below it. In a horizontal bar's
    // panel the line starts at x = 33, clear of the name strip whose border is drawn at 29 and 30.
    const int y = row * kRowPitch;
    Line(dc, pen, g.vertical ? 2 : 33, y, client.right - 2, y);
    ReleaseDC(window, dc);
}

// Moves the insertion mark to the row under the cursor while a monitor is dragged. insertPanel and
// insertRow remember where the mark was last drawn, so that the next call or OnDrop can wipe it.
LRESULT OnDragFeedback()
{
    BarState& g = Bar();
    if (!g.dragSource)
        return 0;
    // The cursor and the window rectangles are both in screen coordinates, so they compare
    // directly.
    POINT p;
    GetCursorPos(&p);
    for (int i = 0; i < g.panelCount; ++i) {
        HWND window = g.panels[i].window;
        if (!window || !IsWindowVisible(window))
            continue;
        const Rect r = WindowRectOf(window);
        if (!IsPointInRect(p.x, p.y, r.left, r.top, r.right, r.bottom)) {
            // The cursor is not over this panel: the old mark is wiped, and it comes back only if
            // a later panel in the loop is hit.
            InsertionLine(g.insertPanel, g.insertRow, g.res.barGrey);
            continue;
        }
        if (!g.currentMonitor)
            return 1;
        const int row = RowAtOffset(p.y - r.top, static_cast<int>(g.panels[i].monitors.size()));
        // Wipe first, then draw: when the row has not changed both calls hit the same line, and
        // the other order would erase the new mark.
        InsertionLine(g.insertPanel, g.insertRow, g.res.barGrey);
        InsertionLine(i, row, g.res.glowDark);
        g.insertPanel = i;
        g.insertRow = row;
        break;
    }
    ShowBar();
    return 0;
}

// Ends a drag: finds the visible panel under the cursor, then moves the monitor's window, its
// share of the alarm count and its place in the list there. `alarms` is how many alarms the
// monitor takes with it.
LRESULT OnDrop(LPARAM alarms)
{
    BarState& g = Bar();
    if (!g.dragSource)
        return 0;
    InsertionLine(g.insertPanel, g.insertRow, g.res.barGrey);
    POINT p;
    GetCursorPos(&p);
    int target = -1;
    for (int i = 0; i < g.panelCount && target < 0; ++i) {
        HWND window = g.panels[i].window;
        if (!window || !IsWindowVisible(window))
            continue;
        const Rect r = WindowRectOf(window);
        if (IsPointInRect(p.x, p.y, r.left, r.top, r.right, r.bottom))
            target = i;
    }
    // Released outside the visible panels: the drag is over and the monitor stays where it was.
    if (target < 0) {
        g.dragSource = nullptr;
        return 0;
    }
    const int source = PanelIndexOf(g.dragSource);
    if (!g.currentMonitor || source < 0)
        return 1;
    // Released over the monitor's own rectangle, so there is no new place to move it to.
    if (target == source) {
        const Rect own = WindowRectOf(g.currentMonitor);
        if (IsPointInRect(p.x, p.y, own.left, own.top, own.right, own.bottom))
            return 1;
    }
    HWND monitor = g.currentMonitor;
    SetParent(monitor, g.panels[target].window);
    // With 3 alarms in the source, 1 in the target and 2 moving, the counts become 1 and 3. Within
    // a single panel the two steps cancel out.
    g.panels[source].fields.alarms -= static_cast<int32_t>(alarms);
    g.panels[target].fields.alarms += static_cast<int32_t>(alarms);
    MonitorList& from = g.panels[source].monitors;
    // The position is looked up before MoveMonitor changes the lists, as DropRow needs the
    // monitor's old row.
    const int position = MonitorPosition(from, reinterpret_cast<uintptr_t>(monitor));
    if (position >= 0) {
        const Rect targetRect = WindowRectOf(g.panels[target].window);
        const int row = DropRow(p.y - targetRect.top, target == source, position);
        MoveMonitor(from, g.panels[target].monitors, reinterpret_cast<uintptr_t>(monitor), row);
        // Both panels are laid out, since the source closes the gap and the target makes room;
        // each also gets its new size and outline.
        LayoutPanel(source);
        LayoutPanel(target);
    }
    RedrawWindow(g.bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    g.currentMonitor = nullptr;
    g.dragSource = nullptr;
    return 0;
}

// Removes g.currentMonitor if it belongs to this panel; otherwise the panel is merely laid out
// again.
void OnRemoveMonitor(int index)
{
    BarState& g = Bar();
    if (index < 0 || index >= kMaxPanels)
        return;
    MonitorList& list = g.panels[index].monitors;
    const uintptr_t current = reinterpret_cast<uintptr_t>(g.currentMonitor);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it != current)
            continue;
        HWND monitor = reinterpret_cast<HWND>(*it);
        // A sensor in alarm never reports the end of alarms that go with
        // it: its part of the panel's count goes now.
        const SensorSettings* model = SensorModelOf(monitor);
        if (model && model->alarmCount > 0) {
            g.panels[index].fields.alarms -= model->alarmCount;
            RedrawWindow(g.bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        // Sent while the window still exists, so the monitor can let go of its sensor before its
        // handle becomes invalid.
        SendMessageA(monitor, SBM_DESTROYSENSOR, 0, 0);
        DestroyWindow(monitor);
        // Erasing invalidates the iterator, so the loop has to end here.
        list.erase(it);
        // The handle is dead now; keep no reference to it.
        g.currentMonitor = nullptr;
        break;
    }
    LayoutPanel(index);
}

// Stores the panel's settings as its window goes. WM_DESTROY reaches a parent before its children,
// so the monitor windows can still answer the message sent here.
void OnDestroy(HWND panel)
{
    BarState& g = Bar();
    const int index = PanelIndexOf(panel);
    // A window that is not in the panel table has no record to store.
    if (index < 0)
        return;
    PanelRecord& record = g.panels[index];
    for (uintptr_t monitor : record.monitors)
        SendMessageA(reinterpret_cast<HWND>(monitor), SBM_DESTROYSENSOR, 0, 0);
    record.monitors.clear();
    // The word at the window's place carries the handle's low 32 bits: it
    // is never read back.
    const StoredPanelRecord stored =
        EncodePanelRecord(record.fields, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(panel)));
    // Saved under the index the panel has at this moment, for example "Cat2" for the third panel.
    CPropertySet set(kBarSettingsSet);
    set.SetBinary(CatName(index).c_str(), stored.bytes, sizeof stored.bytes);
}

} // namespace

// Returns -1 unless the window's stored index and the panel table agree. The second check matters
// during creation: the user data is still 0 then, and without it a new window would pass for panel
// 0.
int PanelIndexOf(HWND panel)
{
    if (!panel)
        return -1;
    const LONG_PTR index = GetWindowLongPtrA(panel, GWLP_USERDATA);
    return index >= 0 && index < Bar().panelCount && Bar().panels[index].window == panel ? static_cast<int>(index)
                                                                                        : -1;
}

// The window starts hidden, and its height of 316 is provisional: both callers size it afterwards
// by its number of monitors. The index is stored only after creation, so messages sent during
// CreateWindowExA cannot rely on it.
HWND CreatePanelWindow(int index, int x, int y)
{
    HWND panel = CreateWindowExA(WS_EX_TOOLWINDOW, kPanelClass, "", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 x, y, kTabLength, 316, nullptr, nullptr, Bar().instance, nullptr);
    if (panel)
        SetWindowLongPtrA(panel, GWLP_USERDATA, index);
    return panel;
}

void CreatePanelsAtStart()
{
    BarState& g = Bar();
    const Rect bar = WindowRectOf(g.bar);
    for (int i = 0; i < g.panelCount; ++i) {
        // On a horizontal bar, panel 0 starts 20 pixels from the bar's left end and panel 2 two
        // tab lengths further on. A vertical bar counts upward from its bottom end.
        const int x = g.vertical ? bar.right : bar.left + 20 + i * kTabLength;
        const int y = g.vertical ? bar.bottom - (i + 1) * kTabLength - 20 : bar.bottom;
        HWND panel = CreatePanelWindow(i, x, y);
        // Must be set before LoadPanelSensors, whose layout step skips a panel without a window.
        g.panels[i].window = panel;
        if (!panel)
            continue;
        LoadPanelSensors(panel, i);
        const Size size = PanelSize(g.vertical != 0, static_cast<int>(g.panels[i].monitors.size()));
        SetWindowPos(panel, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(panel, SBM_PANELRESHAPE, 0, 0);
        // Shown without activation, so the start does not take the focus from the user's window.
        if (g.panels[i].fields.visible)
            ShowWindow(panel, SW_SHOWNOACTIVATE);
        InvalidateRect(panel, nullptr, TRUE);
    }
}

// Stacks the monitors in list order, fits the window to them and renews its outline. An index of
// -1, as PanelIndexOf gives for an unknown window, is ignored. The upper limit is kMaxPanels, not
// panelCount, because AddPanel calls this before it raises the count.
void LayoutPanel(int index)
{
    BarState& g = Bar();
    if (index < 0 || index >= kMaxPanels || !g.panels[index].window)
        return;
    PanelRecord& record = g.panels[index];
    int row = 0;
    for (uintptr_t monitor : record.monitors) {
        const Point at = MonitorRowPosition(g.vertical != 0, row++);
        MoveWindow(reinterpret_cast<HWND>(monitor), at.x, at.y, kMonitorWidth, kMonitorHeight, TRUE);
    }
    // After the loop `row` equals the number of monitors, which sets the panel's size.
    const Size size = PanelSize(g.vertical != 0, row);
    // This panel sits above the bar, so its bottom edge must stay on the bar's top. With the bar's
    // top at 700 and a height of 200 the panel starts at 500; a changed height therefore moves it
    // as well as resizing it.
    if (!g.vertical && g.flip) {
        const Rect bar = WindowRectOf(g.bar);
        const Rect panel = WindowRectOf(record.window);
        SetWindowPos(record.window, nullptr, panel.left, bar.top - size.height, size.width, size.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(record.window, nullptr, 0, 0, size.width, size.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Only after the resize, because the outline is computed from the client size.
    SendMessageA(record.window, SBM_PANELRESHAPE, 0, 0);
    InvalidateRect(record.window, nullptr, TRUE);
}

// Panel 2, position 5 gives "2.5".
std::string SensorValueName(int panel, int position)
{
    return std::to_string(panel) + "." + std::to_string(position);
}

// Returns the number of stored records found, including those whose monitor could not be created.
// On the NT platform it loads nothing and returns 0, but still lays the panel out.
int LoadPanelSensors(HWND panel, int index)
{
    // The sensor engine's stored monitors, from position 0 until the first
    // missing one; the counter engine keeps none here.
    (void)panel;
    int found = 0;
    if (!Bar().platformNt && index >= 0 && index < kMaxPanels) {
        CPropertySet set(kBarSettingsSet);
        std::vector<KeptSensorRecord>& kept = Bar().panels[index].kept;
        // Emptied first, so that loading again does not keep the same record twice.
        kept.clear();
        // Positions 0 to 99 are tried; a gap ends the list even if later positions are stored.
        for (int i = 0; i < 100; ++i) {
            // The value whole: a longer one (written by another program)
            // loads its record's 1792 bytes rather than ending the panel's
            // list, a shorter one loads as if zeros followed.
            std::vector<BYTE> bytes;
            if (!set.GetBinaryWhole(SensorValueName(index, i).c_str(), &bytes))
                break;
            ++found;
            const SensorRecord record = DecodeSensorRecord(bytes.data(), bytes.size());
            HWND monitor = AddMonitorWindow(record.name, index);
            if (monitor) {
                // The record lives only for this pass of the loop, so its address must not be kept
                // by the receiver.
                SendPointerMessage(monitor, SBM_LOADSENSOR, 0, reinterpret_cast<LPARAM>(&record));
                continue;
            }
            QuilletMessageBox(nullptr, IDS_MONITOR_NOT_CREATED, true, MB_OK);
            // The sensor may be there at a later start (a drive plugged in
            // again): the panel keeps the record as it was stored.
            KeptSensorRecord held;
            held.position = i;
            held.bytes = std::move(bytes);
            // Moved, not copied: the bytes were decoded above and are not read again.
            kept.push_back(std::move(held));
        }
        Bar().loadedSensorRecords[index] = found;
    }
    LayoutPanel(index);
    return found;
}

// Returns 1 when the panel was removed, and 0 for an invalid index, for the last panel or when the
// user declines.
int RemovePanel(int index)
{
    BarState& g = Bar();
    if (index < 0 || index >= g.panelCount)
        return 0;
    if (g.panelCount <= 1) {
        QuilletMessageBox(nullptr, IDS_LAST_PANEL, false, MB_OK);
        return 0;
    }
    // Records kept for sensors that are not there now are monitors of the
    // panel too: the user is asked before they go with it.
    if ((!g.panels[index].monitors.empty() || !g.panels[index].kept.empty()) &&
        QuilletMessageBox(nullptr, IDS_REMOVE_PANEL_ASK, false, MB_YESNO) == IDNO)
        return 0;
    // Must come before the records move: WM_DESTROY runs OnDestroy at once, which finds the panel
    // by its old index, stores its settings and empties its monitor list.
    if (g.panels[index].window)
        DestroyWindow(g.panels[index].window);
    // Closes the gap: of panels 0, 1 and 2, removing 1 makes the old 2 the new 1. The lists are
    // swapped, so those of the removed panel travel to the end of the table.
    for (int i = index; i + 1 < kMaxPanels; ++i) {
        g.panels[i].fields = g.panels[i + 1].fields;
        g.panels[i].window = g.panels[i + 1].window;
        g.panels[i].monitors.swap(g.panels[i + 1].monitors);
        g.panels[i].kept.swap(g.panels[i + 1].kept);
    }
    --g.panelCount;
    // Clears the slots beyond the new count, which drops the removed panel's kept records and the
    // stale copies of window handles.
    for (int i = g.panelCount; i < kMaxPanels; ++i)
        g.panels[i] = PanelRecord();
    // The windows still carry their old numbers. Until they are renumbered, PanelIndexOf answers
    // -1 for each one that moved, and its messages would find no panel.
    for (int i = 0; i < g.panelCount; ++i) {
        if (g.panels[i].window)
            SetWindowLongPtrA(g.panels[i].window, GWLP_USERDATA, i);
    }
    if (g.platformNt)
        RemovePanelCounters(index);
    SizeBarToFullLength(false);
    return 1;
}

// Paints the outline, the name strip and, for an empty panel, a hint. The monitors are child
// windows and not painted here.
void PaintPanelTab(HWND panel, HDC dc)
{
    BarState& g = Bar();
    const int index = PanelIndexOf(panel);
    if (index < 0)
        return;
    const BarResources& res = g.res;
    RECT client;
    GetClientRect(panel, &client);
    const int w = client.right, h = client.bottom;
    SetBkMode(dc, TRANSPARENT);
    const auto points = PanelRegionPoints(g.vertical != 0, w, h);
    // Keeps the pen that was selected before; the later SelectObject calls merely exchange this
    // function's own pens, so this one is put back at the end.
    HGDIOBJ old = SelectObject(dc, res.light);
    if (!g.vertical) {
        MoveToEx(dc, 0, h, nullptr);
        LineTo(dc, 0, 15);
        // Corners 5 to 8 of the window's outline form the bevelled edge, so the light line follows
        // the shape that Reshape cut.
        for (int i = 5; i < 9; ++i)
            LineTo(dc, points[i].x, points[i].y);
        LineTo(dc, 30, 0);
        MoveToEx(dc, 30, 9, nullptr);
        LineTo(dc, 30, h - 6);
    } else {
        MoveToEx(dc, 15, h, nullptr);
        for (int i = 5; i < 9; ++i)
            LineTo(dc, points[i].x, points[i].y);
        LineTo(dc, 0, h - 30);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, w, 0);
        MoveToEx(dc, 9, h - 30, nullptr);
        LineTo(dc, w - 6, h - 30);
    }
    // Dark lines go on the right and bottom edges and beside the light separator (x = 29 next to
    // 30), which makes the panel look raised and the separator engraved.
    SelectObject(dc, res.dark);
    MoveToEx(dc, w - 1, 0, nullptr);
    LineTo(dc, w - 1, h - 1);
    LineTo(dc, g.vertical ? 14 : 0, h - 1);
    if (!g.vertical) {
        MoveToEx(dc, 29, 9, nullptr);
        LineTo(dc, 29, h - 6);
    } else {
        MoveToEx(dc, 9, h - 31, nullptr);
        LineTo(dc, w - 6, h - 31);
    }
    SelectObject(dc, old);

    const PanelRecord& record = g.panels[index];
    if (record.monitors.empty()) {
        const std::string text = LoadQuilletString(IDS_NO_MONITORS);
        HGDIOBJ oldFont = SelectObject(dc, res.labelFont ? static_cast<HGDIOBJ>(res.labelFont.Get())
                                                          : GetStockObject(SYSTEM_FONT));
        const int n = static_cast<int>(text.size());
        // Drawn twice, black first and one pixel lower and further right, so that the light text
        // has a shadow.
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, g.vertical ? 6 : 36, g.vertical ? 3 : 1, text.c_str(), n);
        SetTextColor(dc, RGB(0xFA, 0xFA, 0xFA));
        TextOutA(dc, g.vertical ? 5 : 35, g.vertical ? 2 : 0, text.c_str(), n);
        SelectObject(dc, oldFont);
    }
    if (g.showTabText) {
        const int v = res.valueHeight;
        // On a horizontal bar the name runs along the panel's left side, hence the turned font and
        // a fit measured against the height instead of the width.
        HFONT font = g.vertical ? res.valueFont.Get() : res.turnedValueFont.Get();
        HGDIOBJ oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        const char* name = record.fields.name;
        // The bounded length also copes with a name that fills its field without a closing NUL.
        const int length = static_cast<int>(strnlen(name, kPanelNameSize));
        // Only a name that fits whole is shown; never a cut one.
        if (length > 0 && FitText(dc, name, (g.vertical ? w : h) - 20) == length) {
            if (!g.vertical) {
                SetTextColor(dc, RGB(0x32, 0x32, 0x32));
                // Centres the name across a strip 20 pixels wide: a value height of 14 gives x =
                // 3, with the shadow at 5.
                TextOutA(dc, (20 - v) / 2 + 2, h - 6, name, length);
                SetTextColor(dc, RGB(0xFA, 0xFA, 0xFA));
                TextOutA(dc, (20 - v) / 2, h - 8, name, length);
            } else {
                SIZE extent = {};
                GetTextExtentPoint32A(dc, name, length, &extent);
                // Right-aligned: with a width of 300 and text 80 wide the shadow starts at 214 and
                // the name itself at 212.
                const int x = w - extent.cx - 6, y = h + (20 - v) / 2 - 18;
                SetTextColor(dc, RGB(0x32, 0x32, 0x32));
                TextOutA(dc, x, y, name, length);
                SetTextColor(dc, RGB(0xFA, 0xFA, 0xFA));
                TextOutA(dc, x - 2, y - 2, name, length);
            }
        }
        SelectObject(dc, oldFont);
    }
}

// Handles the panels' own messages as well as those their monitors send them for alarms, dragging
// and removal. Cases that need the panel's number get it from PanelIndexOf.
LRESULT CALLBACK PanelWndProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    BarState& g = Bar();
    switch (message) {
    case WM_CREATE:
        Reshape(panel);
        return DefWindowProcA(panel, message, wParam, lParam);
    case WM_DESTROY:
        OnDestroy(panel);
        return DefWindowProcA(panel, message, wParam, lParam);
    case WM_PAINT: {
        if (!GetUpdateRect(panel, nullptr, FALSE))
            return 0;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        PaintPanelTab(panel, dc);
        EndPaint(panel, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(panel, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, g.res.barBrush);
        return 0;
    }
    case WM_SETFOCUS:
        PlacePanelsBehindBar();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        // The bar's tab shows whether this panel is open: whatever shows or
        // hides the panel (a tab click, auto-hide, the hot key, the tray
        // icon, a new monitor) has the bar painted again from the new state.
        const LRESULT result = DefWindowProcA(panel, message, wParam, lParam);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (g.bar && pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
            InvalidateRect(g.bar, nullptr, FALSE);
        return result;
    }
    case WM_COMMAND:
        RunCommand(panel, LOWORD(wParam), PanelIndexOf(panel));
        return 0;
    case WM_MOUSEMOVE:
        RestartAutoHide();
        return 0;
    // A button released over the panel is passed to the current monitor, with the coordinates
    // still relative to the panel.
    case WM_LBUTTONUP:
        if (g.currentMonitor)
            SendMessageA(g.currentMonitor, WM_LBUTTONUP, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN: {
        ShowBar();
        // Auto-hide is held off until ShowMenu returns, so the panel does not vanish under its
        // menu.
        PauseAutoHide();
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(panel, &p);
        ShowMenu(panel, BuildPanelMenu(), p.x, p.y);
        ResumeAutoHide();
        return 0;
    }
    case SBM_PANELROTATE:
        LayoutPanel(PanelIndexOf(panel));
        InvalidateRect(panel, nullptr, TRUE);
        return 0;
    case SBM_PANELRESHAPE:
        Reshape(panel);
        return 0;
    // Each message changes the count by one, up for a nonzero lParam and down for zero, so every
    // start needs its matching end. OnRemoveMonitor and OnDrop adjust the count themselves for
    // monitors that leave.
    case SBM_ALARMSTATE: {
        const int index = PanelIndexOf(panel);
        if (index >= 0)
            g.panels[index].fields.alarms += lParam ? 1 : -1;
        RedrawWindow(g.bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return 0;
    }
    case SBM_BEGINDRAG:
        ShowBar();
        // Drag feedback and drop messages are ignored until this is set.
        g.dragSource = panel;
        return 0;
    case SBM_DRAGFEEDBACK:
        return OnDragFeedback();
    case SBM_DROP:
        return OnDrop(lParam);
    case SBM_REMOVEMONITOR:
        OnRemoveMonitor(PanelIndexOf(panel));
        return 0;
    default:
        return DefWindowProcA(panel, message, wParam, lParam);
    }
}

} // namespace quillet
