/*
 * Runs a bar either inside the test process (BarFixture) or as a separate program
 * (QuilletProcess), and gives tests ways to drive and inspect both. Tests put settings in the
 * store first, because the bar reads them when it starts; Start then creates it, and messages are
 * sent straight to its windows. Since the bar shares the test's thread, nothing posted or timed
 * happens until a helper pumps messages. Modal dialogs block that thread, so work on them is
 * handed to a timer that their own loop dispatches.
 */
#include "BarTestSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "PropertySetTestSupport.h"
#include "QuilletResource.h"

using namespace quillet;

namespace quillet_test {

// Drains the queue at least once, so Pump() with 0 handles what is already waiting and returns
// without sleeping. WM_QUIT is removed here like any other message; use PumpUntilQuit where its
// arrival matters.
void Pump(DWORD ms)
{
    // The end may wrap past 32 bits; the signed difference in the loop condition still gives the
    // right order across the wrap.
    const DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (ms)
            Sleep(10);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// Looks at the queue before the clock, so a quit message that is already waiting is found even
// with `ms` 0.
bool PumpUntilQuit(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        Sleep(5);
    }
}

DWORD ReadDword(const char* name, DWORD missing)
{
    CPropertySet set(kBarSettingsSet);
    DWORD value = 0;
    return set.GetDword(name, &value) ? value : missing;
}

void WriteDword(const char* name, DWORD value)
{
    CPropertySet set(kBarSettingsSet);
    set.SetDword(name, value);
}

// Stores the panel under the value "Cat" plus its zero-based index, so panel 0 is "Cat0".
// "Categories" is not touched; tests write that count themselves.
void WritePanel(int index, const char* name, uint32_t visible, int32_t alarms)
{
    PanelFields fields;
    SetPanelName(fields, name);
    fields.visible = visible;
    fields.alarms = alarms;
    const StoredPanelRecord stored = EncodePanelRecord(fields, 0);
    CPropertySet set(kBarSettingsSet);
    set.SetBinary(("Cat" + std::to_string(index)).c_str(), stored.bytes, sizeof stored.bytes);
}

// Leaves `fields` untouched when the value cannot be read.
bool ReadPanel(int index, PanelFields* fields)
{
    uint8_t bytes[kPanelRecordSize] = {};
    CPropertySet set(kBarSettingsSet);
    if (!set.GetBinary(("Cat" + std::to_string(index)).c_str(), bytes, sizeof bytes))
        return false;
    *fields = DecodePanelRecord(bytes, sizeof bytes);
    return true;
}

void ClearBarSettings()
{
    CPropertySet set(kBarSettingsSet);
    test::ClearPropertySet(set);
}

// A log that does not exist yet gives an empty list, the same as no boxes shown.
std::vector<std::string> MessageBoxLog(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

namespace {

// Picks the settings dialog by its Delete Monitor button, since other dialogs share the class
// "#32770". Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindSettingsDialog(HWND window, LPARAM context)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32770") != 0 || !GetDlgItem(window, IDC_SS_DELETEMONITOR))
        return TRUE;
    *reinterpret_cast<HWND*>(context) = window;
    return FALSE;
}

// What runs inside the settings' modal loop, for the timer below.
const std::function<void(HWND)>* g_settingsAct = nullptr;

// Runs from the timer while the modal loop dispatches messages. If the dialog is not up yet it
// returns with the timer still running, and so tries again 100 ms later.
void CALLBACK ActInSettings(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindSettingsDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || !g_settingsAct)
        return;
    // The timer and the global are cleared before the action runs, because the action may dispatch
    // messages itself and must not be entered a second time.
    KillTimer(nullptr, timer);
    const std::function<void(HWND)>* act = g_settingsAct;
    g_settingsAct = nullptr;
    (*act)(dialog);
    // The action may already have closed the dialog; only one still on screen is cancelled, which
    // lets the blocked sender return.
    if (IsWindow(dialog) && IsWindowVisible(dialog))
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

// The timer is set before the command is sent, because that call does not return until the modal
// dialog has ended. This also keeps the pointer to `act` valid for as long as the timer can use
// it.
void WithItsSettings(HWND monitor, const std::function<void(HWND dialog)>& act)
{
    g_settingsAct = &act;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ActInSettings);
    SendMessageA(monitor, WM_COMMAND, IDM_MONITORSETTINGS, 0);
    // Needed when no dialog appeared and the timer never stopped itself; otherwise this second
    // call does nothing.
    KillTimer(nullptr, timer);
    g_settingsAct = nullptr;
    Pump();
}

void DeleteMonitorThroughItsSettings(HWND monitor)
{
    WithItsSettings(monitor, [](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, IDC_SS_DELETEMONITOR), BM_CLICK, 0, 0);
    });
}

