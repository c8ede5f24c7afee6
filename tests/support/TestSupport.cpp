/*
 * Drives real windows, the input queue, process heaps, files and child processes on behalf of
 * tests. Simulated input is only queued by the pointer and key helpers; windows of this thread
 * react once Pump, PumpUntil or a loop under RunLoopWithSteps dispatches it. RunLoopWithSteps
 * hands its step to a timer callback through file-level globals, so one such loop can run at a
 * time. Temporary folders and environment variables are undone by destructors, while a global
 * gtest environment names a registry root before the first test and deletes it after the last.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <vector>

namespace test {

// Cuts the executable's path at its last backslash, so the result has no trailing one and callers
// add their own: C:\out\bin\a.exe gives C:\out\bin.
std::string BinDir()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, length);
    return dir.substr(0, dir.rfind('\\'));
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

namespace {

// Absolute mouse input counts from 0 to 65535 across the primary screen, whatever its resolution.
// Dividing by the size less one puts the last pixel on 65535: on a 1920 wide screen x = 1919 gives
// 65535 and x = 960 gives 32785.
INPUT MoveInput(POINT screen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN) - 1, height = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, width > 0 ? width : 1);
    input.mi.dy = MulDiv(screen.y, 65535, height > 0 ? height : 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

} // namespace

// Sums the live blocks of each heap. The handle vector is a live block too and is counted, which
// cancels out when two readings are subtracted.
size_t HeapBytesInUse()
{
    std::vector<HANDLE> heaps(64);
    for (;;) {
        // The call answers the total number of heaps even when the buffer is too small. With 70
        // heaps the first pass grows the vector from 64 to 70 and asks again, as the number may
        // have changed meanwhile.
        const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
        if (count <= heaps.size()) {
            heaps.resize(count);
            break;
        }
        heaps.resize(count);
    }
    size_t bytes = 0;
    for (HANDLE heap : heaps) {
        PROCESS_HEAP_ENTRY entry = {};
        // The lock keeps other threads from changing the heap between two steps of the walk.
        HeapLock(heap);
        while (HeapWalk(heap, &entry)) {
            // The walk also reports free blocks and whole regions; only allocated blocks are
            // counted.
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

// The result is negative when the heaps shrank. Anything that `round` allocates once and keeps
// counts as growth, so a caller wanting steady-state figures runs it once beforehand.
long HeapGrowthOver(int rounds, const std::function<void()>& round)
{
    const size_t before = HeapBytesInUse();
    for (int i = 0; i < rounds && !::testing::Test::HasFatalFailure(); ++i)
        round();
    return static_cast<long>(HeapBytesInUse()) - static_cast<long>(before);
}

void MovePointer(POINT screen)
{
    INPUT input = MoveInput(screen);
    SendInput(1, &input, sizeof input);
}

void ClickPointer(POINT screen)
{
    // One call: the move and the click reach the queue together, with no
    // other input between them.
    INPUT inputs[3] = {MoveInput(screen), {}, {}};
    // The button events carry no position of their own; they land where the move before them put
    // the pointer.
    inputs[1].type = inputs[2].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof inputs[0]);
}

// The condition is tested before the clock, so a state reached by the last message still answers
// true after the time has run out.
bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // Sleeps until a message comes, but 10 ms at most, because `done` may depend on
            // something that sends no message.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

namespace {

// Builds lParam as the keyboard does: repeat count 1 in the low word, scan code from bit 16,
// extended flag in bit 24. With scan code 0x4B, VK_LEFT gives 0x014B0001 down and 0xC14B0001 up.
LPARAM KeyData(WORD key, bool up)
{
    LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16);
    switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_INSERT: case VK_DELETE:
        data |= LPARAM(1) << 24; // the extended keys of the keyboard
        break;
    default:
        break;
    }
    if (up)
        data |= static_cast<LPARAM>(0xC0000000u);
    return data;
}

// Points at a local of RunLoopWithSteps and is null outside it.
const std::function<bool()>* g_loopStep = nullptr;
// Stays set after the loop has ended, since RunLoopWithSteps reads it for its answer.
bool g_loopStepsEnded = false;

void CALLBACK LoopStepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer can fire again before the loop sees the quit; the step must not run after it has
    // answered false.
    if (g_loopStepsEnded || !g_loopStep)
        return;
    if (!(*g_loopStep)()) {
        g_loopStepsEnded = true;
        PostQuitMessage(0);
    }
}

} // namespace

// GetFocus sees only windows of the calling thread, so the target must belong to it. A posted key
// does not change what GetKeyState reports.
void PostKeyDown(WORD key)
{
    PostMessageA(GetFocus(), WM_KEYDOWN, key, KeyData(key, false));
}

void PostKeyUp(WORD key)
{
    PostMessageA(GetFocus(), WM_KEYUP, key, KeyData(key, true));
}

// Answers true only when `step` ended the loop in time; a loop that returned by itself answers
// false.
bool RunLoopWithSteps(const std::function<void()>& loop, const std::function<bool()>& step, DWORD ms)
{
    const DWORD start = GetTickCount();
    bool late = false;
    // Checks the deadline before each step and ends the loop the same way a finished step does,
    // with `late` telling the two apart.
    const std::function<bool()> timed = [&] {
        if (GetTickCount() - start > ms) {
            late = true;
            return false;
        }
        return step();
    };
    g_loopStep = &timed;
    g_loopStepsEnded = false;
    // Without a window the system picks the timer's id, so KillTimer needs the value returned
    // here.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, LoopStepTimer);
    loop();
    KillTimer(nullptr, timer);
    g_loopStep = nullptr;
    // A loop that ended by itself leaves no quit behind for the next one.
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return g_loopStepsEnded && !late;
}

COLORREF PixelOf(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Pixel (x, y) is at index y * width + x, with the client width as row length.
std::vector<COLORREF> ClientPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    }
    ReleaseDC(window, dc);
    return pixels;
}

RECT RectIn(HWND host, HWND child)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    // The rectangle is converted as two points, its top-left and bottom-right corners; a null
    // source window means screen coordinates.
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void SaveScreenArea(const RECT& area, const char* folderVariable, const char* name)
{
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA(folderVariable, folder, sizeof folder))
        return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    // A positive height makes the rows run bottom-up, the order a BMP file uses, so the bits can
    // be written unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        // GDI may batch the BitBlt; it has to be finished before `bits` is read directly.
        GdiFlush();
        // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
        const DWORD size = ((static_cast<DWORD>(width) * 3 + 3) & ~3u) * static_cast<DWORD>(height);
        const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof info.bmiHeader;
        const BITMAPFILEHEADER file = {0x4D42, offset + size, 0, 0, offset};
        const std::string path = std::string(folder) + "\\" + name + ".bmp";
        HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ::WriteFile(out, &file, sizeof file, &written, nullptr);
            ::WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
            ::WriteFile(out, bits, size, &written, nullptr);
            CloseHandle(out);
        }
        // A bitmap cannot be deleted properly while it is selected into a DC.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

void SaveWindowShot(HWND window, const char* folderVariable, const char* name)
{
    RECT rect = {};
    if (GetWindowRect(window, &rect))
        SaveScreenArea(rect, folderVariable, name);
}

namespace {

// Works depth first, because RemoveDirectoryA removes only empty folders.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            // Following these two entries would recurse into the same folder or its parent.
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else {
                // DeleteFileA refuses read-only files, so the attribute is cleared first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(find, &data));
        // An open search handle would keep the folder from being removed below.
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

void MakeDirs(const std::string& path)
{
    // Starts behind the drive root and creates each prefix in turn: C:\a\b makes C:\a, then
    // C:\a\b. The call fails harmlessly for folders that already exist.
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\')
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
}

} // namespace

TempDir::TempDir()
{
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    for (;;) {
        // A folder left by an earlier process with the same id makes the creation fail, and the
        // loop moves on to the next number.
        path_ = std::string(base) + "twsvc" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr))
            break;
    }
    // Long-name form, so paths compare with what the loader reports.
    char longPath[MAX_PATH] = {};
    if (GetLongPathNameA(path_.c_str(), longPath, MAX_PATH))
        path_ = longPath;
}

TempDir::~TempDir()
{
    RemoveTree(path_);
}

std::string TempDir::MakeDir(const std::string& relative) const
{
    const std::string full = path_ + "\\" + relative;
    MakeDirs(full);
    return full;
}

// Overwrites an existing target. A failed copy is recorded as a non-fatal test failure and the
// path is still returned.
std::string TempDir::CopyFromBin(const std::string& file, const std::string& relative) const
{
    const std::string target = path_ + "\\" + relative;
    MakeDirs(target.substr(0, target.rfind('\\')));
    EXPECT_TRUE(CopyFileA((BinDir() + "\\" + file).c_str(), target.c_str(), FALSE)) << file;
    return target;
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& contents) const
{
    const std::string target = path_ + "\\" + relative;
    MakeDirs(target.substr(0, target.rfind('\\')));
    HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
    return target;
}

// Must be called from inside a running test, whose suite and name form the filter, as in
// Suite.Name.
DWORD RunCurrentTestInChild(const char* program, const char* currentDir)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string exe = program ? program : BinDir() + "\\services_tests.exe";
    std::string command = "\"" + exe + "\" --gtest_filter=" + info->test_suite_name() + "." + info->name();
    // The NUL handle must be inheritable, and CreateProcessA told to inherit, for the child to
    // write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    // Stays non-zero when the child cannot be started or has not ended within 60 seconds, so
    // neither reads as a pass.
    DWORD exitCode = 0xFFFFFFFF;
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, currentDir, &startup,
                       &process)) {
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(nul);
    return exitCode;
}

std::string ModuleFileName(HMODULE module)
{
    // For a null module GetModuleFileNameA would answer the executable's own path.
    if (!module)
        return std::string();
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length);
}

// A null `value` removes the variable for the lifetime of the object.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    std::vector<char> buffer(32768);
    const DWORD length = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    hadOld_ = length > 0;
    old_.assign(buffer.data(), length);
    SetEnvironmentVariableA(name, value);
}

ScopedEnv::~ScopedEnv()
{
    SetEnvironmentVariableA(name_.c_str(), hadOld_ ? old_.c_str() : nullptr);
}

namespace {

// Every test of this program stores its property sets under a root key of
// its own, removed at the end, so the machine's sets are never touched.
class StoreRootEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Process id and tick count together keep runs apart, even when an id is used again.
        root_ = "Software\\Tidewell\\Tests\\services_tests_" + std::to_string(GetCurrentProcessId()) +
                "_" + std::to_string(GetTickCount());
        SetEnvironmentVariableA("TW_ZTPM_ROOT", root_.c_str());
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
        // The parent goes too once no other run uses it (fails while it has
        // sub-keys).
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tidewell\\Tests");
    }

private:
    std::string root_;
};

// Registered during static initialisation, before the tests are run. gtest takes ownership of the
// object, so nothing here deletes it.
const auto* const g_storeRoot = ::testing::AddGlobalTestEnvironment(new StoreRootEnvironment);

} // namespace

} // namespace test
