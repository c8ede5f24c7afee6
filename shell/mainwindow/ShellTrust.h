// Whether a shell message that carries a pointer (or asks for a restart)
// may be honoured. Such messages are meant for tool modules, which run
// inside the process on the user-interface thread; any other program on the
// desktop can send or post the same numbers to the main window, and a
// pointer of another process would crash the shell when read.
//
// The rule: honour the message only when it was sent from the thread that
// owns the window. Any send from another thread (of this or another
// process) is refused, whatever call made it: SendMessage and
// SendMessageTimeout mark it ISMEX_SEND, SendNotifyMessage ISMEX_NOTIFY,
// SendMessageCallback ISMEX_CALLBACK; only ISMEX_NOSEND is this thread.
// A posted copy is refused as well, because a posted message carries
// nothing that tells its sender. Every handler of such a message calls
// IsTrustedShellMessage first; a window that forwards one forwards it only
// when its own check passed (the forward is then a send from the same
// thread and passes the next window's check too).
//
// Messages that the shell's own windows post to each other (a closed
// wizard, a page passed on by the model dialog, an item dialog's button)
// cannot be told from a foreign post by their sender. Their handlers refuse
// sends from other threads (IsSentFromAnotherThread) and honour a post only
// when the object it names is one they hold alive at that moment, compared
// as a value before anything is read through it.
#pragma once

#include <windows.h>

// Starts telling posted messages from sent ones on the calling thread (a
// thread message hook that notes each posted message of the shell's private
// range as it is taken from the queue, and forgets it once its dispatch is
// over). Safe to call again; the main window calls it when it is created,
// before any message can arrive.
void WatchPostedShellMessages();

// True when the message (window, number, wParam, lParam) that the calling
// window procedure is handling was sent from the window's own thread.
bool IsTrustedShellMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// True while the calling window procedure handles a message that another
// thread sent, by any of the send calls.
bool IsSentFromAnotherThread();
