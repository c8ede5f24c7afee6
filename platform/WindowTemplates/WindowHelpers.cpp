// Helpers the windows share: centring, the request for WM_MOUSELEAVE, a
// memory device context for one paint, and reflecting control
// notifications back to their controls.
#include "WindowTemplates.h"

#include <atomic>
#include <cstdint>

namespace win {
namespace {

// The display's bitmap format for CreateScreenBitmap: planes in the high
// word, bits per pixel in the low one; 0 until read.
std::atomic<uint32_t> g_screenBitmapFormat{0};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT WorkAreaOf(HWND window)
{
    RECT area = {};
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoA(monitor, &info))
        return info.rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The control that a notification to `parent` comes from, or null.
HWND NotifyingControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A menu or an accelerator sends no control window.
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_PARENTNOTIFY:
        switch (LOWORD(wParam)) {
        case WM_CREATE:
        case WM_DESTROY:
            return reinterpret_cast<HWND>(lParam);
        default:
            // Mouse notifications carry the point; the child's id is in the
            // high word.
            return GetDlgItem(parent, HIWORD(wParam));
        }
    case WM_DRAWITEM:
        // wParam 0: a menu item.
        return wParam && lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
        return wParam && lParam
                   ? GetDlgItem(parent, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID))
                   : nullptr;
    case WM_COMPAREITEM:
        return wParam && lParam ? reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
        return wParam && lParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    default:
        return nullptr;
    }
}

} // namespace

BOOL ReflectNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND control = NotifyingControl(parent, message, wParam, lParam);
    // Controls are windows of this thread (children, or popups such as a
    // combo box's list); a forged notification must not make us send
    // messages to windows of other threads or programs.
    if (!control || GetWindowThreadProcessId(control, nullptr) != GetCurrentThreadId())
        return FALSE;
    result = SendMessageA(control, ReflectedMessage(message), wParam, lParam);
    return TRUE;
}

bool IsEmptyNonClientPaint(HWND window, UINT message)
{
    if (message != WM_NCPAINT)
        return false;
    RECT outer, client;
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return false;
    return outer.right - outer.left == client.right && outer.bottom - outer.top == client.bottom;
}

BOOL CenterWindow(HWND window, HWND center)
{
    if (!IsWindow(window))
        return FALSE;
    const bool child = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
    if (!center)
        center = child ? GetParent(window) : GetWindow(window, GW_OWNER);
    RECT own;
    GetWindowRect(window, &own);
    RECT area;
    RECT target;
    if (child) {
        HWND parent = GetParent(window);
        GetClientRect(parent, &area);
        if (center && center != parent) {
            GetWindowRect(center, &target);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&target), 2);
        } else {
            target = area;
        }
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&own), 2);
    } else {
        // An owner that the user cannot see gives no place to centre on.
        if (center && (!IsWindowVisible(center) || IsIconic(center)))
            center = nullptr;
        area = WorkAreaOf(center ? center : window);
        if (center)
            GetWindowRect(center, &target);
        else
            target = area;
    }
    int x = target.left + (Width(target) - Width(own)) / 2;
    int y = target.top + (Height(target) - Height(own)) / 2;
    if (!child) {
        if (x + Width(own) > area.right)
            x = area.right - Width(own);
        if (x < area.left)
            x = area.left;
        if (y + Height(own) > area.bottom)
            y = area.bottom - Height(own);
        if (y < area.top)
            y = area.top;
    }
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL TrackMouseLeave(HWND window)
{
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
    const BOOL tracking = TrackMouseEvent(&track);
    POINT cursor;
    if (GetCursorPos(&cursor) && WindowFromPoint(cursor) != window)
        PostMessageA(window, WM_MOUSELEAVE, 0, 0);
    return tracking;
}

HBITMAP CreateScreenBitmap(HDC dc, int width, int height)
{
    // Only a DC of the display is answered from the kept format: a window's
    // or the screen's (WindowFromDC names the desktop for the screen's).
    if (!dc || GetObjectType(dc) != OBJ_DC || !WindowFromDC(dc))
        return CreateCompatibleBitmap(dc, width, height);
    uint32_t format = g_screenBitmapFormat.load();
    if (!format) {
        const int planes = GetDeviceCaps(dc, PLANES);
        const int bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
        if (planes <= 0 || planes > 0xFFFF || bitsPerPixel <= 0 || bitsPerPixel > 0xFFFF)
            return CreateCompatibleBitmap(dc, width, height);
        format = static_cast<uint32_t>(planes) << 16 | static_cast<uint32_t>(bitsPerPixel);
        g_screenBitmapFormat.store(format);
    }
    return CreateBitmap(width, height, format >> 16, format & 0xFFFF, nullptr);
}

void ForgetScreenFormat()
{
    g_screenBitmapFormat.store(0);
}

MemoryDC::MemoryDC(HDC target, const RECT& area) : target_(target), area_(area)
{
    if (!target || Width(area) <= 0 || Height(area) <= 0)
        return;
    memory_ = CreateCompatibleDC(target);
    if (!memory_)
        return;
    bitmap_ = CreateScreenBitmap(target, Width(area), Height(area));
    if (!bitmap_) {
        DeleteDC(memory_);
        memory_ = nullptr;
        return;
    }
    oldBitmap_ = SelectObject(memory_, bitmap_);
    SetViewportOrgEx(memory_, -area.left, -area.top, nullptr);
}

MemoryDC::~MemoryDC()
{
    if (!memory_)
        return;
    BitBlt(target_, area_.left, area_.top, Width(area_), Height(area_), memory_, area_.left,
           area_.top, SRCCOPY);
    SelectObject(memory_, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
}

} // namespace win
