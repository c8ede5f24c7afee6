/*
 * Exercises centring, buffered painting, bitmap creation, frame painting and message reflection on
 * real windows and GDI objects. Expected values come from three places: arithmetic on known
 * rectangles, the system's own answer to the same request, and pixels read back after drawing.
 * Canvas supplies a drawing target whose bits can be read directly, and Fill paints test areas on
 * it and on other DCs. In the reflection test a message sent to ReflectingHost should come back to
 * ReflectedControl under a shifted number, and the control's answer should travel back to the
 * sender. Most tests walk a table of cases, with SCOPED_TRACE naming the case that failed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "WindowTemplates.h"
#include "WindowTestSupport.h"

namespace {

// --- CenterWindow ------------------------------------------------------------------

RECT WindowRectOf(HWND hwnd)
{
    // The result is in screen coordinates and includes the frame, so it has to be mapped before it
    // is compared with a parent's client area.
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

RECT WorkArea()
{
    // This is the primary monitor's area without the taskbar. It need not start at 0,0, so
    // expected positions are built from its left and top.
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

TEST(CenterWindow, ChildrenOverTheParentPopupsOverTheOwnerOrTheWorkArea)
{
    const RECT work = WorkArea();
    test::ScopedWindow host(test::MakeHost());
    RECT client;
    GetClientRect(host.Get(), &client);

    // WS_CHILD alone gives no border, so the window rectangle is exactly 100 by 50 and the
    // expected offsets need no frame correction.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 50, host.Get(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(win::CenterWindow(child));
    RECT r = WindowRectOf(child);
    // A RECT passed as two points converts both corners at once. Without this step the screen
    // position of the host would be mixed into the child's offsets.
    MapWindowPoints(nullptr, host.Get(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, (client.right - 100) / 2);
    EXPECT_EQ(r.top, (client.bottom - 50) / 2);

    // The owner covers x 100 to 500 and y 100 to 400, so its middle is 300,250. A 200 by 100 popup
    // centred there starts at 300 - 100 = 200 and 250 - 50 = 200, and a 100 by 100 one at 250,200.
    test::ScopedWindow owner(test::MakePopup(nullptr, 100, 100, 400, 300, true));
    test::ScopedWindow hiddenOwner(test::MakePopup(nullptr, 100, 100, 400, 300, false));
    // The owner field is the popup's real owner, while center is the window passed to
    // CenterWindow; null there leaves the choice of reference to CenterWindow. In the 600 by 700
    // case plain centring on 300,250 would give a top of 250 - 350 = -100, so the position must be
    // pulled back to the work area's corner.
    struct Case {
        const char* name;
        HWND owner;
        HWND center;
        int width, height;
        POINT expected;
    } cases[] = {
        {"over a visible owner", owner.Get(), nullptr, 200, 100, {200, 200}},
        {"hidden owner: the work area", hiddenOwner.Get(), nullptr, 200, 100,
         {work.left + (work.right - work.left - 200) / 2, work.top + (work.bottom - work.top - 100) / 2}},
        {"no owner: the work area", nullptr, nullptr, 200, 100,
         {work.left + (work.right - work.left - 200) / 2, work.top + (work.bottom - work.top - 100) / 2}},
        {"kept inside the work area", owner.Get(), nullptr, 600, 700, {work.left, work.top}},
        {"over a given window", nullptr, owner.Get(), 100, 100, {250, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh hidden popup at 0,0, so no position carries over from the case
        // before.
        test::ScopedWindow popup(test::MakePopup(c.owner, 0, 0, c.width, c.height, false));
        ASSERT_TRUE(win::CenterWindow(popup.Get(), c.center));
        const RECT placed = WindowRectOf(popup.Get());
        EXPECT_EQ(placed.left, c.expected.x);
        EXPECT_EQ(placed.top, c.expected.y);
    }
    EXPECT_FALSE(win::CenterWindow(nullptr));
}

// --- MemoryDC ----------------------------------------------------------------------

// A 40 by 40 top-down 32-bit DIB section in a memory DC, cleared to white.
class Canvas {
public:
    Canvas()
    {
        // The negative height stores the top row first, which lets Pixel index the bits as y *
        // kSize + x without flipping y.
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        // The DC's original bitmap is kept because it has to be selected back before bitmap_ can
        // be deleted.
        old_ = SelectObject(dc_, bitmap_);
        // Every byte becomes 0xFF, which makes all three colour channels full, that is white.
        // Untouched pixels can then be told from the colours the tests draw.
        memset(bits_, 0xFF, kSize * kSize * 4);
    }
    ~Canvas()
    {
        // The order matters: a bitmap still selected into a DC cannot be deleted, so the old one
        // goes back in first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // A copy would hold the same handles and release them a second time in its destructor.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    COLORREF Pixel(int x, int y) const
    {
        // GDI may batch drawing calls, so pending ones must be finished before the bits are read
        // straight from memory.
        GdiFlush();
        // A 32-bit DIB pixel has red in bits 16 to 23 and blue in the lowest byte, the reverse of
        // a COLORREF. Pure red is stored as 0xFF0000 and returned as RGB(255, 0, 0), which is
        // 0x0000FF.
        const DWORD bgra = bits_[y * kSize + x];
        return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }

    static const int kSize = 40;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    // Points into memory owned by bitmap_, so it is valid only until that bitmap is deleted.
    DWORD* bits_ = nullptr;
};

// FillRect leaves out the right and bottom edges, so a rectangle from 10 to 30 paints pixels 10 to
// 29.
void Fill(HDC dc, RECT r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The inner block ends the MemoryDC's life, and the copy to the canvas is expected at that point.
// The checks before and after the closing brace therefore see different pixels.
TEST(MemoryDC, DrawsInTargetCoordinatesAndCopiesOnlyItsArea)
{
    Canvas canvas;
    {
        win::MemoryDC memory(canvas.Dc(), RECT{10, 10, 30, 30});
        ASSERT_NE(memory.Get(), canvas.Dc());
        Fill(memory, RECT{10, 10, 30, 30}, RGB(0, 0, 255));
        // Red covers x 12 to 19 and y 14 to 19 on top of the blue. Both rectangles use the
        // canvas's coordinates, although the buffer starts at 10,10.
        Fill(memory, RECT{12, 14, 20, 20}, RGB(255, 0, 0));
        // Nothing reaches the target before the copy.
        EXPECT_EQ(canvas.Pixel(15, 16), RGB(255, 255, 255));
    }
    EXPECT_EQ(canvas.Pixel(15, 16), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(12, 14), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(11, 13), RGB(0, 0, 255));
    // 29,29 is the last pixel inside the area, while 9,9 and 30,30 lie just outside it and must
    // stay white.
    EXPECT_EQ(canvas.Pixel(29, 29), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(9, 9), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(30, 30), RGB(255, 255, 255));

    // An empty area draws straight to the target.
    win::MemoryDC empty(canvas.Dc(), RECT{5, 5, 5, 9});
    // The width is 5 - 5 = 0 while the height is 4, so one side without extent is enough to count
    // as empty.
    EXPECT_EQ(empty.Get(), canvas.Dc());
}

// --- CreateScreenBitmap ------------------------------------------------------------

BITMAP BitmapInfo(HBITMAP bitmap)
{
    // Zeroed first, so a failed query yields zeros instead of leftover stack contents.
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    return info;
}

// The kept format answers as the system does for each kind of DC: the
// display's format for a window's DC and the screen's, the selected bitmap's
// for a memory DC (a 32-bit DIB and a monochrome default), and a size of
// zero gives the system's one-pixel bitmap. Each bitmap must also work as a
// paint buffer: drawn into, then copied to the window.
TEST(CreateScreenBitmap, MakesWhatCreateCompatibleBitmapMakes)
{
    test::ScopedWindow host(test::MakeHost());
    HDC window = GetDC(host.Get());
    HDC screen = GetDC(nullptr);
    Canvas canvas;
    // A new memory DC holds a one-pixel monochrome bitmap until another is selected, so bitmaps
    // compatible with it have one bit per pixel.
    HDC mono = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(window && screen && mono);

    struct Case {
        const char* name;
        HDC dc;
        int width, height;
    } cases[] = {
        {"window", window, 37, 21}, {"window again (kept format)", window, 5, 300},
        {"screen", screen, 16, 16}, {"memory DC with a 32-bit DIB", canvas.Dc(), 12, 7},
        {"memory DC with its default bitmap", mono, 9, 3}, {"no size", window, 0, 0},
    };
    // The second round runs after ForgetScreenFormat, so the answers must also be right when the
    // format has to be found anew.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? " after ForgetScreenFormat" : ""));
            HBITMAP made = win::CreateScreenBitmap(c.dc, c.width, c.height);
            HBITMAP expected = CreateCompatibleBitmap(c.dc, c.width, c.height);
            ASSERT_TRUE(made && expected);
            const BITMAP a = BitmapInfo(made);
            const BITMAP b = BitmapInfo(expected);
            EXPECT_EQ(a.bmWidth, b.bmWidth);
            EXPECT_EQ(a.bmHeight, b.bmHeight);
            EXPECT_EQ(a.bmPlanes, b.bmPlanes);
            EXPECT_EQ(a.bmBitsPixel, b.bmBitsPixel);
            // Drawing is tried for the window cases that have an area. Both are larger than 1,1,
            // the pixel read back below.
            if (c.width > 0 && c.dc == window) {
                HDC memory = CreateCompatibleDC(window);
                HGDIOBJ old = SelectObject(memory, made);
                Fill(memory, RECT{0, 0, c.width, c.height}, RGB(0, 128, 255));
                EXPECT_EQ(GetPixel(memory, 1, 1), RGB(0, 128, 255));
                EXPECT_TRUE(BitBlt(window, 0, 0, c.width, c.height, memory, 0, 0, SRCCOPY));
                // The bitmap must leave the DC before it is deleted further down.
                SelectObject(memory, old);
                DeleteDC(memory);
            }
            // For a size of zero both calls can return the same handle, which must not be deleted
            // twice.
            if (made != expected)
                DeleteObject(made);
            DeleteObject(expected);
        }
        win::ForgetScreenFormat();
    }
    DeleteDC(mono);
    ReleaseDC(nullptr, screen);
    ReleaseDC(host.Get(), window);
}

// --- Non-client painting ------------------------------------------------------------

class PlainWindow final : public win::WindowImpl<PlainWindow> {
public:
    // The map is empty, so every message reaches the default processing under test.
    TW_MESSAGE_MAP_BEGIN(PlainWindow)
    TW_MESSAGE_MAP_END()
};

// The default processing skips WM_NCPAINT only where the window has no frame
// to paint: a bordered window still shows its border, a borderless one its
// background up to its edge.
TEST(DefaultProcessing, PaintsTheFrameOnlyOfWindowsThatHaveOne)
{
    test::ScopedWindow host(test::MakeHost());
    // A child is painted only while its parent is visible, so the host has to be shown; this way
    // it does not take the focus.
    ShowWindow(host.Get(), SW_SHOWNOACTIVATE);
    struct Case {
        const char* name;
        DWORD style;
        COLORREF edge; // the pixel at the window's left edge, halfway down
    } cases[] = {
        {"border", WS_BORDER, GetSysColor(COLOR_WINDOWFRAME)},
        {"no border", 0, GetSysColor(COLOR_WINDOW)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow window;
        HWND hwnd = window.Create(host.Get(), RECT{20, 20, 120, 80}, nullptr,
                                  WS_CHILD | WS_VISIBLE | c.style);
        ASSERT_NE(hwnd, nullptr);
        // Declared after the window object and therefore destroyed before it.
        test::ScopedWindow owned(hwnd);
        // RDW_FRAME together with RDW_INVALIDATE asks for the non-client area too, and
        // RDW_UPDATENOW has it painted before the call returns.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        test::PumpMessages();
        // A window DC starts at the outer corner, frame included. The window is 80 - 20 = 60 high,
        // so 0,30 is on its left edge halfway down.
        HDC dc = GetWindowDC(hwnd);
        const COLORREF edge = GetPixel(dc, 0, 30);
        ReleaseDC(hwnd, dc);
        EXPECT_EQ(edge, c.edge);
    }
}

// --- Reflection --------------------------------------------------------------------

class ReflectingHost final : public win::WindowImpl<ReflectingHost> {
public:
    TW_MESSAGE_MAP_BEGIN(ReflectingHost)
        TW_REFLECT_NOTIFICATIONS()
    TW_MESSAGE_MAP_END()
};

// A control that records the reflected messages it receives.
class ReflectedControl final : public win::WindowImpl<ReflectedControl> {
public:
    std::vector<UINT> received;
    // The range spans 0x1000 message numbers above the base. The expected values show the shift:
    // WM_COMMAND, 0x111, arrives as 0x2111 and WM_NOTIFY, 0x4E, as 0x204E.
    TW_MESSAGE_MAP_BEGIN(ReflectedControl)
        TW_ON_MESSAGE_RANGE(win::kReflectedMessageBase, win::kReflectedMessageBase + 0xFFF, OnReflected)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnReflected(UINT message, WPARAM, LPARAM, BOOL&)
    {
        received.push_back(message);
        // An answer unlikely to come from default processing, so seeing it at the sender proves
        // that the control's result was passed back.
        return 55;
    }
};

TEST(ReflectNotification, SendsControlNotificationsBackToTheirControl)
{
    ReflectingHost host;
    ASSERT_NE(host.Create(nullptr, RECT{0, 0, 200, 100}, "host", WS_OVERLAPPEDWINDOW), nullptr);
    test::ScopedWindow ownedHost(host.Hwnd());
    ReflectedControl control;
    HWND ctl = control.Create(host.Hwnd(), RECT{0, 0, 20, 20}, nullptr, win::kChildWindowStyle, 0, 31);
    ASSERT_NE(ctl, nullptr);

    // A window of another thread must never be sent to.
    HWND foreign = nullptr;
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A window belongs to the thread that created it, and that thread must destroy it. Until the
    // join below nothing may leave the test early, because destroying a joinable std::thread ends
    // the program.
    std::thread owner([&] {
        foreign = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetEvent(made);
        // The thread waits without handling messages, so a message sent to its window would block
        // the sender and hang the test.
        WaitForSingleObject(done, INFINITE);
        DestroyWindow(foreign);
    });
    // Waiting here also guarantees that foreign has been written before it is read below.
    WaitForSingleObject(made, INFINITE);

    NMHDR fromControl = {ctl, 31, 5};
    NMHDR fromForeign = {foreign, 31, 5};
    DRAWITEMSTRUCT draw = {};
    draw.hwndItem = ctl;
    // This structure carries no window handle, so the control has to be found through its id, 31.
    MEASUREITEMSTRUCT measure = {};
    measure.CtlID = 31;
    // Menu cases differ from control cases only in small ways: a command has a null lParam, and a
    // draw item has a wParam of 0 even though hwndItem names the control. The click case passes no
    // handle, just the id 31 in the high word of wParam.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        UINT expected; // 0: not reflected
    } cases[] = {
        {"command from the control", WM_COMMAND, MAKEWPARAM(31, 1), reinterpret_cast<LPARAM>(ctl),
         0x2111},
        {"command from a menu", WM_COMMAND, MAKEWPARAM(31, 0), 0, 0},
        {"notify", WM_NOTIFY, 31, reinterpret_cast<LPARAM>(&fromControl), 0x204E},
        {"notify without header", WM_NOTIFY, 31, 0, 0},
        {"notify naming a window of another thread", WM_NOTIFY, 31,
         reinterpret_cast<LPARAM>(&fromForeign), 0},
        {"static colour", WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(ctl), 0x2138},
        {"parent notify of a click", WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 31), 0, 0x2210},
        {"draw item of the control", WM_DRAWITEM, 31, reinterpret_cast<LPARAM>(&draw), 0x202B},
        {"draw item of a menu", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), 0},
        {"measure item by id", WM_MEASUREITEM, 31, reinterpret_cast<LPARAM>(&measure), 0x202C},
        {"not a notification", WM_APP, 0, reinterpret_cast<LPARAM>(ctl), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control.received.clear();
        const LRESULT answer = SendMessageA(host.Hwnd(), c.message, c.wParam, c.lParam);
        if (c.expected) {
            // Comparing the whole vector also catches a message reflected twice.
            EXPECT_EQ(control.received, std::vector<UINT>{c.expected});
            EXPECT_EQ(answer, 55);
        } else {
            EXPECT_TRUE(control.received.empty());
        }
    }
    // The thread must finish before its events are closed, since it is still waiting on one of
    // them.
    SetEvent(done);
    owner.join();
    CloseHandle(made);
    CloseHandle(done);
}

} // namespace
