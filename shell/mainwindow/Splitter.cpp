/*
 * Places two panes one above the other and lets the user drag the bar between them. Create
 * attaches to the parent and stores the panes but places nothing; Layout does that and records
 * where the panes ended up, and the mouse handling tests against those records. A non-null drag DC
 * is the sign that a drag is running, so starting, ending and cancelling all go through it. A
 * release over the panes becomes a new ratio, which Layout then applies.
 */
#include "Splitter.h"

namespace {

SplitBox ToBox(const RECT& r)
{
    return SplitBox{r.left, r.top, r.right, r.bottom};
}

// The signed y of a mouse message.
int MouseY(LPARAM lParam)
{
    // The cast to short keeps the sign: while the mouse is captured it can be above the client
    // area, and 0xFFFB must read as -5, not 65531.
    return static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
}

void SetSystemCursor(LPCSTR id)
{
    SetCursor(LoadCursorA(nullptr, id));
}

} // namespace

void ScreenPointToClient(HWND window, RECT* rect)
{
    if (!rect)
        return;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ScreenToClient(window, &corners[0]);
    ScreenToClient(window, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

CSplitter::~CSplitter()
{
    ReleaseDragDc();
    // A child window is destroyed with its parent, so the handle may already be dead here.
    if (feedback_ && IsWindow(feedback_))
        DestroyWindow(feedback_);
    feedback_ = nullptr;
}

// Clearing the handle also ends the drag as far as OnMessage and Dragging can tell. Does nothing
// when no drag is running.
void CSplitter::ReleaseDragDc()
{
    if (dragDc_)
        ReleaseDC(hwnd_, dragDc_);
    dragDc_ = nullptr;
}

int CSplitter::Create(HINSTANCE instance, HWND parent, HWND first, HWND second)
{
    // The DC was taken from the window attached so far, so it is given back before Detach and
    // Attach can change hwnd_.
    ReleaseDragDc();
    Detach();
    const int attached = Attach(parent, FALSE);
    if (attached != 0)
        return attached;
    if (!feedback_ || !IsWindow(feedback_)) {
        // A grey rectangle static (style 5) that only moves while dragging.
        feedback_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_GRAYRECT, 0, 0, 0, 0, parent, nullptr,
                                    instance, nullptr);
    }
    first_ = first;
    second_ = second;
    twoPanes_ = TRUE;
    created_ = TRUE;
    return 0;
}

int CSplitter::ShowPane(HWND window, BOOL show)
{
    // Null is refused first, because a pane that was never set is null too and would match.
    if (!window || (window != first_ && window != second_))
        return 0;
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    // Read back from the windows and not from `show`. In Win32 a window counts as visible only
    // while its parents are visible as well.
    twoPanes_ = first_ && second_ && IsWindowVisible(first_) && IsWindowVisible(second_);
    Layout(area_);
    return 1;
}

int CSplitter::Layout(const RECT& area)
{
    area_ = area;
    const int width = area.right - area.left;
    if (twoPanes_) {
        const SplitPlan plan = PlanTwoPanes(ToBox(area), ratio_);
        split_ = plan.split;
        SetWindowPos(first_, nullptr, area.left, area.top, width, plan.first.bottom - plan.first.top,
                     SWP_NOZORDER);
        SetWindowPos(second_, nullptr, area.left, plan.second.top, width, plan.second.bottom - plan.second.top,
                     SWP_NOZORDER);
        // The rectangles are read back, not copied from the plan, so the hit tests follow the size
        // a pane really took, even if it adjusted the size it was given.
        GetWindowRect(first_, &firstRect_);
        ScreenPointToClient(hwnd_, &firstRect_);
        GetWindowRect(second_, &secondRect_);
        ScreenPointToClient(hwnd_, &secondRect_);
        return 0;
    }
    // With fewer than two panes shown, split_ and the stored rectangles keep their old values. The
    // mouse and paint code does not use them until twoPanes_ is set again.
    const bool firstShown = first_ && IsWindowVisible(first_);
    const bool secondShown = second_ && IsWindowVisible(second_);
    const SinglePane filler = PaneFillingArea(firstShown, secondShown);
    HWND window = filler == SinglePane::First ? first_ : filler == SinglePane::Second ? second_ : nullptr;
    if (window)
        SetWindowPos(window, nullptr, area.left, area.top, width, area.bottom - area.top, SWP_NOZORDER);
    return 0;
}

void CSplitter::BeginDrag(int)
{
    // The capture keeps moves and the button release coming to this window when the mouse leaves
    // it.
    SetCapture(hwnd_);
    SetSystemCursor(IDC_SIZENS);
    ReleaseDragDc();
    // Nothing is drawn with this DC; holding it marks the drag as running. If GetDC fails, no drag
    // starts and later moves are treated as plain ones.
    dragDc_ = GetDC(hwnd_);
    if (feedback_)
        SetWindowPos(feedback_, HWND_TOP, area_.left, split_ - 1, area_.right - area_.left, kSplitterBarHeight,
                     SWP_SHOWWINDOW);
}

void CSplitter::EndDrag(int y)
{
    // The drag is over before the capture goes, so the WM_CAPTURECHANGED
    // that ReleaseCapture sends finds no drag to cancel.
    ReleaseDragDc();
    ReleaseCapture();
    SetSystemCursor(IDC_ARROW);
    if (feedback_)
        ShowWindow(feedback_, SW_HIDE);
    // Released outside the panes: the old ratio stays and nothing moves.
    if (!IsInsideSplitPanes(y, ToBox(firstRect_), ToBox(secondRect_)))
        return;
    // The ratio has to change before Layout, which computes the new split from it.
    ratio_ = RatioAfterRelease(y, ToBox(area_), ToBox(firstRect_), ToBox(secondRect_), ratio_);
    Layout(area_);
}

void CSplitter::CancelDrag(bool releaseCapture)
{
    // Cleared before the capture is released, for the same reason as in EndDrag: the
    // WM_CAPTURECHANGED this causes must not cancel a second time.
    ReleaseDragDc();
    if (releaseCapture && GetCapture() == hwnd_)
        ReleaseCapture();
    SetSystemCursor(IDC_ARROW);
    if (feedback_)
        ShowWindow(feedback_, SW_HIDE);
}

LRESULT CSplitter::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& handled)
{
    // A drag whose mouse capture is lost (another window took it, or the
    // system cancelled the mode) ends there with the ratio unchanged; the
    // button release would never come to us.
    if (dragDc_ && (message == WM_CAPTURECHANGED || message == WM_CANCELMODE)) {
        // On WM_CAPTURECHANGED the capture is already gone, so only WM_CANCELMODE asks for its
        // release. Either message is still passed on as not handled.
        CancelDrag(message == WM_CANCELMODE);
        return NotHandled(handled);
    }
    if (!twoPanes_)
        return NotHandled(handled);
    const int y = MouseY(lParam);
    const SplitBox first = ToBox(firstRect_);
    const SplitBox second = ToBox(secondRect_);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!IsOnSplitterBar(y, first, second))
            return NotHandled(handled);
        BeginDrag(y);
        handled = 1;
        return 0;
    case WM_MOUSEMOVE:
        if (dragDc_) {
            // The same limits as IsInsideSplitPanes: where the "no" cursor shows, a release would
            // leave the ratio alone.
            if (y < first.top || y > second.bottom) {
                if (feedback_)
                    ShowWindow(feedback_, SW_HIDE);
                SetSystemCursor(IDC_NO);
            } else {
                // A hidden feedback window during a drag means the mouse was outside and has just
                // come back, so the sizing cursor is restored once and not on every move.
                if (feedback_ && !IsWindowVisible(feedback_))
                    SetSystemCursor(IDC_SIZENS);
                if (feedback_)
                    SetWindowPos(feedback_, HWND_TOP, area_.left, y, area_.right - area_.left, kSplitterBarHeight,
                                 SWP_SHOWWINDOW);
            }
            handled = 1;
            return 0;
        }
        if (IsOnSplitterBar(y, first, second)) {
            HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
            // Only the first move onto the bar saves the cursor. On later moves the previous
            // cursor is the sizing one, and saving that would lose the cursor to restore on
            // leaving.
            if (!savedCursor_)
                savedCursor_ = previous;
        } else if (savedCursor_) {
            SetCursor(savedCursor_);
            savedCursor_ = nullptr;
        }
        return NotHandled(handled);
    case WM_LBUTTONUP:
        if (!dragDc_)
            return NotHandled(handled);
        EndDrag(y);
        handled = 1;
        return 0;
    default:
        return NotHandled(handled);
    }
}

void CSplitter::PaintBar()
{
    HDC dc = GetDC(hwnd_);
    if (!dc)
        return;
    RECT bar = {area_.left, split_, area_.right, split_ + kSplitterBarHeight};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawEdge(dc, &bar, EDGE_RAISED, BF_RECT);
    ReleaseDC(hwnd_, dc);
}

LRESULT CSplitter::OnAfterDefault(UINT message, WPARAM, LPARAM, LRESULT& handled)
{
    // Drawn after the default painting, which would otherwise cover the bar. PaintBar uses GetDC
    // because the paint cycle is over by then.
    if (message == WM_PAINT && twoPanes_)
        PaintBar();
    return NotHandled(handled);
}
