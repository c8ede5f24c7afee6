// Control elements: the kinds that "type" and "WindowClass" make, windows
// handed over by "windowproc" handlers (also an existing child), placement
// of the window over the element's rectangle, visibility, and the window's
// lifetime with the element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ControlTestWindows.h"
#include "TestCanvas.h"
#include "TestHandlers.h"
#include "VdkControl.h"
#include "VdkTextElement.h"

namespace {

// Gives each test a fresh 240 x 120 host window, whose root element receives the sections passed
// to Load. The handler log is reached through a global function and not held by the fixture, so it
// is cleared on both sides of a test; otherwise the call counts and the indexes into it would
// depend on which tests ran before.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestLog().Clear();
        // A fatal failure here makes the framework skip the test body, so the tests may use the
        // host without checking it again.
        ASSERT_NE(host_.Open(0, 0, 240, 120), nullptr);
    }
    // Runs before host_ is destroyed, because members go with the fixture object. Whatever the
    // host's destruction might log is cleared by the next SetUp.
    void TearDown() override { TestLog().Clear(); }

    test::TestHost host_;
};

TEST_F(ControlTest, KindsByTypeAndWindowClass)
{
    // Must be in place before Load, since the elements and their windows are made while the
    // sections load.
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    host_.Load("[Button]\ntype = BitmapButton\n"
               "[Image]\ntype = imagebutton\n"
               "[Link]\ntype = HyperLink\n"
               "[Check]\ntype = checkbox\n"
               "[Radio]\ntype = radio\n"
               "[Static]\ntype = STATIC\n"
               "[Progress]\ntype = Progress\n"
               "[Group]\ntype = groupbox\n"
               "[WinCheck]\ntype = window\nWindowClass = checkbox\n"
               "[WinGroup]\ntype = window\nWindowClass = GROUPBOX\n"
               "[WinButton]\ntype = window\nWindowClass = ImageButton\n"
               "[WinLink]\ntype = window\nWindowClass = hyperlink\n"
               "[WinRadio]\ntype = window\nWindowClass = Radio\n"
               "[WinStatic]\ntype = window\nWindowClass = static\n"
               "[WinProgress]\ntype = window\nWindowClass = Progress\n"
               "[WinNone]\ntype = window\n"
               "[WinOther]\ntype = window\nWindowClass = Edit\n");
    // The names match without regard to case. "static" and "Progress" work as a type but not as a
    // WindowClass, so WinStatic and WinProgress expect no element although Static and Progress get
    // kinds 5 and 6.
    struct Case {
        const char* name;
        int kind; // -1: no element
    } cases[] = {
        {"Button", 1},    {"Image", 1},       {"Link", 2},         {"Check", 3},
        {"Radio", 4},     {"Static", 5},      {"Progress", 6},     {"Group", 7},
        {"WinCheck", 3},  {"WinGroup", 7},    {"WinButton", 1},    {"WinLink", 2},
        {"WinRadio", 4},  {"WinStatic", -1},  {"WinProgress", -1}, {"WinNone", -1},
        {"WinOther", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVdkControl* control = host_.Control(c.name);
        if (c.kind < 0) {
            // Asks the root itself, so an element of any class left under this name fails the row.
            EXPECT_EQ(host_.root.FindByName(c.name), nullptr);
            continue;
        }
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetControlKind(), c.kind);
        // Not borrowed means that the window came from the kind's own creation and not from a
        // handler, which decides whether it is destroyed with the element.
        EXPECT_FALSE(control->IsBorrowed());
        ASSERT_TRUE(IsWindow(control->GetWindow()));
        EXPECT_EQ(GetParent(control->GetWindow()), host_.Hwnd());
    }
    // One creation per element made, none for the dropped "window" sections.
    EXPECT_EQ(test::Creations().size(), 13u);
}

