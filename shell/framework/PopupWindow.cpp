// CPopupWindow: the modal loop with its filters, the size grip and mouse
// resizing bounded by MinWindowSize.
#include "WindowFramework.h"

#include <algorithm>

#include "ResizeGeometry.h"
#include "ScopedWin.h"
#include "WindowTemplates.h"

namespace {

// The process's one message loop of the framework, registered for the
// thread of the popups while any exists.
win::MessageLoop& FrameworkLoop()
{
    static win::MessageLoop loop;
    return loop;
}
// Counted without a lock, so popups must be made and destroyed on one thread.
int g_livePopups = 0;

// Null for a hit that is not on a border, which leaves WM_SETCURSOR unhandled in TrackResize.
LPCSTR ResizeCursor(UINT hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return nullptr;
    }
}

ResizeBox ToFrame(const RECT& r)
{
    return ResizeBox{r.left, r.top, r.right, r.bottom};
}

} // namespace

CPopupWindow::CPopupWindow()
{
    if (g_livePopups++ == 0)
        win::AppModule::Instance().AddMessageLoop(&FrameworkLoop());
}

CPopupWindow::~CPopupWindow()
{
    win::AppModule& module = win::AppModule::Instance();
    // The last popup takes the loop out only if it is still the registered one, so a loop put in
    // its place stays.
    if (--g_livePopups == 0 && module.GetMessageLoop() == &FrameworkLoop())
        module.RemoveMessageLoop();
}

// Runs until the popup's window is destroyed. Messages of all the thread's windows pass through
// here and are offered in turn to the registered loop, the popup and its panes; the first to take
// one stops it from being dispatched. The object must outlive the loop, since hwnd_ is read after
// each message.
int CPopupWindow::RunModalLoop()
{
    MSG msg;
    while (hwnd_ && IsWindow(hwnd_)) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // Zero is WM_QUIT and -1 a failed call. Either ends the loop while the window may still
        // exist, and the result is 0 in every case.
        if (got == 0 || got == -1)
            break;
        win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop();
        if (loop && loop->PreTranslateMessage(&msg))
            continue;
        if (PreTranslateMessage(&msg))
            continue;
        // The panes of this moment, in list order; a pane that left the
        // list while another was asked (and may be gone) is skipped.
        const std::vector<CBaseChild*> panes = filters_;
        bool consumed = false;
        // FindFilter compares pointer values only, so a deleted pane is not touched here, provided
        // that it was taken off the list first.
        for (size_t i = 0; i < panes.size() && !consumed; ++i)
            consumed = FindFilter(panes[i]) && panes[i]->PreTranslateMessage(&msg);
        if (consumed)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

BOOL CPopupWindow::IsMaximized()
{
    return (GetWindowLongA(hwnd_, GWL_STYLE) & WS_MAXIMIZE) ? 1 : 0;
}

BOOL CPopupWindow::IsMinimized()
{
    return (GetWindowLongA(hwnd_, GWL_STYLE) & WS_MINIMIZE) ? 1 : 0;
}

BOOL CPopupWindow::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Null and panes already listed are ignored, so a pane sees each message once. The list does not
// own its panes: call RemoveFilter before a pane is destroyed.
int CPopupWindow::AddFilter(CBaseChild* pane)
{
    if (pane && !FindFilter(pane))
        filters_.push_back(pane);
    return 0;
}

int CPopupWindow::RemoveFilter(CBaseChild* pane)
{
    if (CBaseChild** place = FindFilter(pane))
        filters_.erase(filters_.begin() + (place - filters_.data()));
    return 0;
}

// The result points into the vector's storage and holds only until the list next changes.
CBaseChild** CPopupWindow::FindFilter(CBaseChild* pane)
{
    auto it = std::find(filters_.begin(), filters_.end(), pane);
    return it == filters_.end() ? nullptr : &*it;
}

// Answers 1 when the grip was drawn. `target` may be a child that covers the popup's corner, so
// the corner is converted to that window's coordinates.
int CPopupWindow::DrawSizeGrip(HWND target)
{
    RECT client;
    if (IsMaximized() || !hwnd_ || !GetClientRect(hwnd_, &client))
        return 0;
    POINT corner = {client.right, client.bottom};
    MapWindowPoints(hwnd_, target, &corner, 1);
    ScopedWindowDC dc(target);
    if (!dc)
        return 0;
    // Made at each call: the system colours may change while the program runs.
    ScopedPen shadow(CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW)));
    ScopedPen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    {
        ScopedSelect select(dc, shadow);
        // With the corner at 300, 200, a distance of 2 draws from 300, 198 to 298, 200.
        for (int d : {2, 6, 10}) {
            MoveToEx(dc, corner.x, corner.y - d, nullptr);
            LineTo(dc, corner.x - d, corner.y);
        }
    }
    ScopedSelect select(dc, light);
    // LineTo leaves out its end point, so these thin lines aim one pixel further: for a distance
    // of 3 the target is 296, 201 and the last pixel drawn is 297, 200.
    for (int d : {3, 7, 11}) {
        MoveToEx(dc, corner.x, corner.y - d, nullptr);
        LineTo(dc, corner.x - d - 1, corner.y + 1);
    }
    return 1;
}

