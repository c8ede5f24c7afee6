// The tabbed and scrolling layout windows on a test skin package: the
// program's default package "LayoutTest.vdk" and a second one, "Other.vdk",
// both written into a temporary installation folder.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LayoutWindows.h"
#include "PropertySet.h"
#include "ShellMessages.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "VdkMessages.h"
#include "VdkPackWriter.h"
#include "WindowTemplates.h"

// A row window made by a handler: a 100-pixel static child of the list
// whose handle the argument text carries.
TW_VDK_HANDLER(LayoutTestRowWindow)
{
    // A modes word that is already set means the caller wants another kind of call, so the handler
    // declines with 0 and leaves the arguments untouched.
    if (!args || args->modes)
        return 0;
    // The kind is written back before the argument text is looked at, so a call without text
    // serves as a query: it learns VDK_CALL_WINDOW and gets 1 without a window being made.
    args->modes = VDK_CALL_WINDOW;
    if (!args->args)
        return 1;
    // The text holds the handle as a decimal number. It is read as 64 bits wide so that no part of
    // a handle is lost; text without digits gives a null parent, for which no child can be
    // created.
    const auto list = reinterpret_cast<HWND>(
        static_cast<UINT_PTR>(std::strtoull(reinterpret_cast<const char*>(args->args), nullptr, 10)));
    args->result = reinterpret_cast<UINT_PTR>(CreateWindowExA(0, "STATIC", "row", WS_CHILD | WS_VISIBLE, 0, 0, 50,
                                                              100, list, nullptr, GetModuleHandleA(nullptr), nullptr));
    return 1;
}

