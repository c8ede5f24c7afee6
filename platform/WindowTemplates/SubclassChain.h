// Inside the window-template layer: the record of the window objects that
// subclass one window, and the message frames of the objects.
#pragma once

#include "WindowTemplates.h"

namespace win {
namespace detail {

struct SubclassLink {
    WindowObject* object;   // null once the object has left
    SubclassLink* next;     // the next older link
    bool removed;
};

// One per subclassed window, kept in a window property. Our procedure is
// installed once, in front of the window's own (`original`); the objects
// form a list, newest first. Links that leave while the window is inside one
// of its messages are only marked, and freed when the outermost message
// returns, because the frames of that message may still step over them.
struct SubclassChain {
    WNDPROC original = nullptr;
    SubclassLink* first = nullptr;
    int running = 0;           // messages of the window under way in Proc
    bool windowGone = false;   // WM_NCDESTROY has passed

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Offers the message to `link` and the older links, then the original
    // procedure.
    static LRESULT Continue(SubclassChain* chain, SubclassLink* link, HWND hwnd, UINT message,
                            WPARAM wParam, LPARAM lParam);
    static SubclassChain* Of(HWND hwnd);
    // Makes a chain for `hwnd` with our procedure installed; null when the
    // procedure cannot be replaced.
    static SubclassChain* Install(HWND hwnd);
    static void Unlink(SubclassLink* link);
    // Called with no message under way: frees the links that left, and the
    // chain itself once the window is gone or nobody is left in it and our
    // procedure could be taken out (not while another procedure has been
    // put in front of ours: the chain then passes messages through to the
    // original one until ours is on top again).
    void Settle(HWND hwnd);

    bool HasLinks() const;
};

struct DefaultStep {
    enum Kind { Owned, Subclassed, Dialog } kind;
    WNDPROC proc;              // Owned: the base procedure, null for DefWindowProcA
    SubclassChain* chain;      // Subclassed
    SubclassLink* link;        // Subclassed: the link of the object being asked
};

struct MessageFrame {
    MSG msg;
    const DefaultStep* step;
    MessageFrame* outer;
};

} // namespace detail
} // namespace win
