// The skinned check box, radio button, static and group box under Wine:
// their glyphs, labels, focus rectangles, background colours, the group
// box's line, the static's reflected colour message, and adoption through
// "subclass". Pixels are read back from the windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestWindows.h"
#include "VdkSimpleControls.h"

namespace {

const COLORREF kSkin = RGB(0, 128, 0);   // the layout under the controls
const COLORREF kOwn = RGB(0, 0, 200);    // a control's "bgcolor"
const COLORREF kText = RGB(200, 0, 200); // labels
const COLORREF kFocus = RGB(255, 0, 0);  // the default focus colour

// Every client pixel of a window as shown, row by row.
struct Shot {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Has(COLORREF colour, int fromX = 0) const
    {
        for (int y = 0; y < height; ++y)
            for (int x = fromX; x < width; ++x)
                if (At(x, y) == colour)
                    return true;
        return false;
    }
    // The leftmost column holding anything but `background` in rows outside
    // [skipTop, skipBottom) or right of `skipRight`.
    int FirstInk(COLORREF background, int skipRight) const
    {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (x >= skipRight && At(x, y) != background)
                    return x;
        return -1;
    }
};

Shot Take(HWND window)
{
    Shot shot;
    RECT client;
    GetClientRect(window, &client);
    shot.width = client.right;
    shot.height = client.bottom;
    HDC dc = GetDC(window);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return shot;
}

// The glyph's square of a check box or radio button.
std::vector<COLORREF> Glyph(HWND window)
{
    const Shot shot = Take(window);
    std::vector<COLORREF> glyph;
    for (int y = 2; y < 16 && y < shot.height; ++y)
        for (int x = 1; x < 15 && x < shot.width; ++x)
            glyph.push_back(shot.At(x, y));
    return glyph;
}

// Records the WM_COMMAND notifications reaching the host.
WNDPROC g_hostProc = nullptr;
std::vector<WPARAM> g_commands;
LRESULT CALLBACK CommandSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    return CallWindowProcA(g_hostProc, window, message, wParam, lParam);
}

class SimpleControlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host_.Open(0, 0, 240, 160), nullptr); }

    void Load(const std::string& controls)
    {
        host_.Load("[Skin]\nbounds = 0, 0, 240, 160\nbgcolor = 0, 128, 0\n" + controls);
        host_.Repaint();
    }
    HWND Window(const char* name)
    {
        CVdkControl* control = host_.Control(name);
        return control ? control->GetWindow() : nullptr;
    }
    void Repaint(HWND window)
    {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        test::Pump();
    }

    test::TestHost host_;
};

const std::string kText3 = "text.color = 200, 0, 200\n";

TEST_F(SimpleControlsTest, KindsMakeTheirWindowsAndAnswerForTheirObjects)
{
    Load("[Check]\ntype = checkbox\nid = 31\nbounds = 10, 10, 110, 30\n"
         "[Radio]\ntype = Radio\nid = 32\nbounds = 10, 40, 110, 60\n"
         "[Static]\ntype = static\nbounds = 10, 70, 110, 90\ntext = hello\n"
         "[Group]\ntype = groupbox\nbounds = 120, 10, 220, 31\n"
         "[WinCheck]\ntype = window\nWindowClass = CHECKBOX\nbounds = 120, 40, 220, 60\n");
    struct Case {
        const char* name;
        BYTE kind;
        LONG style;
        bool answersObject;
    } cases[] = {
        {"Check", VDK_CONTROL_CHECKBOX, static_cast<LONG>(kVdkCheckBoxStyle), true},
        {"Radio", VDK_CONTROL_RADIO, static_cast<LONG>(kVdkButtonStyle), true},
        {"Static", VDK_CONTROL_STATIC, static_cast<LONG>(kVdkStaticStyle), true},
        {"Group", VDK_CONTROL_GROUPBOX, static_cast<LONG>(kVdkStaticStyle), false},
        {"WinCheck", VDK_CONTROL_CHECKBOX, static_cast<LONG>(kVdkCheckBoxStyle), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVdkControl* control = host_.Control(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetControlKind(), c.kind);
        HWND window = control->GetWindow();
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & ~WS_DISABLED, c.style);
        EXPECT_EQ(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0) != 0, c.answersObject);
    }
    EXPECT_EQ(31, GetDlgCtrlID(Window("Check")));
    EXPECT_EQ("hello", test::WindowText(Window("Static")));
    EXPECT_EQ("", test::WindowText(Window("Check"))); // the engine leaves labels to the owner
    auto* check = reinterpret_cast<CVdkCheckBoxWnd*>(SendMessageA(Window("Check"), WM_VDK_GETOBJECT, 0, 0));
    EXPECT_EQ(check->Element(), host_.Control("Check"));
}

