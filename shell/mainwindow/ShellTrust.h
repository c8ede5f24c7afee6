// Whether a shell message that carries a pointer (or asks for a restart)
// may be honoured. Such messages are meant for tool modules, which run
// inside the process on the user-interface thread; any other program on the
// desktop can send or post the same numbers to the main window, and a
// pointer of another process would crash the shell when read.
//
// The rule: honour the message only when it was sent with SendMessage from
// the thread that owns the window. A send from another thread (of this or
// another process) is refused, as is any posted copy, because a posted
// message carries nothing that tells its sender. Every handler of such a
// message calls IsTrustedShellMessage first; a window that forwards one
// forwards it only when its own check passed (the forward is then a send
// from the same thread and passes the next window's check too).
#pragma once

#include <windows.h>

// Starts telling posted messages from sent ones on the calling thread (a
// thread message hook that notes each posted message as it is taken from
// the queue). Safe to call again; the main window calls it when it is
// created, before any message can arrive.
void WatchPostedShellMessages();

// True when the message (window, number, wParam, lParam) that the calling
// window procedure is handling was sent from the window's own thread.
bool IsTrustedShellMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