TEST_F(ControlTest, KindWithoutWindowClassMakesNoElement)
{
    // The engine has no skinned window classes of its own yet: without a
    // creation every control section is dropped, unless a handler hands
    // over its window.
    test::ScopedCreators creators(nullptr);
    // "Handed" names the type static, yet it ends up as VDK_CONTROL_HANDED: the handler's window
    // replaces the kind that the type would have chosen.
    host_.Load("[Button]\ntype = BitmapButton\n[Check]\ntype = window\nWindowClass = checkbox\n"
               "[Handed]\ntype = static\nwindowproc = call TwTestWindow create\n");
    EXPECT_EQ(host_.root.FindByName("Button"), nullptr);
    EXPECT_EQ(host_.root.FindByName("Check"), nullptr);
    ASSERT_NE(host_.Control("Handed"), nullptr);
    EXPECT_EQ(host_.Control("Handed")->GetControlKind(), VDK_CONTROL_HANDED);
}

TEST_F(ControlTest, CommonKeysReachTheKindsCreation)
{
    // The three sections cover a hexadecimal id, a decimal id and no id at all, which arrives as
    // 0. The recorded calls are in section order, so they can be checked by index.
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    host_.Load("[A]\ntype = BitmapButton\nid = 0x42\ntooltip.text = Open the tool\n"
               "[B]\ntype = Radio\nid = 17\ntooltip.text =\n"
               "[C]\ntype = static\n");
    const auto& calls = test::Creations();
    // Fatal, because the lines below index the list and would read past its end if a creation were
    // missing.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].section, "A");
    EXPECT_EQ(calls[0].kind, VDK_CONTROL_BUTTON);
    EXPECT_EQ(calls[0].id, 0x42u);
    EXPECT_EQ(calls[0].tooltip, "Open the tool");
    EXPECT_EQ(calls[0].host, host_.Hwnd());
    EXPECT_EQ(calls[1].id, 17u);
    EXPECT_EQ(calls[1].tooltip, "(none)"); // an empty text counts as none
    EXPECT_EQ(calls[2].id, 0u);
    // The id must also reach the window itself, not just the creation call, since GetDlgCtrlID
    // reads it back from the window.
    EXPECT_EQ(GetDlgCtrlID(host_.Control("A")->GetWindow()), 0x42);
    EXPECT_EQ(GetDlgCtrlID(host_.Control("B")->GetWindow()), 17);
}

TEST_F(ControlTest, CreationThatFailsOrGivesNoWindow)
{
    {
        // The inner scope ends this replacement before the next one is installed. Refusing drops
        // the element, while succeeding without a window, as in the second block, keeps it.
        test::ScopedCreators creators(test::RefuseCreation);
        host_.Load("[A]\ntype = BitmapButton\n");
        // Shows that the creation was tried once, so the missing element comes from the refusal
        // and not from a section that was skipped earlier.
        EXPECT_EQ(test::Creations().size(), 1u);
        EXPECT_EQ(host_.root.FindByName("A"), nullptr);
    }
    {
        // An adoption that failed in the window framework: the element stays,
        // without a window.
        test::ScopedCreators creators(test::CreateNoWindow);
        host_.Load("[A]\ntype = BitmapButton\nbounds = 0, 0, 50, 20\n");
        CVdkControl* control = host_.Control("A");
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetWindow(), nullptr);
        host_.Repaint(); // placing and painting without a window do nothing
        // The layout still gives the element its rectangle from bounds, even with no window to
        // move.
        EXPECT_EQ(control->GetRect().right, 50);
    }
}