TEST_F(SimpleControlsTest, CheckBoxGlyphLabelClickAndFocus)
{
    Load("[Check]\ntype = checkbox\nid = 31\nbounds = 10, 10, 110, 30\n" + kText3);
    HWND check = Window("Check");
    ASSERT_NE(check, nullptr);
    Repaint(check);

    // No text: the skin under it and the glyph only.
    Shot shot = Take(check);
    EXPECT_EQ(kSkin, shot.At(50, 10));
    EXPECT_EQ(kSkin, shot.At(0, 0));
    EXPECT_EQ(kSkin, shot.At(15, 10)); // between the glyph and the label
    EXPECT_EQ(-1, shot.FirstInk(kSkin, 15));
    const std::vector<COLORREF> unchecked = Glyph(check);

    // A click toggles it and tells the parent.
    g_commands.clear();
    g_hostProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(host_.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CommandSpy)));
    SendMessageA(check, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(check, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SetWindowLongPtrA(host_.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hostProc));
    EXPECT_EQ(BST_CHECKED, SendMessageA(check, BM_GETCHECK, 0, 0));
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(MAKEWPARAM(31, BN_CLICKED), g_commands.back());
    Repaint(check);
    const std::vector<COLORREF> checked = Glyph(check);
    EXPECT_NE(unchecked, checked);
    SendMessageA(check, BM_SETCHECK, BST_UNCHECKED, 0);
    Repaint(check);
    EXPECT_EQ(unchecked, Glyph(check));

    // The label starts at x 16, in the style's colour; no focus rectangle
    // without the focus (the click gave it the focus).
    SetFocus(host_.Hwnd());
    test::Pump();
    SetWindowTextA(check, "WWWW");
    Repaint(check);
    shot = Take(check);
    EXPECT_TRUE(shot.Has(kText, 16));
    EXPECT_EQ(16, shot.FirstInk(kSkin, 15));
    EXPECT_FALSE(shot.Has(kFocus));

    // Focus rectangle only while enabled and focused; a disabled box draws
    // its label as an enabled one.
    SetFocus(check);
    test::Pump();
    if (GetFocus() == check) {
        Repaint(check);
        EXPECT_TRUE(Take(check).Has(kFocus, 16));
        EnableWindow(check, FALSE);
        Repaint(check);
        shot = Take(check);
        EXPECT_FALSE(shot.Has(kFocus));
        EXPECT_TRUE(shot.Has(kText, 16));
    } else {
        ADD_FAILURE() << "the check box could not take the focus";
    }
}

TEST_F(SimpleControlsTest, RadioGlyphAndBackgroundColour)
{
    Load("[Radio]\ntype = Radio\nbounds = 10, 10, 110, 30\nbgcolor = 0, 0, 200\n");
    HWND radio = Window("Radio");
    ASSERT_NE(radio, nullptr);
    Repaint(radio);
    // "bgcolor" covers the skin; the 12 x 12 dot ends before x 13.
    const Shot shot = Take(radio);
    EXPECT_EQ(kOwn, shot.At(50, 10));
    EXPECT_EQ(kOwn, shot.At(13, 8));
    EXPECT_FALSE(shot.Has(kSkin));
    // An engine-made radio is a plain button: it keeps no state, yet a
    // state given to it shows.
    const std::vector<COLORREF> empty = Glyph(radio);
    SetWindowLongA(radio, GWL_STYLE, GetWindowLongA(radio, GWL_STYLE) | BS_RADIOBUTTON);
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    Repaint(radio);
    EXPECT_NE(empty, Glyph(radio));
}

TEST_F(SimpleControlsTest, AdoptedThreeStateBoxShowsIndeterminateUnchecked)
{
    HWND existing = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, 0, 0, 10, 10,
                                    host_.Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(777)),
                                    GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(existing, nullptr);
    SetWindowTextA(existing, "");
    Load("[Check]\ntype = checkbox\nbounds = 10, 10, 110, 30\nsubclass = call TwTestWindow 777\n");
    ASSERT_EQ(existing, Window("Check"));
    EXPECT_TRUE(host_.Control("Check")->IsBorrowed());
    // The adopted box keeps its own type.
    EXPECT_EQ(BS_AUTO3STATE, GetWindowLongA(existing, GWL_STYLE) & BS_TYPEMASK);
    EXPECT_NE(0, SendMessageA(existing, WM_VDK_GETOBJECT, 0, 0));
    Repaint(existing);
    const std::vector<COLORREF> unchecked = Glyph(existing);
    SendMessageA(existing, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(BST_INDETERMINATE, SendMessageA(existing, BM_GETCHECK, 0, 0));
    Repaint(existing);
    EXPECT_EQ(unchecked, Glyph(existing));
    SendMessageA(existing, BM_SETCHECK, BST_CHECKED, 0);
    Repaint(existing);
    EXPECT_NE(unchecked, Glyph(existing));

    // A handler that gives no window drops the element.
    host_.Load("[None]\ntype = static\nsubclass = call TwTestWindow none\n");
    EXPECT_EQ(nullptr, host_.Control("None"));
}

