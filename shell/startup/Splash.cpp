#include "Splash.h"

#include <objbase.h>
#include <commctrl.h>
#include <imm.h>

#include <memory>
#include <new>

#include "PageRequest.h"
#include "StartupTimeline.h"
#include "SystemServices.h"
#include "VdkHostWindow.h"
#include "VdkImageElement.h"
#include "VdkObject.h"
#include "WindowTemplates.h"

namespace {

// What the two threads share, under g_lock: the published window, whether
// a splash thread runs, a hide request that came before the window was
// published, and for a thread started ahead (PrepareSplash) whether it
// still waits for ShowSplash and whether the show came.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_wake = CONDITION_VARIABLE_INIT;
HWND g_splashWindow = nullptr;
bool g_threadRunning = false;
bool g_hideRequested = false;
bool g_waitingForShow = false;
bool g_showRequested = false;
volatile LONG g_threadsStarted = 0;
bool (*g_adminTest)() = nullptr;

class SharedLock {
public:
    SharedLock() { AcquireSRWLockExclusive(&g_lock); }
    ~SharedLock() { ReleaseSRWLockExclusive(&g_lock); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
};

bool SplashIsUserAdmin()
{
    return g_adminTest ? g_adminTest() : IsUserAdmin();
}

// Owns the splash window so that the splash gets no taskbar button; never
// shown. Lives until the splash thread ends.
class InvisibleWindow : public win::WindowImpl<InvisibleWindow> {
public:
    TW_WINDOW_CLASS_EX("ZTSplashOwner", 0, nullptr)
    TW_MESSAGE_MAP_BEGIN(InvisibleWindow)
    TW_MESSAGE_MAP_END()

    ~InvisibleWindow()
    {
        if (Hwnd())
            DestroyWindow(Hwnd());
    }
};

// The splash window: the layout "/MainSplashTW.txt" painted over a copy of
// the screen, and a progress bar moved by a timer. Deletes itself when its
// window is gone.
class CSplashWnd final : public VDKWindowImpl<CSplashWnd, win::WindowImpl<CSplashWnd>> {
public:
    using HostBase = VDKWindowImpl<CSplashWnd, win::WindowImpl<CSplashWnd>>;
    TW_WINDOW_CLASS_EX("ZTSplashWindow", CS_HREDRAW | CS_VREDRAW, nullptr)
    TW_MESSAGE_MAP_BEGIN(CSplashWnd)
    TW_ON_MESSAGE(WM_TIMER, OnTimer)
    TW_ON_MESSAGE(WM_DESTROY, OnDestroy)
    TW_CHAIN_MESSAGE_MAP(HostBase)
    TW_MESSAGE_MAP_END()

    void StartBar(HWND progress)
    {
        progress_ = progress;
        RECT client = {};
        if (progress_ && GetClientRect(progress_, &client))
            barWidth_ = client.right - client.left;
        if (progress_)
            SendMessageA(progress_, PBM_SETRANGE, 0, MAKELPARAM(0, barWidth_));
        startTick_ = GetTickCount();
        SetTimer(Hwnd(), 1, 500, nullptr);
    }

    void OnFinalMessage(HWND) override { delete this; }

    // Transparent parts of the layout show what was on the screen under the
    // window when it was painted, so the splash may have any outline.
    void PaintLayout(HDC dc)
    {
        HDC screen = GetDC(nullptr);
        if (!screen) {
            PaintStandard(Hwnd(), dc);
            return;
        }
        RECT client = {};
        GetClientRect(Hwnd(), &client);
        for (HWND child = GetWindow(Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child))
                continue;
            RECT area = {};
            GetWindowRect(child, &area);
            MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&area), 2);
            ExcludeClipRect(dc, area.left, area.top, area.right, area.bottom);
        }
        {
            CKeptBitmapDC memory(dc, client, &keptBitmap_);
            POINT origin = {0, 0};
            ClientToScreen(Hwnd(), &origin);
            BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
            root_.Paint(Hwnd(), memory);
        }
        ReleaseDC(nullptr, screen);
    }

