#include "ShellTrust.h"

namespace {

// The shell's private messages all lie in the application range; posts of
// other numbers need not be noted.
bool IsShellRange(UINT message)
{
    return message >= WM_APP && message <= 0xBFFF;
}

struct PostedRecord {
    HHOOK hook = nullptr;
    bool seen = false;
    MSG last = {};
    // The thread message that ends the record: WM_NULL with the process's
    // tag in wParam and the record's number in lParam.
    LPARAM number = 0;
};

thread_local PostedRecord t_posted;

// Tells our end markers from WM_NULL that anybody else posts.
WPARAM MarkerTag()
{
    static const WPARAM tag = [] {
        LARGE_INTEGER counter = {};
        QueryPerformanceCounter(&counter);
        return static_cast<WPARAM>(counter.QuadPart) ^ reinterpret_cast<WPARAM>(&counter) ^
               static_cast<WPARAM>(GetCurrentProcessId()) << 7;
    }();
    return tag;
}

LRESULT CALLBACK NotePostedMessage(int code, WPARAM removal, LPARAM lParam)
{
    // Only what leaves the queue is dispatched; a peek that leaves the
    // message in place does not count.
    if (code == HC_ACTION && removal == PM_REMOVE && lParam) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        if (!msg.hwnd && msg.message == WM_NULL && msg.wParam == MarkerTag()) {
            if (t_posted.seen && msg.lParam == t_posted.number)
                t_posted.seen = false;
        } else if (msg.hwnd && IsShellRange(msg.message)) {
            t_posted.last = msg;
            t_posted.seen = true;
            // The dispatch of this message follows at once; the marker
            // queued behind it is taken out when the loop asks for its
            // next message, and ends the record. Without it the record
            // would stay until the next post arrived, and a send of the
            // same message from this thread in between would be refused.
            ++t_posted.number;
            PostThreadMessageA(GetCurrentThreadId(), WM_NULL, MarkerTag(), t_posted.number);
        }
    }
    return CallNextHookEx(t_posted.hook, code, removal, lParam);
}

} // namespace

void WatchPostedShellMessages()
{
    if (!t_posted.hook)
        t_posted.hook = SetWindowsHookExA(WH_GETMESSAGE, NotePostedMessage, nullptr, GetCurrentThreadId());
}

bool IsSentFromAnotherThread()
{
    return InSendMessageEx(nullptr) != ISMEX_NOSEND;
}

bool IsTrustedShellMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return false;
    // A send from another thread, of this process or another one, by any
    // of the send calls.
    if (IsSentFromAnotherThread())
        return false;
    // Without the hook a posted message cannot be told from a send: refuse.
    if (!t_posted.hook)
        return false;
    // A post being dispatched now is the one the record holds. Its window
    // is not compared: a copy that a window passed on to another one
    // during that dispatch is the same foreign post.
    const MSG& last = t_posted.last;
    if (t_posted.seen && last.message == message && last.wParam == wParam && last.lParam == lParam)
        return false;
    return true;
}