// A failed count is LB_ERR (-1), which skips the loop and gives an empty list.
std::vector<std::string> ListLines(HWND list)
{
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXT also writes a terminating null, so the buffer has one byte more than the
        // text; the resize below drops it again.
        std::string line(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&line[0]));
        line.resize(length > 0 ? static_cast<size_t>(length) : 0);
        lines.push_back(line);
    }
    return lines;
}

// Tests ranges instead of one exact colour, so shades of the diode pass. Green needs red below 90
// and IsDiodeRed needs it above 150, so no colour is both.
bool IsDiodeGreen(COLORREF c)
{
    return GetGValue(c) > 120 && GetRValue(c) < 90;
}

bool IsDiodeRed(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 110;
}

namespace {

struct ProcessWindows {
    DWORD process = 0;
    const char* className = nullptr;
    std::vector<HWND> found;
};

// Dialogs count only while visible; windows of other classes count even when hidden. It returns
// TRUE throughout so that the enumeration reaches every top-level window.
BOOL CALLBACK CollectProcessWindows(HWND window, LPARAM context)
{
    auto* f = reinterpret_cast<ProcessWindows*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == f->process && lstrcmpA(name, f->className) == 0 &&
        (lstrcmpA(f->className, "#32770") != 0 || IsWindowVisible(window)))
        f->found.push_back(window);
    return TRUE;
}

} // namespace

