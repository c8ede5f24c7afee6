// The window-template layer's plain hyperlink: a subclassed static that
// opens its target.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "HelpTestSupport.h"
#include "TestCanvas.h"
#include "WindowTemplates.h"

namespace {

// Drives the hyperlink with mouse, key and paint messages sent to a subclassed static control,
// with a fake opener in place of the shell. The opener records its verb and file in these globals
// and answers g_openResult, from which Navigate reports success or failure. The fixture makes a
// new label for each test, and MakeLink sets style, target and opener before it attaches the link.
// Painting is checked by printing the label into a canvas and looking for long rows of one colour.
int g_opens = 0;
std::string g_verb, g_file;
// Follows the ShellExecute convention, where a value above 32 means success: 42 opens and 2 fails.
INT_PTR g_openResult = 42;
HINSTANCE FakeOpen(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    ++g_opens;
    g_verb = verb ? verb : "";
    g_file = file ? file : "";
    return reinterpret_cast<HINSTANCE>(g_openResult);
}

struct ToolTipSearch {
    HWND owner;
    int count;
};

// Checks the owner as well as the class, since other windows of the thread may have tooltips too.
// Returning TRUE keeps the enumeration going to the last window.
BOOL CALLBACK CountToolTip(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<ToolTipSearch*>(lParam);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && GetWindow(window, GW_OWNER) == search->owner)
        ++search->count;
    return TRUE;
}

// Tooltip windows owned by `owner` (a popup made with a child as its
// parent is owned by the child's top-level window).
int CountToolTips(HWND owner)
{
    ToolTipSearch search = {owner, 0};
    EnumThreadWindows(GetCurrentThreadId(), CountToolTip, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// The longest run of pixels of `colour` in one row of the canvas.
int LongestRow(const test::Canvas& canvas, COLORREF colour)
{
    // An underline is one unbroken row about as wide as the label, while letters give only short
    // runs. That is how the tests tell underlined text from plain text.
    int best = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        int run = 0;
        for (int x = 0; x < canvas.Width(); ++x) {
            run = canvas.Pixel(x, y) == colour ? run + 1 : 0;
            if (run > best)
                best = run;
        }
    }
    return best;
}

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the tooltip class along with the other bar classes, before any link can create
        // a tooltip.
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
        InitCommonControlsEx(&classes);
        parent_ = helptest::MakeTopWindow("Links", 60, 60, 400, 200);
        label_ = CreateWindowExA(0, "STATIC", "Open the manual", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 220, 20,
                                 parent_, nullptr, nullptr, nullptr);
        SendMessageA(label_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
        g_opens = 0;
        g_openResult = 42;
        g_verb.clear();
        g_file.clear();
    }
    void TearDown() override
    {
        // The link lets go of the label while the window still exists; destroying the parent then
        // destroys the label with it.
        link_.Unsubclass();
        DestroyWindow(parent_);
        helptest::Pump();
    }
    void MakeLink(DWORD style)
    {
        link_.SetExtendedStyle(style);
        link_.SetTarget("C:\\Program Files\\Tidewell\\manual.url");
        link_.SetShellOpen(FakeOpen);
        ASSERT_TRUE(link_.SubclassStatic(label_));
    }
    // WM_PRINTCLIENT draws into the given DC, so the result does not depend on the label being
    // uncovered on the screen.
    void PaintInto(test::Canvas& canvas) { SendMessageA(label_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), 0); }

    HWND parent_ = nullptr;
    HWND label_ = nullptr;
    win::HyperLink link_;
};