// A drag starts with a button press on a border, follows the mouse under capture and ends with the
// button's release or a cancel. Messages that play no part in it leave with `handled` at zero.
LRESULT CPopupWindow::TrackResize(UINT message, WPARAM, LPARAM lParam, LRESULT& handled)
{
    const bool dragging = hwnd_ && GetCapture() == hwnd_ &&
                          (tracking_.x != DragX::None || tracking_.y != DragY::None);
    switch (message) {
    case WM_SETCURSOR:
        if (LPCSTR cursor = ResizeCursor(LOWORD(lParam))) {
            SetCursor(LoadCursorA(nullptr, cursor));
            handled = 1;
            return 0;
        }
        break;
    case WM_NCLBUTTONDOWN: {
        LRESULT asked = 0;
        // The object's own hit test decides, not the hit code in wParam. If it gives no answer,
        // the press is left to default processing.
        const LRESULT hit = OnMessage(WM_NCHITTEST, 0, lParam, asked);
        if (!asked)
            break;
        DragX x = DragX::None;
        DragY y = DragY::None;
        switch (hit) {
        case HTLEFT: x = DragX::Left; break;
        case HTRIGHT: x = DragX::Right; break;
        case HTTOP: y = DragY::Top; break;
        case HTBOTTOM: y = DragY::Bottom; break;
        case HTTOPLEFT: x = DragX::Left; y = DragY::Top; break;
        case HTTOPRIGHT: x = DragX::Right; y = DragY::Top; break;
        case HTBOTTOMLEFT: x = DragX::Left; y = DragY::Bottom; break;
        case HTBOTTOMRIGHT: x = DragX::Right; y = DragY::Bottom; break;
        default: break;
        }
        if (x == DragX::None && y == DragY::None)
            break;
        tracking_.x = x;
        tracking_.y = y;
        // Read as signed, because a monitor left of or above the primary one has negative
        // coordinates: 0xFFF6 is -10, not 65526.
        tracking_.startX = static_cast<SHORT>(LOWORD(lParam));
        tracking_.startY = static_cast<SHORT>(HIWORD(lParam));
        GetWindowRect(hwnd_, &tracking_.startRect);
        SetCapture(hwnd_);
        handled = 1;
        return 0;
    }
    case WM_MOUSEMOVE: {
        // Only a drag this popup started: the capture may be held for
        // other reasons, and the stored rectangle is empty then.
        if (!dragging)
            break;
        POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        // The client origin moves with the window when the left or top edge is dragged, so
        // distances are measured in screen coordinates, like the start point.
        ClientToScreen(hwnd_, &point);
        const DragEdgeX x = tracking_.x == DragX::Left    ? DragEdgeX::Left
                            : tracking_.x == DragX::Right ? DragEdgeX::Right
                                                          : DragEdgeX::None;
        const DragEdgeY y = tracking_.y == DragY::Top      ? DragEdgeY::Top
                            : tracking_.y == DragY::Bottom ? DragEdgeY::Bottom
                                                           : DragEdgeY::None;
        // Measured from the start rectangle, not the current one, so the edge stays with the mouse
        // after the minimum was hit. Dragging the right edge of an 800 wide window by -50 gives
        // 776, and coming back to -20 gives 780.
        const ResizeBox next = DragResizedRect(ToFrame(tracking_.startRect), x, y,
                                               point.x - tracking_.startX, point.y - tracking_.startY,
                                               MinWindowSize.width, MinWindowSize.height);
        RECT current;
        GetWindowRect(hwnd_, &current);
        if (next != ToFrame(current)) {
            SetWindowPos(hwnd_, nullptr, next.left, next.top, next.right - next.left,
                         next.bottom - next.top, SWP_NOZORDER);
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
        }
        handled = 1;
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_CANCELMODE:
        if (!hwnd_ || GetCapture() != hwnd_)
            break;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a handler of it
        // then sees no drag.
        tracking_ = ResizeTracking{};
        ReleaseCapture();
        handled = 1;
        return 0;
    default:
        break;
    }
    return NotHandled(handled);
}