std::vector<HWND> TopWindowsOf(DWORD process, const char* className)
{
    ProcessWindows f;
    f.process = process;
    f.className = className;
    EnumWindows(CollectProcessWindows, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Looks only at direct children of the panel windows. Monitors with the same top edge come in no
// particular order.
std::vector<HWND> ProgramMonitors(DWORD process)
{
    std::vector<HWND> monitors;
    for (HWND panel : TopWindowsOf(process, kPanelClass)) {
        for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(child, name, sizeof name);
            if (lstrcmpA(name, kMonitorClass) == 0)
                monitors.push_back(child);
        }
    }
    std::sort(monitors.begin(), monitors.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return monitors;
}

// The lambda stores each look in `dialog`, so after a timeout it is still null and the wait's own
// result is not needed.
HWND WaitForDialogOf(DWORD process)
{
    HWND dialog = nullptr;
    test::PumpUntil(
        [&] {
            const std::vector<HWND> dialogs = TopWindowsOf(process, "#32770");
            dialog = dialogs.empty() ? nullptr : dialogs.front();
            return dialog != nullptr;
        },
        kProgramWaitMs);
    return dialog;
}

::testing::AssertionResult QuilletProcess::Start()
{
    const std::string program = test::BinDir() + "\\Quillet.exe";
    std::string command = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return ::testing::AssertionFailure() << "Quillet.exe did not start: error " << GetLastError();
    CloseHandle(info.hThread);
    process_.Reset(info.hProcess);
    id_ = info.dwProcessId;
    // The start is done when the program waits in its message loop (under
    // Wine: once the loop has taken its first timer message). The bar is
    // shown earlier, before the engine has made the monitors. A loaded
    // machine can take many seconds to start a Wine program.
    const DWORD start = GetTickCount();
    // Gives 0 once the program is idle; a timeout or a failed wait gives another value and is
    // reported further down.
    const DWORD idle = WaitForInputIdle(process_.Get(), kProgramWaitMs);
    // Checked before `idle`, so that a program that has ended is reported with its exit code and
    // not as a slow start.
    if (Ended(0)) {
        DWORD code = 0;
        GetExitCodeProcess(process_.Get(), &code);
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "Quillet.exe ended after " << GetTickCount() - start << " ms with exit code 0x" << std::hex << code
                << std::dec;
        // A bar that was already running makes a new copy exit early, so its owner is named to
        // explain the failure.
        if (HWND other = FindWindowA(kBarClass, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(other, &owner);
            failure << "; a bar of process " << owner << " was there (this process is " << GetCurrentProcessId()
                    << ")";
        }
        return failure;
    }
    if (idle != 0)
        return ::testing::AssertionFailure() << "Quillet.exe was not waiting for input after " << kProgramWaitMs << " ms";
    const std::vector<HWND> bars = TopWindowsOf(id_, kBarClass);
    if (bars.empty())
        return ::testing::AssertionFailure() << "Quillet.exe waits for input without a bar";
    bar_ = bars.front();
    return ::testing::AssertionSuccess();
}

bool QuilletProcess::Ended(DWORD ms) const
{
    return WaitForSingleObject(process_.Get(), ms) == WAIT_OBJECT_0;
}

// Posted, not sent, so the caller does not block while the program shuts down; wait for the end
// with Ended.
void QuilletProcess::PostExit() const
{
    PostMessageA(bar_, WM_COMMAND, IDM_EXIT, 0);
}

// Can be called repeatedly: the handle is reset, so the destructor's call then does nothing.
// Termination is asynchronous, hence the wait before the handle is released.
void QuilletProcess::Kill()
{
    if (!process_.IsValid())
        return;
    TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), kProgramWaitMs);
    process_.Reset();
}

// Everything here must be in place before Start. The cursor is parked at a fixed spot so that its
// chance position does not affect the bar.
void BarFixture::SetUp()
{
    ClearBarSettings();
    CPropertySet global(1, "GlobalProperties");
    global.SetString("ProductName", "Peldra");
    global.SetString("InstallDir", dir_.Path().c_str());
    logPath_ = dir_.Path() + "\\boxes.log";
    log_ = std::make_unique<test::ScopedEnv>("TW_DLGSUP_LOG", logPath_.c_str());
    SetCounterSourceForTesting(&source_);
    SetTrayIconsForTesting(false);
    SetCursorPos(1000, 900);
}

// The bar is stopped first, while the counter source and hooks it may use are still installed. The
// process-wide settings are then put back for the next test.
void BarFixture::TearDown()
{
    if (bar_)
        Stop();
    SetCounterSourceForTesting(nullptr);
    SetTrayIconsForTesting(true);
    TestBrowseHookSlot() = nullptr;
    SetAlarmPopupHooks(AlarmPopupHooks());
    CPropertySet global(1, "GlobalProperties");
    global.DeleteValue("InstallDir");
}

HWND BarFixture::Start()
{
    bool running = false;
    bar_ = StartBar(GetModuleHandleA(nullptr), &running);
    EXPECT_FALSE(running);
    Pump();
    return bar_;
}

// Tolerates a window that is already gone, but still expects its WM_QUIT in the queue. Taking that
// message here keeps it from ending a later test's loop.
void BarFixture::Stop()
{
    if (IsWindow(bar_))
        DestroyWindow(bar_);
    EXPECT_TRUE(PumpUntilQuit());
    EndBar();
    bar_ = nullptr;
}

std::vector<COLORREF> BarFixture::PaintedBar(int* width, int* height)
{
    RECT client;
    GetClientRect(bar_, &client);
    *width = client.right;
    *height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the bitmap top-down, so row 0 is the top of the bar and pixel (x, y)
    // lies at y * width + x.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PaintBar(bar_, dc, true);
    // GDI may batch its drawing; without the flush the bits could be read before the paint has
    // reached them.
    GdiFlush();
    std::vector<COLORREF> pixels(static_cast<size_t>(client.right) * client.bottom);
    const auto* raw = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = raw[i];
        // The bitmap holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue change
        // places: 0x00FF8000 becomes 0x000080FF.
        pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Paints the whole bar anew on each call, so it shows state changed a moment ago. The point must
// lie inside the client area; it is not checked.
COLORREF BarFixture::BarPixel(int x, int y)
{
    int w = 0, h = 0;
    const std::vector<COLORREF> pixels = PaintedBar(&w, &h);
    return pixels[static_cast<size_t>(y) * w + x];
}

// Takes client coordinates and leaves the real cursor where it is. Both messages have been handled
// when it returns.
void BarFixture::Click(int x, int y)
{
    SendMessageA(bar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(bar_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

OSVERSIONINFOA Windows98Version()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = 4;
    version.dwMinorVersion = 10;
    version.dwBuildNumber = 2222;
    version.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    return version;
}

std::string TipOf(HWND owner, HWND control)
{
    HWND tooltip = static_cast<HWND>(GetPropA(owner, "ZT_TOOLTIP"));
    if (!tooltip)
        return "<none>";
    char text[256] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

} // namespace quillet_test
