// A program of its own that plays another application on the desktop: it
// delivers shell messages to windows of the shell with parameters the test
// chose (addresses inside the shell's process, or numbers that are no
// address anywhere), by one of the five ways a program can deliver a
// message to a window of another thread.
//
//   ShellMessageSender.exe KIND SCRIPT
//     KIND    send (SendMessage), timeout (SendMessageTimeout), notify
//             (SendNotifyMessage), callback (SendMessageCallback) or post
//             (PostMessage)
//     SCRIPT  a text file, one message a line: window, message, wParam and
//             lParam in hexadecimal; the word "own" for wParam or lParam
//             stands for a window of this program.
//
// For the three kinds that the receiving thread answers, the program waits
// until every message was handled: sends return, callbacks arrive, and a
// last SendMessageTimeout of WM_NULL to each window follows the notified
// messages through the receiver's queue. Exit code 0 once everything went
// out; 2 bad arguments, 3 a script it cannot read, 4 a message that was not
// delivered or not answered in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Line {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr UINT kAnswerTimeoutMs = 10000;

int g_callbacks = 0;

void CALLBACK CountCallback(HWND, UINT, ULONG_PTR, LRESULT)
{
    ++g_callbacks;
}

UINT_PTR Number(const char* text, HWND own)
{
    if (std::strcmp(text, "own") == 0)
        return reinterpret_cast<UINT_PTR>(own);
    return static_cast<UINT_PTR>(std::strtoull(text, nullptr, 16));
}

bool ReadScript(const char* path, HWND own, std::vector<Line>* lines)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char window[40], message[40], wParam[40], lParam[40];
    while (std::fscanf(file, "%39s %39s %39s %39s", window, message, wParam, lParam) == 4)
        lines->push_back(Line{reinterpret_cast<HWND>(Number(window, own)), static_cast<UINT>(Number(message, own)),
                              static_cast<WPARAM>(Number(wParam, own)), static_cast<LPARAM>(Number(lParam, own))});
    std::fclose(file);
    return true;
}

// Answers the callbacks that SendMessageCallback queues to this thread.
bool WaitForCallbacks(int expected)
{
    const DWORD start = GetTickCount();
    while (g_callbacks < expected) {
        if (GetTickCount() - start > kAnswerTimeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string kind = argv[1];
    // A window of this program, for messages that name a window.
    HWND own = CreateWindowExA(0, "STATIC", "foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    std::vector<Line> lines;
    if (!ReadScript(argv[2], own, &lines))
        return 3;
    bool delivered = true;
    std::set<HWND> windows;
    for (const Line& line : lines) {
        windows.insert(line.window);
        DWORD_PTR answer = 0;
        if (kind == "send")
            SendMessageA(line.window, line.message, line.wParam, line.lParam);
        else if (kind == "timeout")
            delivered &= SendMessageTimeoutA(line.window, line.message, line.wParam, line.lParam, SMTO_NORMAL,
                                             kAnswerTimeoutMs, &answer) != 0;
        else if (kind == "notify")
            delivered &= SendNotifyMessageA(line.window, line.message, line.wParam, line.lParam) != FALSE;
        else if (kind == "callback")
            delivered &= SendMessageCallbackA(line.window, line.message, line.wParam, line.lParam, CountCallback,
                                              0) != FALSE;
        else if (kind == "post")
            delivered &= PostMessageA(line.window, line.message, line.wParam, line.lParam) != FALSE;
        else
            return 2;
    }
    if (kind == "callback")
        delivered &= WaitForCallbacks(static_cast<int>(lines.size()));
    if (kind == "notify") {
        for (HWND window : windows) {
            DWORD_PTR answer = 0;
            delivered &= SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer) != 0;
        }
    }
    DestroyWindow(own);
    return delivered ? 0 : 4;
}