TEST_F(ControlTest, WindowProcHandsOverItsWindow)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    // Image and Normal are there as bait: a button creation would be expected to load the image,
    // so an empty image log shows that the handler took over before that.
    host_.Load("[Handed]\ntype = BitmapButton\nwindowproc = call TwTestWindow create\n"
               "Image = call TwTestImage bitmap\nNormal = 0, 0, 3, 2\nbounds = 10, 20, 110, 50\n");
    CVdkControl* control = host_.Control("Handed");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetControlKind(), VDK_CONTROL_HANDED);
    EXPECT_TRUE(control->IsBorrowed());
    // The button's own creation never ran, so none of its keys were read.
    EXPECT_TRUE(test::Creations().empty());
    EXPECT_TRUE(TestLog().images.empty());

    ASSERT_EQ(TestLog().windows.size(), 1u);
    const TestWindowCall& call = TestLog().windows[0];
    // The handler receives the address of the CVdkObject base. Converting to the base before the
    // integer cast matters, because a base can lie at another address than the whole object.
    EXPECT_EQ(call.element, reinterpret_cast<UINT_PTR>(static_cast<CVdkObject*>(control)));
    EXPECT_EQ(call.args, "create");
    EXPECT_EQ(call.record.parentWindow, reinterpret_cast<UINT_PTR>(host_.Hwnd()));
    EXPECT_EQ(call.sectionName, "Handed");
    EXPECT_EQ(call.record.package, 0u);

    HWND window = control->GetWindow();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(test::WindowText(window), "made");
    // The bounds are left, top, right and bottom, not a position and size. With no natural size
    // set, the window covers the whole 100 x 30 rectangle.
    const RECT placed = test::RectInParent(window);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 110);
    EXPECT_EQ(placed.bottom, 50);
}

TEST_F(ControlTest, WindowProcWithoutAWindowDropsTheElement)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    // One call means that the handler ran but gave no usable window; zero means that the value was
    // turned down before TwTestWindow could be reached. Both must end with the element dropped.
    struct Case {
        const char* value;
        size_t calls; // calls TwTestWindow saw
    } cases[] = {
        {"call TwTestWindow none", 1},      // answered without a window
        {"call TwTestWindow bogus", 1},     // answered with something that is no window
        {"call TwTestWindow decline", 1},   // refused
        {"call TwTestNoSuchExport", 0},     // nothing to bind
        {"call TwTestInt 5", 0},            // serves another mode
        {"TwTestWindow create", 0},         // not a call value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared per row, as the expected count is for this row's load alone.
        TestLog().Clear();
        host_.Load(std::string("[A]\ntype = checkbox\nwindowproc = ") + c.value + "\n[B]\nparent = A\n");
        EXPECT_EQ(host_.root.FindByName("A"), nullptr);
        EXPECT_EQ(host_.root.FindByName("B"), nullptr); // its children go with it
        EXPECT_EQ(TestLog().windows.size(), c.calls);
        // The kind's creation does not run in place of the handler.
        EXPECT_TRUE(test::Creations().empty());
        // GW_CHILD gives the first child window, so null proves that a dropped element left no
        // window behind in the host.
        EXPECT_EQ(GetWindow(host_.Hwnd(), GW_CHILD), nullptr);
    }
}

TEST_F(ControlTest, AdoptsAnExistingChildAndLeavesItAlive)
{
    // The control id 77 is the link to the handler: its argument "77" makes it hand over this
    // child instead of making a new window.
    HWND existing = CreateWindowExA(0, "STATIC", "existing", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5,
                                    host_.Hwnd(), reinterpret_cast<HMENU>(77), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(existing, nullptr);
    host_.Load("[Adopted]\ntype = window\nwindowproc = call TwTestWindow 77\nbounds = 30, 40, 130, 70\n");
    CVdkControl* control = host_.Control("Adopted");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetWindow(), existing);
    EXPECT_TRUE(control->IsBorrowed());
    const RECT placed = test::RectInParent(existing);
    EXPECT_EQ(placed.left, 30);
    EXPECT_EQ(placed.top, 40);
    EXPECT_EQ(placed.right, 130);
    EXPECT_EQ(placed.bottom, 70);

    // A handed-over window outlives its element...
    host_.root.DeleteChildren();
    EXPECT_TRUE(IsWindow(existing));
    // ...unless it asks to go with it.
    SetPropA(existing, "DestroyMe", reinterpret_cast<HANDLE>(1));
    // The same window can be adopted a second time because it survived the first element. The
    // property has to be set before DeleteChildren, when the element decides the window's fate.
    host_.Load("[Adopted]\ntype = window\nwindowproc = call TwTestWindow 77\n");
    // Without this check, a failed second adoption would be mistaken for a window that wrongly
    // stayed alive.
    ASSERT_NE(host_.Control("Adopted"), nullptr);
    host_.root.DeleteChildren();
    EXPECT_FALSE(IsWindow(existing));
}

