// The dialog-support stand-in's dialog look and tooltips, as the bar's
// dialogs and monitor windows use them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "BarTestSupport.h"
#include "QuilletResource.h"
#include "ZTDlgSup.h"

using quillet_test::TipOf;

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
