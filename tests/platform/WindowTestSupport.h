// Helpers of the window-template tests: a plain top-level window to hold
// children, a destroyer for windows a test made, and a message pump.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test {

// Dispatches every message waiting for this thread.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Destroys the window when the scope ends (when it still exists).
class ScopedWindow {
public:
    explicit ScopedWindow(HWND hwnd = nullptr) : hwnd_(hwnd) {}
    ~ScopedWindow()
    {
        if (hwnd_ && IsWindow(hwnd_))
            DestroyWindow(hwnd_);
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;

    HWND Get() const { return hwnd_; }
    void Reset(HWND hwnd) { hwnd_ = hwnd; }

private:
    HWND hwnd_;
};

// A hidden top-level window of the system's "STATIC" class, 400 by 300,
// as a parent for child windows.
inline HWND MakeHost()
{
    return CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50,
                           400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// A captionless popup of the "STATIC" class. A visible one is shown without
// activation: Wine then leaves it unmanaged and does not wait two seconds for
// a window manager when it is destroyed.
inline HWND MakePopup(HWND owner, int x, int y, int width, int height, bool visible)
{
    HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP, x, y, width, height, owner, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (visible)
        ShowWindow(popup, SW_SHOWNOACTIVATE);
    return popup;
}

inline HWND MakeStatic(HWND parent, const char* text = "", int id = 0)
{
    return CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

inline std::string WindowText(HWND hwnd)
{
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

inline WNDPROC ProcOf(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
}

} // namespace test
