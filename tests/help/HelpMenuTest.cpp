// The Help menu: preparing the popup, the owner-drawn items, the mnemonic
// match and the real menu driven from the keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HelpMenu.h"
#include "HelpTestSupport.h"
#include "ShellSeams.h"
#include "TestCanvas.h"
#include "resource.h"

namespace {

// Tests the Help popup in three ways: PrepareMenu run on hand-made popups and on menu resource
// 129, measure, draw and menu-char messages sent straight to the CGlobalHelp window, and a real
// menu opened by Show while a timer feeds it keys. The stub callbacks answer from the two flags
// here, so a test sets them before it calls PrepareMenu or Show. The base fixture installs the
// stubs and makes an owner window for each test. The keyboard fixture adds the child control under
// which the menu opens, and the timer that acts on the menu.
bool g_admin = true;
bool g_component = true;
bool TestAdmin()
{
    return g_admin;
}
bool TestComponent()
{
    return g_component;
}

// The text is a borrowed pointer. It has to live only until MakePopup returns, because AppendMenuA
// copies the string into the menu.
struct Item {
    UINT id; // 0: a separator
    const char* text;
};

// The popup belongs to no window, so nothing frees it by itself and each test destroys the one it
// made.
HMENU MakePopup(const std::vector<Item>& items)
{
    HMENU popup = CreatePopupMenu();
    for (const Item& item : items) {
        if (item.id == 0)
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(popup, MF_STRING, item.id, item.text);
    }
    return popup;
}

// Looks items up by position, since separators are all appended with id 0 and cannot be told apart
// by id. The text is asked for only when a buffer is given; `size` counts the terminator.
MENUITEMINFOA ItemInfo(HMENU menu, int position, char* text = nullptr, UINT size = 0)
{
    MENUITEMINFOA info = {sizeof info, MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_STATE};
    if (text) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = text;
        info.cch = size;
    }
    GetMenuItemInfoA(menu, position, TRUE, &info);
    return info;
}

// Gives separators as 0, the same convention as Item, so one vector comparison checks ids, order
// and separators together.
std::vector<UINT> Ids(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const MENUITEMINFOA info = ItemInfo(menu, i);
        ids.push_back((info.fType & MFT_SEPARATOR) ? 0 : info.wID);
    }
    return ids;
}

// For an id that is not in the menu GetMenuState answers with all bits set, which reads as greyed
// here. A false result therefore also shows that the item exists.
bool IsGreyed(HMENU menu, UINT id)
{
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class HelpMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_admin = true;
        g_component = true;
        // Only the administrator question is replaced; the other three seams are null.
        SetShellSeams(ShellSeams{TestAdmin, nullptr, nullptr, nullptr});
        CGlobalHelp::SetSecurityComponentTest(TestComponent);
        owner_ = helptest::MakeTopWindow("Help owner", 100, 100, 500, 300);
    }
    void TearDown() override
    {
        // The window goes first and its last messages are pumped while the stubs are still in
        // place; only then are the seams put back.
        DestroyWindow(owner_);
        helptest::Pump();
        CGlobalHelp::SetSecurityComponentTest(nullptr);
        ResetShellSeams();
    }
    // A hidden owner window for the drawing messages.
    void CreateHelpWindow(CGlobalHelp& help)
    {
        // A failed ASSERT leaves only this helper, which must return void for it to compile; the
        // calling test goes on.
        ASSERT_EQ(help.Create(GetModuleHandleA(nullptr), owner_, 0, 0, 0, 0, 0), 0u);
        help.MakeDrawingTools();
    }

    HWND owner_ = nullptr;
};

