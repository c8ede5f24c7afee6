// Helpers shared by the test programs: temporary folders, the build's bin
// folder and a private property-store root per test program run.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

// The folder of the test program and of the built DLLs.
std::string BinDir();

// A fresh folder under the temporary directory, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Creates a sub-folder (and its parents) and answers its path.
    std::string MakeDir(const std::string& relative) const;
    // Copies `file` of the bin folder to `relative` (folders created).
    std::string CopyFromBin(const std::string& file, const std::string& relative) const;
    std::string WriteFile(const std::string& relative, const std::string& contents) const;

private:
    std::string path_;
};

// Runs the current test alone in a new process of the test program at
// `program` (null: this one), with `currentDir` (null: ours) as its current
// directory and its output discarded; answers its exit code (0: passed).
// The child sees the same environment, so tests mark child runs there.
DWORD RunCurrentTestInChild(const char* program = nullptr, const char* currentDir = nullptr);

// Full path of the module `module` was loaded from ("" when none).
std::string ModuleFileName(HMODULE module);

// Bytes in use in all of this process's heaps: the C runtimes' and the
// system's own (where libraries loaded into the process, the system's
// critical sections and the like take theirs).
size_t HeapBytesInUse();

// Runs `round` `rounds` times, or until the test has a fatal failure, and
// answers how many bytes all of this process's heaps grew meanwhile.
long HeapGrowthOver(int rounds, const std::function<void()>& round);

// Sets an environment variable for the lifetime of the object, then
// restores its old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// Dispatches every message waiting for this thread.
void Pump();
// How long a test waits for something that must come: long enough for a
// loaded two-core machine running four Wine test programs at once, where a
// scan's timer ticks or a window's messages can come many times slower than
// on an idle one. A wait that is met returns at once, so a passing test never
// waits this long.
constexpr DWORD kPatientWaitMs = 60000;
// Dispatches messages one at a time until `done` answers true (true) or
// `ms` milliseconds have passed (false). One at a time, so that a state
// passed through on the way (a scan half done) is seen however slowly the
// machine runs.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = kPatientWaitMs);
// Moves the real pointer to `screen` through the input queue (SendInput),
// as a mouse would: the windows get what a user's move gives them.
void MovePointer(POINT screen);
// Moves the real pointer to `screen` and clicks the left button there.
void ClickPointer(POINT screen);
// Posts a key-down (or key-up) of `key` to the window that has the focus, as
// the keyboard does: the repeat count, the key's scan code and, for a
// key-up, the previous-state and transition bits in lParam. The keyboard
// sends the key-up to the window focused when the key is let go, so a press
// is a key-down and, after the loop has handled it, a key-up.
void PostKeyDown(WORD key);
void PostKeyUp(WORD key);
// Runs `loop`, a window's own message loop that ends on WM_QUIT, and calls
// `step` from a timer inside it, each time after the loop has handled every
// message that was waiting (a timer message comes only when no other is
// queued), until `step` answers false; then a quit ends the loop. Answers
// false when `ms` milliseconds passed first (the loop is ended then too).
bool RunLoopWithSteps(const std::function<void()>& loop, const std::function<bool()>& step,
                      DWORD ms = kPatientWaitMs);
// The colour of one pixel of `window`'s client area as the screen shows it.
COLORREF PixelOf(HWND window, int x, int y);
// Every pixel of `window`'s client area as the screen shows it, row by row.
std::vector<COLORREF> ClientPixels(HWND window);
// `child`'s window rectangle in `host`'s client coordinates.
RECT RectIn(HWND host, HWND child);

// When the environment variable `folderVariable` names a folder, writes
// what the screen shows in `area` (screen coordinates) to
// "<folder>\<name>.bmp" as a 24-bit BMP, for looking at a window after a run.
void SaveScreenArea(const RECT& area, const char* folderVariable, const char* name);
// The same for the window rectangle of `window`.
void SaveWindowShot(HWND window, const char* folderVariable, const char* name);

} // namespace test
