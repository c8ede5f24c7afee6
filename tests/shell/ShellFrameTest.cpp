#include <gtest/gtest.h>
#include <windows.h>

#include "ShellFrame.h"

namespace {

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TEST(ShellFrame, IsCreatedPaintedAndReadBack)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(shell::RegisterFrameClass(instance, nullptr));
    HWND frame = shell::CreateFrame(instance, "");
    ASSERT_NE(frame, nullptr);
    SetWindowPos(frame, HWND_TOP, 10, 10, 400, 300, SWP_SHOWWINDOW);
    UpdateWindow(frame);
    PumpMessages();

    // The top strip is painted in the band's first colour, a lower one is
    // lighter: the pixels come from our WM_PAINT, not from a default brush.
    HDC dc = GetDC(frame);
    const COLORREF top = GetPixel(dc, 5, 1);
    RECT client;
    GetClientRect(frame, &client);
    const COLORREF low = GetPixel(dc, 5, client.bottom - 2);
    ReleaseDC(frame, dc);
    EXPECT_EQ(top, RGB(15, 110, 140));
    EXPECT_NE(low, top);
    EXPECT_GT(GetBValue(low), GetBValue(top));

    // Closing the window ends the message loop cleanly.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(shell::RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(frame));
}

} // namespace
