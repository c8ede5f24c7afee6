// The skinned hyperlink: what a click, Enter and space do (the parent's
// message, the "onclick" handler, the shell open through its seam), the
// link target and tooltip, the label's size and placement, and painting:
// hover underline, colours, clipping offset and end ellipsis, read back
// from WM_PRINTCLIENT into a memory bitmap.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ControlTestWindows.h"
#include "ModulePaths.h"
#include "TestCanvas.h"
#include "TestHandlers.h"
#include "VdkHyperLink.h"

namespace {

// What the shell open was asked, and what it answers.
struct ShellCall {
    std::string verb;
    std::string file;
    int show;
};
std::vector<ShellCall> g_shellCalls;
INT_PTR g_shellAnswer = 42;

HINSTANCE RecordShellOpen(HWND, const char* verb, const char* file, const char*, const char*, int show)
{
    g_shellCalls.push_back({verb ? verb : "", file ? file : "", show});
    return reinterpret_cast<HINSTANCE>(g_shellAnswer);
}

// Subclasses the host to see the links' WM_VDK_LINKCLICKED.
class LinkSpy final : public win::WindowImpl<LinkSpy> {
public:
    struct Click {
        UINT_PTR object;
        std::string section;
    };
    std::vector<Click> clicks;

    TW_MESSAGE_MAP_BEGIN(LinkSpy)
        TW_ON_MESSAGE(WM_VDK_LINKCLICKED, OnLinkClicked)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnLinkClicked(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        clicks.push_back({static_cast<UINT_PTR>(wParam), lParam ? reinterpret_cast<const char*>(lParam) : "(null)"});
        return 0;
    }
};

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestLog().Clear();
        g_shellCalls.clear();
        g_shellAnswer = 42;
        VdkSetShellOpen(RecordShellOpen);
        ASSERT_NE(host_.Open(0, 0, 300, 160), nullptr);
        ASSERT_TRUE(spy_.Subclass(host_.Hwnd()));
    }
    void TearDown() override
    {
        spy_.Unsubclass();
        VdkSetShellOpen(nullptr);
        TestLog().Clear();
    }

    CVdkHyperLinkWnd* Link(const char* name)
    {
        CVdkControl* control = host_.Control(name);
        if (!control || !control->GetWindow())
            return nullptr;
        return reinterpret_cast<CVdkHyperLinkWnd*>(SendMessageA(control->GetWindow(), WM_VDK_GETOBJECT, 0, 0));
    }

    // A click in the middle of the label.
    static void Click(CVdkHyperLinkWnd* link)
    {
        const RECT& label = link->GetLabelRect();
        const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
        SendMessageA(link->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(link->Hwnd(), WM_LBUTTONUP, 0, at);
    }

    // The link's painting into a white canvas (wider or taller than the
    // window when asked).
    static void Render(CVdkHyperLinkWnd* link, test::Canvas& canvas)
    {
        canvas.Fill(RGB(255, 255, 255));
        SendMessageA(link->Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    }

    static SIZE ClientSize(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        return SIZE{client.right, client.bottom};
    }

    // The longest horizontal run of pixels of exactly `colour`: an underline
    // is one unbroken run under the whole label, glyphs are not.
    static int LongestRun(const test::Canvas& canvas, COLORREF colour)
    {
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

    test::TestHost host_;
    LinkSpy spy_;
};

TEST_F(HyperLinkTest, CommandLinkTellsItsParentOnClickEnterAndSpace)
{
    host_.Load("[Tools]\ntype = HyperLink\ntext = Open the tools\nbounds = 10, 10, 250, 40\nid = 77\n"
               "[Home]\ntype = window\nWindowClass = hyperlink\nbounds = 10, 50, 250, 80\n");
    CVdkHyperLinkWnd* link = Link("Tools");
    ASSERT_NE(link, nullptr);
    char className[64] = {};
    GetClassNameA(link->Hwnd(), className, sizeof className);
    EXPECT_STREQ(className, "WTL_HyperLinkEx");
    EXPECT_EQ(GetWindowLongA(link->Hwnd(), GWL_STYLE) & ~WS_VISIBLE, 0x56010000 & ~WS_VISIBLE);
    EXPECT_EQ(GetDlgCtrlID(link->Hwnd()), 77);
    EXPECT_TRUE(link->GetLinkFlags() & VDK_LINK_COMMAND);
    EXPECT_STREQ(link->GetLabel(), "Open the tools");
    EXPECT_EQ(test::WindowText(link->Hwnd()), "Open the tools");
    EXPECT_EQ(SendMessageA(link->Hwnd(), WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS);

    Click(link);
    SendMessageA(link->Hwnd(), WM_CHAR, 13, 0);
    SendMessageA(link->Hwnd(), WM_CHAR, ' ', 0);
    SendMessageA(link->Hwnd(), WM_CHAR, 'a', 0); // swallowed, does nothing
    // A click outside the label does nothing.
    const RECT& label = link->GetLabelRect();
    SendMessageA(link->Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(label.right + 5, label.bottom + 5));
    ASSERT_EQ(spy_.clicks.size(), 3u);
    for (const auto& click : spy_.clicks) {
        EXPECT_EQ(click.object, reinterpret_cast<UINT_PTR>(link));
        EXPECT_EQ(click.section, "Tools");
    }
    EXPECT_TRUE(g_shellCalls.empty());
    EXPECT_FALSE(link->GetState() & VDK_LINK_VISITED);
    // A command link has no target to show: its tooltip window is made
    // only when it gets one.
    EXPECT_EQ(link->GetToolTip(), nullptr);
    ASSERT_TRUE(link->SetHyperLink("D:\\later.url"));
    ASSERT_TRUE(IsWindow(link->GetToolTip()));
    EXPECT_EQ(SendMessageA(link->GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);

    // Without "text" the label is the section's name.
    CVdkHyperLinkWnd* home = Link("Home");
    ASSERT_NE(home, nullptr);
    EXPECT_STREQ(home->GetLabel(), "Home");
    Click(home);
    ASSERT_EQ(spy_.clicks.size(), 4u);
    EXPECT_EQ(spy_.clicks.back().section, "Home");
}

TEST_F(HyperLinkTest, OnclickHandlerRunsInsteadOfTheParentsMessage)
{
    host_.Load("[Plain]\ntype = HyperLink\nonclick = call TwTestEvent\nbounds = 0, 0, 200, 30\n"
               "[Args]\ntype = HyperLink\nonclick = call TwTestEvent two words\nurl = D:\\x.url\n"
               "bounds = 0, 40, 200, 70\n");
    CVdkHyperLinkWnd* plain = Link("Plain");
    CVdkHyperLinkWnd* args = Link("Args");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(args, nullptr);
    Click(plain);
    SendMessageA(plain->Hwnd(), WM_CHAR, 13, 0);
    Click(args); // the handler wins over the url too
    const auto& events = TestLog().events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].args, "Plain");
    EXPECT_EQ(events[0].element, reinterpret_cast<UINT_PTR>(host_.Control("Plain")));
    EXPECT_EQ(events[1].args, "Plain");
    EXPECT_EQ(events[2].args, "two words");
    EXPECT_EQ(events[2].element, reinterpret_cast<UINT_PTR>(host_.Control("Args")));
    EXPECT_TRUE(spy_.clicks.empty());
    EXPECT_TRUE(g_shellCalls.empty());
}

TEST_F(HyperLinkTest, UrlTargetsTooltipAndShellOpen)
{
    host_.Load("[Help]\ntype = HyperLink\ntext = Guide\nurl = help\\guide.url\nbounds = 0, 0, 200, 30\n"
               "[Drive]\ntype = HyperLink\ntext = Guide\nurl = D:\\guide.url\nbounds = 0, 40, 200, 70\n"
               "[Tip]\ntype = HyperLink\ntext = Site\nurl = site.url\ntooltip.text = http://example.invalid/\n"
               "bounds = 0, 80, 200, 110\n"
               "[Quiet]\ntype = HyperLink\ntext = Quiet\nurl = D:\\q.url\nnotooltip = 1\nbounds = 0, 120, 200, 150\n");
    const std::string helpPath = std::string(GetModuleDirectory(nullptr).c_str()) + "\\help\\guide.url";
    struct Case {
        const char* name;
        std::string target;
        DWORD flags;
    } cases[] = {
        {"Help", helpPath, VDK_LINK_HOVER_UNDERLINE},
        {"Drive", "D:\\guide.url", VDK_LINK_HOVER_UNDERLINE},
        {"Tip", "http://example.invalid/", VDK_LINK_HOVER_UNDERLINE},
        {"Quiet", "D:\\q.url", VDK_LINK_HOVER_UNDERLINE | VDK_LINK_NOTOOLTIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVdkHyperLinkWnd* link = Link(c.name);
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link->GetLinkTarget(), nullptr);
        EXPECT_EQ(link->GetLinkTarget(), c.target);
        EXPECT_EQ(link->GetLinkFlags(), c.flags);
        // One tool, showing the target.
        HWND tip = link->GetToolTip();
        ASSERT_TRUE(IsWindow(tip));
        EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
        char text[128] = {};
        TOOLINFOA info = {};
        info.cbSize = TTTOOLINFOA_V1_SIZE;
        info.hwnd = link->Hwnd();
        info.uId = 1;
        info.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(std::string(text), c.target);

        g_shellCalls.clear();
        Click(link);
        ASSERT_EQ(g_shellCalls.size(), 1u);
        EXPECT_EQ(g_shellCalls[0].verb, "open");
        EXPECT_EQ(g_shellCalls[0].file, c.target);
        EXPECT_EQ(g_shellCalls[0].show, SW_SHOWNORMAL);
        EXPECT_TRUE(link->GetState() & VDK_LINK_VISITED);
    }
    EXPECT_TRUE(spy_.clicks.empty());

    // The tooltip window goes with the link.
    HWND tip = Link("Help")->GetToolTip();
    host_.root.DeleteChildren();
    EXPECT_FALSE(IsWindow(tip));
}

TEST_F(HyperLinkTest, FailedOpenAnswersFalseAndStaysUnvisited)
{
    host_.Load("[Help]\ntype = HyperLink\ntext = Guide\nurl = D:\\missing.url\nbounds = 0, 0, 200, 30\n");
    CVdkHyperLinkWnd* link = Link("Help");
    ASSERT_NE(link, nullptr);
    for (INT_PTR answer : {0, 2, 32}) {
        SCOPED_TRACE(answer);
        g_shellAnswer = answer;
        EXPECT_FALSE(link->Navigate());
        EXPECT_FALSE(link->GetState() & VDK_LINK_VISITED);
    }
    g_shellAnswer = 33;
    EXPECT_TRUE(link->Navigate());
    EXPECT_TRUE(link->GetState() & VDK_LINK_VISITED);
    EXPECT_EQ(g_shellCalls.size(), 4u);
}

TEST_F(HyperLinkTest, HoverUnderlineOnlyWithoutTextUnderline)
{
    host_.Load("[Hover]\ntype = HyperLink\ntext = i i i i i i\ntext.color = 0, 0, 255\nurl = D:\\a.url\n"
               "bounds = 0, 0, 250, 40\n"
               "[Always]\ntype = HyperLink\ntext = i i i i i i\ntext.color = 0, 0, 255\ntext.underline = 1\n"
               "url = D:\\a.url\nbounds = 0, 50, 250, 90\n");
    CVdkHyperLinkWnd* hover = Link("Hover");
    CVdkHyperLinkWnd* always = Link("Always");
    ASSERT_NE(hover, nullptr);
    ASSERT_NE(always, nullptr);
    const COLORREF blue = RGB(0, 0, 255);
    const SIZE size = ClientSize(hover->Hwnd());
    const int width = hover->GetLabelRect().right - hover->GetLabelRect().left;
    ASSERT_GT(width, 20);
    test::Canvas canvas(size.cx, size.cy);

    EXPECT_TRUE(hover->GetLinkFlags() & VDK_LINK_HOVER_UNDERLINE);
    Render(hover, canvas);
    EXPECT_GT(canvas.Count(test::IsBluish), 0);
    EXPECT_LT(LongestRun(canvas, blue), width / 2);

    // The mouse over the label underlines it; leaving takes it away.
    const RECT& label = hover->GetLabelRect();
    SendMessageA(hover->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 2, label.top + 2));
    EXPECT_TRUE(hover->GetState() & VDK_LINK_HOVER);
    Render(hover, canvas);
    EXPECT_GE(LongestRun(canvas, blue), width - 2);
    SendMessageA(hover->Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(hover->GetState() & VDK_LINK_HOVER);
    Render(hover, canvas);
    EXPECT_LT(LongestRun(canvas, blue), width / 2);
    // Moving off the label ends the hover too.
    SendMessageA(hover->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 2, label.top + 2));
    SendMessageA(hover->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(label.right + 3, label.bottom + 3));
    EXPECT_FALSE(hover->GetState() & VDK_LINK_HOVER);

    // "text.underline": underlined all the time, no hover state.
    EXPECT_FALSE(always->GetLinkFlags() & VDK_LINK_HOVER_UNDERLINE);
    Render(always, canvas);
    EXPECT_GE(LongestRun(canvas, blue), width - 2);
    const RECT& alwaysLabel = always->GetLabelRect();
    SendMessageA(always->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(alwaysLabel.left + 2, alwaysLabel.top + 2));
    EXPECT_FALSE(always->GetState() & VDK_LINK_HOVER);
    test::Pump();
}

// The real pointer, moved with SendInput as a mouse would move it: the
// link asks the system for WM_MOUSELEAVE and loses its underline when the
// pointer goes elsewhere, also when it jumps straight out of the host or
// straight onto the next link, where no further WM_MOUSEMOVE reaches the link.
TEST_F(HyperLinkTest, HoverEndsWhenTheRealPointerLeaves)
{
    host_.Load("[First]\ntype = HyperLink\ntext = i i i i i i\ntext.color = 0, 0, 255\nbounds = 10, 10, 250, 40\n"
               "[Second]\ntype = HyperLink\ntext = i i i i i i\ntext.color = 0, 0, 255\nbounds = 10, 44, 250, 74\n");
    // Above every other program's window, so the pointer's moves reach it.
    SetWindowPos(host_.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    host_.Repaint();
    CVdkHyperLinkWnd* first = Link("First");
    CVdkHyperLinkWnd* second = Link("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->GetLinkFlags() & VDK_LINK_HOVER_UNDERLINE);

    auto labelCentre = [](CVdkHyperLinkWnd* link) {
        const RECT& label = link->GetLabelRect();
        POINT point = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        ClientToScreen(link->Hwnd(), &point);
        return point;
    };
    auto hovered = [](CVdkHyperLinkWnd* link) { return (link->GetState() & VDK_LINK_HOVER) != 0; };
    const SIZE size = ClientSize(first->Hwnd());
    const int width = first->GetLabelRect().right - first->GetLabelRect().left;
    test::Canvas canvas(size.cx, size.cy);

    struct Case {
        const char* what;
        POINT away;
        CVdkHyperLinkWnd* next; // the link the pointer lands on, if any
    };
    RECT hostRect;
    GetWindowRect(host_.Hwnd(), &hostRect);
    const Case cases[] = {
        {"to the host beside the link", POINT{hostRect.left + 280, hostRect.top + 140}, nullptr},
        {"out of the host", POINT{hostRect.right + 200, hostRect.bottom + 200}, nullptr},
        {"onto the next link", labelCentre(second), second},
    };
    for (const Case& c : cases) {
        test::MovePointer(POINT{hostRect.right + 100, hostRect.bottom + 100});
        test::PumpUntil([&] { return !hovered(first) && !hovered(second); }, 2000);
        test::MovePointer(labelCentre(first));
        ASSERT_TRUE(test::PumpUntil([&] { return hovered(first); })) << c.what;
        Render(first, canvas);
        EXPECT_GE(LongestRun(canvas, RGB(0, 0, 255)), width - 2) << c.what;

        test::MovePointer(c.away);
        EXPECT_TRUE(test::PumpUntil([&] { return !hovered(first); })) << c.what;
        Render(first, canvas);
        EXPECT_LT(LongestRun(canvas, RGB(0, 0, 255)), width / 2) << c.what;
        if (c.next) {
            EXPECT_TRUE(test::PumpUntil([&] { return hovered(c.next); })) << c.what;
        }
    }
    test::MovePointer(POINT{hostRect.right + 100, hostRect.bottom + 100});
    EXPECT_TRUE(test::PumpUntil([&] { return !hovered(second); }));
}

TEST_F(HyperLinkTest, ColoursDisabledOverrideAndBackground)
{
    host_.Load("[Link]\ntype = HyperLink\ntext = MMMM WWWW\ntext.color = 0, 0, 255\ntext.underline = 1\n"
               "bgcolor = 0, 255, 0\nbounds = 0, 0, 250, 40\n");
    CVdkHyperLinkWnd* link = Link("Link");
    ASSERT_NE(link, nullptr);
    const SIZE size = ClientSize(link->Hwnd());
    test::Canvas canvas(size.cx, size.cy);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF red = RGB(255, 0, 0);
    auto has = [&](COLORREF colour) { return LongestRun(canvas, colour) > 10; };

    Render(link, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 255, 0)); // "bgcolor" fills the window
    EXPECT_TRUE(has(RGB(0, 0, 255)));

    EnableWindow(link->Hwnd(), FALSE);
    Render(link, canvas);
    EXPECT_TRUE(has(grey));
    EXPECT_FALSE(has(RGB(0, 0, 255)));

    // The override wins while disabled and enabled; it does not repaint.
    EXPECT_EQ(SendMessageA(link->Hwnd(), WM_VDK_SETDISABLEDCOLOR, 1, red), 0);
    Render(link, canvas);
    EXPECT_TRUE(has(red));
    EnableWindow(link->Hwnd(), TRUE);
    Render(link, canvas);
    EXPECT_TRUE(has(red));
    SendMessageA(link->Hwnd(), WM_VDK_SETDISABLEDCOLOR, 0, red);
    Render(link, canvas);
    EXPECT_TRUE(has(RGB(0, 0, 255)));
    EXPECT_FALSE(has(red));

    // A new background colour; -1 paints none.
    SendMessageA(link->Hwnd(), WM_VDK_SETBKCOLOR, RGB(255, 255, 0), 0);
    Render(link, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 255, 0));
    SendMessageA(link->Hwnd(), WM_VDK_SETBKCOLOR, static_cast<WPARAM>(-1), 0);
    Render(link, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 255, 255));
}

