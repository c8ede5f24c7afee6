/*
 * Drives a layout host through its messages and judges the result by the answers and by pixels
 * read back from device contexts. The fixture makes a hidden popup with a 100 x 50 host in its
 * corner, and the tests add child windows as they need them. The host has no kept picture until
 * its first paint, so tests that want one call ShowAndPaint first. The last test puts the same
 * questions to a host built on the framework's pane base.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "QuickStatusTestSupport.h"
#include "TestSupport.h"
#include "ShellTestPackage.h"
#include "VdkHostWindow.h"

namespace {

HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

using test::Pump;

// A memory DC with a bitmap of its own, filled with one colour.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int width, int height, COLORREF fill)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible
        // with it would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, width, height};
        const COLORREF previous = SetBkColor(dc, fill);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        SetBkColor(dc, previous);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

class VdkHostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteString("GlobalProperties", "ProductName", "ShellTest");
        test::WriteString("GlobalProperties", "InstallDir", TestInstallDir().c_str());
        // Created without WS_VISIBLE, so nothing is painted until ShowAndPaint and a test can look
        // at the host's state before that.
        parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 200, 100, nullptr, nullptr,
                                 Instance(), nullptr);
        ASSERT_TRUE(host.CreateHost(parent, RECT{0, 0, 100, 50}));
    }
    void TearDown() override
    {
        DestroyWindow(parent);
        Pump();
    }
    HWND Child(int x, int y, int width, int height, const char* className = "STATIC", DWORD style = 0)
    {
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, host.Hwnd(),
                               nullptr, Instance(), nullptr);
    }
    void ShowAndPaint()
    {
        ShowWindow(parent, SW_SHOWNA);
        // Sends WM_PAINT at once instead of waiting for a message loop, so the picture is finished
        // on return.
        UpdateWindow(host.Hwnd());
    }

    HWND parent = nullptr;
    CVdkWindow host{"package text", "/Host.txt"};
};

TEST_F(VdkHostWindowTest, AnswersTheQuestionAndTheRootWithoutPainting)
{
    EXPECT_EQ(host.LayoutStream(), "/Host.txt");
    EXPECT_EQ(host.Package(), "package text");
    EXPECT_EQ(SendMessageA(host.Hwnd(), WM_VDK_PAINTBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageA(host.Hwnd(), WM_VDK_GETROOT, 0, 0), reinterpret_cast<LRESULT>(&host.Root()));
    EXPECT_EQ(host.Root().GetChildCount(), 2u);
    EXPECT_EQ(host.KeptBitmap(), nullptr);
    EXPECT_EQ(SendMessageA(host.Hwnd(), WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(VdkHostWindowTest, BackgroundRequestIsFilledWhiteBeforeTheFirstPaintThenCopiedFromTheKeptPicture)
{
    HWND child = Child(30, 10, 20, 20);
    Canvas canvas(20, 20, RGB(1, 2, 3));
    // The answer is 0 although the canvas gets filled: only a copy from the kept picture answers
    // 1.
    EXPECT_EQ(SendMessageA(host.Hwnd(), WM_VDK_PAINTBKGND, reinterpret_cast<WPARAM>(canvas.dc),
                           reinterpret_cast<LPARAM>(child)),
              0);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(255, 255, 255));

    const long before = CKeptBitmapDC::CopiesMade();
    ShowAndPaint();
    EXPECT_EQ(CKeptBitmapDC::CopiesMade() - before, 1); // one copy to the screen per paint
    ASSERT_NE(host.KeptBitmap(), nullptr);
    EXPECT_EQ(SendMessageA(host.Hwnd(), WM_VDK_PAINTBKGND, reinterpret_cast<WPARAM>(canvas.dc),
                           reinterpret_cast<LPARAM>(child)),
              1);
    // The child spans the two colours: host x 35 is red, x 45 green.
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), kTestHostLeft);
    EXPECT_EQ(GetPixel(canvas.dc, 15, 5), kTestHostRight);
}

TEST_F(VdkHostWindowTest, VisibleChildrenKeepTheirPixelsAndHiddenOnesArePaintedOver)
{
    HWND child = Child(50, 10, 20, 20, "STATIC", SS_BLACKRECT);
    ShowAndPaint();
    UpdateWindow(child);
    HDC dc = GetDC(parent);
    const COLORREF own = GetPixel(dc, 60, 20);
    ASSERT_NE(own, kTestHostRight);
    // Only the host repaints. If the child were repainted too, its pixels would be back even after
    // the host had drawn over them.
    RedrawWindow(host.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    EXPECT_EQ(GetPixel(dc, 60, 20), own);
    EXPECT_EQ(GetPixel(dc, 80, 20), kTestHostRight);
    ShowWindow(child, SW_HIDE);
    UpdateWindow(host.Hwnd());
    EXPECT_EQ(GetPixel(dc, 60, 20), kTestHostRight);
    ReleaseDC(parent, dc);
}

TEST_F(VdkHostWindowTest, ToolbarBackgroundOnlyAtItsPrePaintStage)
{
    ShowAndPaint();
    // The two styles stop the toolbar from fitting itself to its parent, so it keeps 30 x 20 and
    // lies wholly in the left colour.
    HWND toolbar = Child(0, 0, 30, 20, TOOLBARCLASSNAMEA, CCS_NORESIZE | CCS_NOPARENTALIGN);
    ASSERT_TRUE(toolbar);
    SetWindowPos(toolbar, nullptr, 0, 0, 30, 20, SWP_NOZORDER);
    HWND other = Child(50, 0, 30, 20);
    struct Case {
        HWND from;
        DWORD stage;
        LRESULT answer;
        COLORREF pixel;
    } cases[] = {
        {toolbar, CDDS_PREPAINT, 1, kTestHostLeft},
        {toolbar, CDDS_ITEMPREPAINT, 0, RGB(1, 2, 3)},
        {other, CDDS_PREPAINT, 0, RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case, so that a fill from an earlier one cannot be mistaken for
        // this one's.
        Canvas canvas(30, 20, RGB(1, 2, 3));
        NMCUSTOMDRAW draw = {};
        draw.hdr.hwndFrom = c.from;
        draw.hdr.code = NM_CUSTOMDRAW;
        draw.dwDrawStage = c.stage;
        draw.hdc = canvas.dc;
        EXPECT_EQ(SendMessageA(host.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), c.answer) << c.stage;
        EXPECT_EQ(GetPixel(canvas.dc, 10, 10), c.pixel) << c.stage;
    }
}

// The template on the framework's pane base.
class PaneHost final : public VDKWindowImpl<PaneHost, CChildWindow> {
public:
    void PaintLayout(HDC dc) { PaintStandard(Hwnd(), dc); }
    LRESULT OnHostedMessage(UINT message, WPARAM, LPARAM, LRESULT& handled)
    {
        if (message == WM_APP)
            ++ownMessages;
        // Counted but reported as not handled, so the usual processing still follows.
        return NotHandled(handled);
    }
    int ownMessages = 0;
};

TEST_F(VdkHostWindowTest, PaneBaseRunsTheHostFirstThenItsOwnHandlers)
{
    PaneHost pane;
    pane.SetClassName("ZTHWND_TestPaneHost");
    pane.SetStyle(WS_CHILD | WS_VISIBLE);
    // Placed at x 100, right beside the fixture's host, so neither covers the other in the 200
    // wide parent.
    ASSERT_EQ(pane.Create(Instance(), parent, 0, 100, 0, 100, 50), 0u);
    EXPECT_EQ(SendMessageA(pane.Hwnd(), WM_VDK_PAINTBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageA(pane.Hwnd(), WM_VDK_GETROOT, 0, 0), reinterpret_cast<LRESULT>(&pane.Root()));
    SendMessageA(pane.Hwnd(), WM_APP, 0, 0);
    EXPECT_EQ(pane.ownMessages, 1);
    ShowWindow(parent, SW_SHOWNA);
    UpdateWindow(pane.Hwnd());
    EXPECT_NE(pane.KeptBitmap(), nullptr);
}

} // namespace