TEST_F(HelpMenuTest, PrepareMenuDropsCommentsWithItsSeparatorAndDrawsTheRest)
{
    HMENU popup = MakePopup({{IDM_HELP_TOPIC, "&Help Topics"},
                             {0, nullptr},
                             {IDM_COMMENTS, "&Comments"},
                             {0, nullptr},
                             {IDM_ABOUT, "&About Tidewell Utilities..."}});
    CGlobalHelp help;
    help.PrepareMenu(popup, TRUE);
    // Five entries become three: Comments is gone and so is one of the two separators that stood
    // around it.
    EXPECT_EQ(Ids(popup), (std::vector<UINT>{IDM_HELP_TOPIC, 0, IDM_ABOUT}));
    // A text item's data is its index among the texts, not its position: About sits at position 2
    // but is the second text, so it carries 1. The separator holds a marker value instead of an
    // index.
    const ULONG_PTR data[] = {0, CGlobalHelp::kSeparatorData, 1};
    for (int i = 0; i < 3; ++i) {
        const MENUITEMINFOA info = ItemInfo(popup, i);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
        EXPECT_EQ(info.dwItemData, data[i]) << i;
    }
    ASSERT_EQ(help.TextCount(), 2u);
    EXPECT_STREQ(help.Text(0), "&Help Topics");
    EXPECT_STREQ(help.Text(1), "&About Tidewell Utilities...");
    DestroyMenu(popup);
}

TEST_F(HelpMenuTest, UpdaterEntriesGreyedOrDroppedByRightsAndComponent)
{
    // The first field is what PrepareMenu gets as its second argument. The updater is enabled only
    // if both this flag and the administrator answer are true; a missing component drops the
    // Fetchwise entry altogether.
    struct Case {
        BOOL flag;
        bool admin;
        bool component;
        bool greyed;
        bool privacyPresent;
    };
    const Case cases[] = {
        {TRUE, true, true, false, true},
        {FALSE, true, true, true, true},  // the main window's flag clear
        {TRUE, false, true, true, true},  // not an administrator
        {TRUE, true, false, false, false}, // no security component
    };
    for (const Case& c : cases) {
        g_admin = c.admin;
        g_component = c.component;
        // PrepareMenu changes the menu it is given, so each case loads a fresh copy. The popup is
        // a submenu of it and is freed by the DestroyMenu at the end of the loop.
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(129));
        ASSERT_TRUE(menu);
        HMENU popup = GetSubMenu(menu, 0);
        AppendMenuA(popup, MF_STRING, IDM_FETCHWISE, "&Fetchwise Updates");
        CGlobalHelp help;
        help.PrepareMenu(popup, c.flag);
        EXPECT_EQ(IsGreyed(popup, IDM_UPDATER), c.greyed) << c.flag << c.admin << c.component;
        // GetMenuState answers -1 for an id the menu does not hold, which makes this the test for
        // presence.
        EXPECT_EQ(GetMenuState(popup, IDM_FETCHWISE, MF_BYCOMMAND) != static_cast<UINT>(-1), c.privacyPresent);
        if (c.privacyPresent) {
            EXPECT_EQ(IsGreyed(popup, IDM_FETCHWISE), c.greyed);
        }
        EXPECT_FALSE(IsGreyed(popup, IDM_ABOUT));
        // Menu 129 in its order: the ids and separators of the Help menu.
        std::vector<UINT> expected = {IDM_HELP_TOPIC, 0, IDM_USER_GUIDE, IDM_REFERENCE_MANUAL, 0, IDM_UPDATER, 0,
                                      IDM_ABOUT};
        // Fetchwise was appended after the resource's own items, so it is expected last.
        if (c.privacyPresent)
            expected.push_back(IDM_FETCHWISE);
        EXPECT_EQ(Ids(popup), expected);
        DestroyMenu(menu);
    }
}

