// The dialog-support stand-in's dialog look and tooltips, as the bar's
// dialogs and monitor windows use them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "BarTestSupport.h"
#include "QuilletResource.h"
#include "ZTDlgSup.h"

using quillet_test::BarFixture;
using quillet_test::TipOf;
using quillet_test::Windows98Version;

namespace {

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

} // namespace

TEST(DialogSupport, SubclassedDialogsPaintOneBackground)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_ADDPANEL), nullptr, PlainDialog, 0);
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(ZTSubclassDialog(dialog));
    EXPECT_FALSE(ZTSubclassDialog(nullptr));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(1, SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_EQ(RGB(0xF4, 0xF6, 0xF8), GetPixel(dc, 20, 20));
    const LRESULT brush = SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PANEL_PROMPT)));
    EXPECT_NE(0, brush);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(dialog);
}

TEST(DialogSupport, TooltipsPerOwnerTakeTextsOrStringIdsAndReplaceOldOnes)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_ADDPANEL), nullptr, PlainDialog, 0);
    ASSERT_NE(nullptr, dialog);
    HWND edit = GetDlgItem(dialog, IDC_PANEL_NAME);
    HWND help = GetDlgItem(dialog, IDC_PANEL_HELP);
    ASSERT_TRUE(ZTSetTooltip(instance, dialog, IDC_PANEL_NAME, "Name of the panel"));
    ASSERT_TRUE(ZTSetTooltip(instance, dialog, IDC_PANEL_HELP, MAKEINTRESOURCEA(IDS_SYSTEM_MONITORS)));
    EXPECT_EQ("Name of the panel", TipOf(dialog, edit));
    EXPECT_EQ("System Monitors", TipOf(dialog, help));
    ASSERT_TRUE(ZTSetTooltip(instance, dialog, IDC_PANEL_NAME, "% Processor Time"));
    EXPECT_EQ("% Processor Time", TipOf(dialog, edit));
    HWND tooltip = static_cast<HWND>(GetPropA(dialog, "ZT_TOOLTIP"));
    EXPECT_EQ(2, SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    EXPECT_FALSE(ZTSetTooltip(instance, dialog, 4242, "no such control"));
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(tooltip));
}

namespace {

// Moves the real pointer to (x, y) on the screen, as the user's mouse
// does: the window under it gets its WM_MOUSEMOVE from the input queue.
void MovePointer(int x, int y)
{
    SetCursorPos(x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// Moves the real pointer along `path`, resting `restMs` at each point, and
// answers whether the tooltip was up at any moment on the way.
bool TipShownAlong(HWND tooltip, std::initializer_list<POINT> path, DWORD restMs)
{
    bool shown = false;
    for (const POINT& p : path) {
        MovePointer(p.x, p.y);
        test::PumpUntil([&] {
            shown = shown || IsWindowVisible(tooltip);
            return false;
        }, restMs);
    }
    return shown;
}

} // namespace

TEST(DialogSupport, TooltipShowsWhileThePointerRestsOnItsControlAndGoesWhenItLeaves)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_ADDPANEL), nullptr, PlainDialog, 0);
    ASSERT_NE(nullptr, dialog);
    SetWindowPos(dialog, HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND edit = GetDlgItem(dialog, IDC_PANEL_NAME);
    ASSERT_TRUE(ZTSetTooltip(instance, dialog, IDC_PANEL_NAME, "Name of the panel"));
    HWND tooltip = static_cast<HWND>(GetPropA(dialog, "ZT_TOOLTIP"));
    ASSERT_NE(nullptr, tooltip);
    // A shown tip also goes by itself after a few seconds; here it may go
    // only because the pointer left, however late a loaded machine runs
    // the waits below.
    SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(SHRT_MAX, 0));
    test::PumpUntil([] { return false; }, 200);

    // The mouse over the control, still: the tip appears after its delay.
    RECT r;
    GetWindowRect(edit, &r);
    MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(test::PumpUntil([tooltip] { return IsWindowVisible(tooltip) != FALSE; }, 20000));

    // Away from every tool (and from the dialog): the tip goes.
    RECT d;
    GetWindowRect(dialog, &d);
    MovePointer(d.right + 200, d.bottom + 200);
    EXPECT_TRUE(test::PumpUntil([tooltip] { return !IsWindowVisible(tooltip); }, 20000));
    DestroyWindow(dialog);
}

namespace {

void PressKey(WORD key)
{
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
}

} // namespace

