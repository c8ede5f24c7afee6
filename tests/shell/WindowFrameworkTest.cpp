/*
 * Checks the window framework on real windows, comparing what the system reports with what the
 * objects claim. Small derived classes append a name to a shared log when they are called, so the
 * order of the log shows the path of a message through windows, subclass chains and filters.
 * Messages are mostly sent, which leaves the log complete on return; the modal loop gets posted
 * ones, since it takes them from the queue. A window is made from an existing class whatever its
 * object says, so tests of class fields use class names of their own. Guards are declared after
 * the objects they serve, so the window goes while its object still lives.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <type_traits>
#include <vector>

#include "MainWindow.h"
#include "ShellPanes.h"
#include "Splitter.h"
#include "WindowFramework.h"
#include "WindowTemplates.h"
#include "resource.h"

namespace {

using Calls = std::vector<std::string>;

HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

// Destroys a window a test made when the scope ends.
struct WindowGuard {
    HWND hwnd;
    ~WindowGuard()
    {
        // The guard holds a copy of the handle, which the test may have destroyed in the meantime,
        // so it asks the system first.
        if (hwnd && IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
};

std::string ClassName(HWND hwnd)
{
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string WindowText(HWND hwnd)
{
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// --- Ownership -----------------------------------------------------------------------

// The framework classes have virtual operations in fixed slots but no
// virtual destructor: deleting an object through one of them would skip
// the derived destructor (the pane's window, its buttons, its module). Their
// destructors are protected, so such a deletion does not compile; panes
// are deleted through interfaces whose destructors are virtual.
TEST(WindowFramework, ObjectsCannotBeDeletedThroughAFrameworkClass)
{
    // A protected destructor makes this trait false, because it asks whether code outside the
    // class could destroy an object.
    static_assert(!std::is_destructible<CBaseWindow>::value, "CBaseWindow");
    static_assert(!std::is_destructible<CSubclassWindow>::value, "CSubclassWindow");
    static_assert(!std::is_destructible<CPopupWindow>::value, "CPopupWindow");
    static_assert(!std::is_destructible<CChildWindow>::value, "CChildWindow");
    static_assert(!std::is_destructible<CHookChildWindow>::value, "CHookChildWindow");
    static_assert(!std::is_destructible<CBaseChild>::value, "CBaseChild");
    static_assert(std::has_virtual_destructor<ICategoryPane>::value &&
                      std::has_virtual_destructor<IWizardPane>::value &&
                      std::has_virtual_destructor<IPropertiesWindow>::value &&
                      std::has_virtual_destructor<IViewerPane>::value,
                  "pane interfaces");
    // Leaves of the framework are final, so none of them can become a base
    // that is deleted in place of a derived object.
    static_assert(std::is_final<CMainWindow>::value && std::is_final<CSplitter>::value, "leaves");
    // Everything above is decided while compiling; at run time there is nothing left to do.
    SUCCEED();
}

// --- CBaseWindow -------------------------------------------------------------------

// Records what reaches it; its answers are set by the test.
class ProbeWindow final : public CBaseWindow {
public:
    Calls calls;
    bool handleCreate = false;
    // Returned for WM_CREATE. By the rule of that message 0 lets the creation go on and -1 makes
    // it fail.
    LRESULT createAnswer = 0;
    HANDLE propertyAtCreate = nullptr;
    // OnAfterDefault: what to do with WM_GETTEXTLENGTH and WM_APP.
    enum class After { NotHandled, KeepWord, ClearWord, SetWord } after = After::NotHandled;
    // The handled word as OnAfterDefault received it; -1 means it has not been called for a
    // message of interest.
    LRESULT wordSeen = -1;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override
    {
        if (message == WM_CREATE) {
            calls.push_back("create");
            // Read during WM_CREATE itself, since finding the property after Create returned would
            // not show how early it was set.
            propertyAtCreate = GetPropA(hwnd_, kWindowObjectProperty);
            handled = handleCreate;
            return createAnswer;
        }
        return NotHandled(handled);
    }
    // The word arrives holding the default result, and it also decides what happens on return:
    // non-zero puts the returned value in place of the default. With a default of 5 an untouched
    // word yields 99, while with a default of 0 it stays 0 and the 99 is dropped, unless the word
    // is set first.
    LRESULT OnAfterDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override
    {
        // Logged so that a test can show this operation is not called for WM_CREATE.
        if (message == WM_CREATE)
            calls.push_back("after-create");
        if (message != WM_GETTEXTLENGTH && message != WM_APP)
            return NotHandled(handled);
        wordSeen = handled;
        switch (after) {
        case After::NotHandled:
            return NotHandled(handled);
        case After::KeepWord:
            break;
        case After::ClearWord:
            handled = 0;
            break;
        case After::SetWord:
            handled = 1;
            break;
        }
        // Differs from both default results in the tests, 5 and 0, so a replaced answer is plain
        // to see.
        return 99;
    }
};

TEST(BaseWindow, RegistersItsClassAndNamesItsObjectInTheProperty)
{
    ProbeWindow window;
    window.SetClassName("TwFrameRegistered");
    window.SetClassStyle(CS_DBLCLKS);
    window.SetIconId(IDI_TIDEWELL);
    window.SetStyle(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(window.Create(Instance(), nullptr, 0, 10, 10, 200, 100), 0u);
    WindowGuard guard{window.Hwnd()};
    HWND hwnd = window.Hwnd();
    ASSERT_NE(hwnd, nullptr);

    EXPECT_EQ(ClassName(hwnd), "TwFrameRegistered");
    EXPECT_EQ(WindowText(hwnd), "TwFrameRegistered"); // the title defaults to the class name
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&BaseWindowProc));
    // The whole style is compared, so the framework may not add bits of its own to the class.
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));
    EXPECT_NE(GetClassLongPtrA(hwnd, GCLP_HICON), 0u);
    EXPECT_NE(GetClassLongPtrA(hwnd, GCLP_HICONSM), 0u);
    // The system cursors are shared, so loading one again gives the same handle and the two can be
    // compared.
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(LoadCursorA(nullptr, IDC_ARROW)));
    // No extra window bytes: the link from the window to its object is the property.
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_CBWNDEXTRA), 0u);
    // The property names the object from WM_CREATE on.
    EXPECT_EQ(window.propertyAtCreate, &window);
    EXPECT_EQ(GetPropA(hwnd, kWindowObjectProperty), &window);

    DestroyWindow(hwnd);
    // The object forgets its handle when the window goes, even though the test destroyed it
    // directly and not through the object.
    EXPECT_EQ(window.Hwnd(), nullptr);
    EXPECT_EQ(GetOwnerWindowObject(hwnd).window, nullptr);
}

TEST(BaseWindow, BackgroundBrushesAndAnExistingClass)
{
    // SetBackground hands this brush over to the object, so the test does not delete it.
    HBRUSH own = CreateSolidBrush(RGB(1, 2, 3));
    // A null brush counts as not set and gives light grey. A class without any brush therefore
    // needs a value of its own, NoBackgroundBrush(), which reaches the class as 0.
    struct Case {
        const char* className;
        HBRUSH brush;
        ULONG_PTR expected;
    } cases[] = {
        {"TwFrameBrushDefault", nullptr, reinterpret_cast<ULONG_PTR>(GetStockObject(LTGRAY_BRUSH))},
        {"TwFrameBrushNone", NoBackgroundBrush(), 0},
        {"TwFrameBrushOwn", own, reinterpret_cast<ULONG_PTR>(own)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        ProbeWindow window;
        window.SetClassName(c.className);
        window.SetStyle(WS_POPUP);
        window.SetBackground(c.brush);
        ASSERT_EQ(window.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
        EXPECT_EQ(GetClassLongPtrA(window.Hwnd(), GCLP_HBRBACKGROUND), c.expected);
        DestroyWindow(window.Hwnd());
    } // the own brush went with its object

    // A class of that name exists: the window is made from it, whatever the
    // object's fields say.
    WNDCLASSA wc = {};
    // The class is registered here by hand but with the framework's procedure, so a window made
    // from it can still be tied to its object.
    wc.lpfnWndProc = BaseWindowProc;
    wc.hInstance = Instance();
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "TwFrameExisting";
    ASSERT_TRUE(RegisterClassA(&wc));
    ProbeWindow window;
    window.SetClassName("TwFrameExisting");
    window.SetStyle(WS_POPUP);
    // Brush and icon contradict the registered class on purpose. The white brush and the missing
    // icon found below show that neither setting reached it.
    window.SetBackground(NoBackgroundBrush());
    window.SetIconId(IDI_TIDEWELL);
    ASSERT_EQ(window.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    WindowGuard guard{window.Hwnd()};
    EXPECT_EQ(GetClassLongPtrA(window.Hwnd(), GCLP_HBRBACKGROUND),
              reinterpret_cast<ULONG_PTR>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetClassLongPtrA(window.Hwnd(), GCLP_HICON), 0u);
    EXPECT_EQ(GetPropA(window.Hwnd(), kWindowObjectProperty), &window);
}

TEST(BaseWindow, ChildIdsControlParentAndTopLevelMenus)
{
    ProbeWindow parent;
    parent.SetClassName("TwFrameParent");
    parent.SetStyle(WS_POPUP);
    ASSERT_EQ(parent.Create(Instance(), nullptr, 0, 0, 0, 300, 200), 0u);
    WindowGuard parentGuard{parent.Hwnd()};
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "File");

    // The last argument before the position is a control id for a child. A child with extended
    // style 0 gets WS_EX_CONTROLPARENT, which lets dialog navigation go into it; any other value
    // is used as given, so WS_EX_TRANSPARENT comes back alone. A top-level window gets no such
    // bit, and a menu handle passed for it is not attached.
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        UINT_PTR menuOrId;
        DWORD expectedExStyleBits;
        int expectedId;
        bool expectMenu;
    } cases[] = {
        {"child, extended style 0", WS_CHILD, 0, 77, WS_EX_CONTROLPARENT, 77, false},
        {"child with its own extended style", WS_CHILD, WS_EX_TRANSPARENT, 78, WS_EX_TRANSPARENT, 78,
         false},
        {"top-level with a menu argument", WS_OVERLAPPEDWINDOW, 0, reinterpret_cast<UINT_PTR>(menu), 0,
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWindow window;
        window.SetClassName("TwFrameChild");
        window.SetStyle(c.style);
        window.SetExStyle(c.exStyle);
        ASSERT_EQ(window.Create(Instance(), (c.style & WS_CHILD) ? parent.Hwnd() : nullptr,
                                c.menuOrId, 0, 0, 50, 50),
                  0u);
        HWND hwnd = window.Hwnd();
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
        // Only these two bits are compared, because the system adds others of its own, such as the
        // edge of an overlapped window.
        EXPECT_EQ(exStyle & (WS_EX_CONTROLPARENT | WS_EX_TRANSPARENT), c.expectedExStyleBits);
        if (c.style & WS_CHILD) {
            EXPECT_EQ(GetDlgCtrlID(hwnd), c.expectedId);
        } else {
            EXPECT_EQ(GetMenu(hwnd), nullptr);
        }
        DestroyWindow(hwnd);
    }
    // A window destroys the menu attached to it, but this one was attached to none, so the test
    // has to do it.
    DestroyMenu(menu);
}

TEST(BaseWindow, HandledCreateSkipsTheDefaultAndRefusalFails)
{
    ProbeWindow handled;
    handled.SetClassName("TwFrameCreate");
    handled.SetStyle(WS_POPUP);
    // The answer stays 0, so the creation succeeds although the default procedure is skipped.
    handled.handleCreate = true;
    ASSERT_EQ(handled.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    WindowGuard guard{handled.Hwnd()};
    EXPECT_EQ(handled.calls, Calls{"create"}); // never OnAfterDefault for WM_CREATE

    ProbeWindow passed;
    passed.SetClassName("TwFrameCreate");
    passed.SetStyle(WS_POPUP);
    ASSERT_EQ(passed.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    WindowGuard passedGuard{passed.Hwnd()};
    // Not handled this time, and still no "after-create": the creation message has no
    // after-default step on either path.
    EXPECT_EQ(passed.calls, Calls{"create"});

    // A window that refuses its creation: an error, no window.
    ProbeWindow refused;
    refused.SetClassName("TwFrameCreate");
    refused.SetStyle(WS_POPUP);
    refused.handleCreate = true;
    // The system destroys a window whose WM_CREATE is answered with -1, so the object must not go
    // on holding its handle.
    refused.createAnswer = -1;
    EXPECT_NE(refused.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    EXPECT_EQ(refused.Hwnd(), nullptr);

    // Creating again replaces the window.
    HWND first = handled.Hwnd();
    ASSERT_EQ(handled.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(handled.Hwnd(), first);
    // The guard still names the replaced window; without this it would find that one dead and do
    // nothing for the new one.
    guard.hwnd = handled.Hwnd();
}

TEST(BaseWindow, AfterDefaultSeesTheDefaultResultAndMayReplaceIt)
{
    ProbeWindow window;
    window.SetClassName("TwFrameAfter");
    window.SetStyle(WS_POPUP);
    // Five characters make the default answer to WM_GETTEXTLENGTH 5. The default procedure answers
    // 0 to WM_APP, which gives the table both a non-zero and a zero default.
    window.SetTitle("12345");
    ASSERT_EQ(window.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    WindowGuard guard{window.Hwnd()};
    struct Case {
        const char* name;
        UINT message;
        ProbeWindow::After after;
        LRESULT expected;
        LRESULT wordSeen;
    } cases[] = {
        {"not handled keeps the default", WM_GETTEXTLENGTH, ProbeWindow::After::NotHandled, 5, 5},
        {"word left non-zero replaces it", WM_GETTEXTLENGTH, ProbeWindow::After::KeepWord, 99, 5},
        {"word cleared keeps the default", WM_GETTEXTLENGTH, ProbeWindow::After::ClearWord, 5, 5},
        {"default 0 leaves the word 0", WM_APP, ProbeWindow::After::KeepWord, 0, 0},
        {"word set replaces a default 0", WM_APP, ProbeWindow::After::SetWord, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.after = c.after;
        EXPECT_EQ(SendMessageA(window.Hwnd(), c.message, 0, 0), c.expected);
        EXPECT_EQ(window.wordSeen, c.wordSeen);
    }
}

TEST(BaseWindow, DialogStyleUsesTheDialogClassAndDefaultProcedure)
{
    ProbeWindow window;
    // No class name is given: the dialog flag alone selects the generic dialog class.
    window.SetDialog(TRUE);
    window.SetStyle(WS_POPUP);
    ASSERT_EQ(window.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    WindowGuard guard{window.Hwnd()};
    EXPECT_EQ(ClassName(window.Hwnd()), kGenericDialogClassName);
    // The dialog manager keeps its state, such as the default button id, in these extra bytes, so
    // a window that uses its default procedure must have them.
    EXPECT_EQ(GetClassLongPtrA(window.Hwnd(), GCL_CBWNDEXTRA), static_cast<ULONG_PTR>(DLGWINDOWEXTRA));
    // The dialog manager's default procedure answers what DefWindowProc does not.
    SendMessageA(window.Hwnd(), DM_SETDEFID, 1234, 0);
    EXPECT_EQ(SendMessageA(window.Hwnd(), DM_GETDEFID, 0, 0), MAKELRESULT(1234, DC_HASDEFID));
}

TEST(BaseWindow, ASystemClassWindowIsStillOwned)
{
    class FeedbackWindow final : public CBaseWindow {};
    // Declared outside the block, so the handle can still be checked once the object is gone.
    HWND hwnd;
    {
        FeedbackWindow feedback;
        feedback.SetClassName("STATIC");
        feedback.SetStyle(WS_POPUP | SS_GRAYRECT);
        // The system registered this class with a procedure of its own, so the framework cannot
        // count on being the class procedure here. The object must nevertheless hold the window
        // and destroy it.
        ASSERT_EQ(feedback.Create(Instance(), nullptr, 0, 0, 0, 10, 5), 0u);
        hwnd = feedback.Hwnd();
        ASSERT_NE(hwnd, nullptr);
        // Class names are matched without regard to case; the system reports the spelling it
        // registered.
        EXPECT_EQ(ClassName(hwnd), "Static");
    }
    EXPECT_FALSE(IsWindow(hwnd)); // destroyed with its object
}

// --- CSubclassWindow chains ---------------------------------------------------------

class ChainHook final : public CHookChildWindow {
public:
    // The log is borrowed and has to outlive the hook. A test's hooks share one, which is what
    // makes their order visible.
    ChainHook(const char* name, Calls* log) : name_(name), log_(log) {}
    bool handle = false;
    bool afterSetsWord = false;
    LRESULT afterWordSeen = -1;

    LRESULT OnMessage(UINT message, WPARAM, LPARAM, LRESULT& handled) override
    {
        // A control receives other messages too while it is attached to or destroyed; leaving them
        // out keeps the log predictable.
        if (message != WM_APP && message != WM_GETTEXTLENGTH)
            return NotHandled(handled);
        log_->push_back(name_);
        // The name is logged before this decides, so a hook that stops the message still shows up
        // and the ones below it do not.
        handled = handle;
        return 1;
    }
    LRESULT OnAfterDefault(UINT message, WPARAM, LPARAM, LRESULT& handled) override
    {
        if (message != WM_GETTEXTLENGTH)
            return NotHandled(handled);
        log_->push_back(std::string(name_) + "-after");
        afterWordSeen = handled;
        if (!afterSetsWord)
            return NotHandled(handled);
        // The word is left as it arrived. For the text "abc" it holds 3, which is non-zero, so the
        // 40 replaces the window's answer.
        return 40;
    }

private:
    const char* name_;
    Calls* log_;
};

HWND MakeStatic(HWND parent, const char* text)
{
    return CreateWindowExA(0, "STATIC", text, WS_CHILD, 0, 0, 50, 20, parent, nullptr, Instance(),
                           nullptr);
}

WNDPROC ProcOf(HWND hwnd)
{
    // The A form matches windows made with CreateWindowExA. With the other character set the
    // system may return a handle for a translated call, which would compare unequal to the real
    // address.
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
}

HWND MakeHost()
{
    return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, Instance(),
                           nullptr);
}

TEST(SubclassWindow, ChainsNewestFirstAndLeavesInEitherOrder)
{
    WindowGuard host{MakeHost()};
    for (bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst ? "newer leaves first" : "older leaves first");
        HWND control = MakeStatic(host.hwnd, "abc");
        // Taken before the first attachment, to be compared once the last hook has left.
        const WNDPROC original = ProcOf(control);
        Calls log;
        ChainHook older("older", &log), newer("newer", &log);
        ASSERT_EQ(older.Attach(control, FALSE), 0);
        ASSERT_EQ(newer.Attach(control, FALSE), 0);
        // One procedure serves the whole chain, so attaching a second object does not replace it
        // again. The property names the newest object, where a message enters.
        EXPECT_EQ(ProcOf(control), &SubclassChainProc);
        EXPECT_EQ(GetPropA(control, kSubclassChainProperty), &newer);

        SendMessageA(control, WM_APP, 0, 0);
        EXPECT_EQ(log, (Calls{"newer", "older"}));
        log.clear();
        // A handled message ends at the newest object: the older one logs nothing and the sender
        // gets the 1 it returned.
        newer.handle = true;
        EXPECT_EQ(SendMessageA(control, WM_APP, 0, 0), 1);
        EXPECT_EQ(log, Calls{"newer"});
        newer.handle = false;

        // Choosing the roles here lets the same checks cover both orders of leaving.
        ChainHook& first = newerFirst ? newer : older;
        ChainHook& second = newerFirst ? older : newer;
        EXPECT_EQ(first.Detach(), 0);
        // While one object remains the chain procedure stays. If the newer one leaves, the
        // property moves on to the older; if the older one leaves, the property still names the
        // newer.
        EXPECT_EQ(ProcOf(control), &SubclassChainProc);
        EXPECT_EQ(GetPropA(control, kSubclassChainProperty), &second);
        log.clear();
        SendMessageA(control, WM_APP, 0, 0);
        EXPECT_EQ(log, Calls{newerFirst ? "older" : "newer"});

        EXPECT_EQ(second.Detach(), 0);
        // The last object to leave puts the original procedure back and removes the property, so
        // the control is as it was before.
        EXPECT_EQ(ProcOf(control), original);
        EXPECT_EQ(GetPropA(control, kSubclassChainProperty), nullptr);
        log.clear();
        SendMessageA(control, WM_APP, 0, 0);
        EXPECT_TRUE(log.empty());
        DestroyWindow(control);
    }
}

TEST(SubclassWindow, AfterDefaultRunsNewestFirstAndTheFirstWordWins)
{
    WindowGuard host{MakeHost()};
    HWND control = MakeStatic(host.hwnd, "abc");
    Calls log;
    ChainHook older("older", &log), middle("middle", &log), newer("newer", &log);
    older.Attach(control, FALSE);
    middle.Attach(control, FALSE);
    newer.Attach(control, FALSE);
    middle.afterSetsWord = true;
    // The oldest would replace the answer as well, but it must not get the chance, since the
    // middle one already has.
    older.afterSetsWord = true;
    EXPECT_EQ(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0), 40);
    // All three see the message on the way in because none handles it. On the way back "newer"
    // declines, "middle" supplies 40 and the walk ends, so there is no "older-after".
    EXPECT_EQ(log, (Calls{"newer", "middle", "older", "newer-after", "middle-after"}));
    EXPECT_EQ(newer.afterWordSeen, 3);  // preset to the window's own answer
    EXPECT_EQ(middle.afterWordSeen, 3);
}

TEST(SubclassWindow, DestroyedWindowReleasesTheWholeChain)
{
    WindowGuard host{MakeHost()};
    Calls log;
    ChainHook owner("owner", &log), other("other", &log);
    owner.SetStyle(WS_CHILD);
    // This object makes the STATIC control itself and owns it, while the second one below merely
    // attaches. The two must be released alike when the window dies.
    ASSERT_EQ(owner.Create(Instance(), host.hwnd, "STATIC", 5, 0, 0, 20, 20), 0u);
    HWND hwnd = owner.Hwnd();
    EXPECT_TRUE(owner.OwnsWindow());
    // No title was set, so the generic class name is used for the text.
    EXPECT_EQ(WindowText(hwnd), kGenericClassName);
    ASSERT_EQ(other.Attach(hwnd, FALSE), 0);
    DestroyWindow(hwnd);
    EXPECT_EQ(owner.Hwnd(), nullptr);
    EXPECT_EQ(other.Hwnd(), nullptr);
    // With no window left to leave, Detach answers -1 and changes nothing in the objects that
    // would prevent a new attachment.
    EXPECT_EQ(owner.Detach(), -1);
    EXPECT_EQ(other.Detach(), -1);
    // Both can attach to new windows; the dead chain's links are gone.
    HWND next = MakeStatic(host.hwnd, "x");
    EXPECT_EQ(other.Attach(next, FALSE), 0);
    // Attached in the reverse of the earlier order, so "owner" is now the newest and logs first. A
    // link kept from the dead chain would show as a missing or additional entry.
    EXPECT_EQ(owner.Attach(next, FALSE), 0);
    log.clear();
    SendMessageA(next, WM_APP, 0, 0);
    EXPECT_EQ(log, (Calls{"owner", "other"}));
    DestroyWindow(next);
    EXPECT_EQ(other.Attach(nullptr, FALSE), -1);
}

// A window-template subclass, as the panes' no-resize subclass is.
class TemplateHook final : public win::WindowObject {
public:
    explicit TemplateHook(Calls* log) : log_(log) {}
    TW_MESSAGE_MAP_BEGIN(TemplateHook)
        TW_ON_MESSAGE(WM_APP, OnApp)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnApp(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        log_->push_back("template");
        // Passes the message on to the procedure beneath, so whichever subclass is on top, both
        // get to log it.
        handled = FALSE;
        return 0;
    }
    Calls* log_;
};

TEST(SubclassWindow, SharesAWindowWithTemplateSubclassesInAnyOrder)
{
    WindowGuard host{MakeHost()};
    // Both kinds replace the window's procedure, and each has the other above or below it. The
    // delicate rows are the first and the last, where the one underneath leaves first: putting the
    // original procedure back at that moment would cut off the one that is still on top.
    struct Case {
        const char* name;
        bool frameworkFirst;  // attaches first
        bool frameworkLeavesFirst;
    } cases[] = {
        {"framework under, leaves first", true, true},
        {"framework under, leaves last", true, false},
        {"framework over, leaves first", false, true},
        {"framework over, leaves last", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = MakeStatic(host.hwnd, "abcd");
        const WNDPROC original = ProcOf(control);
        Calls log;
        ChainHook frame("frame", &log);
        TemplateHook templ(&log);
        if (c.frameworkFirst) {
            ASSERT_EQ(frame.Attach(control, FALSE), 0);
            ASSERT_TRUE(templ.Subclass(control));
        } else {
            ASSERT_TRUE(templ.Subclass(control));
            ASSERT_EQ(frame.Attach(control, FALSE), 0);
        }
        SendMessageA(control, WM_APP, 0, 0);
        // The one attached last sits on top and sees the message first.
        EXPECT_EQ(log, c.frameworkFirst ? (Calls{"template", "frame"}) : (Calls{"frame", "template"}));

        if (c.frameworkLeavesFirst)
            frame.Detach();
        else
            templ.Unsubclass();
        log.clear();
        SendMessageA(control, WM_APP, 0, 0);
        // Only the one that stayed logs, exactly once, so leaving neither broke the path nor left
        // a second route to the same object.
        EXPECT_EQ(log, Calls{c.frameworkLeavesFirst ? "template" : "frame"});

        if (c.frameworkLeavesFirst)
            templ.Unsubclass();
        else
            frame.Detach();
        // The window works throughout, and once its messages have passed
        // through, its own procedure is back.
        log.clear();
        EXPECT_EQ(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0), 4);
        EXPECT_EQ(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0), 4);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(ProcOf(control), original);
        DestroyWindow(control);
    }
}

// --- CPopupWindow ---------------------------------------------------------------------

// Routes the resizing messages to TrackResize and answers WM_NCHITTEST
// with the code the test sets.
class ResizingPopup final : public CPopupWindow {
public:
    // A plain WS_POPUP window has no sizing border, so real hit testing would not report one. The
    // test names the part under the mouse instead.
    LRESULT hit = HTNOWHERE;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override
    {
        switch (message) {
        case WM_NCHITTEST:
            handled = 1;
            return hit;
        case WM_SETCURSOR:
        case WM_NCLBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_CANCELMODE:
            return TrackResize(message, wParam, lParam, handled);
        default:
            return NotHandled(handled);
        }
    }
};

RECT WindowRectOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

TEST(PopupWindow, ResizingByTheBordersStopsAtTheMinimumSize)
{
    // The expected rectangles below are worked out from these two numbers, so a changed minimum
    // stops the test here and not with puzzling coordinates.
    ASSERT_EQ(MinWindowSize.width, 776);
    ASSERT_EQ(MinWindowSize.height, 532);
    // Each window starts as {100, 100, 1000, 700}. Dragging the left edge 300 inwards would leave
    // a width of 600, so it stops at 1000 - 776 = 224. The right edge stops at 100 + 776 = 876 and
    // the top edge at 700 - 532 = 168. In each case the opposite edge keeps its place.
    struct Case {
        const char* name;
        LRESULT hit;
        int dx, dy;
        RECT expected;
        bool starts;
    } cases[] = {
        {"left edge in: stops at 776, right edge fixed", HTLEFT, 300, 0, {224, 100, 1000, 700}, true},
        {"left edge out", HTLEFT, -50, 0, {50, 100, 1000, 700}, true},
        {"right edge in: left edge fixed", HTRIGHT, -300, 0, {100, 100, 876, 700}, true},
        {"top edge in: bottom edge fixed", HTTOP, 0, 200, {100, 168, 1000, 700}, true},
        {"bottom-right corner out", HTBOTTOMRIGHT, 10, 20, {100, 100, 1010, 720}, true},
        {"caption starts no resize", HTCAPTION, 50, 50, {100, 100, 1000, 700}, false},
        {"client starts no resize", HTCLIENT, 50, 50, {100, 100, 1000, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResizingPopup popup;
        popup.SetClassName("TwFramePopup");
        popup.SetStyle(WS_POPUP);
        ASSERT_EQ(popup.Create(Instance(), nullptr, 0, 100, 100, 900, 600), 0u);
        HWND hwnd = popup.Hwnd();
        popup.hit = c.hit;
        // One press point serves all the cases although it is not on every edge, because the
        // resize follows the distance moved from the press and not the position itself.
        const POINT press = {100 + 2, 100 + 300};
        const LRESULT started = SendMessageA(hwnd, WM_NCLBUTTONDOWN, c.hit, MAKELPARAM(press.x, press.y));
        // The capture keeps the mouse messages coming when the pointer leaves the window, and it
        // is taken only if a resize begins.
        EXPECT_EQ(GetCapture() == hwnd, c.starts);
        POINT to = {press.x + c.dx, press.y + c.dy};
        // WM_NCLBUTTONDOWN carries screen coordinates but WM_MOUSEMOVE carries client ones. The
        // conversion is done before the move, while the window is still at its starting place.
        ScreenToClient(hwnd, &to);
        SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        const RECT r = WindowRectOf(hwnd);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        // Letting go of the button ends the drag. In the rows that start no resize there was no
        // capture to give back.
        EXPECT_EQ(GetCapture(), nullptr);
        (void)started;
        DestroyWindow(hwnd);
    }
}

TEST(PopupWindow, SetsTheResizeCursorOnBordersOnly)
{
    ResizingPopup popup;
    popup.SetClassName("TwFramePopup");
    popup.SetStyle(WS_POPUP);
    ASSERT_EQ(popup.Create(Instance(), nullptr, 0, 0, 0, 100, 100), 0u);
    WindowGuard guard{popup.Hwnd()};
    struct Case {
        UINT hit;
        LPCSTR cursor; // null: not handled
    } cases[] = {
        {HTLEFT, IDC_SIZEWE},         {HTBOTTOM, IDC_SIZENS},       {HTTOPLEFT, IDC_SIZENWSE},
        {HTBOTTOMLEFT, IDC_SIZENESW}, {HTCAPTION, nullptr},          {HTCLIENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        // (Wine keeps no cursor for a thread whose windows are hidden, so
        // only the handled word can be read back here.)
        LRESULT handled = 7;
        // The low word of lParam is the hit code. The word starts at 7, so for the caption and the
        // client area the call has to clear it, not just leave it alone.
        popup.TrackResize(WM_SETCURSOR, reinterpret_cast<WPARAM>(popup.Hwnd()), MAKELPARAM(c.hit, WM_MOUSEMOVE),
                          handled);
        EXPECT_EQ(handled != 0, c.cursor != nullptr);
    }
    // A mouse move without a drag of our own is left alone, also with the
    // capture held for something else.
    SetCapture(popup.Hwnd());
    LRESULT handled = 7;
    popup.TrackResize(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), handled);
    // Holding the capture is not enough to count as a resize; one must have been started by a
    // press on a border.
    EXPECT_EQ(handled, 0);
    ReleaseCapture();
}

TEST(PopupWindow, DrawsTheSizeGripUnlessMaximized)
{
    ResizingPopup maximized;
    // Maximized by its style from the start, so the state can be tested without showing the
    // window.
    maximized.SetClassName("TwFramePopup");
    maximized.SetStyle(WS_POPUP | WS_MAXIMIZE);
    ASSERT_EQ(maximized.Create(Instance(), nullptr, 0, 0, 0, 100, 100), 0u);
    WindowGuard maximizedGuard{maximized.Hwnd()};
    EXPECT_TRUE(maximized.IsMaximized());
    EXPECT_EQ(maximized.DrawSizeGrip(maximized.Hwnd()), 0);

    ResizingPopup popup;
    popup.SetClassName("TwFramePopup");
    popup.SetStyle(WS_POPUP);
    ASSERT_EQ(popup.Create(Instance(), nullptr, 0, 200, 200, 120, 80), 0u);
    WindowGuard guard{popup.Hwnd()};
    EXPECT_FALSE(popup.IsMaximized());
    // Shown without activation, so that Wine keeps the window unmanaged.
    ShowWindow(popup.Hwnd(), SW_SHOWNOACTIVATE);
    // Finishes the first paint now, so that a later one cannot erase the grip before its pixels
    // are counted.
    UpdateWindow(popup.Hwnd());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Counts the pixels of one colour in the 12 x 12 square at the bottom right, x 108 to 119 and
    // y 68 to 79. A popup without a frame is all client area, so the window's size can be used
    // directly.
    auto countCorner = [&](COLORREF colour) {
        HDC dc = GetDC(popup.Hwnd());
        int count = 0;
        for (int y = 80 - 12; y < 80; ++y)
            for (int x = 120 - 12; x < 120; ++x)
                count += GetPixel(dc, x, y) == colour;
        ReleaseDC(popup.Hwnd(), dc);
        return count;
    };
    // With no shadow pixel there beforehand, those counted after the call come from the grip.
    ASSERT_EQ(countCorner(shadow), 0);
    EXPECT_EQ(popup.DrawSizeGrip(popup.Hwnd()), 1);
    // A lower bound, so the test needs the grip's lines to be present but does not fix their exact
    // shape.
    EXPECT_GT(countCorner(shadow), 6);
    EXPECT_GT(countCorner(light), 6);
}

// A pane that records when it is asked.
class RecordingPane final : public CChildWindow {
public:
    // The log is used only for WM_APP, which is why a test that never offers that message may pass
    // null.
    RecordingPane(const char* name, Calls* log) : name_(name), log_(log) {}
    bool consume = false;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_APP)
            return FALSE;
        log_->push_back(name_);
        // The name is already in the log at this point, so the one that consumes a message is the
        // last entry.
        return consume;
    }

private:
    const char* name_;
    Calls* log_;
};

class RecordingFilter final : public win::MessageFilter {
public:
    // Like the recording pane, but for the thread's message loop, which takes its filters through
    // a different interface than the popup does.
    RecordingFilter(const char* name, Calls* log) : name_(name), log_(log) {}
    bool consume = false;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_APP)
            return FALSE;
        log_->push_back(name_);
        return consume;
    }

private:
    const char* name_;
    Calls* log_;
};

// Records WM_APP as dispatched and its own PreTranslateMessage; WM_APP + 1
// destroys the window, which ends the loop.
class LoopPopup final : public CPopupWindow {
public:
    explicit LoopPopup(Calls* log) : log_(log) {}
    bool consume = false;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_APP)
            return FALSE;
        log_->push_back("popup");
        return consume;
    }
    LRESULT OnMessage(UINT message, WPARAM, LPARAM, LRESULT& handled) override
    {
        if (message == WM_APP) {
            // Appears only if neither a filter, the popup nor a pane consumed the message before
            // it was dispatched.
            log_->push_back("dispatched");
            handled = 1;
            return 0;
        }
        if (message == WM_APP + 1) {
            DestroyWindow(hwnd_);
            handled = 1;
            return 0;
        }
        return NotHandled(handled);
    }

private:
    Calls* log_;
};

TEST(PopupWindow, TheModalLoopOffersMessagesInItsOrder)
{
    // The thread's filters come first, then the popup itself, then its panes, and last the window
    // procedure. Each row names one consumer, and its list stops there: with "pane-1" neither
    // "pane-2" nor "dispatched" follows.
    struct Case {
        const char* name;
        const char* consumer;
        Calls expected;
    } cases[] = {
        {"nobody consumes", "",
         {"thread-newer", "thread-older", "popup", "pane-1", "pane-2", "dispatched"}},
        {"the newest thread filter", "thread-newer", {"thread-newer"}},
        {"the older thread filter", "thread-older", {"thread-newer", "thread-older"}},
        {"the popup", "popup", {"thread-newer", "thread-older", "popup"}},
        {"the first pane", "pane-1", {"thread-newer", "thread-older", "popup", "pane-1"}},
        {"the second pane", "pane-2", {"thread-newer", "thread-older", "popup", "pane-1", "pane-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls log;
        LoopPopup popup(&log);
        popup.SetClassName("TwFramePopup");
        popup.SetStyle(WS_POPUP);
        ASSERT_EQ(popup.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
        win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop();
        ASSERT_NE(loop, nullptr); // the popup registered the framework's loop
        RecordingFilter older("thread-older", &log), newer("thread-newer", &log);
        // Thread filters are asked newest first, so the one added second leads the log. The
        // popup's panes below are asked in the order in which they were added.
        loop->AddMessageFilter(&older);
        loop->AddMessageFilter(&newer);
        RecordingPane pane1("pane-1", &log), pane2("pane-2", &log);
        popup.AddFilter(&pane1);
        popup.AddFilter(&pane2);
        const std::string consumer = c.consumer;
        older.consume = consumer == "thread-older";
        newer.consume = consumer == "thread-newer";
        popup.consume = consumer == "popup";
        pane1.consume = consumer == "pane-1";
        pane2.consume = consumer == "pane-2";

        PostMessageA(popup.Hwnd(), WM_APP, 0, 0);
        // The recorders ignore this message, so it reaches the window even when WM_APP was
        // consumed. Without it the loop would go on waiting.
        PostMessageA(popup.Hwnd(), WM_APP + 1, 0, 0);
        EXPECT_EQ(popup.RunModalLoop(), 0);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(popup.Hwnd(), nullptr);
        // The loop was given the addresses of two local filters, so they are taken out before they
        // go out of scope.
        loop->RemoveMessageFilter(&older);
        loop->RemoveMessageFilter(&newer);
    }
    // The loop was registered on behalf of a popup, and with the last popup gone it is no longer
    // there.
    EXPECT_EQ(win::AppModule::Instance().GetMessageLoop(), nullptr);
}

TEST(PopupWindow, QuitEndsTheLoopWithoutBeingPostedAgain)
{
    Calls log;
    LoopPopup popup(&log);
    popup.SetClassName("TwFramePopup");
    popup.SetStyle(WS_POPUP);
    ASSERT_EQ(popup.Create(Instance(), nullptr, 0, 0, 0, 50, 50), 0u);
    WindowGuard guard{popup.Hwnd()};
    PostQuitMessage(3);
    // The loop returns 0 and not the exit code 3, and it takes the quit message off the queue, as
    // the peek below confirms.
    EXPECT_EQ(popup.RunModalLoop(), 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // A quit ends only the loop. The window is still there, so here the guard has real work to do.
    EXPECT_TRUE(IsWindow(popup.Hwnd()));
}

TEST(PopupWindow, KeepsAPaneInItsFilterListOnce)
{
    Calls log;
    // No window is created: the filter list belongs to the object and works without one.
    LoopPopup popup(&log);
    RecordingPane pane("pane", &log), other("other", &log);
    EXPECT_EQ(popup.FindFilter(&pane), nullptr);
    popup.AddFilter(&pane);
    popup.AddFilter(&pane);
    popup.AddFilter(&other);
    ASSERT_NE(popup.FindFilter(&pane), nullptr);
    // FindFilter gives the address of the list's slot, not the pane, so the result has to be
    // dereferenced.
    EXPECT_EQ(*popup.FindFilter(&pane), &pane);
    popup.RemoveFilter(&pane);
    EXPECT_EQ(popup.FindFilter(&pane), nullptr); // it was there once
    EXPECT_NE(popup.FindFilter(&other), nullptr);
    // Removing an absent pane must not take a neighbour out in its place.
    popup.RemoveFilter(&pane); // not there: nothing happens
    EXPECT_NE(popup.FindFilter(&other), nullptr);
}

// --- Panes and helpers --------------------------------------------------------------

TEST(BaseChild, PlacesHidesAndFindsItsOwner)
{
    ProbeWindow main;
    main.SetClassName("TwFrameMain");
    main.SetStyle(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(main.Create(Instance(), nullptr, 0, 0, 0, 400, 300), 0u);
    WindowGuard mainGuard{main.Hwnd()};
    // Any non-null value will do for the mark here, as it is not a pointer to anything.
    SetPropA(main.Hwnd(), kTopLevelPopupProperty, reinterpret_cast<HANDLE>(1));

    RecordingPane pane("pane", nullptr);
    EXPECT_EQ(pane.GetHwnd(), nullptr);
    RECT area = {10, 20, 110, 70};
    // Without a window both placing and hiding answer -1, so a pane may be asked before it is
    // created.
    EXPECT_EQ(pane.SetRect(&area), -1);
    EXPECT_EQ(pane.Hide(TRUE), -1);
    pane.SetClassName("TwFramePane");
    pane.SetStyle(WS_CHILD);
    ASSERT_EQ(pane.Create(Instance(), main.Hwnd(), 3, 0, 0, 10, 10), 0u);
    EXPECT_EQ(pane.GetHwnd(), pane.Hwnd());

    EXPECT_NE(pane.SetRect(&area), -1);
    RECT placed = WindowRectOf(pane.Hwnd());
    // The pane was placed in its parent's client coordinates, but GetWindowRect reports screen
    // ones. The rectangle is mapped back as two points, its opposite corners.
    MapWindowPoints(nullptr, main.Hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 110);
    EXPECT_EQ(placed.bottom, 70);
    EXPECT_EQ(pane.SetRect(nullptr), -1);

    pane.Hide(FALSE);
    // The style bit is read because IsWindowVisible also needs visible parents, and the main
    // window is never shown here.
    EXPECT_TRUE(GetWindowLongA(pane.Hwnd(), GWL_STYLE) & WS_VISIBLE);
    // Hiding also disables the pane and showing enables it again, so a hidden pane cannot take
    // input.
    EXPECT_TRUE(IsWindowEnabled(pane.Hwnd()));
    pane.Hide(TRUE);
    EXPECT_FALSE(GetWindowLongA(pane.Hwnd(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowEnabled(pane.Hwnd()));

    // The walk up stops at the window marked as the framework's top level.
    EXPECT_EQ(pane.GetTopPopup(), main.Hwnd());
    EXPECT_EQ(pane.GetOwnerObject().window, &main);
    RemovePropA(main.Hwnd(), kTopLevelPopupProperty);
    EXPECT_EQ(pane.GetTopPopup(), nullptr); // an overlapped window is no popup
    EXPECT_FALSE(pane.GetOwnerObject());
}

TEST(BaseChild, FindsTheTopPopupAndItsSubclassObject)
{
    // This one carries no mark: it is found by its popup style, two levels above the window where
    // the walk begins.
    WindowGuard popup{MakeHost()};
    HWND inner = MakeStatic(popup.hwnd, "");
    HWND innermost = MakeStatic(inner, "");
    Calls log;
    ChainHook hook("hook", &log);
    ASSERT_EQ(hook.Attach(innermost, FALSE), 0);
    EXPECT_EQ(hook.GetHwnd(), innermost);
    EXPECT_EQ(hook.GetTopPopup(), popup.hwnd);
    EXPECT_FALSE(hook.GetOwnerObject()); // the popup has no framework object

    ChainHook top("top", &log);
    ASSERT_EQ(top.Attach(popup.hwnd, FALSE), 0);
    EXPECT_EQ(FindTopLevelPopup(innermost), popup.hwnd);
    // The lookup has separate members for the two kinds of object: a subclass object is found
    // here, while a CBaseWindow is returned as window.
    EXPECT_EQ(GetOwnerWindowObject(innermost).subclass, &top);
    EXPECT_EQ(FindTopLevelPopup(nullptr), nullptr);
    top.Detach();
    hook.Detach();
}

TEST(FrameworkHelpers, PostSizeMessageAndEnsureMinClientSize)
{
    ProbeWindow window;
    window.SetClassName("TwFrameSizes");
    window.SetStyle(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(window.Create(Instance(), nullptr, 0, 30, 40, 700, 400), 0u);
    WindowGuard guard{window.Hwnd()};
    HWND hwnd = window.Hwnd();

    MSG msg;
    // Takes out any size message already waiting, so the one read next can only come from
    // PostSizeMessage.
    while (PeekMessageA(&msg, hwnd, WM_SIZE, WM_SIZE, PM_REMOVE)) {
    }
    EXPECT_EQ(PostSizeMessage(hwnd), 1);
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_SIZE, WM_SIZE, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    // The posted size is that of the whole window, as passed to Create, and not the smaller client
    // area that the system's own WM_SIZE carries.
    EXPECT_EQ(msg.lParam, MAKELPARAM(700, 400));
    EXPECT_EQ(PostSizeMessage(nullptr), 0);

    // The minimum applies to the client area, so the window itself grows to that size plus its
    // frame and caption. The top left corner stays at 30, 40.
    EnsureMinClientSize(hwnd, 776, 532);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 776);
    EXPECT_EQ(client.bottom, 532);
    RECT outer = WindowRectOf(hwnd);
    EXPECT_EQ(outer.left, 30);
    EXPECT_EQ(outer.top, 40);
    // Large enough already: nothing changes.
    EnsureMinClientSize(hwnd, 500, 300);
    const RECT after = WindowRectOf(hwnd);
    EXPECT_TRUE(EqualRect(&after, &outer));
}

} // namespace