// The text table has ten entries: further items stay plain text items.
TEST_F(HelpMenuTest, ItemsPastTheTenthStayPlainStrings)
{
    std::vector<std::string> texts;
    std::vector<Item> items;
    for (int i = 0; i < 12; ++i)
        texts.push_back("Item &" + std::string(1, static_cast<char>('a' + i)));
    // A second loop is needed: `texts` must have stopped growing before pointers into its strings
    // are taken, because a reallocation would leave earlier pointers dangling.
    for (int i = 0; i < 12; ++i)
        items.push_back({static_cast<UINT>(50000 + i), texts[i].c_str()});
    HMENU popup = MakePopup(items);
    CGlobalHelp help;
    help.PrepareMenu(popup, TRUE);
    EXPECT_EQ(help.TextCount(), CGlobalHelp::kMaxTexts);
    for (int i = 0; i < 12; ++i) {
        char text[64] = {};
        const MENUITEMINFOA info = ItemInfo(popup, i, text, sizeof text);
        // Positions 0 to 9 fill the table, and with no separators the index equals the position.
        // Items 10 and 11 keep their string and a data value of 0, so they must not be taken for
        // owner-drawn text 0.
        if (i < 10) {
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
            EXPECT_EQ(info.dwItemData, static_cast<ULONG_PTR>(i));
        } else {
            EXPECT_FALSE(info.fType & MFT_OWNERDRAW) << i;
            EXPECT_EQ(info.dwItemData, 0u);
            EXPECT_EQ(texts[i], text);
        }
    }
    DestroyMenu(popup);
}

