/*
 * Provides a plain top-level window that paints its title over a colour gradient.
 * RegisterFrameClass has to succeed before CreateFrame, which finds the class by name.
 * RunMessageLoop then feeds FrameProc until the window's destruction posts the quit message.
 */
#include "ShellFrame.h"

namespace shell {
namespace {

constexpr int kFrameWidth = 776;
constexpr int kFrameHeight = 532;

void PaintFrame(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);

    // A vertical band of colour behind the title; drawn in strips so it
    // needs nothing beyond gdi32.
    const int height = client.bottom - client.top;
    for (int y = 0; y < height; y += 4) {
        // Runs from 0 to at most 254, so no colour part passes 255. At y 264 of 532 it is 126,
        // giving RGB 30, 141, 182.
        const int t = height > 0 ? y * 255 / height : 0;
        HBRUSH band = CreateSolidBrush(RGB(15 + t / 8, 110 + t / 4, 140 + t / 3));
        RECT strip = {client.left, y, client.right, y + 4};
        FillRect(dc, &strip, band);
        DeleteObject(band);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    char title[128];
    GetWindowTextA(hwnd, title, sizeof title);
    DrawTextA(dc, title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        PaintFrame(hwnd);
        return 0;
    // Claims the erasing as done: the strips cover the whole client area, and erasing first would
    // only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

bool RegisterFrameClass(HINSTANCE instance, HICON icon)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrameClass;
    // A repeated call counts as success, but the class keeps its first icon.
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateFrame(HINSTANCE instance, const char* title)
{
    return CreateWindowExA(0, kFrameClass, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, kFrameWidth, kFrameHeight, nullptr, nullptr,
                           instance, nullptr);
}

int RunMessageLoop()
{
    MSG msg;
    // Stops on -1 as well, which a plain non-zero test would take for a message.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace shell
