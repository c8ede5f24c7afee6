// CSubclassWindow: objects chained on an existing window through
// SubclassChainProc, newest first, leaving in any order.
#include "WindowFramework.h"

#include <vector>

namespace {

// Changes whenever an object joins or leaves a chain, so a message under way
// knows whether the objects it collected are all still attached.
unsigned g_chainChanges = 0;

CSubclassWindow* FirstOf(HWND window)
{
    return static_cast<CSubclassWindow*>(GetPropA(window, kSubclassChainProperty));
}

bool ChainProcIsOnTop(HWND window)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == SubclassChainProc;
}

// Takes the chain out of `window`: puts `saved` back when our procedure is
// the window's, else keeps passing messages to `saved` (another procedure
// sits in front of ours and calls it).
void LeaveWindow(HWND window, WNDPROC saved)
{
    RemovePropA(window, kSubclassChainProperty);
    if (ChainProcIsOnTop(window))
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
    else
        SetPropA(window, kSubclassPassProperty, reinterpret_cast<HANDLE>(saved));
}

} // namespace

CSubclassWindow::CSubclassWindow() = default;

CSubclassWindow::~CSubclassWindow()
{
    HWND window = hwnd_;
    const BOOL owned = ownsWindow_;
    Detach();
    if (owned && window && IsWindow(window))
        DestroyWindow(window);
}

LRESULT CSubclassWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT& handled)
{
    return NotHandled(handled);
}

LRESULT CSubclassWindow::OnAfterDefault(UINT, WPARAM, LPARAM, LRESULT& handled)
{
    return NotHandled(handled);
}

DWORD CSubclassWindow::Create(HINSTANCE instance, HWND parent, const char* className,
                              UINT_PTR menuOrId, int x, int y, int width, int height)
{
    const char* title = title_.GetLength() ? title_.GetAnsi() : nullptr;
    if (!title || !*title)
        title = kGenericClassName;
    SetLastError(0);
    HWND window = CreateWindowExA(exStyle_, className, title, style_, x, y, width, height, parent,
                                  reinterpret_cast<HMENU>(menuOrId), instance, this);
    if (!window) {
        const DWORD error = GetLastError();
        return error ? error : ERROR_CANCELLED;
    }
    if (Attach(window, TRUE) != 0) {
        DestroyWindow(window);
        return ERROR_INVALID_WINDOW_HANDLE;
    }
    return 0;
}

int CSubclassWindow::Attach(HWND window, BOOL ownsWindow)
{
    // Chains are used without locks: only windows of this thread.
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return -1;
    // Linked into a chain twice, the object would corrupt both.
    if (hwnd_)
        Detach();

    if (CSubclassWindow* first = FirstOf(window)) {
        next_ = first;
        first->previous_ = this;
        savedProc_ = first->savedProc_;
    } else if (HANDLE passed = GetPropA(window, kSubclassPassProperty)) {
        // Our procedure still sits in the window's chain, under another
        // one: take over what it passes messages to.
        savedProc_ = reinterpret_cast<WNDPROC>(passed);
        RemovePropA(window, kSubclassPassProperty);
        next_ = nullptr;
    } else {
        SetLastError(0);
        const LONG_PTR old = SetWindowLongPtrA(window, GWLP_WNDPROC,
                                               reinterpret_cast<LONG_PTR>(&SubclassChainProc));
        if (!old)
            return -1;
        savedProc_ = reinterpret_cast<WNDPROC>(old);
        next_ = nullptr;
    }
    previous_ = nullptr;
    SetPropA(window, kSubclassChainProperty, this);
    hwnd_ = window;
    ownsWindow_ = ownsWindow;
    ++g_chainChanges;
    return 0;
}

int CSubclassWindow::Detach()
{
    if (!hwnd_ || !IsWindow(hwnd_)) {
        hwnd_ = nullptr;
        ownsWindow_ = FALSE;
        next_ = previous_ = nullptr;
        return -1;
    }
    HWND window = hwnd_;
    if (previous_)
        previous_->next_ = next_;
    if (next_)
        next_->previous_ = previous_;
    if (FirstOf(window) == this) {
        if (next_)
            SetPropA(window, kSubclassChainProperty, next_);
        else
            LeaveWindow(window, savedProc_);
    }
    hwnd_ = nullptr;
    ownsWindow_ = FALSE;
    next_ = previous_ = nullptr;
    ++g_chainChanges;
    return 0;
}

void CSubclassWindow::ReleaseChain(HWND window, CSubclassWindow* first)
{
    const WNDPROC saved = first->savedProc_;
    for (CSubclassWindow* object = first; object;) {
        CSubclassWindow* next = object->next_;
        object->hwnd_ = nullptr;
        object->next_ = object->previous_ = nullptr;
        object = next;
    }
    // The window's own procedure still gets WM_NCDESTROY.
    LeaveWindow(window, saved);
    ++g_chainChanges;
}

LRESULT CALLBACK SubclassChainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSubclassWindow* first = FirstOf(hwnd);
    if (!first) {
        auto passed = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kSubclassPassProperty));
        if (!passed)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        const LRESULT result = CallWindowProcA(passed, hwnd, message, wParam, lParam);
        // Once the procedure in front of ours has gone, ours goes too.
        if (message == WM_NCDESTROY) {
            RemovePropA(hwnd, kSubclassPassProperty);
        } else if (ChainProcIsOnTop(hwnd) && !FirstOf(hwnd)) {
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(passed));
            RemovePropA(hwnd, kSubclassPassProperty);
        }
        return result;
    }

    // The objects of this moment, newest first. One that leaves while an
    // earlier one is asked (and may be deleted) is skipped: each is checked
    // against the live chain before it is called, unless nothing changed.
    CSubclassWindow* fixed[8];
    std::vector<CSubclassWindow*> spill;
    size_t count = 0;
    for (CSubclassWindow* object = first; object; object = object->next_)
        ++count;
    CSubclassWindow** chain = fixed;
    if (count > sizeof fixed / sizeof fixed[0]) {
        spill.resize(count);
        chain = spill.data();
    }
    count = 0;
    for (CSubclassWindow* object = first; object; object = object->next_)
        chain[count++] = object;
    const WNDPROC saved = first->savedProc_;
    const unsigned changes = g_chainChanges;
    auto stillAttached = [&](CSubclassWindow* candidate) {
        if (g_chainChanges == changes)
            return true;
        for (CSubclassWindow* object = FirstOf(hwnd); object; object = object->next_) {
            if (object == candidate)
                return true;
        }
        return false;
    };

    LRESULT result = 0;
    bool answered = false;
    for (size_t i = 0; i < count; ++i) {
        CSubclassWindow* object = chain[i];
        if (!stillAttached(object))
            continue;
        LRESULT handled = 0;
        const LRESULT answer = object->OnMessage(message, wParam, lParam, handled);
        if (handled) {
            result = answer;
            answered = true;
            break;
        }
    }
    if (!answered) {
        result = CallWindowProcA(saved, hwnd, message, wParam, lParam);
        const LRESULT original = result;
        for (size_t i = 0; i < count; ++i) {
            CSubclassWindow* object = chain[i];
            if (!stillAttached(object))
                continue;
            LRESULT word = original;
            const LRESULT answer = object->OnAfterDefault(message, wParam, lParam, word);
            if (word) {
                result = answer;
                break;
            }
        }
    }
    if (message == WM_DESTROY) {
        if (CSubclassWindow* live = FirstOf(hwnd))
            CSubclassWindow::ReleaseChain(hwnd, live);
    }
    return result;
}