// A monitor's settings: the tip of a drop-down list box shows while the
// pointer rests on it, goes when its list opens (here from the keyboard,
// with the pointer still there) and stays away while the list is open,
// wherever the pointer moves; once the list is closed the tip comes again.
TEST_F(BarFixture, NoTooltipWhileADropDownListIsOpen)
{
    dir_.WriteFile("Selvin.ini", "0,\\A\\One\n");
    ASSERT_NE(nullptr, Start());
    bool before = false, opened = false, hiddenAtOpen = false, shownWhileOpen = false, stayedOpen = false;
    bool closed = false, after = false;
    quillet_test::WithItsSettings(reinterpret_cast<HWND>(quillet::ActiveCounterEngine()->Record(0).window),
                                  [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_SS_UNIT);
        HWND tooltip = static_cast<HWND>(GetPropA(dialog, "ZT_TOOLTIP"));
        if (!tooltip)
            return;
        SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(50, 0));
        SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(SHRT_MAX, 0));
        auto tipShown = [tooltip] { return IsWindowVisible(tooltip) != FALSE; };
        auto dropped = [combo] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
        RECT r;
        GetWindowRect(combo, &r);
        const POINT on = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        MovePointer(on.x, on.y);
        before = test::PumpUntil(tipShown, 20000);

        SetFocus(combo);
        PressKey(VK_F4);
        opened = test::PumpUntil(dropped, 20000);
        hiddenAtOpen = test::PumpUntil([&] { return !tipShown(); }, 2000);
        // Over the open list, and back on the box itself.
        shownWhileOpen = TipShownAlong(
            tooltip, {{on.x, r.bottom + 12}, {on.x + 2, r.bottom + 30}, {on.x, on.y}, {on.x + 3, on.y + 1}}, 400);
        stayedOpen = dropped();

        PressKey(VK_ESCAPE);
        closed = test::PumpUntil([&] { return !dropped(); }, 20000);
        MovePointer(on.x + 1, on.y);
        after = test::PumpUntil(tipShown, 20000);
    });
    EXPECT_TRUE(before) << "the tip shows on the closed box";
    EXPECT_TRUE(opened);
    EXPECT_TRUE(hiddenAtOpen) << "the tip goes when the list opens";
    EXPECT_FALSE(shownWhileOpen) << "no tip while the list is open";
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(after) << "the tip comes back once the list is closed";
}

namespace {

// The bar run as on Windows 98 (the sensor engine) for as long as it lives.
class AsWindows98 {
public:
    AsWindows98()
    {
        const OSVERSIONINFOA version = Windows98Version();
        quillet::SetPlatformVersionForTesting(&version);
    }
    ~AsWindows98() { quillet::SetPlatformVersionForTesting(nullptr); }
    AsWindows98(const AsWindows98&) = delete;
    AsWindows98& operator=(const AsWindows98&) = delete;
};

} // namespace

// The pointer arrives on a drop-down list box of a monitor's settings and
// clicks it at once, before the box's tip has come: the list opens while the
// tip's delay is still running. No tip shows over the open list, whether the
// pointer rests on the box or moves over the list; once the list is closed
// the tip comes again. Both engines' settings, each with its own boxes.
TEST_F(BarFixture, NoTooltipOverAListOpenedBeforeItsTipCame)
{
    dir_.WriteFile("Selvin.ini", "0,\\A\\One\n");
    struct Case {
        const char* what;
        bool windows98;
        int box;
        // The box is enabled by a new alarm.
        bool newAlarm;
    };
    const Case cases[] = {
        {"counter settings: Update Rate unit", false, IDC_SS_UNIT, false},
        {"counter settings: Threshold", false, IDC_SS_THRESHOLD, true},
        {"sensor settings: Monitor Style", true, IDC_SS_STYLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AsWindows98> windows98;
        if (c.windows98)
            windows98 = std::make_unique<AsWindows98>();
        quillet_test::ClearBarSettings();
        // The bar, which stays above other windows, and its panels away from
        // the settings in the middle of the screen.
        quillet_test::WriteDword("X", 0);
        quillet_test::WriteDword("Y", 950);
        ASSERT_NE(nullptr, Start());
        quillet_test::Pump(300);
        ASSERT_FALSE(quillet::Bar().panels[0].monitors.empty());
        HWND monitor = reinterpret_cast<HWND>(quillet::Bar().panels[0].monitors.front());
        bool ready = false, opened = false, shownWhileOpen = false, stayedOpen = false, closed = false, after = false;
        quillet_test::WithItsSettings(monitor, [&](HWND dialog) {
            HWND combo = GetDlgItem(dialog, c.box);
            HWND tooltip = static_cast<HWND>(GetPropA(dialog, "ZT_TOOLTIP"));
            if (!combo || !tooltip)
                return;
            if (c.newAlarm) {
                RECT button;
                GetWindowRect(GetDlgItem(dialog, IDC_SS_NEWALARM), &button);
                test::ClickPointer({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
                test::PumpUntil([combo] { return IsWindowEnabled(combo) != FALSE; }, 20000);
            }
            ready = IsWindowEnabled(combo) != FALSE;
            // The usual delay before a tip shows (half a second); a tip that
            // shows stays until the pointer leaves.
            SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(500, 0));
            SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(SHRT_MAX, 0));
            auto tipShown = [tooltip] { return IsWindowVisible(tooltip) != FALSE; };
            auto dropped = [combo] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
            RECT r;
            GetWindowRect(combo, &r);
            const POINT on = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            // Arrives and clicks in one go: the move and the click reach the
            // dialog before any timer can.
            test::ClickPointer(on);
            opened = test::PumpUntil(dropped, 20000);
            // Resting on the box for three times the delay, then over the
            // list, and back on the box.
            test::PumpUntil([&] {
                shownWhileOpen = shownWhileOpen || tipShown();
                return false;
            }, 1500);
            shownWhileOpen =
                TipShownAlong(tooltip, {{on.x, r.bottom + 12}, {on.x + 2, r.bottom + 30}, {on.x, on.y}}, 800) ||
                shownWhileOpen;
            stayedOpen = dropped();

            PressKey(VK_ESCAPE);
            closed = test::PumpUntil([&] { return !dropped(); }, 20000);
            test::MovePointer({on.x + 1, on.y});
            after = test::PumpUntil(tipShown, 20000);
            test::MovePointer({1000, 900});
        });
        Stop();
        EXPECT_TRUE(ready) << "the box is enabled";
        EXPECT_TRUE(opened) << "the click opens the list";
        EXPECT_FALSE(shownWhileOpen) << "no tip while the list is open";
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(after) << "the tip comes back once the list is closed";
    }
}
