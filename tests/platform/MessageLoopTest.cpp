/*
 * Tests the message loop's filters, its idle handling, how Run ends, and the registry that keeps
 * one loop per thread. Filters write their names into a shared log, so the order of calls can be
 * compared as a list. Idle handlers post messages to their own thread and so steer Run from
 * inside. Tests that call Run first empty the queue, and each arranges for Run to end, through a
 * posted WM_QUIT or a window that destroys itself.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "WindowTemplates.h"
#include "WindowTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Logs its name, takes out the listed filters, then answers with consume. The log is borrowed and
// must outlive the filter, and loop must be set before removeOnCall has entries.
class Filter final : public win::MessageFilter {
public:
    Filter(const char* name, Calls* log) : name_(name), log_(log) {}
    bool consume = false;
    win::MessageLoop* loop = nullptr;
    std::vector<Filter*> removeOnCall; // taken out of `loop` when asked

    BOOL PreTranslateMessage(MSG*) override
    {
        // Logged before the removals, so a filter that removes itself still shows up once.
        log_->push_back(name_);
        for (Filter* f : removeOnCall)
            loop->RemoveMessageFilter(f);
        return consume;
    }

private:
    const char* name_;
    Calls* log_;
};

TEST(MessageLoop, OffersMessagesToTheNewestFilterFirst)
{
    struct Case {
        const char* name;
        int consumer; // index of the filter that consumes, -1 none
        Calls expected;
        BOOL consumed;
    } cases[] = {
        {"nobody consumes", -1, {"c", "b", "a"}, FALSE},
        {"newest consumes", 2, {"c"}, TRUE},
        {"middle consumes", 1, {"c", "b"}, TRUE},
        {"oldest consumes", 0, {"c", "b", "a"}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls log;
        Filter a("a", &log), b("b", &log), filterC("c", &log);
        Filter* filters[] = {&a, &b, &filterC};
        win::MessageLoop loop;
        for (int i = 0; i < 3; ++i) {
            // Filters are added in the order a, b, c, so index 2 is the newest and is asked first;
            // with consumer 1 the log ends at b and a is never asked.
            filters[i]->consume = i == c.consumer;
            EXPECT_TRUE(loop.AddMessageFilter(filters[i]));
        }
        MSG msg = {};
        EXPECT_EQ(loop.PreTranslateMessage(&msg), c.consumed);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(MessageLoop, KeepsAFilterOnceAndRemovesOnlyWhatItHas)
{
    Calls log;
    Filter a("a", &log), b("b", &log);
    win::MessageLoop loop;
    EXPECT_TRUE(loop.AddMessageFilter(&a));
    EXPECT_FALSE(loop.AddMessageFilter(&a));
    EXPECT_FALSE(loop.AddMessageFilter(nullptr));
    MSG msg = {};
    loop.PreTranslateMessage(&msg);
    // A single entry proves that the refused second add did not register the filter again.
    EXPECT_EQ(log, Calls{"a"});
    EXPECT_FALSE(loop.RemoveMessageFilter(&b));
    EXPECT_TRUE(loop.RemoveMessageFilter(&a));
    EXPECT_FALSE(loop.HasMessageFilter(&a));
    EXPECT_FALSE(loop.RemoveMessageFilter(&a));
}

TEST(MessageLoop, AFilterMayRemoveFiltersWhileItIsAsked)
{
    Calls log;
    Filter a("a", &log), b("b", &log), c("c", &log);
    win::MessageLoop loop;
    loop.AddMessageFilter(&a);
    loop.AddMessageFilter(&b);
    loop.AddMessageFilter(&c);
    // The newest removes itself and the oldest: the middle one is asked
    // once, the removed one never.
    c.loop = &loop;
    // While c is being asked, the list shrinks from a, b, c to just b. A walk by position must
    // cope with b moving from 1 to 0, neither skipping it nor asking it twice.
    c.removeOnCall = {&c, &a};
    MSG msg = {};
    EXPECT_FALSE(loop.PreTranslateMessage(&msg));
    EXPECT_EQ(log, (Calls{"c", "b"}));
}

// Each call posts the next messages of a script to the thread.
class ScriptedIdle final : public win::IdleHandler {
public:
    std::vector<std::vector<UINT>> script;
    std::vector<BOOL> answers; // per call; FALSE once they run out
    int calls = 0;

    BOOL OnIdle() override
    {
        const size_t call = static_cast<size_t>(calls++);
        if (call < script.size()) {
            // The call's number, counted from 0, travels as wParam, which lets Run's result tell
            // which call posted WM_QUIT.
            for (UINT message : script[call])
                PostThreadMessageA(GetCurrentThreadId(), message, call, 0);
        }
        return call < answers.size() ? answers[call] : FALSE;
    }
};

TEST(MessageLoop, RunsIdleHandlersWhenTheQueueIsEmpty)
{
    // Messages left over from earlier tests could bring the idle handler back and change the
    // counted calls.
    test::PumpMessages();
    struct Case {
        const char* name;
        std::vector<std::vector<UINT>> script;
        std::vector<BOOL> answers;
        // Includes the call that posts WM_QUIT. With 2 expected, the quit comes from call number
        // 1, and that is what Run returns.
        int expectedCalls;
    } cases[] = {
        // A mouse move does not bring the idle handlers back; WM_APP does.
        {"mouse move, then a message", {{WM_MOUSEMOVE, WM_APP}, {WM_QUIT}}, {}, 2},
        {"paint and caret blink do not re-arm", {{WM_PAINT, 0x0118, WM_APP}, {WM_QUIT}}, {}, 2},
        {"each message re-arms", {{WM_APP}, {WM_APP}, {WM_QUIT}}, {}, 3},
        // A handler that asks for more is called again while nothing waits.
        {"asks for more twice", {{}, {}, {WM_QUIT}}, {TRUE, TRUE, FALSE}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedIdle idle;
        idle.script = c.script;
        idle.answers = c.answers;
        win::MessageLoop loop;
        EXPECT_TRUE(loop.AddIdleHandler(&idle));
        EXPECT_FALSE(loop.AddIdleHandler(&idle));
        // WM_QUIT's wParam is the number of the call that posted it.
        EXPECT_EQ(loop.Run(), c.expectedCalls - 1);
        EXPECT_EQ(idle.calls, c.expectedCalls);
    }
}

// Destroys itself on WM_APP.
class SelfDestroying final : public win::WindowImpl<SelfDestroying> {
public:
    TW_MESSAGE_MAP_BEGIN(SelfDestroying)
        TW_ON_MESSAGE(WM_APP, OnApp)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnApp(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The window is gone once this returns, so nothing after it may use the handle.
        DestroyWindow(Hwnd());
        return 0;
    }
};

TEST(MessageLoop, EndsWhenTheWatchedWindowIsGone)
{
    test::PumpMessages();
    SelfDestroying window;
    HWND hwnd = window.Create(nullptr, RECT{0, 0, 10, 10}, nullptr, WS_POPUP);
    ASSERT_NE(hwnd, nullptr);
    Calls log;
    Filter filter("filter", &log);
    win::MessageLoop loop;
    loop.AddMessageFilter(&filter);
    // The 12 is there to be recognised: Run returns the wParam of the message during which the
    // watched window went away.
    PostMessageA(hwnd, WM_APP, 12, 0);
    EXPECT_EQ(loop.Run(hwnd), 12);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(log.empty());
    // A window that is gone already runs nothing.
    EXPECT_EQ(loop.Run(hwnd), 0);
}

TEST(AppModule, KeepsOneLoopPerThread)
{
    win::AppModule& module = win::AppModule::Instance();
    // These loops are never run; the test only compares their addresses.
    win::MessageLoop mine, second, theirs;
    ASSERT_TRUE(module.AddMessageLoop(&mine));
    EXPECT_FALSE(module.AddMessageLoop(&second));
    EXPECT_FALSE(module.AddMessageLoop(nullptr));
    EXPECT_EQ(module.GetMessageLoop(), &mine);

    DWORD otherThread = 0;
    win::MessageLoop* seenThere = nullptr;
    // Two manual-reset events order the threads: added reports that the other loop is registered,
    // and checked keeps that thread from removing it until this one has looked it up.
    HANDLE added = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE checked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        otherThread = GetCurrentThreadId();
        module.AddMessageLoop(&theirs);
        seenThere = module.GetMessageLoop();
        SetEvent(added);
        WaitForSingleObject(checked, INFINITE);
        module.RemoveMessageLoop();
    });
    WaitForSingleObject(added, INFINITE);
    // Waiting on the event makes these plain variables, written by the other thread, ready to read
    // here.
    EXPECT_EQ(seenThere, &theirs);
    EXPECT_EQ(module.GetMessageLoop(otherThread), &theirs);
    EXPECT_EQ(module.GetMessageLoop(), &mine);
    SetEvent(checked);
    other.join();
    // The other thread removed its own entry before ending, so looking up its id finds nothing.
    EXPECT_EQ(module.GetMessageLoop(otherThread), nullptr);

    // The module is shared by the whole process and mine lives on this stack, so the entry must go
    // before the test returns.
    EXPECT_TRUE(module.RemoveMessageLoop());
    EXPECT_FALSE(module.RemoveMessageLoop());
    EXPECT_EQ(module.GetMessageLoop(), nullptr);
    CloseHandle(added);
    CloseHandle(checked);
}

} // namespace