TEST_F(SimpleControlsTest, GroupBoxLine)
{
    const COLORREF line = RGB(126, 127, 131);
    Load("[Plain]\ntype = groupbox\nbounds = 10, 10, 110, 31\n"
         "[Titled]\ntype = groupbox\nbounds = 10, 40, 110, 61\n" + kText3 +
         "[Html]\ntype = groupbox\nbounds = 10, 70, 110, 91\ntext.ishtml = 1\n");
    HWND plain = Window("Plain");
    HWND titled = Window("Titled");
    HWND html = Window("Html");
    ASSERT_TRUE(plain && titled && html);
    SetWindowTextA(titled, "Ab");
    SetWindowTextA(html, "<b>Ab</b>");
    Repaint(html);

    // An HTML title measures nothing: the line starts 4 pixels from the left.
    Shot shot0 = Take(html);
    EXPECT_NE(line, shot0.At(3, 10));
    for (int x = 4; x < 100; ++x)
        ASSERT_EQ(line, shot0.At(x, 10)) << x;
    Repaint(plain);
    Repaint(titled);

    // 100 x 21: row 10 from x 0 to the right edge, no frame elsewhere.
    Shot shot = Take(plain);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(line, shot.At(x, 10)) << x;
    EXPECT_EQ(kSkin, shot.At(50, 9));
    EXPECT_EQ(kSkin, shot.At(50, 11));
    EXPECT_EQ(kSkin, shot.At(0, 0));
    EXPECT_EQ(kSkin, shot.At(99, 20));

    // Titled: the line starts 4 pixels after the title's rectangle.
    shot = Take(titled);
    EXPECT_TRUE(shot.Has(kText));
    int first = -1;
    for (int x = 0; x < 100 && first < 0; ++x)
        if (shot.At(x, 10) == line)
            first = x;
    ASSERT_GT(first, 4);
    for (int x = first; x < 100; ++x)
        ASSERT_EQ(line, shot.At(x, 10)) << x;
    int lastText = -1;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 100; ++x)
            if (shot.At(x, y) == kText && x > lastText)
                lastText = x;
    EXPECT_LT(lastText, first - 4);
    // No focus rectangle on a group box.
    SetFocus(titled);
    Repaint(titled);
    EXPECT_FALSE(Take(titled).Has(kFocus));
}

TEST_F(SimpleControlsTest, StaticColourTextAndReflectedCtlColor)
{
    host_.paintsOnDemand = true;
    host_.demandColour = RGB(255, 255, 0);
    Load("[Own]\ntype = static\nbounds = 10, 10, 110, 30\nbgcolor = 0, 0, 200\ntext = Hello\n" + kText3 +
         "[Skinned]\ntype = static\nbounds = 10, 40, 110, 60\ntext = Hello\n" + kText3 +
         "[Empty]\ntype = static\nbounds = 10, 70, 110, 90\ntext =\n"
         "[Zero]\ntype = static\nbounds = 120, 10, 120, 10\ntext = x\n");
    HWND own = Window("Own");
    HWND skinned = Window("Skinned");
    HWND empty = Window("Empty");
    ASSERT_TRUE(own && skinned && empty && Window("Zero"));

    // "bgcolor" alone: the parent is never asked for the background.
    host_.requests = 0;
    host_.lastRequester = nullptr;
    Repaint(own);
    Shot shot = Take(own);
    EXPECT_EQ(kOwn, shot.At(0, 0));
    EXPECT_TRUE(shot.Has(kText));
    EXPECT_EQ(0, host_.requests);

    Repaint(skinned);
    shot = Take(skinned);
    EXPECT_EQ(host_.demandColour, shot.At(0, 0));
    EXPECT_TRUE(shot.Has(kText));
    EXPECT_EQ(skinned, host_.lastRequester);

    // An empty "text" gives a null window text: the background only.
    EXPECT_EQ(0, GetWindowTextLengthA(empty));
    Repaint(empty);
    shot = Take(empty);
    for (COLORREF c : shot.pixels)
        ASSERT_EQ(host_.demandColour, c);

    // 0 x 0 paints safely.
    Repaint(Window("Zero"));

    // The reflected WM_CTLCOLORSTATIC: the null brush, and the client area
    // taken out of the DC so nothing lands there.
    HDC dc = GetDC(own);
    EXPECT_EQ(GetStockObject(NULL_BRUSH),
              reinterpret_cast<HGDIOBJ>(SendMessageA(own, kVdkReflectedCtlColorStatic,
                                                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(own))));
    RECT client;
    GetClientRect(own, &client);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &client, white);
    ReleaseDC(own, dc);
    EXPECT_EQ(kOwn, test::ShownPixel(own, 0, 0));
}

} // namespace
