// The per-thread message loop and the process's application module.
#include "WindowTemplates.h"

#include <algorithm>
#include <iterator>

namespace win {

// --- Message loop --------------------------------------------------------------

BOOL MessageLoop::AddMessageFilter(MessageFilter* filter)
{
    // The list holds a filter at most once and does not own it: the caller must remove it before
    // freeing it.
    if (!filter || HasMessageFilter(filter))
        return FALSE;
    filters_.push_back(filter);
    return TRUE;
}

BOOL MessageLoop::RemoveMessageFilter(MessageFilter* filter)
{
    auto it = std::find(filters_.begin(), filters_.end(), filter);
    if (it == filters_.end())
        return FALSE;
    filters_.erase(it);
    return TRUE;
}

bool MessageLoop::HasMessageFilter(const MessageFilter* filter) const
{
    return std::find(filters_.begin(), filters_.end(), filter) != filters_.end();
}

BOOL MessageLoop::AddIdleHandler(IdleHandler* handler)
{
    if (!handler || std::find(idleHandlers_.begin(), idleHandlers_.end(), handler) != idleHandlers_.end())
        return FALSE;
    idleHandlers_.push_back(handler);
    return TRUE;
}

BOOL MessageLoop::RemoveIdleHandler(IdleHandler* handler)
{
    auto it = std::find(idleHandlers_.begin(), idleHandlers_.end(), handler);
    if (it == idleHandlers_.end())
        return FALSE;
    idleHandlers_.erase(it);
    return TRUE;
}

BOOL MessageLoop::PreTranslateMessage(MSG* msg)
{
    // The filters of this moment, newest first. A filter may remove (and
    // free) itself or another while it is asked: each is asked only while it
    // is still in the list, and at most once.
    MessageFilter* fixed[16];
    // Filled only when there are more than 16 filters, so that a message normally costs no
    // allocation.
    std::vector<MessageFilter*> spill;
    MessageFilter** asked = fixed;
    const size_t count = filters_.size();
    if (count > std::size(fixed)) {
        spill = filters_;
        asked = spill.data();
    } else {
        std::copy(filters_.begin(), filters_.end(), fixed);
    }
    for (size_t i = count; i > 0;) {
        MessageFilter* filter = asked[--i];
        if (HasMessageFilter(filter) && filter->PreTranslateMessage(msg))
            return TRUE;
    }
    return FALSE;
}

BOOL MessageLoop::RunIdleHandlers()
{
    BOOL again = FALSE;
    for (size_t i = 0; i < idleHandlers_.size(); ++i) {
        // A TRUE does not end the pass: later handlers still run, and one TRUE is enough to ask
        // for another pass.
        if (idleHandlers_[i]->OnIdle())
            again = TRUE;
    }
    return again;
}

bool MessageLoop::RearmsIdle(const MSG& msg)
{
    // Messages that come in streams do not count as activity; otherwise each mouse move or caret
    // blink would start another idle pass.
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case 0x0118: // WM_SYSTIMER: the caret's blink
        return false;
    default:
        return true;
    }
}

int MessageLoop::Run(HWND watchedWindow)
{
    // With the window already gone, GetMessageA could wait forever for a message that ends the
    // loop.
    if (watchedWindow && !IsWindow(watchedWindow))
        return 0;
    bool idle = true;
    MSG msg = {};
    for (;;) {
        // PM_NOREMOVE leaves the message for GetMessageA below. Passes repeat while the queue is
        // empty and a handler wants more; then the thread sleeps in GetMessageA.
        while (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!RunIdleHandlers())
                idle = false;
        }
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1)
            continue;
        // WM_QUIT gives 0; its wParam is the exit code returned at the end.
        if (!got)
            break;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // After a key press, for example, the idle handlers run again once the queue is empty;
        // after WM_MOUSEMOVE alone the flag stays as it was.
        if (RearmsIdle(msg))
            idle = true;
        // Tested after dispatch, because the message just handled may have destroyed the window.
        if (watchedWindow && !IsWindow(watchedWindow))
            break;
    }
    return static_cast<int>(msg.wParam);
}

// --- Application module -----------------------------------------------------------

AppModule& AppModule::Instance()
{
    static AppModule module;
    return module;
}

void AppModule::Init(HINSTANCE instance)
{
    AcquireSRWLockExclusive(&lock_);
    instance_ = instance;
    ReleaseSRWLockExclusive(&lock_);
}

void AppModule::Term()
{
    AcquireSRWLockExclusive(&lock_);
    instance_ = nullptr;
    // Drops only the records; the loops belong to their threads.
    loops_.clear();
    ReleaseSRWLockExclusive(&lock_);
}

BOOL AppModule::AddMessageLoop(MessageLoop* loop)
{
    if (!loop)
        return FALSE;
    AcquireSRWLockExclusive(&lock_);
    // emplace keeps an existing entry, so a second loop on the same thread is refused with FALSE.
    const bool added = loops_.emplace(GetCurrentThreadId(), loop).second;
    ReleaseSRWLockExclusive(&lock_);
    return added;
}

BOOL AppModule::RemoveMessageLoop()
{
    AcquireSRWLockExclusive(&lock_);
    // Call this on the thread that added the loop, before it ends: Windows may give its id to a
    // later thread.
    const bool removed = loops_.erase(GetCurrentThreadId()) != 0;
    ReleaseSRWLockExclusive(&lock_);
    return removed;
}

MessageLoop* AppModule::GetMessageLoop(DWORD threadId) const
{
    if (!threadId)
        threadId = GetCurrentThreadId();
    // The lock covers the lookup only, not the use of the loop returned.
    AcquireSRWLockShared(&lock_);
    auto it = loops_.find(threadId);
    MessageLoop* loop = it == loops_.end() ? nullptr : it->second;
    ReleaseSRWLockShared(&lock_);
    return loop;
}

} // namespace win