private:
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!progress_)
            return 0;
        const int current = static_cast<int>(SendMessageA(progress_, PBM_GETPOS, 0, 0));
        const int position = SplashBarPosition(GetTickCount() - startTick_, barWidth_, current);
        if (position != current)
            SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        return 0;
    }

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        KillTimer(Hwnd(), 1);
        SharedLock guard;
        if (g_splashWindow == Hwnd())
            g_splashWindow = nullptr;
        handled = FALSE;
        return 0;
    }

    DWORD startTick_ = 0;
    int barWidth_ = 0;
    HWND progress_ = nullptr;
};

// The size of the splash: the part of its "Splash" image that is drawn. A
// source rectangle left open (the whole image) ends at the image's edges, so
// the window never takes the open rectangle's huge extent.
bool SplashImageSize(const CVdkObject* element, SIZE* size)
{
    if (!element || element->GetKind() != VDK_KIND_IMAGE)
        return false;
    const auto* image = static_cast<const CVdkImage*>(element);
    const RECT& source = image->GetSourceRect();
    const VdkImageHandle& picture = image->GetImage();
    if (picture.IsEmpty())
        return false;
    const LONG right = source.right < picture.width ? source.right : picture.width;
    const LONG bottom = source.bottom < picture.height ? source.bottom : picture.height;
    size->cx = right - source.left;
    size->cy = bottom - source.top;
    return size->cx > 0 && size->cy > 0;
}

// Makes the owner and the splash window, loads the layout and shows it.
// Null when any step fails; both windows are then gone, and `windowMade`
// tells whether the splash window existed (its final message freed it).
HWND CreateSplashWindows(CSplashWnd* splash, InvisibleWindow& owner, bool* windowMade)
{
    *windowMade = false;
    if (!owner.Create(GetDesktopWindow(), win::kDefaultRect, nullptr, WS_POPUP, 0))
        return nullptr;
    HWND window = splash->Create(owner.Hwnd(), win::kDefaultRect, nullptr, WS_POPUP, 0);
    if (!window)
        return nullptr;
    *windowMade = true;

    SIZE size = {};
    TimelineMark("splash window created");
    if (!VdkLoadLayout(&splash->Root(), kSplashPackage, kSplashLayout, window) ||
        !SplashImageSize(splash->Root().FindByName("Splash"), &size)) {
        DestroyWindow(window);
        return nullptr;
    }
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    splash->Root().Layout(size);
    splash->StartBar(GetDlgItem(window, kSplashProgressId));

    {
        // The main window may have asked to hide the splash while it was
        // being made: then it never shows.
        SharedLock guard;
        if (g_hideRequested) {
            g_hideRequested = false;
            window = nullptr;
        } else {
            g_splashWindow = window;
        }
    }
    if (!window) {
        DestroyWindow(splash->Hwnd());
        return nullptr;
    }
    win::CenterWindow(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    BringWindowToTop(window);
    TimelineMark("splash shown and painted");
    return window;
}

} // namespace

bool IsSplashAllowed(const MainAppInfo* record, const char* commandLine)
{
    if (!record || record->switchV == 0 || record->settingsMode != 0)
        return false;
    // The administrator test is asked only when an option "P" needs it.
    return OptionsAllowSplash(commandLine, true) || OptionsAllowSplash(commandLine, SplashIsUserAdmin());
}

