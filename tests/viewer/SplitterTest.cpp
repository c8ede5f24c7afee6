// CSplitter on a real window: layout, dragging with the feedback window,
// one-pane mode and the painted bar.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "Splitter.h"
#include "ViewerTestSupport.h"

using viewertest::PixelOf;
using viewertest::Pump;
using viewertest::RectIn;

namespace {

// Drives CSplitter through messages sent to a real popup window that holds two STATIC children as
// panes. Make attaches a fresh splitter to that host and lays it out, Mouse sends button and move
// messages to the host, and the tests then read the children's rectangles, the capture, the cursor
// and the splitter's own state. Sent messages are handled before the call returns, so results can
// be checked at once. The host's own procedure only fills itself white, which gives the pixel test
// a known background under the bar.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = "SplitterTestHost";
        // From the second test on the class already exists and this call fails; the first
        // registration goes on serving, so the result is not checked.
        RegisterClassA(&wc);
        // WS_POPUP without a border makes the client area the full 320 by 460, so row 420 is still
        // in the host but below a 405-row pane area. WS_CLIPCHILDREN keeps the white fill off the
        // panes.
        host_ = CreateWindowExA(0, "SplitterTestHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 320,
                                460, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        first_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host_, nullptr, nullptr,
                                 nullptr);
        second_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host_, nullptr, nullptr,
                                  nullptr);
        Pump();
    }
    void TearDown() override
    {
        // The splitter goes first, so that it detaches from a host that still exists.
        splitter_.reset();
        DestroyWindow(host_);
        Pump();
    }
    void Make(const RECT& area)
    {
        // reset destroys an earlier splitter before Create runs, so two are never attached to the
        // host together. A new object also brings the ratio back to 0.5, which the loop over lost
        // captures relies on.
        splitter_.reset(new CSplitter());
        ASSERT_EQ(splitter_->Create(GetModuleHandleA(nullptr), host_, first_, second_), 0);
        splitter_->Layout(area);
    }
    // The column is fixed at 100, inside the panes. MAKELPARAM keeps the low 16 bits of the row,
    // so -10 travels as 0xFFF6 and arrives as -10 only if it is read as a signed value.
    LRESULT Mouse(UINT message, int y) { return SendMessageA(host_, message, 0, MAKELPARAM(100, y)); }
    int Height(HWND window) const
    {
        const RECT r = RectIn(host_, window);
        return r.bottom - r.top;
    }
    // System cursors are shared, so loading the same id again gives the same handle and comparing
    // handles is enough.
    static bool CursorIs(LPCSTR id) { return GetCursor() == LoadCursorA(nullptr, id); }

    HWND host_ = nullptr;
    HWND first_ = nullptr;
    HWND second_ = nullptr;
    std::unique_ptr<CSplitter> splitter_;
};

TEST_F(SplitterTest, DefaultRatioSplitsTheAreaAroundAFivePixelBar)
{
    Make(RECT{0, 0, 300, 405});
    EXPECT_EQ(RectIn(host_, first_).top, 0);
    EXPECT_EQ(Height(first_), 200);
    EXPECT_EQ(RectIn(host_, second_).top, 205);
    EXPECT_EQ(Height(second_), 200);
    EXPECT_EQ(RectIn(host_, second_).right, 300);
    EXPECT_EQ(splitter_->SplitPosition(), 200);
    EXPECT_EQ(GetParent(splitter_->Feedback()), host_);
    EXPECT_FALSE(IsWindowVisible(splitter_->Feedback()));
    // The low five bits of a static control's style hold its type; the mask removes flags such as
    // WS_CHILD.
    EXPECT_EQ(GetWindowLongA(splitter_->Feedback(), GWL_STYLE) & 0x1F, SS_GRAYRECT);
}