TEST_F(HyperLinkTest, ClippingOffsetMovesTheTextRight)
{
    host_.Load("[A]\ntype = HyperLink\ntext = Report\ntext.color = 0, 0, 255\nbounds = 0, 0, 200, 40\n"
               "[B]\ntype = HyperLink\ntext = Report\ntext.color = 0, 0, 255\nclippingOffset = 3\n"
               "bounds = 0, 50, 200, 90\n");
    CVdkHyperLinkWnd* a = Link("A");
    CVdkHyperLinkWnd* b = Link("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetClippingOffset(), 3);
    // Both windows have the label's size; the moved text is not clipped at
    // the label's right edge (the canvas is wider than the window).
    const SIZE size = ClientSize(a->Hwnd());
    EXPECT_EQ(size.cx, ClientSize(b->Hwnd()).cx);
    test::Canvas canvasA(size.cx + 20, size.cy), canvasB(size.cx + 20, size.cy);
    Render(a, canvasA);
    Render(b, canvasB);
    const RECT inkA = canvasA.InkBounds(RGB(255, 255, 255));
    const RECT inkB = canvasB.InkBounds(RGB(255, 255, 255));
    ASSERT_GT(inkA.right, inkA.left);
    EXPECT_EQ(inkB.left, inkA.left + 3);
    EXPECT_EQ(inkB.right, inkA.right + 3);
    EXPECT_EQ(inkB.top, inkA.top);
}

TEST_F(HyperLinkTest, LabelWiderThanItsRectangleIsCutOrEndsInAnEllipsis)
{
    const std::string text = "A label far wider than the rectangle it is given";
    host_.Load("[Cut]\ntype = HyperLink\ntext = " + text + "\nbounds = 0, 0, 60, 30\n"
               "[Dots]\ntype = HyperLink\ntext = " + text + "\ntext.endellipsis = 1\nbounds = 0, 40, 60, 70\n");
    CVdkHyperLinkWnd* cut = Link("Cut");
    CVdkHyperLinkWnd* dots = Link("Dots");
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(dots->GetState() & VDK_LINK_ELLIPSIS);
    // The window takes the rectangle's width; the label keeps its own.
    EXPECT_EQ(ClientSize(cut->Hwnd()).cx, 60);
    EXPECT_EQ(ClientSize(dots->Hwnd()).cx, 60);
    EXPECT_GT(cut->GetLabelRect().right, 100);

    // Painted into a canvas wider than the window: the plain label runs on
    // past the window's edge (the window clips it on screen), the
    // ellipsis label ends inside the window.
    const SIZE size = ClientSize(cut->Hwnd());
    test::Canvas canvasCut(size.cx + 100, size.cy), canvasDots(size.cx + 100, size.cy);
    Render(cut, canvasCut);
    Render(dots, canvasDots);
    const RECT inkCut = canvasCut.InkBounds(RGB(255, 255, 255));
    const RECT inkDots = canvasDots.InkBounds(RGB(255, 255, 255));
    EXPECT_GT(inkCut.right, 60);
    ASSERT_GT(inkDots.right, 0);
    EXPECT_LE(inkDots.right, 60);
    // Inside the window the two differ: the ellipsis replaces the cut text.
    test::Canvas inCut(size.cx, size.cy), inDots(size.cx, size.cy);
    Render(cut, inCut);
    Render(dots, inDots);
    EXPECT_GT(inCut.Difference(inDots), 0);
}

TEST_F(HyperLinkTest, LongerTextWidensAndReplacesTheWindow)
{
    host_.Load("[Link]\ntype = HyperLink\ntext = ab\ntext.align = center\nbounds = 20, 10, 280, 50\n");
    CVdkHyperLinkWnd* link = Link("Link");
    ASSERT_NE(link, nullptr);
    HWND window = link->Hwnd();
    auto centred = [&](const RECT& rect) { return rect.left == 20 + (260 - (rect.right - rect.left)) / 2; };
    const RECT before = test::RectInParent(window);
    EXPECT_TRUE(centred(before));
    EXPECT_EQ(before.right - before.left, link->GetLabelRect().right);

    EXPECT_TRUE(link->SetText("a much longer label than before"));
    const RECT after = test::RectInParent(window);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.right - after.left, link->GetLabelRect().right);
    EXPECT_TRUE(centred(after));
    EXPECT_EQ(test::WindowText(window), "a much longer label than before");
    const SIZE natural = host_.Control("Link")->GetWindowSize();
    EXPECT_EQ(natural.cx, after.right - after.left);

    // WM_SETTEXT from outside does the same and answers 1.
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xy")), 1);
    EXPECT_STREQ(link->GetLabel(), "xy");
    const RECT shrunk = test::RectInParent(window);
    EXPECT_LT(shrunk.right - shrunk.left, after.right - after.left);
    EXPECT_TRUE(centred(shrunk));
    EXPECT_EQ(test::WindowText(window), "xy");
    // An empty text leaves no label.
    EXPECT_TRUE(link->SetText(""));
    EXPECT_EQ(link->GetLabel(), nullptr);
    EXPECT_EQ(test::WindowText(window), "");
}