TEST_F(ControlTest, OwnWindowGoesWithTheElement)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    host_.Load("[A]\ntype = static\n");
    // The handle is kept in a local because the control object is gone after DeleteChildren and
    // can't be asked for it.
    HWND window = host_.Control("A")->GetWindow();
    ASSERT_TRUE(IsWindow(window));
    host_.root.DeleteChildren();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ControlTest, PlacesAWindowOfNaturalSizeByItsAlignment)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    host_.Load("[Box]\nbounds = 20, 10, 220, 50\n[A]\ntype = static\nparent = Box\n"
               "[Inner]\ntype = text\ntext = x\nparent = A\npos = 5, 6\nsize = 10, 10\n");
    CVdkControl* control = host_.Control("A");
    ASSERT_NE(control, nullptr);
    HWND window = control->GetWindow();
    // Without a natural size the window fills the element's rectangle.
    RECT placed = test::RectInParent(window);
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 10);
    EXPECT_EQ(placed.right, 220);
    EXPECT_EQ(placed.bottom, 50);
    // The control's children are laid out from the window's origin.
    const RECT inner = host_.root.FindByName("Inner")->GetRect();
    EXPECT_EQ(inner.left, 5);
    EXPECT_EQ(inner.top, 6);

    // The box is 200 x 40 at 20, 10 and the window 80 x 16. Centred, left is 20 + (200 - 80) / 2 =
    // 80 and top is 10 + (40 - 16) / 2 = 22. The height gains 2 pixels, so the bottom is 22 + 18 =
    // 40. At the bottom edge the window therefore ends at 52, 2 below the box.
    struct Case {
        WORD align;
        RECT expected; // in the host's client coordinates
    } cases[] = {
        {VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, {80, 22, 160, 40}},
        {0, {20, 10, 100, 28}},
        {VDK_ALIGN_RIGHT | VDK_ALIGN_BOTTOM, {140, 34, 220, 52}},
    };
    // Set once before the loop; the rows change only the alignment, so this natural size has to
    // last through repeated layouts.
    control->SetWindowSize(80, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        control->SetPlacementAlign(c.align);
        // Another rectangle first, so the layout's rectangle is new again.
        control->SetRect(RECT{0, 0, 1, 1});
        host_.root.Layout(SIZE{240, 120});
        placed = test::RectInParent(window);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.right, c.expected.right);
        EXPECT_EQ(placed.bottom, c.expected.bottom);
        // The element takes over the window's placed rectangle, so GetRect no longer returns the
        // 200 x 40 area that the layout handed in.
        EXPECT_TRUE(EqualRect(&control->GetRect(), &c.expected));
    }
}

TEST_F(ControlTest, SameRectangleMovesTheWindowOnce)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    host_.Load("[A]\ntype = static\nbounds = 10, 10, 60, 30\n");
    CVdkControl* control = host_.Control("A");
    test::SkinnedTestWnd* object = test::SkinnedTestWnd::Of(control->GetWindow());
    ASSERT_NE(object, nullptr);
    // Loading has already placed the window, so moves are counted from here and not from zero.
    const int before = object->moves;
    control->SetRect(RECT{15, 10, 65, 30});
    EXPECT_EQ(object->moves, before + 1);
    control->SetRect(RECT{15, 10, 65, 30});
    host_.root.Layout(SIZE{240, 120}); // back to the layout's rectangle
    host_.root.Layout(SIZE{240, 120});
    // The second move is the first Layout, which returns the window from 15, 10 to 10, 10. The
    // repeated SetRect and the second Layout bring an unchanged rectangle and must add nothing,
    // which spares needless window moves.
    EXPECT_EQ(object->moves, before + 2);
}

