#include "ShellTrust.h"

namespace {

struct PostedRecord {
    HHOOK hook = nullptr;
    bool seen = false;
    MSG last = {};
};

thread_local PostedRecord t_posted;

LRESULT CALLBACK NotePostedMessage(int code, WPARAM removal, LPARAM lParam)
{
    // Only what leaves the queue is dispatched; a peek that leaves the
    // message in place does not count.
    if (code == HC_ACTION && removal == PM_REMOVE && lParam) {
        t_posted.last = *reinterpret_cast<const MSG*>(lParam);
        t_posted.seen = true;
    }
    return CallNextHookEx(t_posted.hook, code, removal, lParam);
}

} // namespace

void WatchPostedShellMessages()
{
    if (!t_posted.hook)
        t_posted.hook = SetWindowsHookExA(WH_GETMESSAGE, NotePostedMessage, nullptr, GetCurrentThreadId());
}

bool IsTrustedShellMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return false;
    // A send from another thread, of this process or another one.
    if (InSendMessageEx(nullptr) & ISMEX_SEND)
        return false;
    // Without the hook a posted message cannot be told from a send: refuse.
    if (!t_posted.hook)
        return false;
    // The posted message being dispatched now is the last one taken from
    // the queue.
    const MSG& last = t_posted.last;
    if (t_posted.seen && last.hwnd == window && last.message == message && last.wParam == wParam &&
        last.lParam == lParam)
        return false;
    return true;
}