TEST_F(SplitterTest, DragFromTheBarMovesTheFeedbackAndReleaseSetsTheRatio)
{
    Make(RECT{0, 0, 300, 405});
    // The pane edges are not the bar.
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 200), 0);
    EXPECT_FALSE(splitter_->Dragging());
    Mouse(WM_LBUTTONDOWN, 205);
    EXPECT_FALSE(splitter_->Dragging());

    Mouse(WM_LBUTTONDOWN, 202);
    ASSERT_TRUE(splitter_->Dragging());
    // The capture keeps mouse moves coming to the host when the pointer leaves it.
    EXPECT_EQ(GetCapture(), host_);
    HWND feedback = splitter_->Feedback();
    EXPECT_TRUE(IsWindowVisible(feedback));
    RECT r = RectIn(host_, feedback);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 199) << "one row above the bar";
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 5);

    Mouse(WM_MOUSEMOVE, 250);
    // The press put the feedback at 200 - 1 = 199; from the first move on its top is the mouse row
    // itself.
    EXPECT_EQ(RectIn(host_, feedback).top, 250);
    // Outside the panes: hidden, IDC_NO; back inside: shown again.
    Mouse(WM_MOUSEMOVE, 420);
    EXPECT_FALSE(IsWindowVisible(feedback));
    EXPECT_TRUE(CursorIs(IDC_NO));
    Mouse(WM_MOUSEMOVE, 100);
    EXPECT_TRUE(IsWindowVisible(feedback));
    EXPECT_TRUE(CursorIs(IDC_SIZENS));
    EXPECT_EQ(Height(first_), 200) << "the panes move only at the release";

    // Released outside the panes: the ratio stays.
    Mouse(WM_MOUSEMOVE, -10);
    Mouse(WM_LBUTTONUP, -10);
    EXPECT_FALSE(splitter_->Dragging());
    EXPECT_NE(GetCapture(), host_);
    EXPECT_FALSE(IsWindowVisible(feedback));
    EXPECT_DOUBLE_EQ(splitter_->Ratio(), 0.5);
    EXPECT_EQ(Height(first_), 200);

    // Released at top + 300.
    Mouse(WM_LBUTTONDOWN, 202);
    Mouse(WM_MOUSEMOVE, 300);
    Mouse(WM_LBUTTONUP, 300);
    // The ratio becomes 300 / 405, and of the 400 rows beside the bar the first pane gets 296. The
    // second starts at 296 + 5 = 301 and keeps 405 - 301 = 104 rows.
    EXPECT_EQ(Height(first_), 296);
    EXPECT_EQ(RectIn(host_, second_).top, 301);
    EXPECT_EQ(Height(second_), 104);
    // A button release without a drag is not the splitter's.
    EXPECT_EQ(Mouse(WM_LBUTTONUP, 298), 0);
    EXPECT_EQ(Height(first_), 296);
}

