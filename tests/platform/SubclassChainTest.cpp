/*
 * Puts subclassing objects over real windows and checks which of them a message reaches, in what
 * order, and which window procedure remains afterwards. The Hook objects of a test append their
 * names to one shared log, so the log shows the path of a message from the newest object down to
 * the window's own procedure. The windows underneath are static controls, a plain class that
 * answers WM_APP with 77, and a window made by the layer itself. Several tests read the procedure
 * before the first Subclass call and compare it again after the last object has left. The window
 * procedures are free functions, so their counters are globals, reset just before the step they
 * measure.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "WindowTemplates.h"
#include "WindowTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Subclasses a window and records the WM_APP messages it sees in a shared
// log, passing them on unless told to handle them.
class Hook : public win::WindowObject {
public:
    // Keeps both pointers without copying, so the log must outlive the hook; the tests declare the
    // log first for that reason.
    Hook(const char* name, Calls* log) : name_(name), log_(log) {}

    // When true, WM_APP stops at this hook and older hooks never log it.
    bool handleApp = false;
    bool leaveOnApp = false;      // unsubclasses itself inside WM_APP
    Hook* evictOnApp = nullptr;   // unsubclasses another object inside WM_APP
    // Counts final messages: 1 after the window is destroyed, still 0 when the object left through
    // Unsubclass.
    int finals = 0;

    TW_MESSAGE_MAP_BEGIN(Hook)
        TW_ON_MESSAGE(WM_APP, OnApp)
        TW_ON_MESSAGE(WM_SETTEXT, OnSetText)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND) override { ++finals; }

private:
    LRESULT OnApp(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        log_->push_back(name_);
        // The eviction comes after logging but before the message moves on, so the evicted object
        // has to be skipped by a delivery already in progress.
        if (evictOnApp)
            evictOnApp->Unsubclass();
        if (leaveOnApp) {
            // The object is already detached when DefaultProc passes the current message on, and
            // the sender must still get the answer from below, 77 over RecordingProc.
            Unsubclass();
            return DefaultProc();
        }
        // With handled FALSE the 1 returned below is dropped and the next procedure supplies the
        // answer; with TRUE the sender receives 1.
        handled = handleApp;
        return 1;
    }
    // Stores the text in capitals.
    LRESULT OnSetText(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        // Every hook maps WM_SETTEXT, but only the one named "upper" changes the text. Wrapping
        // the name in a string compares characters instead of pointers.
        if (std::string(name_) != "upper") {
            handled = FALSE;
            return 0;
        }
        // Works on a copy because the text belongs to the sender. The copy stays alive until
        // DefaultProc returns, which is long enough for the control to store it.
        std::string text = reinterpret_cast<const char*>(lParam);
        std::transform(text.begin(), text.end(), text.begin(), ::toupper);
        return DefaultProc(message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }

    const char* name_;
    Calls* log_;
};

// A plain window class of the test: WM_APP answers 77; counts WM_NCDESTROY.
int g_ncDestroys = 0;
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
        return 77;
    // WM_NCDESTROY is the last message a window receives, so a count of 1 proves that the chain
    // passed it down exactly once.
    if (message == WM_NCDESTROY)
        ++g_ncDestroys;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeRecordingWindow(HWND parent)
{
    // The static local registers the class on the first call only; registering the same name again
    // in this process would fail and yield a zero atom.
    static const ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TwTestRecording";
        return RegisterClassA(&wc);
    }();
    return CreateWindowExA(0, MAKEINTATOM(atom), "rec", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

TEST(Subclass, SeesAStandardControlFirstAndRestoresItOnRemoval)
{
    test::ScopedWindow host(test::MakeHost());
    HWND control = test::MakeStatic(host.Get(), "abc");
    const WNDPROC before = test::ProcOf(control);
    Calls log;
    Hook upper("upper", &log);
    ASSERT_TRUE(upper.Subclass(control));
    EXPECT_EQ(upper.Hwnd(), control);
    SetWindowTextA(control, "hello");
    EXPECT_EQ(test::WindowText(control), "HELLO");

    EXPECT_EQ(upper.Unsubclass(), control);
    EXPECT_EQ(test::ProcOf(control), before);
    EXPECT_EQ(upper.Hwnd(), nullptr);
    SetWindowTextA(control, "again");
    EXPECT_EQ(test::WindowText(control), "again");
    // A second removal has no window to give back and returns null.
    EXPECT_EQ(upper.Unsubclass(), nullptr);
    EXPECT_EQ(upper.finals, 0);
}

TEST(Subclass, TwoObjectsLeaveInEitherOrder)
{
    test::ScopedWindow host(test::MakeHost());
    for (bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst ? "newer leaves first" : "older leaves first");
        HWND control = test::MakeStatic(host.Get());
        const WNDPROC before = test::ProcOf(control);
        Calls log;
        Hook older("older", &log), newer("newer", &log);
        ASSERT_TRUE(older.Subclass(control));
        ASSERT_TRUE(newer.Subclass(control));

        SendMessageA(control, WM_APP, 0, 0);
        EXPECT_EQ(log, (Calls{"newer", "older"}));
        log.clear();
        // "newer" now handles the message itself: the sender gets its 1 and "older" is not
        // reached.
        newer.handleApp = true;
        EXPECT_EQ(SendMessageA(control, WM_APP, 0, 0), 1);
        EXPECT_EQ(log, Calls{"newer"});
        newer.handleApp = false;

        Hook& first = newerFirst ? newer : older;
        Hook& second = newerFirst ? older : newer;
        EXPECT_EQ(first.Unsubclass(), control);
        log.clear();
        SendMessageA(control, WM_APP, 0, 0);
        EXPECT_EQ(log, Calls{newerFirst ? "older" : "newer"});
        // One object is still attached, so the original procedure must not be back yet.
        EXPECT_NE(test::ProcOf(control), before);

        EXPECT_EQ(second.Unsubclass(), control);
        EXPECT_EQ(test::ProcOf(control), before);
        log.clear();
        SendMessageA(control, WM_APP, 0, 0);
        EXPECT_TRUE(log.empty());
        DestroyWindow(control);
    }
}

// The procedure that ForeignProc replaced. It is called through CallWindowProcA because
// SetWindowLongPtrA may return a special handle instead of a plain address.
WNDPROC g_foreignNext = nullptr;
int g_foreignCalls = 0;
LRESULT CALLBACK ForeignProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_foreignCalls;
    return CallWindowProcA(g_foreignNext, hwnd, message, wParam, lParam);
}

TEST(Subclass, LeavesAProcedureInstalledOverItAndRestoresOnceItIsGone)
{
    test::ScopedWindow host(test::MakeHost());
    HWND control = test::MakeStatic(host.Get(), "abcd");
    const WNDPROC before = test::ProcOf(control);
    Calls log;
    Hook hook("hook", &log);
    ASSERT_TRUE(hook.Subclass(control));
    // Someone else subclasses the window over us, the plain way.
    g_foreignNext = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));

    // Writing the original procedure back here would cut ForeignProc out of the chain, so the
    // window must keep ForeignProc on top.
    hook.Unsubclass();
    EXPECT_EQ(test::ProcOf(control), &ForeignProc);
    g_foreignCalls = 0;
    // The length of "abcd" arrives through ForeignProc and the procedure it saved, which must
    // therefore keep working with no object attached.
    EXPECT_EQ(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(g_foreignCalls, 1);
    EXPECT_TRUE(log.empty());

    // Joining again while our procedure still sits under the other one.
    ASSERT_TRUE(hook.Subclass(control));
    SendMessageA(control, WM_APP, 0, 0);
    EXPECT_EQ(log, Calls{"hook"});
    hook.Unsubclass();

    // The other procedure leaves; the next message puts the original back.
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_foreignNext));
    // The message that triggers the restoration is itself still answered, again with 4.
    EXPECT_EQ(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(test::ProcOf(control), before);
}

TEST(Subclass, RefusesWhatItCannotSubclass)
{
    test::ScopedWindow host(test::MakeHost());
    HWND gone = test::MakeStatic(host.Get());
    DestroyWindow(gone);
    HWND control = test::MakeStatic(host.Get());
    HWND other = test::MakeStatic(host.Get());

    // A window of another thread.
    HWND foreign = nullptr;
    // "made" tells this thread that the window handle has been written; "done" keeps the owner
    // thread, and with it the window, alive until the cases have run.
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        foreign = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetEvent(made);
        WaitForSingleObject(done, INFINITE);
        // A window can only be destroyed by the thread that created it.
        DestroyWindow(foreign);
    });
    WaitForSingleObject(made, INFINITE);

    Calls log;
    Hook busy("busy", &log);
    ASSERT_TRUE(busy.Subclass(control));
    struct Case {
        const char* name;
        Hook* hook;
        HWND window;
    };
    // Shared by three cases, which works because a refused Subclass leaves the object free.
    Hook fresh("fresh", &log);
    const Case cases[] = {
        {"null window", &fresh, nullptr},
        {"destroyed window", &fresh, gone},
        {"window of another thread", &fresh, foreign},
        {"object that subclasses already", &busy, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.hook->Subclass(c.window));
    }
    EXPECT_EQ(fresh.Hwnd(), nullptr);
    // The refused second window must not cost the object its first one.
    EXPECT_EQ(busy.Hwnd(), control);
    // The owner thread waits for this event, so joining before setting it would never return. The
    // handles are closed only after the thread has ended.
    SetEvent(done);
    owner.join();
    CloseHandle(made);
    CloseHandle(done);
}

TEST(Subclass, DestroyedWindowEndsEveryObjectAndReachesTheOriginal)
{
    test::ScopedWindow host(test::MakeHost());
    HWND window = MakeRecordingWindow(host.Get());
    ASSERT_NE(window, nullptr);
    Calls log;
    Hook older("older", &log), newer("newer", &log);
    ASSERT_TRUE(older.Subclass(window));
    ASSERT_TRUE(newer.Subclass(window));
    EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 77);
    // Windows destroyed earlier in the process may have raised the counter.
    g_ncDestroys = 0;
    DestroyWindow(window);
    EXPECT_EQ(g_ncDestroys, 1);
    EXPECT_EQ(older.finals, 1);
    EXPECT_EQ(newer.finals, 1);
    EXPECT_FALSE(older.IsSubclassing());
    EXPECT_EQ(newer.Hwnd(), nullptr);
    // Both can subclass again.
    HWND next = MakeRecordingWindow(host.Get());
    // Attached in the opposite order this time, so neither object depends on its earlier place.
    EXPECT_TRUE(newer.Subclass(next));
    EXPECT_TRUE(older.Subclass(next));
    DestroyWindow(next);
}

TEST(Subclass, ObjectsMayLeaveWhileAMessageIsUnderWay)
{
    test::ScopedWindow host(test::MakeHost());
    HWND window = MakeRecordingWindow(host.Get());
    const WNDPROC before = test::ProcOf(window);
    Calls log;
    Hook older("older", &log), newer("newer", &log);
    ASSERT_TRUE(older.Subclass(window));
    ASSERT_TRUE(newer.Subclass(window));

    // The newer one removes the older one: the message goes on past it.
    newer.evictOnApp = &older;
    // The 77 shows that the message skipped the evicted object and still reached RecordingProc.
    EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 77);
    EXPECT_EQ(log, Calls{"newer"});
    EXPECT_FALSE(older.IsSubclassing());

    // The last one leaves inside its own message and still passes it on.
    newer.evictOnApp = nullptr;
    newer.leaveOnApp = true;
    log.clear();
    EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 77);
    EXPECT_EQ(log, Calls{"newer"});
    EXPECT_EQ(test::ProcOf(window), before);
    DestroyWindow(window);
    // Leaving inside a message counts as an ordinary removal, so destroying the window later does
    // not notify the object.
    EXPECT_EQ(newer.finals, 0);
}

// A window whose own procedure comes from the layer. Its handler leaves the handled flag alone and
// answers 3, a value distinct from the hook's 1.
class Owner final : public win::WindowImpl<Owner> {
public:
    explicit Owner(Calls* log) : log_(log) {}
    int finals = 0;
    TW_MESSAGE_MAP_BEGIN(Owner)
        TW_ON_MESSAGE(WM_APP, OnApp)
    TW_MESSAGE_MAP_END()
    void OnFinalMessage(HWND) override { ++finals; }

private:
    LRESULT OnApp(UINT, WPARAM, LPARAM, BOOL&)
    {
        log_->push_back("owner");
        return 3;
    }
    Calls* log_;
};

TEST(Subclass, OverAWindowOfTheLayer)
{
    test::ScopedWindow host(test::MakeHost());
    Calls log;
    Owner owner(&log);
    HWND window = owner.Create(host.Get());
    ASSERT_NE(window, nullptr);
    Hook hook("hook", &log);
    ASSERT_TRUE(hook.Subclass(window));
    EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 3);
    EXPECT_EQ(log, (Calls{"hook", "owner"}));
    DestroyWindow(window);
    // The hook and the window's owner are each told once about the same destruction.
    EXPECT_EQ(hook.finals, 1);
    EXPECT_EQ(owner.finals, 1);
}

} // namespace