namespace {

constexpr COLORREF kPageA = RGB(0x20, 0x80, 0x20);
// The layout texts write colours with red first, while a COLORREF keeps red in its lowest byte.
// RGB() bridges the two: bgcolor=0xC01010 in Other.vdk must be read back from the screen as this
// value.
constexpr COLORREF kPageB = RGB(0xC0, 0x10, 0x10);

// What the host window received, in order of arrival. It is global because a window procedure has
// no access to the test object; SetUp empties it for the next test.
struct HostLog {
    std::vector<LPARAM> pagesChanged;
    std::vector<std::pair<WPARAM, LPARAM>> links;
};
HostLog g_log;

// The parent of the layout windows: reflects notifications to its controls
// and notes what reaches it.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Reflection comes first: a notification that a control takes back is answered with the
    // control's own result and never reaches the log or the default procedure.
    if (win::ReflectNotification(window, message, wParam, lParam, result))
        return result;
    if (message == WM_SHELL_TABPAGECHANGED)
        g_log.pagesChanged.push_back(lParam);
    if (message == WM_VDK_LINKCLICKED)
        g_log.links.emplace_back(wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

using test::Pump;

// Lists direct children only, from the top of the z-order down. Tests that need a particular child
// mostly pick it by handle or position instead of relying on this order.
std::vector<HWND> Children(HWND window)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

COLORREF PixelOf(HWND window, int x, int y)
{
    // Painting is normally delayed until the queue is empty. Forcing it here makes the pixel show
    // the window's current content; x and y are client coordinates.
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Builds the two packages and the settings once for the suite, then gives each test a fresh host
// window and log. Tests create their controls through Call, which passes the host to the handler
// by way of record_.
class LayoutWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static test::TempDir* dir = new test::TempDir; // lives for the whole run
        const std::string source = dir->MakeDir("layout-src");
        // Four sections, but only One and Two have both a title and a stream, so the tab control
        // must end up with two tabs. Two also names its package, since PageB.txt exists only in
        // Other.vdk.
        dir->WriteFile("layout-src\\Tabs.txt",
                       "[One]\nTitle=One\nVDKIniFile=/PageA.txt\n"
                       "[NoTitle]\nVDKIniFile=/PageA.txt\n"
                       "[Two]\nTitle=Two\nVDKIniFile=/PageB.txt\nVDKFile=Other.vdk\n"
                       "[NoStream]\nTitle=Three\n");
        dir->WriteFile("layout-src\\PageA.txt", "[Fill]\nx=0\ny=0\nwidth=-1\nheight=-1\nbgcolor=0x208020\n");
        dir->WriteFile("layout-src\\Row.txt", "[Fill]\nx=0\ny=0\nwidth=-1\nheight=-1\nbgcolor=0x208020\n");
        // ROW2 is left out on purpose: reading must stop there, so ROW3 is never made although its
        // section is complete.
        dir->WriteFile("layout-src\\Gaps.txt",
                       "[ROW0]\nVDKIniFile=/Row.txt\nHeight=40\n"
                       "[ROW1]\nVDKIniFile=/Row.txt\nHeight=40\nVDKFile=Other.vdk\n"
                       "[ROW3]\nVDKIniFile=/Row.txt\nHeight=40\n");
        // ROW0, ROW1 and ROW2 are 100 pixels high each, which gives the 300 pixels the scrolling
        // test counts on. ROW3 names a handler that does not exist and ROW4 has only a height, so
        // neither may add a row.
        dir->WriteFile("layout-src\\Rows.txt",
                       "[ROW0]\nVDKIniFile=/Row.txt\nHeight=100\n"
                       "[ROW1]\nHWND=call LayoutTestRowWindow\n"
                       "[ROW2]\nVDKIniFile=/PageB.txt\nVDKFile=Other.vdk\nHeight=100\n"
                       "[ROW3]\nHWND=call NoSuchHandler\n"
                       "[ROW4]\nHeight=50\n");
        dir->WriteFile("layout-src\\Empty.txt", "");
        ASSERT_EQ(S_OK, VdkPackFolder(source.c_str(), (dir->Path() + "\\LayoutTest.vdk").c_str()));
        const std::string other = dir->MakeDir("other-src");
        dir->WriteFile("other-src\\PageB.txt", "[Fill]\nx=0\ny=0\nwidth=-1\nheight=-1\nbgcolor=0xC01010\n");
        // Both packages hold a Row.txt, green in one and red in the other, so the colour on the
        // screen tells which package a row was read from.
        dir->WriteFile("other-src\\Row.txt", "[Fill]\nx=0\ny=0\nwidth=-1\nheight=-1\nbgcolor=0xC01010\n");
        ASSERT_EQ(S_OK, VdkPackFolder(other.c_str(), (dir->Path() + "\\Other.vdk").c_str()));
        CPropertySet global;
        // The product name has to match the file name LayoutTest.vdk written above, and the folder
        // has to be the one that holds both packages.
        ASSERT_TRUE(global.SetString("ProductName", "LayoutTest"));
        ASSERT_TRUE(global.SetString("InstallDir", dir->Path().c_str()));
        global.DeleteValue("OverridesDir");
        // Static because the module is given its address and the tests fetch it again through
        // Loop() long after this function has returned.
        static win::MessageLoop loop;
        win::AppModule::Instance().AddMessageLoop(&loop);
        WatchPostedShellMessages();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TwLayoutTestHost";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClassA(&windowClass);
    }
    void SetUp() override
    {
        // Emptied before the host is created, because creating a window already sends messages to
        // HostProc.
        g_log = HostLog();
        host_ = CreateWindowExA(0, "TwLayoutTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                10, 10, 600, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, host_);
        record_ = VdkWindowRecord{reinterpret_cast<UINT_PTR>(host_), 0, 0};
    }
    void TearDown() override
    {
        // Destroying the host also destroys the controls still inside it, so a test that stopped
        // at a failed assertion leaves no windows behind. Pumping then clears messages left in the
        // queue.
        DestroyWindow(host_);
        Pump();
    }
    // Makes a window request as a skin would: modes is 0, args the stream name and extra the
    // host's record. The answer and the window are reported apart, because a handler may answer 1
    // and still make no window.
    int Call(VdkHandler handler, const char* stream, HWND* window)
    {
        VdkCallArgs args = {};
        args.args = reinterpret_cast<UINT_PTR>(stream);
        args.extra = reinterpret_cast<UINT_PTR>(&record_);
        const int answer = handler(&args);
        *window = reinterpret_cast<HWND>(args.result);
        return answer;
    }
    static win::MessageLoop* Loop() { return win::AppModule::Instance().GetMessageLoop(); }

    HWND host_ = nullptr;
    VdkWindowRecord record_ = {};
};

TEST_F(LayoutWindowsTest, HandlersFollowTheProtocol)
{
    // Both handlers must keep the same calling rules, so they run through the same checks. The
    // arguments are reset before each call because a handler writes to them.
    for (VdkHandler handler : {KXCreateVdkTabCtrl, KXCreateScrollView}) {
        EXPECT_EQ(0, handler(nullptr));
        VdkCallArgs args = {};
        args.modes = VDK_CALL_EVENT;
        EXPECT_EQ(0, handler(&args));
        args = VdkCallArgs{};
        EXPECT_EQ(1, handler(&args)); // the query
        EXPECT_EQ(static_cast<UINT_PTR>(VDK_CALL_WINDOW), args.modes);
        args = VdkCallArgs{};
        // Without the record there is no parent to create the window in: the call still counts as
        // handled, but its result stays 0.
        args.args = reinterpret_cast<UINT_PTR>("/Tabs.txt"); // no extra word
        EXPECT_EQ(1, handler(&args));
        EXPECT_EQ(0u, args.result);
    }
    // A layout without elements, or none at all, makes no tab control.
    HWND made = nullptr;
    EXPECT_EQ(1, Call(KXCreateVdkTabCtrl, "/Empty.txt", &made));
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(1, Call(KXCreateVdkTabCtrl, "/Missing.txt", &made));
    EXPECT_EQ(nullptr, made);
    // A missing document leaves an empty list without a scroll bar.
    EXPECT_EQ(1, Call(KXCreateScrollView, "/Missing.txt", &made));
    ASSERT_NE(nullptr, made);
    SetWindowPos(made, nullptr, 0, 0, 200, 150, SWP_NOZORDER);
    EXPECT_TRUE(Children(made).empty());
    EXPECT_FALSE(GetWindowLongA(made, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(LayoutWindowsTest, TabPagesFollowTheLayoutAndTheirPackages)
{
    HWND tab = nullptr;
    ASSERT_EQ(1, Call(KXCreateVdkTabCtrl, "/Tabs.txt", &tab));
    ASSERT_NE(nullptr, tab);
    // The control is created hidden and without pages; the placing further down shows it.
    EXPECT_FALSE(IsWindowVisible(tab));
    ASSERT_EQ(2, static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0)));
    char text[32] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ("One", text);
    SendMessageA(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ("Two", text);

    // Placing the control shows the selected tab's page, made on demand.
    SetWindowPos(tab, nullptr, 10, 10, 400, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump();
    std::vector<HWND> pages = Children(tab);
    ASSERT_EQ(1u, pages.size());
    HWND one = pages[0];
    EXPECT_TRUE(IsWindowVisible(one));
    RECT client, placed, display;
    GetClientRect(tab, &client);
    display = client;
    // With FALSE the message turns the control's rectangle into the area below its tabs. Only the
    // top edge is taken from it; the other three sides of the page lie one pixel inside the client
    // area.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    GetWindowRect(one, &placed);
    // Treats the rectangle as two points and converts both from screen to tab control coordinates.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(1, placed.left);
    EXPECT_EQ(display.top, placed.top);
    EXPECT_EQ(client.right - 1, placed.right);
    EXPECT_EQ(client.bottom - 1, placed.bottom);
    EXPECT_EQ(kPageA, PixelOf(one, 5, 5));

    // The second tab's page comes from the package its element names.
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    NMHDR header = {tab, 0, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(host_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    Pump();
    pages = Children(tab);
    ASSERT_EQ(2u, pages.size());
    // The new page may be above or below the first one in the z-order, so it is recognised as the
    // one that is not `one`.
    HWND two = pages[0] == one ? pages[1] : pages[0];
    EXPECT_FALSE(IsWindowVisible(one));
    EXPECT_TRUE(IsWindowVisible(two));
    // One entry in all: the switch was announced, while showing the first page on placement was
    // not.
    ASSERT_EQ(1u, g_log.pagesChanged.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(two), g_log.pagesChanged[0]);
    EXPECT_EQ(kPageB, PixelOf(two, 5, 5));

    // A tab that someone else added has no page: nothing changes.
    char extra[] = "Extra";
    item.pszText = extra;
    SendMessageA(tab, TCM_INSERTITEMA, 2, reinterpret_cast<LPARAM>(&item));
    SendMessageA(tab, TCM_SETCURSEL, 2, 0);
    SendMessageA(host_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(IsWindowVisible(two));
    EXPECT_EQ(2u, Children(tab).size());

    // Links of a page reach the control's parent.
    SendMessageA(two, WM_VDK_LINKCLICKED, 7, 9);
    ASSERT_EQ(1u, g_log.links.size());
    EXPECT_EQ(7u, g_log.links[0].first);
    EXPECT_EQ(9, g_log.links[0].second);
    // A link message posted to the page or the tab control, or sent from
    // another thread, is not passed on: its pointers would reach the
    // parent's check as a send from this thread.
    for (HWND window : {two, tab}) {
        PostMessageA(window, WM_VDK_LINKCLICKED, 7, 9);
        Pump();
        std::atomic<bool> sent{false};
        std::thread other([window, &sent] {
            SendMessageA(window, WM_VDK_LINKCLICKED, 7, 9);
            sent = true;
        });
        // A send from another thread waits until this thread handles the message. Joining without
        // pumping would leave both threads waiting for each other.
        while (!sent) {
            Pump();
            Sleep(5);
        }
        other.join();
    }
    // Still the one link from before, after a post and a foreign send to both windows.
    EXPECT_EQ(1u, g_log.links.size());
    // The same message sent directly from this thread does get through, which shows that the
    // control tells the ways of delivery apart and does not simply drop links.
    SendMessageA(tab, WM_VDK_LINKCLICKED, 7, 9);
    EXPECT_EQ(2u, g_log.links.size());
    DestroyWindow(tab);
    Pump();
}

TEST_F(LayoutWindowsTest, RowsStopAtTheFirstMissingNumber)
{
    HWND list = nullptr;
    ASSERT_EQ(1, Call(KXCreateScrollView, "/Gaps.txt", &list));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2u, Children(list).size());
    EXPECT_EQ(reinterpret_cast<HANDLE>(1), GetPropA(list, "DestroyMe"));
    // Two rows of 40 make 80 pixels, well within the height of 150.
    SetWindowPos(list, nullptr, 0, 0, 200, 150, SWP_NOZORDER);
    Pump();
    // The rows fit: no scroll bar; the second row is drawn from Other.vdk.
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
    std::vector<HWND> rows = Children(list);
    RECT second;
    GetWindowRect(rows[1], &second);
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&second), 2);
    // The rows are told apart by position: the lower one starts at 40, right below the first row's
    // height.
    HWND lower = second.top == 40 ? rows[1] : rows[0];
    EXPECT_EQ(kPageB, PixelOf(lower, 5, 5));
    // A row's link reaches the list's parent; a posted one does not.
    SendMessageA(rows[0], WM_VDK_LINKCLICKED, 3, 4);
    ASSERT_EQ(1u, g_log.links.size());
    EXPECT_EQ(3u, g_log.links[0].first);
    EXPECT_EQ(4, g_log.links[0].second);
    for (HWND window : {rows[0], list})
        PostMessageA(window, WM_VDK_LINKCLICKED, 3, 4);
    Pump();
    EXPECT_EQ(1u, g_log.links.size());
    DestroyWindow(list);
    Pump();
}

TEST_F(LayoutWindowsTest, ListScrollsByKeysBarAndWheel)
{
    HWND list = nullptr;
    ASSERT_EQ(1, Call(KXCreateScrollView, "/Rows.txt", &list));
    ASSERT_NE(nullptr, list);
    // Two layout rows and the handler's row; the unbound handler and the
    // row without a stream add nothing.
    ASSERT_EQ(3u, Children(list).size());
    // A client area 150 high shows half of the three 100-pixel rows.
    RECT frame = {0, 0, 200, 150};
    // Adds the height of a frame, if the style has one, so that the client area comes out exactly
    // 150 high. The page size and the positions below depend on that, hence the assertion.
    AdjustWindowRectEx(&frame, WS_CHILD | WS_VSCROLL, FALSE, 0);
    SetWindowPos(list, nullptr, 0, 0, 200, 150 + (frame.bottom - frame.top - 150), SWP_NOZORDER);
    Pump();
    RECT client;
    GetClientRect(list, &client);
    ASSERT_EQ(150, client.bottom);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO info = {sizeof info, SIF_ALL};
    GetScrollInfo(list, SB_VERT, &info);
    EXPECT_EQ(0, info.nMin);
    // A scroll bar's last position is nMax - nPage + 1, here 300 - 150 + 1 = 151. That is why the
    // second page down stops at 151 and not at 300.
    EXPECT_EQ(300, info.nMax);
    EXPECT_EQ(150u, info.nPage);

    auto position = [&] { return GetScrollPos(list, SB_VERT); };
    // The top of the first child in list coordinates: 0 when unscrolled and minus the scroll
    // position otherwise, so it proves that the rows really moved along with the bar.
    auto firstTop = [&] {
        RECT rect;
        GetWindowRect(Children(list)[0], &rect);
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&rect), 2);
        return static_cast<int>(rect.top);
    };
    SendMessageA(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(150, position());
    SendMessageA(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(151, position());
    EXPECT_EQ(-151, firstTop());
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
    EXPECT_EQ(100, position());
    // 100 - 150 would be -50, so the position is held at 0.
    SendMessageA(list, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(0, position());
    EXPECT_EQ(0, firstTop());

    // The wheel: 100 scrolls two lines up, -39 nothing.
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
    // A full 40 of wheel movement is one line of 20 pixels and the remainder does not count: 100
    // gives two lines, from 100 up to 60, and -120 gives three lines, from 60 down to 120.
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 100), 0);
    EXPECT_EQ(60, position());
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-39)), 0);
    EXPECT_EQ(60, position());
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(120, position());

    // Keys to the list: scrolling keys scroll, every other key is dropped;
    // keys to other windows are left alone.
    win::MessageLoop* loop = Loop();
    ASSERT_NE(nullptr, loop);
    struct Key {
        WPARAM key;
        int expected;
    };
    // The keys build on one another, starting at 120: Home goes to 0, Down adds 20, Page Down
    // would reach 170 and stops at 151, Up takes off 20, and Page Up would pass 0 and stops there.
    // Tab and A must leave 151 alone.
    const Key keys[] = {{VK_HOME, 0}, {VK_DOWN, 20}, {VK_NEXT, 151}, {VK_UP, 131}, {VK_PRIOR, 0}, {VK_END, 151},
                        {VK_TAB, 151}, {'A', 151}};
    for (const Key& key : keys) {
        // The message is handed straight to the loop's filters, so neither focus nor the queue
        // plays a part. TRUE means a filter consumed the key, which holds for dropped keys too.
        MSG msg = {list, WM_KEYDOWN, key.key, 0, 0, {0, 0}};
        EXPECT_TRUE(loop->PreTranslateMessage(&msg)) << key.key;
        EXPECT_EQ(key.expected, position()) << key.key;
    }
    MSG toHost = {host_, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(loop->PreTranslateMessage(&toHost));
    // Only key-down messages are taken; the release of the same key in the same list passes
    // through.
    MSG keyUp = {list, WM_KEYUP, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(loop->PreTranslateMessage(&keyUp));

    // The list leaves the loop's filters when it ends.
    DestroyWindow(list);
    Pump();
    // Tab was consumed while the list lived. FALSE for the same handle now shows that its filter
    // is gone, so the loop no longer calls into a destroyed list.
    MSG late = {list, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(loop->PreTranslateMessage(&late));
}

} // namespace