TEST_F(HelpMenuTest, MeasuresAndDrawsSeparatorsAndTexts)
{
    CGlobalHelp help;
    CreateHelpWindow(help);
    HMENU popup = MakePopup({{IDM_HELP_TOPIC, "&Help Topics"}, {0, nullptr}, {IDM_ABOUT, "&About"}});
    help.PrepareMenu(popup, TRUE);
    const int menuHeight = GetSystemMetrics(SM_CYMENU);

    // Width and height start at 77 so that the checks prove the handler wrote both, even the width
    // of 0.
    MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 0, 77, 77, CGlobalHelp::kSeparatorData};
    EXPECT_EQ(SendMessageA(help.Hwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), 1);
    EXPECT_EQ(measure.itemWidth, 0u);
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(menuHeight / 2));

    measure = {ODT_MENU, 0, 0, 77, 77, 0};
    SendMessageA(help.Hwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    HDC dc = GetDC(help.Hwnd());
    // Measures the same text with the same font as a reference. The expected width adds 24 pixels,
    // 12 on each side, and the height is never less than the system menu height.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT text = {0, 0, 0, 0};
    DrawTextA(dc, "&Help Topics", -1, &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(help.Hwnd(), dc);
    EXPECT_EQ(measure.itemWidth, static_cast<UINT>(text.right + 24));
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(text.bottom > menuHeight ? text.bottom : menuHeight));

    // A text item: the background brush, or the highlight when selected,
    // with the text 12 pixels in.
    test::Canvas canvas(120, 20, RGB(1, 2, 3));
    DRAWITEMSTRUCT draw = {ODT_MENU, 0, IDM_HELP_TOPIC, ODA_DRAWENTIRE, 0, nullptr, canvas.Dc(), {0, 0, 120, 20}, 0};
    SendMessageA(help.Hwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(canvas.Pixel(2, 10), RGB(239, 239, 239));
    EXPECT_EQ(canvas.Pixel(117, 10), RGB(239, 239, 239));
    // Any pixel that is not the background counts as text. The first 12 columns must have none,
    // and the search stops at column 108 to leave out the right margin.
    const auto isText = [](COLORREF c) { return c != RGB(239, 239, 239); };
    EXPECT_EQ(canvas.Count(isText, RECT{0, 0, 12, 20}), 0);
    EXPECT_GT(canvas.Count(isText, RECT{12, 0, 108, 20}), 0);
    // Drawn over the previous picture without clearing, so the highlight at (2, 10) shows that the
    // whole background is painted again.
    draw.itemState = ODS_SELECTED;
    SendMessageA(help.Hwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(canvas.Pixel(2, 10), GetSysColor(COLOR_HIGHLIGHT));

    // The separator: background with an etched line across the middle.
    canvas.Fill(RGB(1, 2, 3));
    draw.itemData = CGlobalHelp::kSeparatorData;
    draw.itemState = 0;
    SendMessageA(help.Hwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    // The canvas is 20 pixels high, so the line is looked for at row 10, while row 2 must be plain
    // background.
    EXPECT_EQ(canvas.Pixel(60, 2), RGB(239, 239, 239));
    EXPECT_NE(canvas.Pixel(60, 10), RGB(239, 239, 239));
    DestroyMenu(popup);
}

// Item data that names no entry of the table (and is no separator) draws,
// measures and matches nothing.
TEST_F(HelpMenuTest, UnknownItemDataDrawsMeasuresAndMatchesNothing)
{
    CGlobalHelp help;
    CreateHelpWindow(help);
    HMENU popup = MakePopup({{IDM_HELP_TOPIC, "&Help Topics"}});
    help.PrepareMenu(popup, TRUE);
    // Added after PrepareMenu, which would otherwise have a chance to replace the data value 15
    // with an index of its own.
    AppendMenuA(popup, MF_OWNERDRAW, 50001, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(15)));

    // The table holds one text, so 1 is the first unfilled index, 10 the first past the ten
    // entries, and the last value is the largest possible one.
    for (ULONG_PTR data : {ULONG_PTR(1), ULONG_PTR(10), ULONG_PTR(12), ~ULONG_PTR(0)}) {
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 0, 77, 77, data};
        SendMessageA(help.Hwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        EXPECT_EQ(measure.itemWidth, 77u) << data;
        EXPECT_EQ(measure.itemHeight, 77u) << data;
        test::Canvas canvas(60, 20, RGB(1, 2, 3));
        // The selected state is set on purpose: a handler that painted the background before
        // checking the data would leave highlight pixels on the canvas.
        DRAWITEMSTRUCT draw = {ODT_MENU, 0, 1, ODA_DRAWENTIRE, ODS_SELECTED, nullptr, canvas.Dc(), {0, 0, 60, 20},
                               data};
        SendMessageA(help.Hwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        EXPECT_EQ(canvas.Count([](COLORREF c) { return c != RGB(1, 2, 3); }, canvas.Whole()), 0) << data;
    }
    // 'h' is on the first item; the item of unknown data takes no part.
    EXPECT_EQ(SendMessageA(help.Hwnd(), WM_MENUCHAR, 'h', reinterpret_cast<LPARAM>(popup)),
              MAKELRESULT(0, MNC_EXECUTE));
    DestroyMenu(popup);
}

TEST_F(HelpMenuTest, MenuCharMatchesTheLastItemWithThatMnemonic)
{
    CGlobalHelp help;
    CreateHelpWindow(help);
    // Positions count the separator: Alpha is 0, Beta 2, apple 3 and the last item 4. Typing 'a'
    // fits 0 and 3 and the later one wins, in either case of the letter. Typing 'b' answers 2 and
    // not 4, because the last item has no mnemonic.
    HMENU popup = MakePopup({{50001, "&Alpha"}, {0, nullptr}, {50002, "&Beta"}, {50003, "&apple"}, {50004, "B&&c"}});
    help.PrepareMenu(popup, TRUE);
    struct Case {
        WPARAM typed;
        LRESULT answer;
    };
    const Case cases[] = {
        {'a', MAKELRESULT(3, MNC_EXECUTE)}, {'A', MAKELRESULT(3, MNC_EXECUTE)},
        {'b', MAKELRESULT(2, MNC_EXECUTE)}, {'z', 0},
        {'&', 0}, // "&&" is a literal ampersand, no mnemonic
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(help.Hwnd(), WM_MENUCHAR, c.typed, reinterpret_cast<LPARAM>(popup)), c.answer)
            << static_cast<char>(c.typed);
    DestroyMenu(popup);
}

// --- The real menu, driven by WM_CHAR posted to its window from a timer ------

std::function<void(HWND menuWindow)> g_onMenu;
// Counts timer ticks for the current test; SetUp sets it back to 0.
int g_ticks = 0;

// Runs inside the menu's own message loop, which still dispatches timer messages while Show is
// blocked. "#32768" is the system's window class for menus.
void CALLBACK MenuTimer(HWND window, UINT, UINT_PTR id, DWORD)
{
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (menuWindow && IsWindowVisible(menuWindow) && g_onMenu) {
        // Calls a copy, because the action may set g_onMenu to null and would then destroy the
        // function object while it is running.
        auto action = g_onMenu;
        action(menuWindow);
    }
    // At 150 ms a tick the limit is passed on the 51st tick, after about 7.7 seconds, so a stuck
    // menu ends the test instead of hanging it.
    if (++g_ticks > 50) // a menu that never opened or never closed
        EndMenu();
}

class HelpMenuKeyboardTest : public HelpMenuTest {
protected:
    void SetUp() override
    {
        HelpMenuTest::SetUp();
        // The menu looks for a direct child of class "ZT_Help".
        static ATOM atom = [] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = "ZT_Help";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        // Placed 300 pixels right and 10 down in the owner's client area and 60 by 20 in size; the
        // position test works from this rectangle.
        helpControl_ = CreateWindowExA(0, "ZT_Help", "Help", WS_CHILD | WS_VISIBLE, 300, 10, 60, 20, owner_, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
        g_ticks = 0;
    }
    void TearDown() override
    {
        // The callback holds references to locals of the test body, which no longer exist here, so
        // it is dropped before the windows go and messages are pumped.
        g_onMenu = nullptr;
        HelpMenuTest::TearDown();
    }
    UINT Run(BOOL administrator)
    {
        // The timer has to start before Show, which returns only once the menu has closed.
        SetTimer(owner_, 1, 150, MenuTimer);
        CGlobalHelp help;
        const UINT command = help.Show(owner_, administrator);
        KillTimer(owner_, 1);
        return command;
    }
    UINT PostedCommand()
    {
        MSG msg;
        // The filter takes just WM_COMMAND for the owner and leaves other messages queued. A
        // result of 0 means that no command was posted.
        if (PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            return LOWORD(msg.wParam);
        return 0;
    }

    HWND helpControl_ = nullptr;
};

TEST_F(HelpMenuKeyboardTest, TypedMnemonicRunsItsItemUnderTheHelpControl)
{
    g_component = false;
    RECT menuRect = {0, 0, 0, 0};
    bool shot = false;
    // Works over two ticks: the first sends the down key and returns, so the menu can handle it
    // and redraw before the second takes the picture and types the letter.
    g_onMenu = [&](HWND menuWindow) {
        GetWindowRect(menuWindow, &menuRect);
        if (!shot) {
            // Highlight the first item for the picture, then pick "About".
            PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
            shot = true;
            return;
        }
        helptest::SaveShot(RECT{menuRect.left - 20, menuRect.top - 40, menuRect.right + 20, menuRect.bottom + 20},
                           "help-menu");
        PostMessageA(menuWindow, WM_CHAR, 'a', 0);
        g_onMenu = nullptr;
    };
    // The choice is reported twice, as the result of Show and as a WM_COMMAND posted to the owner,
    // and both must agree.
    EXPECT_EQ(Run(TRUE), static_cast<UINT>(IDM_ABOUT));
    EXPECT_EQ(PostedCommand(), static_cast<UINT>(IDM_ABOUT));
    RECT control;
    GetWindowRect(helpControl_, &control);
    // The menu starts half a control width to the left, 30 pixels for this 60-pixel control, and 4
    // pixels below its bottom edge.
    EXPECT_EQ(menuRect.left, control.left - (control.right - control.left) / 2);
    EXPECT_EQ(menuRect.top, control.bottom + 4);
}

TEST_F(HelpMenuKeyboardTest, LetterOfNoItemDoesNothing)
{
    int step = 0;
    g_onMenu = [&](HWND menuWindow) {
        // The action runs only while a menu is visible, so a second call proves that 'z' did not
        // close it. Had it closed, `step` would have stayed at 1.
        if (step++ == 0)
            PostMessageA(menuWindow, WM_CHAR, 'z', 0);
        else
            EndMenu();
    };
    EXPECT_EQ(Run(TRUE), 0u);
    EXPECT_GE(step, 2) << "the menu stayed open after 'z'";
    EXPECT_EQ(PostedCommand(), 0u);
}

} // namespace