TEST_F(HyperLinkTest, FontsAndMessages)
{
    host_.Load("[Link]\ntype = HyperLink\ntext = Fonts\nbounds = 0, 0, 200, 30\n");
    CVdkHyperLinkWnd* link = Link("Link");
    ASSERT_NE(link, nullptr);
    HWND window = link->Hwnd();
    // The link font is the normal one underlined, made and owned here.
    LOGFONTA normal = {}, underlined = {};
    ASSERT_TRUE(GetObjectA(link->GetNormalFont(), sizeof normal, &normal));
    ASSERT_TRUE(GetObjectA(link->GetLinkFont(), sizeof underlined, &underlined));
    EXPECT_FALSE(normal.lfUnderline);
    EXPECT_TRUE(underlined.lfUnderline);
    EXPECT_EQ(normal.lfHeight, underlined.lfHeight);
    EXPECT_STREQ(normal.lfFaceName, underlined.lfFaceName);
    EXPECT_TRUE(link->GetState() & VDK_LINK_OWNS_FONT);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), link->GetNormalFont());
    HFONT system = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(system), 1), 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), system);
    EXPECT_EQ(SendMessageA(window, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_UPDATEUISTATE, 0, 0), 0);
    // A size change re-measures the label from the new client origin.
    SetWindowPos(window, nullptr, 0, 0, 150, 25, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(link->GetLabelRect().left, 0);
    EXPECT_EQ(link->GetLabelRect().top, 0);
    EXPECT_GT(link->GetLabelRect().right, 0);
}

TEST_F(HyperLinkTest, ImageElementAroundTheLinkIsPaintedUnderIt)
{
    // The image handler's bitmap is black; "bgcolor" (green) is painted
    // first, so black at the corner shows the image was drawn over it.
    host_.Load("[Back]\ntype = image\nsrc = call TwTestImage bitmap\nbounds = 10, 10, 250, 60\n"
               "[Inner]\ntype = HyperLink\ntext = \" x\"\nbgcolor = 0, 255, 0\nparent = Back\n"
               "[Alone]\ntype = HyperLink\ntext = \" x\"\nbgcolor = 0, 255, 0\nbounds = 10, 80, 250, 120\n");
    CVdkHyperLinkWnd* inner = Link("Inner");
    CVdkHyperLinkWnd* alone = Link("Alone");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(alone, nullptr);
    const SIZE size = ClientSize(inner->Hwnd());
    test::Canvas canvas(size.cx, size.cy);
    Render(inner, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 0));
    Render(alone, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 255, 0));
    FreeTestImages();
}

} // namespace
