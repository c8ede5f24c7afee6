/*
 * Registers, creates and paints the bar's window; the class must be registered before CreateBar
 * uses it, and destroying the window ends the thread's message loop.
 */
#include "BarWindow.h"

namespace monitors {
namespace {

constexpr int kBarWidth = 120;

LRESULT CALLBACK BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        // The class has no background brush, so the whole client area is filled here.
        HBRUSH back = CreateSolidBrush(RGB(43, 43, 43));
        FillRect(dc, &client, back);
        DeleteObject(back);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(79, 209, 107));
        DrawTextA(dc, "System Monitors", -1, &client, DT_CENTER | DT_TOP | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

bool RegisterBarClass(HINSTANCE instance, HICON icon)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BarProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kBarClass;
    // A class that is already registered counts as success, so a repeated call returns true.
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateBar(HINSTANCE instance)
{
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        SetRect(&work, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The width includes the border: with work.right at 1920 the bar spans x 1800 to 1920. Without
    // WS_VISIBLE it stays hidden until the caller shows it.
    return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kBarClass, "System Monitors",
                           WS_POPUP | WS_BORDER, work.right - kBarWidth, work.top, kBarWidth,
                           work.bottom - work.top, nullptr, nullptr, instance, nullptr);
}

} // namespace monitors
