// Subclassing existing windows: several window objects on one window,
// leaving in any order.
#include "SubclassChain.h"

#include <new>

namespace win {
namespace detail {
namespace {

// Puts one procedure in front of a window's own and shares it among several window objects.
// Subclass finds or installs the chain and adds a link at its head; Proc then offers each message
// to the newest live link, whose default processing leads through Continue to older links and
// finally to the original procedure. Leaving only marks a link, since frames under way may still
// need its next pointer. Settle frees marked links, and the chain when it is finished, once
// running is back to 0.
ATOM ChainProperty()
{
    static const ATOM atom = GlobalAddAtomA("TwSubclassChain");
    return atom;
}

WNDPROC CurrentProc(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
}

} // namespace

SubclassChain* SubclassChain::Of(HWND hwnd)
{
    return static_cast<SubclassChain*>(GetPropA(hwnd, MAKEINTATOM(ChainProperty())));
}

SubclassChain* SubclassChain::Install(HWND hwnd)
{
    auto* chain = new (std::nothrow) SubclassChain;
    if (!chain)
        return nullptr;
    // The property is set before the procedure is replaced, since Proc finds its chain there and
    // would otherwise go to DefWindowProcA.
    if (!SetPropA(hwnd, MAKEINTATOM(ChainProperty()), chain)) {
        delete chain;
        return nullptr;
    }
    SetLastError(0);
    const LONG_PTR old = SetWindowLongPtrA(hwnd, GWLP_WNDPROC,
                                           reinterpret_cast<LONG_PTR>(&SubclassChain::Proc));
    if (!old) {
        // Every window has a procedure: 0 means the call failed.
        RemovePropA(hwnd, MAKEINTATOM(ChainProperty()));
        delete chain;
        return nullptr;
    }
    chain->original = reinterpret_cast<WNDPROC>(old);
    return chain;
}

bool SubclassChain::HasLinks() const
{
    for (SubclassLink* link = first; link; link = link->next) {
        if (!link->removed)
            return true;
    }
    return false;
}

void SubclassChain::Unlink(SubclassLink* link)
{
    // Clearing the object lets it be freed at once, while the link stays in the list for the
    // frames that still hold it.
    link->removed = true;
    link->object = nullptr;
}

LRESULT CALLBACK SubclassChain::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SubclassChain* chain = Of(hwnd);
    if (!chain)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Handlers can send messages to the same window, so the count nests: only the outermost return
    // brings it to 0 and may free the chain.
    ++chain->running;
    const LRESULT result = Continue(chain, chain->first, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        chain->windowGone = true;
    if (--chain->running == 0)
        chain->Settle(hwnd);
    return result;
}

LRESULT SubclassChain::Continue(SubclassChain* chain, SubclassLink* link, HWND hwnd, UINT message,
                                WPARAM wParam, LPARAM lParam)
{
    // Links can be marked at any point of a message, so those that have left are stepped over
    // here.
    while (link && link->removed)
        link = link->next;
    if (!link)
        return CallWindowProcA(chain->original, hwnd, message, wParam, lParam);
    DefaultStep step{DefaultStep::Subclassed, nullptr, chain, link};
    LRESULT result = 0;
    link->object->Route(hwnd, message, wParam, lParam, step, result);
    return result;
}

void SubclassChain::Settle(HWND hwnd)
{
    // Walking with the address of the pointer removes the first link and a middle one in the same
    // way.
    SubclassLink** slot = &first;
    while (SubclassLink* link = *slot) {
        if (link->removed) {
            *slot = link->next;
            delete link;
        } else {
            slot = &link->next;
        }
    }
    if (windowGone) {
        // Objects whose link is still here never saw WM_NCDESTROY (the
        // window's procedure was replaced over ours): they let go now.
        while (SubclassLink* link = first) {
            // Taken out before the object is told, as OnFinalMessage may run arbitrary code or
            // delete the object.
            first = link->next;
            if (WindowObject* object = link->object) {
                object->EndBinding();
                object->FinishIfDone();
            }
            delete link;
        }
        RemovePropA(hwnd, MAKEINTATOM(ChainProperty()));
        delete this;
        return;
    }
    // Putting the original back while another procedure is on top would cut that one out of the
    // window.
    if (first || CurrentProc(hwnd) != &SubclassChain::Proc)
        return;
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(hwnd, MAKEINTATOM(ChainProperty()));
    delete this;
}

} // namespace detail

BOOL WindowObject::Subclass(HWND window)
{
    if (hwnd_ || binding_ != Binding::None || destroyed_ || !IsWindow(window))
        return FALSE;
    // The chain is used without locks: only the window's own thread may
    // join it.
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return FALSE;
    detail::SubclassChain* chain = detail::SubclassChain::Of(window);
    if (!chain)
        chain = detail::SubclassChain::Install(window);
    if (!chain)
        return FALSE;
    auto* link = new (std::nothrow) detail::SubclassLink{this, chain->first, false};
    if (!link) {
        // A chain installed just now has no links and is taken out again; one in use is left as it
        // is.
        if (chain->running == 0)
            chain->Settle(window);
        return FALSE;
    }
    chain->first = link;
    hwnd_ = window;
    binding_ = Binding::Subclassed;
    link_ = link;
    return TRUE;
}

HWND WindowObject::Unsubclass()
{
    if (binding_ != Binding::Subclassed || !link_)
        return nullptr;
    HWND window = hwnd_;
    detail::SubclassChain::Unlink(link_);
    link_ = nullptr;
    binding_ = Binding::None;
    hwnd_ = nullptr;
    detail::SubclassChain* chain = detail::SubclassChain::Of(window);
    // Inside a message of the window the cleanup is left to Proc, when its outermost call returns.
    if (chain && chain->running == 0)
        chain->Settle(window);
    return window;
}

} // namespace win