TEST_F(ControlTest, VisibilityFollowsAncestorsAndKeepHidden)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    // Three cases: Hidden sits under a hidden parent, Kept under a visible one, and Own is hidden
    // by its own key with neither panel above it.
    host_.Load("[Panel]\nvisible = 0\n[Hidden]\ntype = static\nparent = Panel\n"
               "[Shown]\nbounds = 0, 0, 100, 100\n[Kept]\ntype = static\nparent = Shown\n"
               "[Own]\ntype = static\nvisible = 0\n");
    CVdkControl* hidden = host_.Control("Hidden");
    CVdkControl* kept = host_.Control("Kept");
    CVdkControl* own = host_.Control("Own");
    CVdkObject* panel = host_.root.FindByName("Panel");
    CVdkObject* shown = host_.root.FindByName("Shown");
    ASSERT_TRUE(hidden && kept && own && panel && shown);

    // Made under a hidden element: starts hidden, and shows with its parent.
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_FALSE(IsWindowVisible(hidden->GetWindow()));
    panel->SetVisible(TRUE);
    EXPECT_TRUE(hidden->IsVisible());
    // IsWindowVisible also looks at the parent windows, so this holds only while the host window
    // itself is shown.
    EXPECT_TRUE(IsWindowVisible(hidden->GetWindow()));
    EXPECT_FALSE(IsWindowVisible(own->GetWindow()));

    // Keep hidden: the ancestors' visibility does not show the window...
    kept->SetControlFlags(VDK_CONTROL_KEEP_HIDDEN);
    shown->SetVisible(FALSE);
    EXPECT_FALSE(IsWindowVisible(kept->GetWindow()));
    shown->SetVisible(TRUE);
    EXPECT_FALSE(IsWindowVisible(kept->GetWindow()));
    // ...the control's own SetVisible does.
    kept->SetVisible(TRUE);
    EXPECT_TRUE(IsWindowVisible(kept->GetWindow()));
    // Clearing the flag restores the normal behaviour: the window again follows its parent in both
    // directions, as the next four lines check.
    kept->SetControlFlags(0);
    shown->SetVisible(FALSE);
    EXPECT_FALSE(IsWindowVisible(kept->GetWindow()));
    shown->SetVisible(TRUE);
    EXPECT_TRUE(IsWindowVisible(kept->GetWindow()));
}

TEST_F(ControlTest, LabelInsideADisabledWindowUsesTheDisabledColour)
{
    test::ScopedCreators creators(test::CreateSkinnedTestWnd);
    host_.Load("[A]\ntype = static\nbounds = 0, 0, 200, 40\n"
               "[Label]\ntype = text\nparent = A\ntext = WWWW\ntext.size = 14\n"
               "text.color = 255, 0, 0\ntext.disabledcolor = 0, 160, 0\n");
    CVdkControl* control = host_.Control("A");
    CVdkObject* label = host_.root.FindByName("Label");
    ASSERT_TRUE(control && label);
    // The enabled pass comes first, and the same label is painted again after the switch, so the
    // colour has to be chosen at paint time and not kept from loading.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        EnableWindow(control->GetWindow(), enabled);
        test::Canvas canvas(200, 40);
        // The label has no window of its own here; it is painted with the control's window, whose
        // enabled state selects the colour.
        label->Paint(control->GetWindow(), canvas.Dc());
        const int red = canvas.Count(test::IsReddish);
        // The bounds accept the disabled colour 0, 160, 0 and leave room for smoothed glyph edges,
        // while the normal colour 255, 0, 0 fails on both its red and its green part.
        const int green = canvas.Count([](COLORREF c) {
            return GetGValue(c) > 100 && GetRValue(c) < 96 && GetBValue(c) < 96;
        });
        // Checking both counts shows that one colour replaces the other; a label painted in both,
        // or not at all, fails in either pass.
        EXPECT_EQ(red > 0, enabled);
        EXPECT_EQ(green > 0, !enabled);
    }
}

} // namespace
