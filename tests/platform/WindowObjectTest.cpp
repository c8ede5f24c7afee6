/*
 * Exercises the window and dialog base templates through small classes, each with a message map
 * that records or answers in a recognisable way. Messages are mostly sent to real windows, so they
 * pass through the window procedure, the map and then, if no entry handles them, the default or
 * original procedure. Handlers steer that path through their handled flag, and distinct return
 * values show which one answered. The remaining tests cover class registration, standard controls
 * wrapped by a map, the virtual slot order, and the point at which an object is told that its
 * window is gone. Static counters record this last event because some objects delete themselves
 * during it.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WindowTemplates.h"
#include "PlatformTestIds.h"
#include "WindowTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// --- Message maps ----------------------------------------------------------

// A base class's map, chained at the end of the derived map.
template <class T> class MapBase : public win::WindowImpl<T> {
public:
    // Names of the entries that ran, in the order they ran.
    Calls calls;
    std::set<std::string> passOn; // entries that clear their handled flag

    TW_MESSAGE_MAP_BEGIN(MapBase)
        TW_ON_MESSAGE_RANGE(WM_APP, WM_APP + 10, OnBase)
    TW_MESSAGE_MAP_END()

protected:
    // The name is noted before the flag is cleared, so an entry that passes the message on still
    // appears in calls. Its answer is then replaced by that of whichever entry or procedure
    // handles the message next.
    LRESULT Record(const char* name, LRESULT answer, BOOL& handled)
    {
        calls.push_back(name);
        if (passOn.count(name))
            handled = FALSE;
        return answer;
    }
    LRESULT OnBase(UINT, WPARAM, LPARAM, BOOL& handled) { return Record("base", 3, handled); }
};

// The entries overlap on purpose: WM_APP matches the exact entry, the range and the chained base
// map, and command 101 with BN_CLICKED matches two entries. Their order in the map decides which
// runs first, so moving one changes the expected call lists.
class MapWindow : public MapBase<MapWindow> {
public:
    TW_MESSAGE_MAP_BEGIN(MapWindow)
        TW_ON_MESSAGE(WM_APP, OnFirst)
        TW_ON_MESSAGE_RANGE(WM_APP, WM_APP + 5, OnRange)
        TW_ON_COMMAND(101, BN_CLICKED, OnCommandExact)
        TW_ON_COMMAND_ID(101, OnCommandId)
        TW_ON_COMMAND_CODE(EN_CHANGE, OnCommandCode)
        TW_ON_COMMAND_RANGE(200, 210, OnCommandRange)
        TW_ON_NOTIFY(7, NM_CLICK, OnNotify)
        TW_ON_NOTIFY_CODE(NM_DBLCLK, OnNotifyCode)
        TW_CHAIN_MESSAGE_MAP(MapBase<MapWindow>)
    TW_MESSAGE_MAP_END()

private:
    // Each handler has its own answer, so a result alone tells which entry replied.
    LRESULT OnFirst(UINT, WPARAM, LPARAM, BOOL& handled) { return Record("first", 1, handled); }
    LRESULT OnRange(UINT, WPARAM, LPARAM, BOOL& handled) { return Record("range", 2, handled); }
    LRESULT OnCommandExact(WORD, WORD, HWND, BOOL& handled) { return Record("command", 10, handled); }
    LRESULT OnCommandId(WORD, WORD, HWND, BOOL& handled) { return Record("command-id", 11, handled); }
    LRESULT OnCommandCode(WORD, WORD, HWND, BOOL& handled) { return Record("command-code", 12, handled); }
    LRESULT OnCommandRange(WORD, WORD, HWND, BOOL& handled) { return Record("command-range", 13, handled); }
    LRESULT OnNotify(int, NMHDR*, BOOL& handled) { return Record("notify", 20, handled); }
    LRESULT OnNotifyCode(int, NMHDR*, BOOL& handled) { return Record("notify-code", 21, handled); }
};

// The cases vary which entries decline a message and check both the trail of calls and the final
// answer. When every match declines, or none exists, the expected 0 comes from the default
// procedure.
TEST(MessageMap, TriesItsEntriesInOrderUntilOneHandles)
{
    test::ScopedWindow host(test::MakeHost());
    MapWindow window;
    ASSERT_NE(window.Create(host.Get()), nullptr);
    test::ScopedWindow owned(window.Hwnd());

    NMHDR click7 = {window.Hwnd(), 7, static_cast<UINT>(NM_CLICK)};
    NMHDR click8 = {window.Hwnd(), 8, static_cast<UINT>(NM_CLICK)};
    NMHDR dblclk = {window.Hwnd(), 9, static_cast<UINT>(NM_DBLCLK)};
    // For command 101 with EN_CHANGE both the id entry and the code entry match, and the id entry
    // wins by standing first; id 150 leaves just the code entry. A notification with a null lParam
    // must match nothing, even though its wParam is 7.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::set<std::string> passOn;
        Calls expected;
        LRESULT result;
    } cases[] = {
        {"first entry handles", WM_APP, 0, 0, {}, {"first"}, 1},
        {"first passes on", WM_APP, 0, 0, {"first"}, {"first", "range"}, 2},
        {"chained base map", WM_APP, 0, 0, {"first", "range"}, {"first", "range", "base"}, 3},
        {"nobody: default procedure", WM_APP, 0, 0, {"first", "range", "base"},
         {"first", "range", "base"}, 0},
        {"range only", WM_APP + 3, 0, 0, {}, {"range"}, 2},
        {"base map only", WM_APP + 8, 0, 0, {}, {"base"}, 3},
        {"command id and code", WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0, {}, {"command"}, 10},
        {"command passes to id entry", WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0, {"command"},
         {"command", "command-id"}, 11},
        {"command id, other code", WM_COMMAND, MAKEWPARAM(101, EN_CHANGE), 0, {}, {"command-id"}, 11},
        {"command code", WM_COMMAND, MAKEWPARAM(150, EN_CHANGE), 0, {}, {"command-code"}, 12},
        {"command range", WM_COMMAND, MAKEWPARAM(205, 0), 0, {}, {"command-range"}, 13},
        {"command outside every entry", WM_COMMAND, MAKEWPARAM(300, 0), 0, {}, {}, 0},
        {"notify id and code", WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&click7), {}, {"notify"}, 20},
        {"notify other id", WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&click8), {}, {}, 0},
        {"notify code", WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&dblclk), {}, {"notify-code"}, 21},
        {"notify without header", WM_NOTIFY, 7, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all the cases, so the record and the set of declining entries are
        // replaced before each message.
        window.calls.clear();
        window.passOn = c.passOn;
        EXPECT_EQ(SendMessageA(window.Hwnd(), c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(window.calls, c.expected);
    }
}

TEST(MessageMap, IgnoresOtherMapIds)
{
    // The map is called directly without a window, which works because the handler it reaches only
    // records its name.
    MapWindow window;
    // A starting value that no handler returns, so the 1 checked at the end must have been written
    // by the first entry.
    LRESULT result = 99;
    EXPECT_FALSE(window.ProcessWindowMessage(nullptr, WM_APP, 0, 0, result, 1));
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(window.ProcessWindowMessage(nullptr, WM_APP, 0, 0, result, 0));
    EXPECT_EQ(result, 1);
}

// Window objects reached from other modules rely on these slots.
template <class Member> size_t SlotOf(Member member)
{
    // A pointer to a virtual member holds 1 + the byte offset of its slot.
    struct Representation {
        // For slot 2 with 8-byte pointers this holds 1 + 2 * 8 = 17, and (17 - 1) / 8 gives 2
        // again.
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } rep;
    // Compilers with another layout, such as a single word for simple classes, stop here instead
    // of computing a meaningless slot.
    static_assert(sizeof(Member) == sizeof(Representation), "member pointer layout");
    // Copying the bytes reads the representation without casting between unrelated pointer types.
    memcpy(&rep, &member, sizeof rep);
    return (rep.pointer - 1) / sizeof(void*);
}

// Adds one virtual function after the inherited ones, which shows where the inherited slots end.
class WithOwnOperation : public win::WindowImpl<WithOwnOperation> {
public:
    TW_MESSAGE_MAP_BEGIN(WithOwnOperation)
    TW_MESSAGE_MAP_END()
    virtual void OwnOperation() {}
};

// Slot 3 for OwnOperation means that the bases contribute exactly three entries. Another virtual
// function in them, a destructor included, would shift it and break callers that were compiled
// against the old order.
TEST(WindowObject, KeepsTheSlotOrderOfItsVirtualOperations)
{
    EXPECT_EQ(SlotOf(&win::WindowObject::ProcessWindowMessage), 0u);
    EXPECT_EQ(SlotOf(&win::WindowObject::GetWindowProc), 1u);
    EXPECT_EQ(SlotOf(&win::WindowObject::OnFinalMessage), 2u);
    EXPECT_EQ(SlotOf(&WithOwnOperation::OwnOperation), 3u);
    EXPECT_EQ(SlotOf(&win::MessageFilter::PreTranslateMessage), 0u);
    EXPECT_EQ(SlotOf(&win::IdleHandler::OnIdle), 0u);
}

// --- Window classes ----------------------------------------------------------

class NamedWindow : public win::WindowImpl<NamedWindow> {
public:
    // Gives the class a fixed name, styles and brush, which the registration test reads back from
    // the window.
    TW_WINDOW_CLASS_EX("TwTestNamedClass", CS_DBLCLKS | CS_PARENTDC,
                       static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)))
    TW_MESSAGE_MAP_BEGIN(NamedWindow)
    TW_MESSAGE_MAP_END()
};

// Names no class, so it depends on a generated name.
class OtherWindow : public win::WindowImpl<OtherWindow> {
public:
    TW_MESSAGE_MAP_BEGIN(OtherWindow)
    TW_MESSAGE_MAP_END()
};

std::string ClassName(HWND hwnd)
{
    // Zero-filled, so a failed call returns an empty string.
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

TEST(WindowClass, IsRegisteredOnceWithItsNameStylesAndBrush)
{
    test::ScopedWindow host(test::MakeHost());
    // Two objects of one type and one of another, to tell sharing a class from mixing classes up.
    NamedWindow a, b;
    OtherWindow c;
    test::ScopedWindow wa(a.Create(host.Get(), win::kDefaultRect, "a"));
    test::ScopedWindow wb(b.Create(host.Get()));
    test::ScopedWindow wc(c.Create(host.Get()));
    ASSERT_TRUE(wa.Get() && wb.Get() && wc.Get());

    EXPECT_EQ(ClassName(wa.Get()), "TwTestNamedClass");
    // The atom identifies a registered class, so equal atoms mean that the second window reused
    // the first one's class.
    EXPECT_EQ(GetClassWord(wa.Get(), GCW_ATOM), GetClassWord(wb.Get(), GCW_ATOM));
    // An exact comparison: a style bit added during registration would fail here.
    EXPECT_EQ(GetClassLongPtrA(wa.Get(), GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS | CS_PARENTDC));
    EXPECT_EQ(GetClassLongPtrA(wa.Get(), GCLP_HBRBACKGROUND),
              reinterpret_cast<ULONG_PTR>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(test::WindowText(wa.Get()), "a");
    // Unnamed classes get generated names of their own.
    EXPECT_NE(ClassName(wc.Get()), ClassName(wa.Get()));
    EXPECT_NE(ClassName(wc.Get()), "");
    // The default rectangle leaves a child at the origin without a size.
    RECT r;
    GetWindowRect(wb.Get(), &r);
    EXPECT_EQ(r.right - r.left, 0);
}

// Used by no other test, so its class is still unregistered when the two threads start.
class RacedWindow : public win::WindowImpl<RacedWindow> {
public:
    TW_MESSAGE_MAP_BEGIN(RacedWindow)
    TW_MESSAGE_MAP_END()
};

TEST(WindowClass, TwoThreadsCreatingTheFirstWindowsShareOneClass)
{
    // Zero marks a failed creation. Each thread writes its own element, so the array needs no
    // lock.
    ATOM atoms[2] = {};
    auto make = [](ATOM* atom) {
        RacedWindow window;
        HWND hwnd = window.Create(nullptr, RECT{0, 0, 10, 10}, nullptr, WS_POPUP);
        if (hwnd) {
            *atom = static_cast<ATOM>(GetClassWord(hwnd, GCW_ATOM));
            // Done on the thread that made the window, as Windows requires, and before the window
            // object goes out of scope.
            DestroyWindow(hwnd);
        }
    };
    std::thread other(make, &atoms[0]);
    make(&atoms[1]);
    // After the join both elements are final and can be read here.
    other.join();
    // Without this check two failed creations would count as sharing a class.
    EXPECT_NE(atoms[0], 0);
    EXPECT_EQ(atoms[0], atoms[1]);
}

// --- Superclasses of standard controls ---------------------------------------------

class SuperButton : public win::WindowImpl<SuperButton> {
public:
    Calls calls;
    // Builds the class on top of the system's button, so messages that the map does not handle go
    // on to the button's own procedure.
    TW_WINDOW_SUPERCLASS(nullptr, "BUTTON")
    TW_MESSAGE_MAP_BEGIN(SuperButton)
        TW_ON_MESSAGE(WM_APP, OnApp)
        TW_ON_MESSAGE(WM_LBUTTONUP, OnButtonUp)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnApp(UINT, WPARAM, LPARAM, BOOL&) { return 5; }
    // Sees the mouse release first and then lets it through. If it kept the message, the box would
    // neither toggle nor notify its parent.
    LRESULT OnButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        calls.push_back("button-up");
        handled = FALSE; // the button itself clicks
        return 0;
    }
};

// Records the commands its children send.
class CommandHost : public win::WindowImpl<CommandHost> {
public:
    // Whole wParam values: the control's id in the low word and the notification code in the high
    // word.
    std::vector<WPARAM> commands;
    TW_MESSAGE_MAP_BEGIN(CommandHost)
        TW_ON_MESSAGE(WM_COMMAND, OnCommand)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        commands.push_back(wParam);
        return 0;
    }
};

TEST(Superclass, KeepsTheStandardButtonBehindItsMap)
{
    CommandHost host;
    ASSERT_NE(host.Create(nullptr, RECT{0, 0, 300, 200}, "host", WS_OVERLAPPEDWINDOW), nullptr);
    test::ScopedWindow ownedHost(host.Hwnd());
    SuperButton button;
    // An automatic check box changes its own state on a click, so the state shows whether the
    // original procedure ran. The id 42 comes back in the command.
    HWND hwnd = button.Create(host.Hwnd(), RECT{10, 10, 110, 40}, "Check",
                              WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 42);
    ASSERT_NE(hwnd, nullptr);

    EXPECT_NE(ClassName(hwnd), "Button");
    // GetClassInfoExA needs the size field filled in before the call.
    WNDCLASSEXA base = {sizeof base};
    ASSERT_TRUE(GetClassInfoExA(nullptr, "BUTTON", &base));
    // The derived class reserves exactly one pointer beyond the button's own extra bytes, which
    // must keep their size because the button uses them.
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_CBWNDEXTRA),
              static_cast<ULONG_PTR>(base.cbWndExtra) + sizeof(LONG_PTR));

    EXPECT_EQ(SendMessageA(hwnd, WM_APP, 0, 0), 5);
    // A click goes through the map to the button: it toggles and notifies.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // A button clicks when it is pressed and released inside its area; 5,5 lies within the 100 by
    // 30 control.
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(button.calls, Calls{"button-up"});
    EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Stops the test before commands[0] is read from an empty vector.
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], MAKEWPARAM(42, BN_CLICKED));
    EXPECT_EQ(test::WindowText(hwnd), "Check");
}

class SuperProgress : public win::WindowImpl<SuperProgress> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, PROGRESS_CLASSA)
    TW_MESSAGE_MAP_BEGIN(SuperProgress)
    TW_MESSAGE_MAP_END()
};

// The base class named here is not registered, so creation has nothing to build on and must fail.
class SuperUnknown : public win::WindowImpl<SuperUnknown> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "TwNoSuchClass")
    TW_MESSAGE_MAP_BEGIN(SuperUnknown)
    TW_MESSAGE_MAP_END()
};

TEST(Superclass, OfTheCommonProgressBarAndOfAMissingClass)
{
    // Loaded here rather than linked: importing the common controls slows
    // the start of the whole test program under Wine.
    HMODULE comctl = LoadLibraryA("comctl32.dll");
    // The library is not unloaded afterwards: the progress bar's procedure lives in it and the
    // superclass keeps using it.
    ASSERT_NE(comctl, nullptr);
    // The detour through void* avoids a compiler warning about casting between unlike function
    // types.
    auto init = reinterpret_cast<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(
        reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
    ASSERT_NE(init, nullptr);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    // Registers the progress bar class, which must exist before the superclass looks it up in
    // Create.
    ASSERT_TRUE(init(&icc));
    test::ScopedWindow host(test::MakeHost());
    SuperProgress progress;
    HWND hwnd = progress.Create(host.Get(), RECT{0, 0, 100, 20});
    ASSERT_NE(hwnd, nullptr);
    SendMessageA(hwnd, PBM_SETRANGE32, 0, 100);
    // Setting a position returns the previous one, hence 0 here and 40 from the query that
    // follows.
    EXPECT_EQ(SendMessageA(hwnd, PBM_SETPOS, 40, 0), 0);
    EXPECT_EQ(SendMessageA(hwnd, PBM_GETPOS, 0, 0), 40);

    SuperUnknown unknown;
    EXPECT_EQ(unknown.Create(host.Get()), nullptr);
    // The failed attempt must leave the object without a window handle.
    EXPECT_EQ(unknown.Hwnd(), nullptr);
}

// --- Default processing and the final message --------------------------------------

// Counts final calls; deletes itself there when made on the heap.
class FinalWindow final : public win::WindowImpl<FinalWindow> {
public:
    explicit FinalWindow(bool onHeap = false) : onHeap_(onHeap) {}

    // These are static because a heap object no longer exists when the tests read them.
    static int finals;
    static int deleted;
    static bool finalBeforeHandlerReturned;
    // Makes WM_CREATE answer -1, which tells Windows to abandon the new window.
    bool refuseCreate = false;
    bool handleNcDestroy = false;
    std::string textSeen;

    TW_MESSAGE_MAP_BEGIN(FinalWindow)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_ON_MESSAGE(WM_SETTEXT, OnSetText)
        TW_ON_MESSAGE(WM_APP, OnDestroyNow)
        TW_ON_MESSAGE(WM_NCDESTROY, OnNcDestroy)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND hwnd) override
    {
        // The old handle arrives as an argument while the object is already detached from it, so
        // an override must use the argument rather than Hwnd().
        EXPECT_NE(hwnd, nullptr);
        EXPECT_EQ(Hwnd(), nullptr);
        ++finals;
        if (onHeap_) {
            ++deleted;
            // Must stay the last use of the object: no member may be touched after it.
            delete this;
        }
    }

private:
    // The -1 counts only when the message is marked as handled. Otherwise the flag sends WM_CREATE
    // on to default processing and creation succeeds.
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        handled = refuseCreate;
        return -1;
    }
    // DefaultProc takes no arguments because the object remembers the message being handled. The
    // text is read after it, since the window still has the old text before.
    LRESULT OnSetText(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // Default processing of the current message stores the text.
        const LRESULT stored = DefaultProc();
        textSeen = test::WindowText(Hwnd());
        return stored;
    }
    // Destroys the window from inside one of its own messages. If the final call came at once, a
    // heap object would be deleted while this handler is still running on it, so the flag records
    // whether the count moved during DestroyWindow.
    LRESULT OnDestroyNow(UINT, WPARAM, LPARAM, BOOL&)
    {
        const int before = finals;
        DestroyWindow(Hwnd());
        finalBeforeHandlerReturned = finals != before;
        return 7;
    }
    LRESULT OnNcDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        // Lets a test claim the message in the map; the final call has to come either way.
        handled = handleNcDestroy;
        return 0;
    }

    bool onHeap_;
};
int FinalWindow::finals = 0;
int FinalWindow::deleted = 0;
bool FinalWindow::finalBeforeHandlerReturned = false;

TEST(FinalMessage, ComesOnceAfterTheWindowIsGone)
{
    test::ScopedWindow host(test::MakeHost());
    // Runs once with WM_NCDESTROY passed on and once with it handled, since a map that swallows
    // the message must not suppress the final call.
    for (bool handleNcDestroy : {false, true}) {
        SCOPED_TRACE(handleNcDestroy ? "map handles WM_NCDESTROY" : "map passes it on");
        FinalWindow::finals = 0;
        FinalWindow::deleted = 0;
        auto* window = new FinalWindow(true);
        window->handleNcDestroy = handleNcDestroy;
        HWND hwnd = window->Create(host.Get(), RECT{0, 0, 50, 20}, "x");
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed")), TRUE);
        EXPECT_EQ(window->textSeen, "changed");
        // The object deletes itself during this call, so window dangles afterwards and just the
        // static counters are read.
        DestroyWindow(hwnd);
        EXPECT_EQ(FinalWindow::finals, 1);
        EXPECT_EQ(FinalWindow::deleted, 1);
    }
}

TEST(FinalMessage, WaitsForTheOutermostMessageWhenDestroyedInsideOne)
{
    test::ScopedWindow host(test::MakeHost());
    FinalWindow::finals = 0;
    FinalWindow::deleted = 0;
    auto* window = new FinalWindow(true);
    HWND hwnd = window->Create(host.Get(), RECT{0, 0, 50, 20});
    ASSERT_NE(hwnd, nullptr);
    // Preset to the wrong value, so finding false later proves that the handler ran and set it.
    FinalWindow::finalBeforeHandlerReturned = true;
    // The 7 must survive the deletion of the object, which happens before this call returns.
    EXPECT_EQ(SendMessageA(hwnd, WM_APP, 0, 0), 7);
    EXPECT_FALSE(FinalWindow::finalBeforeHandlerReturned);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FinalWindow::finals, 1);
    EXPECT_EQ(FinalWindow::deleted, 1);
}

// Creation that fails in WM_CREATE reports null to the caller, who still owns the object. A final
// call here would make a self-deleting object vanish behind the caller's back.
TEST(FinalMessage, NotCalledWhenCreationIsRefused)
{
    test::ScopedWindow host(test::MakeHost());
    FinalWindow::finals = 0;
    FinalWindow window;
    window.refuseCreate = true;
    EXPECT_EQ(window.Create(host.Get()), nullptr);
    EXPECT_EQ(window.Hwnd(), nullptr);
    EXPECT_EQ(FinalWindow::finals, 0);
    // The object can try again.
    window.refuseCreate = false;
    HWND hwnd = window.Create(host.Get());
    ASSERT_NE(hwnd, nullptr);
    // The stack object must see its window go while it still exists, so the window is destroyed
    // explicitly.
    DestroyWindow(hwnd);
    EXPECT_EQ(FinalWindow::finals, 1);
}

// The object dies first here and the window has to carry on with default processing instead of
// calling into freed memory.
TEST(WindowObject, DestroyedBeforeItsWindowLeavesTheWindowWorking)
{
    test::ScopedWindow host(test::MakeHost());
    HWND hwnd;
    {
        FinalWindow window;
        hwnd = window.Create(host.Get(), RECT{0, 0, 50, 20}, "kept");
        ASSERT_NE(hwnd, nullptr);
    }
    ASSERT_TRUE(IsWindow(hwnd));
    // The map would answer 7 and destroy the window, so 0 shows that the message no longer reaches
    // it.
    EXPECT_EQ(SendMessageA(hwnd, WM_APP, 0, 0), 0);
    // The length of "kept", so the window still has its text.
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

// --- Dialogs ------------------------------------------------------------------------

class TestDialog final : public win::DialogImpl<TestDialog> {
public:
    // Names the dialog template in the program's resources that the base class loads.
    static constexpr WORD kDialogId = IDD_TEST_DIALOG;
    // The flag selects the modeless variant, which stays open after initialisation and deletes
    // itself at the end.
    explicit TestDialog(bool onHeap = false) : onHeap_(onHeap) {}

    static int finals;
    LPARAM initParam = 0;
    LRESULT answerSeen = 0;
    // Recorded during initialisation because the window no longer exists when DoModal returns.
    RECT placed = {};

    TW_MESSAGE_MAP_BEGIN(TestDialog)
        TW_ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
        TW_ON_MESSAGE(WM_APP + 1, OnQuestion)
        TW_ON_COMMAND_ID(IDOK, OnOk)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND) override
    {
        ++finals;
        if (onHeap_)
            delete this;
    }

private:
    // Runs before the dialog is displayed. A heap dialog stops after recording its data, while the
    // modal one asks itself a question and then sends itself IDOK, so DoModal returns without any
    // user input.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        initParam = lParam;
        win::CenterWindow(Hwnd());
        GetWindowRect(Hwnd(), &placed);
        if (onHeap_)
            return TRUE;
        // A handled message's answer reaches the sender through the dialog
        // manager. Ending here keeps the dialog from ever being shown (a
        // shown window costs a test two seconds under Wine).
        answerSeen = SendMessageA(Hwnd(), WM_APP + 1, 0, 0);
        SendMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }
    LRESULT OnQuestion(UINT, WPARAM, LPARAM, BOOL&) { return 42; }
    LRESULT OnOk(WORD, WORD, HWND, BOOL&)
    {
        // This value becomes the result of DoModal.
        EndDialog(7);
        return 0;
    }

    bool onHeap_;
};
int TestDialog::finals = 0;

// The whole run happens inside DoModal: WM_INITDIALOG receives 1234, the question answers 42, and
// IDOK ends the dialog with 7. The object lives on the stack, so its fields can still be read
// afterwards.
TEST(Dialog, RunsModallyFromItsTemplateAndEndsWithItsResult)
{
    test::ScopedWindow owner(test::MakePopup(nullptr, 100, 100, 400, 300, true));
    TestDialog::finals = 0;
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(owner.Get(), 1234), 7);
    EXPECT_EQ(dialog.initParam, 1234);
    EXPECT_EQ(dialog.answerSeen, 42);
    EXPECT_EQ(TestDialog::finals, 1);
    EXPECT_EQ(dialog.Hwnd(), nullptr);

    // Centred over its owner.
    RECT ownerRect;
    GetWindowRect(owner.Get(), &ownerRect);
    const int ownerMid = (ownerRect.left + ownerRect.right) / 2;
    const int dialogMid = (dialog.placed.left + dialog.placed.right) / 2;
    // Halving whole pixels can lose one: a dialog from 199 to 400 is 201 wide and its middle comes
    // out as 299, not 300.
    EXPECT_LE(abs(ownerMid - dialogMid), 1);
}

// Uses an id for which no template is expected, so both ways of opening the dialog must fail.
class MissingDialog final : public win::DialogImpl<MissingDialog> {
public:
    static constexpr WORD kDialogId = 9999;
    TW_MESSAGE_MAP_BEGIN(MissingDialog)
    TW_MESSAGE_MAP_END()
};

TEST(Dialog, ModelessEndsWithItsWindowAndAMissingTemplateFails)
{
    test::ScopedWindow owner(test::MakeHost());
    TestDialog::finals = 0;
    auto* dialog = new TestDialog(true);
    HWND hwnd = dialog->Create(owner.Get(), 5);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(dialog->initParam, 5);
    EXPECT_EQ(SendMessageA(hwnd, WM_APP + 1, 0, 0), 42);
    // Ends the dialog through its window, without EndDialog. The object deletes itself in the
    // final call, so dialog must not be used after this.
    DestroyWindow(hwnd);
    EXPECT_EQ(TestDialog::finals, 1);

    MissingDialog missing;
    // A modal failure is reported as -1, which keeps it distinct from an ordinary result such as
    // 7, and a modeless one as a null handle.
    EXPECT_EQ(missing.DoModal(owner.Get()), -1);
    EXPECT_EQ(missing.Create(owner.Get()), nullptr);
}

} // namespace