TEST_F(HyperLinkTest, SubclassedStaticTakesMouseAndKeys)
{
    MakeLink(0);
    const LONG_PTR style = GetWindowLongPtrA(label_, GWL_STYLE);
    // Without SS_NOTIFY a static control answers hit tests as transparent and the mouse goes to
    // the window below it.
    EXPECT_TRUE(style & SS_NOTIFY);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_EQ(SendMessageA(label_, WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_EQ(SendMessageA(label_, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS);
    const RECT label = link_.GetLabelRect();
    EXPECT_EQ(label.left, 0);
    EXPECT_GT(label.right, 40);
    // The label rectangle fits the text and is narrower than the 220-pixel control, which leaves
    // room for clicks that miss it.
    EXPECT_LT(label.right, 220);
}

TEST_F(HyperLinkTest, ClickEnterAndSpaceOpenTheTarget)
{
    MakeLink(0);
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int opens;
    };
    const Case cases[] = {
        {"click", WM_LBUTTONUP, 0, MAKELPARAM(4, 5), 1},
        {"click past the label", WM_LBUTTONUP, 0, MAKELPARAM(215, 5), 0},
        {"enter", WM_CHAR, VK_RETURN, 0, 1},
        {"space", WM_CHAR, VK_SPACE, 0, 1},
        {"another key", WM_CHAR, 'x', 0, 0},
    };
    for (const Case& c : cases) {
        g_opens = 0;
        // A click is a press followed by a release, so the press is sent first. The miss at x =
        // 215 still lies inside the control but beyond the text.
        if (c.message == WM_LBUTTONUP)
            SendMessageA(label_, WM_LBUTTONDOWN, MK_LBUTTON, c.lParam);
        SendMessageA(label_, c.message, c.wParam, c.lParam);
        EXPECT_EQ(g_opens, c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(g_verb, "open") << c.what;
            EXPECT_EQ(g_file, "C:\\Program Files\\Tidewell\\manual.url") << c.what;
        }
    }
    EXPECT_TRUE(link_.IsVisited());
    EXPECT_TRUE(link_.Navigate());
    g_openResult = 2; // file not found
    EXPECT_FALSE(link_.Navigate());
    // An empty target fails before the opener is reached, as the count of 0 shows.
    link_.SetTarget("");
    g_opens = 0;
    EXPECT_FALSE(link_.Navigate());
    EXPECT_EQ(g_opens, 0);
}

TEST_F(HyperLinkTest, UnderlineAlwaysOrOnlyWhileHovered)
{
    // The link must be attached before its label can be measured, so both steps run inside the
    // initialiser.
    const RECT labelRect = [&] {
        MakeLink(win::HyperLink::kUnderlineHover);
        return link_.GetLabelRect();
    }();
    const int width = labelRect.right - labelRect.left;
    test::Canvas canvas(220, 20);
    PaintInto(canvas);
    EXPECT_GT(canvas.Count([](COLORREF c) { return c == win::HyperLink::kLinkColor; }, canvas.Whole()), 0);
    // The limit is 80 percent of the label width: for a label 80 pixels wide, a run of 64 or more
    // counts as an underline.
    EXPECT_LT(LongestRow(canvas, win::HyperLink::kLinkColor), width * 8 / 10) << "no underline before hovering";

    SendMessageA(label_, WM_MOUSEMOVE, 0, MAKELPARAM(4, 5));
    EXPECT_TRUE(link_.IsHovered());
    // Cleared to white so that pixels of the earlier painting cannot count in this one.
    canvas.Fill(RGB(255, 255, 255));
    PaintInto(canvas);
    EXPECT_GE(LongestRow(canvas, win::HyperLink::kHoverColor), width * 8 / 10) << "underlined while hovered";
    SendMessageA(label_, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(link_.IsHovered());

    // Without the style the link is always underlined.
    link_.SetExtendedStyle(0);
    canvas.Fill(RGB(255, 255, 255));
    PaintInto(canvas);
    EXPECT_GE(LongestRow(canvas, win::HyperLink::kLinkColor), width * 8 / 10);
}

TEST_F(HyperLinkTest, HandCursorOverTheLabel)
{
    MakeLink(0);
    POINT point = {5, 8};
    ClientToScreen(label_, &point);
    // WM_SETCURSOR carries no coordinates, so the real cursor is moved over the text first.
    SetCursorPos(point.x, point.y);
    helptest::Pump();
    EXPECT_EQ(SendMessageA(label_, WM_SETCURSOR, reinterpret_cast<WPARAM>(label_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
}

TEST_F(HyperLinkTest, ToolTipUnlessStyleSaysNone)
{
    // Counted first so that the checks look only at the change the link makes.
    const int before = CountToolTips(parent_);
    MakeLink(win::HyperLink::kNoToolTip);
    EXPECT_EQ(CountToolTips(parent_), before);
    // The label must be released before a second link can take it over.
    link_.Unsubclass();
    win::HyperLink other;
    other.SetTarget("x.url");
    ASSERT_TRUE(other.SubclassStatic(label_));
    EXPECT_EQ(CountToolTips(parent_), before + 1);
    other.Unsubclass();
}

} // namespace