TEST_F(SplitterTest, LosingTheCaptureEndsTheDragAndKeepsTheRatio)
{
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 400, 20, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        std::function<void()> lose;
    } cases[] = {
        {"another window takes the capture", [&] { SetCapture(other); }},
        {"the capture is released elsewhere", [] { ReleaseCapture(); }},
        {"the system cancels the mode", [this] { SendMessageA(host_, WM_CANCELMODE, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(RECT{0, 0, 300, 405});
        Mouse(WM_LBUTTONDOWN, 202);
        Mouse(WM_MOUSEMOVE, 300);
        ASSERT_TRUE(splitter_->Dragging());
        ASSERT_TRUE(IsWindowVisible(splitter_->Feedback()));
        // All three ways end in the host losing the capture: for WM_CANCELMODE it is the default
        // window procedure that releases it.
        c.lose();
        Pump();
        EXPECT_FALSE(splitter_->Dragging()) << "the drag DC is released";
        EXPECT_FALSE(IsWindowVisible(splitter_->Feedback()));
        EXPECT_NE(GetCapture(), host_);
        EXPECT_DOUBLE_EQ(splitter_->Ratio(), 0.5);
        EXPECT_EQ(Height(first_), 200);
        // A later release is not a drag's end.
        ReleaseCapture();
        EXPECT_EQ(Mouse(WM_LBUTTONUP, 300), 0);
        EXPECT_DOUBLE_EQ(splitter_->Ratio(), 0.5);
        EXPECT_EQ(Height(first_), 200);
        // A new drag works as before.
        Mouse(WM_LBUTTONDOWN, 202);
        ASSERT_TRUE(splitter_->Dragging());
        // No move comes before this release, so the new ratio must come from the release's own
        // row.
        Mouse(WM_LBUTTONUP, 300);
        EXPECT_FALSE(splitter_->Dragging());
        EXPECT_EQ(Height(first_), 296);
    }
    DestroyWindow(other);
}

TEST_F(SplitterTest, ReleaseOverAnAreaWithoutHeightKeepsTheRatio)
{
    Make(RECT{0, 100, 300, 100});
    EXPECT_EQ(Height(first_), 0);
    EXPECT_EQ(Height(second_), 0);
    // With height 0 the plan gives (0 - 5) * 0.5 = -2.5, cut to -2. The first pane is held at 100
    // and the second starts at 98 + 5 = 103, so rows 101 and 102 still count as the bar and a drag
    // can begin.
    Mouse(WM_LBUTTONDOWN, 101);
    ASSERT_TRUE(splitter_->Dragging());
    Mouse(WM_LBUTTONUP, 101);
    EXPECT_DOUBLE_EQ(splitter_->Ratio(), 0.5);
    // The ratio still works once the area has a height again.
    splitter_->Layout(RECT{0, 0, 300, 405});
    EXPECT_EQ(Height(first_), 200);
}

TEST_F(SplitterTest, OnePaneFillsTheAreaAndTheBarIgnoresTheMouse)
{
    Make(RECT{0, 0, 300, 405});
    EXPECT_EQ(splitter_->ShowPane(host_, FALSE), 0) << "not a pane";
    EXPECT_EQ(splitter_->ShowPane(second_, FALSE), 1);
    EXPECT_FALSE(splitter_->TwoPanes());
    EXPECT_FALSE(IsWindowVisible(second_));
    EXPECT_EQ(Height(first_), 405);
    Mouse(WM_LBUTTONDOWN, 202);
    EXPECT_FALSE(splitter_->Dragging());

    // The other way round, the lower pane fills the area.
    splitter_->ShowPane(second_, TRUE);
    splitter_->ShowPane(first_, FALSE);
    // Alone, the lower pane starts at the area's top and also takes the five rows of the bar.
    EXPECT_EQ(RectIn(host_, second_).top, 0);
    EXPECT_EQ(Height(second_), 405);

    // Both again: the ratio survived.
    Mouse(WM_LBUTTONDOWN, 202);
    EXPECT_FALSE(splitter_->Dragging());
    splitter_->ShowPane(first_, TRUE);
    EXPECT_TRUE(splitter_->TwoPanes());
    EXPECT_EQ(Height(first_), 200);
}

TEST_F(SplitterTest, BarIsPaintedGreyAfterTheWindowPaints)
{
    Make(RECT{0, 0, 300, 405});
    // RDW_UPDATENOW has WM_PAINT handled within this call. The bar must be drawn after the host's
    // white fill, or the fill would cover it.
    RedrawWindow(host_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    // The middle row of the bar, inside the raised edge.
    EXPECT_EQ(PixelOf(host_, 150, 202), RGB(128, 128, 128));
    // One pane: the bar is no longer painted.
    splitter_->ShowPane(second_, FALSE);
    // Both panes are hidden now, so nothing but the host's own white can appear at the pixel read
    // below.
    splitter_->ShowPane(first_, FALSE);
    RedrawWindow(host_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(PixelOf(host_, 150, 202), RGB(255, 255, 255));
}

TEST_F(SplitterTest, LeavesTheWindowWhenDestroyed)
{
    Make(RECT{0, 0, 300, 405});
    // The handle is saved here because the splitter that owns it is gone when it is checked.
    HWND feedback = splitter_->Feedback();
    splitter_.reset();
    EXPECT_FALSE(IsWindow(feedback));
    EXPECT_EQ(GetPropA(host_, kSubclassChainProperty), nullptr);
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 202), 0);
}

} // namespace