namespace {

// Starts the splash thread; `ahead` makes it wait for ShowSplash before it
// makes any window.
bool StartSplashThread(bool ahead)
{
    {
        SharedLock guard;
        if (g_threadRunning) {
            if (!ahead && g_waitingForShow) {
                g_showRequested = true;
                WakeAllConditionVariable(&g_wake);
            }
            return true;
        }
        g_threadRunning = true;
        g_hideRequested = false;
        g_waitingForShow = ahead;
        g_showRequested = false;
    }
    HANDLE thread = CreateThread(nullptr, 0, SplashThreadProc, nullptr, 0, nullptr);
    if (!thread) {
        SharedLock guard;
        g_threadRunning = false;
        g_waitingForShow = false;
        return false;
    }
    CloseHandle(thread);
    InterlockedIncrement(&g_threadsStarted);
    return true;
}

// On the splash thread, before any window: true when the splash is to be
// made. A thread started by ShowSplash goes on at once. A thread started
// ahead first opens its connection to the display, which under Wine costs
// tens of milliseconds at a thread's first window (and, first in the
// process, loads the display driver), so that the connection is up when
// ShowSplash comes; it then waits for ShowSplash, or for a hide when
// start-up ends before the splash was due.
bool WaitForShowRequest()
{
    {
        SharedLock guard;
        if (!g_waitingForShow)
            return !g_hideRequested;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    TimelineMark("splash thread connected to the display");
    SharedLock guard;
    while (!g_showRequested && !g_hideRequested)
        SleepConditionVariableSRW(&g_wake, &g_lock, INFINITE, 0);
    g_waitingForShow = false;
    if (g_hideRequested) {
        g_hideRequested = false;
        return false;
    }
    return true;
}

} // namespace

bool PrepareSplash(const MainAppInfo* record, const char* commandLine)
{
    return IsSplashAllowed(record, commandLine) && StartSplashThread(true);
}

BOOL ShowSplash(BOOL show, const MainAppInfo* record, const char* commandLine)
{
    if (show) {
        if (!IsSplashAllowed(record, commandLine))
            return 0;
        return StartSplashThread(false) ? 1 : 0;
    }

    HWND window = nullptr;
    {
        SharedLock guard;
        window = g_splashWindow;
        if (!window && g_threadRunning) {
            g_hideRequested = true;
            WakeAllConditionVariable(&g_wake);
        }
    }
    if (window) {
        // Only the splash thread may destroy its window: it is hidden here
        // and closed by that thread's loop.
        ShowWindow(window, SW_HIDE);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return 1;
}

DWORD WINAPI SplashThreadProc(LPVOID parameter)
{
    if (parameter)
        return static_cast<DWORD>(-1);
    TimelineWatchThread();
    TimelineMark("splash thread running");
    CoInitialize(nullptr);
    DWORD result = static_cast<DWORD>(-2);
    if (CSplashWnd* splash = new (std::nothrow) CSplashWnd) {
        DefWindowProcA(nullptr, WM_NULL, 0, 0);
        // Nothing is typed into the splash: its thread needs no input method,
        // whose window and connection the system would otherwise set up with
        // the thread's first window, while the splash waits to appear.
        ImmDisableIME(GetCurrentThreadId());
        if (WaitForShowRequest()) {
            auto loop = std::make_unique<win::MessageLoop>();
            win::AppModule::Instance().AddMessageLoop(loop.get());
            {
                InvisibleWindow owner;
                bool windowMade = false;
                if (HWND window = CreateSplashWindows(splash, owner, &windowMade))
                    result = static_cast<DWORD>(loop->Run(window));
                else if (!windowMade)
                    delete splash;
            }
            win::AppModule::Instance().RemoveMessageLoop();
        } else {
            delete splash;
        }
    }
    CoUninitialize();
    TimelineUnwatchThread();
    SharedLock guard;
    g_threadRunning = false;
    g_hideRequested = false;
    return result;
}

int SplashBarPosition(DWORD elapsedMs, int barWidth, int current)
{
    if (elapsedMs >= kSplashNominalMs)
        return current; // the end is never reached
    const int position = MulDiv(static_cast<int>(elapsedMs), barWidth, static_cast<int>(kSplashNominalMs));
    return position < barWidth && position > current ? position : current;
}

HWND SplashWindow()
{
    SharedLock guard;
    return g_splashWindow;
}

bool IsSplashThreadRunning()
{
    SharedLock guard;
    return g_threadRunning;
}

bool WaitForSplashThread(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (IsSplashThreadRunning()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

long SplashThreadsStarted()
{
    return InterlockedCompareExchange(&g_threadsStarted, 0, 0);
}

void SetSplashAdminTest(bool (*test)())
{
    g_adminTest = test;
}
