/*
 * Checks how a layout text becomes a tree of CVdkObject elements and how that tree then behaves.
 * The fixture parses a text, lets a root element build its descendants from the sections, and lays
 * them out in a client area; the tests then look elements up by name and compare rectangles,
 * colours, flags and parents. Calls made by handlers named in the text are read back from the
 * shared TestLog(). That log and the administrator flag outlive a single test, so the fixture
 * resets both around each one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestHandlers.h"
#include "VdkDocument.h"
#include "VdkObject.h"

namespace {

bool g_isAdmin = false;
// Reads a global, so a test can change the answer between two builds without installing the
// function again.
bool TestAdminTest()
{
    return g_isAdmin;
}

// A root element built from a layout text, laid out to 200 by 100.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests compare exact numbers of logged calls, so entries left over from another test
        // would break them.
        TestLog().Clear();
        g_isAdmin = false;
        VdkSetAdminTest(TestAdminTest);
    }
    void TearDown() override
    {
        // Withdraws the test's function, so it does not stay installed once the fixture is gone.
        VdkSetAdminTest(nullptr);
        TestLog().Clear();
    }

    // May be called repeatedly on the same root: a later build replaces the children of the
    // earlier one, which the child counts in the clone test rely on. The length comes from strlen,
    // so a text holding NUL bytes has to be parsed directly instead.
    void Build(const char* text, SIZE size = SIZE{200, 100})
    {
        // Names from an earlier text must not remain, because tests check which names have an
        // entry and which have none.
        map_.clear();
        doc_.Parse(text, strlen(text));
        root_.Build(nullptr, doc_, nullptr, &map_);
        // Placement happens here and not while the tree is built, so onsize handlers have already
        // run when this returns.
        root_.Layout(size);
    }
    CVdkObject* Find(const char* name) { return root_.FindByName(name); }
    // A missing element gives a rectangle of -1 values, which no test expects. A wrong name
    // therefore shows up as a failed comparison and not as a null dereference.
    RECT RectOf(const char* name)
    {
        CVdkObject* e = Find(name);
        return e ? e->GetRect() : RECT{-1, -1, -1, -1};
    }

    // Declared before root_, so it is destroyed after the element tree.
    CVdkDocument doc_;
    CVdkObject root_{VDK_KIND_CONTAINER};
    // Maps section names to elements, with null for a section that was refused. The tree owns the
    // elements; the map just points at them.
    VdkElementMap map_;
};

// Uses EXPECT for each edge so that one failure still reports the other three; the label tells
// which case or element was meant.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b, const char* what)
{
    EXPECT_EQ(r.left, l) << what;
    EXPECT_EQ(r.top, t) << what;
    EXPECT_EQ(r.right, rr) << what;
    EXPECT_EQ(r.bottom, b) << what;
}

TEST_F(ElementTest, PlacementKeysAndTheirOrder)
{
    struct Case {
        const char* keys;
        RECT rect;
    } cases[] = {
        {"bounds = 10, 20, 110, 70", {10, 20, 110, 70}},
        {"bounds = 10, 20, 110, 70\nx = 5", {5, 20, 105, 70}},       // "x" is read after "bounds"
        {"bounds = 10, 20, 110", {0, 0, 200, 100}},                 // too few numbers: unchanged
        {"pos = 30, 40", {30, 40, 200, 100}},                       // no width: stretches
        {"size = 50, 10", {0, 0, 50, 10}},
        {"pos = 30, 40\nsize = 50, 10\ny = 2", {30, 2, 80, 12}},
        {"margins = 5", {5, 0, 200, 100}},                          // only the left margin
        {"margins = 5, 6, 7, 8", {5, 6, 193, 92}},
        {"margins = 5, 6, 7, 8\nmargin.top = 1", {5, 1, 193, 92}},
        {"anchor = right\nwidth = 50\nx = 10", {150, 0, 200, 100}}, // x ignored
        {"anchor = right\nx = 30", {30, 0, 200, 100}},              // width 0: x applies
        {"vanchor = bottom\nheight = 10\nmargins = 0, 0, 0, 8", {0, 82, 200, 92}},
        {"align = center\nwidth = 100", {50, 0, 150, 100}},
        {"align = center", {0, 0, 200, 100}},                       // width 0: nothing to centre
        {"align = right\nwidth = 40\nx = 10", {160, 0, 200, 100}},
        {"valign = middle\nheight = 20", {0, 40, 200, 60}},
        {"valign = bottom\nheight = 20\ny = 5", {0, 80, 200, 100}},
        {"x = 300\nwidth = 10", {0, 0, 0, 0}},                      // outside: empty
        {"width = 65546", {0, 0, 10, 100}},                         // cut to 16 bits
        {"width = call TwTestInt 25", {0, 0, 25, 100}},             // integer handler
    };
    // Each case places one element in the 200 by 100 area. Margins 5, 6, 7, 8 give left 5, top 6,
    // right 200 - 7 = 193 and bottom 100 - 8 = 92. Centring a width of 100 starts at (200 - 100) /
    // 2 = 50. With bounds 10 to 110 the width is kept as 100, so a later x of 5 ends at 105. The
    // width 65546 is 65536 + 10, which leaves 10 in 16 bits.
    for (const Case& c : cases) {
        const std::string text = std::string("[E]\n") + c.keys + "\n";
        Build(text.c_str());
        ExpectRect(RectOf("E"), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.keys);
    }
}

TEST_F(ElementTest, ChildrenArePlacedInsideTheirParentAndMoveWithOffset)
{
    Build("[Panel]\nbounds = 10, 10, 110, 60\n"
          "[Child]\nparent = Panel\nx = 5\ny = 5\nsize = 20, 10\n"
          "[Right]\nparent = Panel\nalign = right\nwidth = 30\n");
    // Child coordinates count from the parent's corner: 10 + 5 = 15, then 15 + 20 = 35 across and
    // 15 + 10 = 25 down. The right-aligned child starts at 110 - 30 = 80 and takes the panel's
    // full height.
    ExpectRect(RectOf("Child"), 15, 15, 35, 25, "child");
    ExpectRect(RectOf("Right"), 80, 10, 110, 60, "right");
    EXPECT_EQ(Find("Child")->GetParent(), Find("Panel"));
    EXPECT_EQ(Find("Panel")->GetParent(), &root_);

    // Offset changes the rectangles at once, for the element and its descendants, without another
    // Layout.
    Find("Panel")->Offset(3, 4);
    ExpectRect(RectOf("Panel"), 13, 14, 113, 64, "panel moved");
    ExpectRect(RectOf("Child"), 18, 19, 38, 29, "child moved");
    // An align word with "right" keeps the right edge.
    ExpectRect(RectOf("Right"), 83, 14, 110, 64, "right-aligned moved");
}

// The bounds ask for 1 to 5, but nothing fits in an empty area, so the rectangles are all zero.
// The elements must exist all the same, since building does not depend on the size.
TEST_F(ElementTest, EmptyClientAreaStillBuildsTheTree)
{
    Build("[A]\nbounds = 1, 1, 5, 5\n[B]\nparent = A\n", SIZE{0, 0});
    ASSERT_NE(Find("B"), nullptr);
    ExpectRect(RectOf("A"), 0, 0, 0, 0, "A");
    ExpectRect(RectOf("B"), 0, 0, 0, 0, "B");
}

// Sections are taken in text order, and a parent has to be an element that already exists. A
// refused section therefore also takes down those that name it as parent, as "Odd" does with
// "UnderOdd".
TEST_F(ElementTest, SectionsThatMakeNoElement)
{
    Build("[Early]\nparent = Later\n"
          "[Later]\nx = 1\n"
          "[Gone]\navailable = 0\n"
          "[Odd]\ntype = no such type\n"
          "[UnderOdd]\nparent = Odd\n"
          "[Kept]\navailable = 1\n");
    EXPECT_EQ(Find("Early"), nullptr); // its parent comes later in the text
    EXPECT_NE(Find("Later"), nullptr);
    EXPECT_EQ(Find("Gone"), nullptr);
    EXPECT_EQ(Find("Odd"), nullptr);
    EXPECT_EQ(Find("UnderOdd"), nullptr);
    EXPECT_NE(Find("Kept"), nullptr);
    // Refused sections keep a map entry without an element.
    for (const char* name : {"early", "gone", "odd", "underodd"}) {
        // The count is checked first, because reading a standard map by subscript adds a null
        // entry for an absent name, and the next check would then pass for the wrong reason.
        ASSERT_EQ(map_.count(name), 1u) << name;
        EXPECT_EQ(map_[name], nullptr) << name;
    }
    EXPECT_EQ(root_.GetChildCount(), 2u);
}

TEST_F(ElementTest, AdminOnlySectionsNeedAnAdministrator)
{
    const char* text = "[Admin]\nAdminOnly = 1\n"
                       "[AdminChild]\nparent = Admin\n"
                       "[Everyone]\nAdminOnly = 0\n"
                       "[Yes]\nadminonly = yes\n";
    for (bool admin : {false, true}) {
        // Must be set before Build, since the answer decides which elements the tree gets.
        g_isAdmin = admin;
        Build(text);
        EXPECT_EQ(Find("Admin") != nullptr, admin);
        EXPECT_EQ(Find("AdminChild") != nullptr, admin);
        // The value "yes" restricts a section just as 1 does, while 0 leaves it open to everyone.
        EXPECT_EQ(Find("Yes") != nullptr, admin);
        EXPECT_NE(Find("Everyone"), nullptr);
    }
}

// The chain runs from Copy to Middle to Base. The width 10 comes from Base, Middle's height 30
// replaces Base's 20, and x is Copy's own.
TEST_F(ElementTest, CloneMergesTheChainUnderTheSectionsOwnName)
{
    Build("[Base]\nwidth = 10\nheight = 20\nbgcolor = 1, 2, 3\n"
          "[Middle]\nclone = Base\nheight = 30\n"
          "[Copy]\nclone = middle\nx = 7\n");
    CVdkObject* copy = Find("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSection().GetName(), "Copy");
    EXPECT_EQ(copy->GetX(), 7);
    EXPECT_EQ(copy->GetWidth(), 10);
    EXPECT_EQ(copy->GetHeight(), 30); // the nearer section wins
    EXPECT_EQ(copy->GetBackgroundColor(), RGB(1, 2, 3));
    // The section's own "clone" value survives the merge; Middle's value "Base" does not replace
    // it.
    EXPECT_EQ(copy->GetSection().Get("clone"), "middle");
}

TEST_F(ElementTest, BrokenAndLoopingCloneChainsAreSkipped)
{
    Build("[Later]\nclone = After\n"     // names a section that comes later
          "[After]\nx = 1\n"
          "[Self]\nclone = Self\n"       // not processed yet when it is read
          "[Missing]\nclone = Nowhere\n"
          "[Child]\nparent = Missing\n"  // its parent has no entry
          "[Fine]\nclone = After\n");
    EXPECT_EQ(Find("Later"), nullptr);
    EXPECT_EQ(Find("Self"), nullptr);
    EXPECT_EQ(Find("Missing"), nullptr);
    EXPECT_EQ(Find("Child"), nullptr);
    // A broken clone chain leaves no map entry at all, unlike sections refused for their type,
    // parent or availability, which keep a null one.
    EXPECT_EQ(map_.count("Self"), 0u);
    EXPECT_EQ(map_.count("Missing"), 0u);
    ASSERT_NE(Find("Fine"), nullptr);
    EXPECT_EQ(Find("Fine")->GetX(), 1);

    // Repeated names: the index points at the later sections, whose clones
    // lead back into the chain. Each such walk must stop.
    Build("[X]\nx = 1\n"
          "[Y]\nx = 2\n"
          "[S]\nx = 3\n"
          "[Z]\nclone = X\n"  // X (second) -> Y (second) -> X (second) again
          "[X]\nclone = Y\n"
          "[Y]\nclone = X\n"
          "[S]\nclone = S\n"); // clones itself
    // Just the first X, Y and S have no clone key, so they alone become elements and keep x at 1,
    // 2 and 3.
    EXPECT_EQ(root_.GetChildCount(), 3u);
    EXPECT_EQ(Find("X")->GetX(), 1);
    EXPECT_EQ(Find("Y")->GetX(), 2);
    EXPECT_EQ(Find("S")->GetX(), 3);
    EXPECT_EQ(Find("Z"), nullptr);
}

TEST_F(ElementTest, RepeatedNamesAndFindByName)
{
    Build("[Box]\nx = 1\n"
          "[Inner]\nparent = Box\n"
          "[Box]\nx = 2\n"
          "[Leaf]\nparent = box\n"
          "[Target]\nparent = Inner\n");
    // Depth first: the first "Box" and its subtree come before the second.
    ASSERT_NE(Find("BOX"), nullptr);
    // The search finds the first Box in tree order, although a parent key written after the second
    // Box refers to that second one.
    EXPECT_EQ(Find("box")->GetX(), 1);
    // "parent" names the latest section of that name processed so far.
    EXPECT_EQ(Find("Leaf")->GetParent()->GetX(), 2);
    EXPECT_EQ(Find("Target")->GetParent(), Find("Inner"));
    EXPECT_EQ(root_.FindByName(""), nullptr);
    // The whole name has to match; a beginning of it is not enough.
    EXPECT_EQ(root_.FindByName("Bo"), nullptr);
    EXPECT_EQ(Find("Leaf")->FindByName("Leaf"), nullptr); // descendants only
}

// Keys before any header form a section with an empty name. It still becomes the first child, but
// has to be reached by index because an empty name finds nothing.
TEST_F(ElementTest, KeysBeforeTheFirstSectionMakeAnUnnamedElement)
{
    Build("x = 3\n[Named]\n");
    EXPECT_EQ(root_.GetChildCount(), 2u);
    EXPECT_EQ(root_.GetChild(0)->GetX(), 3);
    EXPECT_EQ(root_.FindByName(""), nullptr);
}

TEST_F(ElementTest, ColourBorderAndGradientKeys)
{
    Build("[Plain]\n"
          "[Colours]\nbgcolor = 0x102030\nbordercolor.lt = 255, 0, 0\nborderthickness = 3\n"
          "[Zero]\nborderthickness = 0\n[Big]\nborderthickness = 256\n"
          "[LowerV]\nGradientType = vertical\nGradient1 = 1, 1, 1\nGradient2 = 2, 2, 2\n"
          "[UpperV]\nGradientType = Vertical\n");
    CVdkObject* plain = Find("Plain");
    EXPECT_EQ(plain->GetBackgroundColor(), VDK_NO_COLOR);
    EXPECT_EQ(plain->GetBorderColorLT(), VDK_NO_COLOR);
    EXPECT_EQ(plain->GetBorderThickness(), 1);
    EXPECT_EQ(plain->GetGradientType(), 0);
    CVdkObject* colours = Find("Colours");
    // The hexadecimal form is read with red first, so 0x102030 is red 0x10, green 0x20 and blue
    // 0x30. A COLORREF keeps red in its lowest byte, so the stored number differs from the written
    // one.
    EXPECT_EQ(colours->GetBackgroundColor(), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(colours->GetBorderColorLT(), RGB(255, 0, 0));
    EXPECT_EQ(colours->GetBorderColorRB(), VDK_NO_COLOR);
    EXPECT_EQ(colours->GetBorderThickness(), 3);
    // Thicknesses of 0 and 256 are both refused and leave the default of 1.
    EXPECT_EQ(Find("Zero")->GetBorderThickness(), 1);
    EXPECT_EQ(Find("Big")->GetBorderThickness(), 1);
    EXPECT_EQ(Find("LowerV")->GetGradientType(), 1); // only an upper-case V is vertical
    // Gradient1 ends up as the background colour and Gradient2 as the separate gradient colour.
    EXPECT_EQ(Find("LowerV")->GetBackgroundColor(), RGB(1, 1, 1));
    EXPECT_EQ(Find("LowerV")->GetGradientColor(), RGB(2, 2, 2));
    EXPECT_EQ(Find("UpperV")->GetGradientType(), 2);
    EXPECT_EQ(Find("UpperV")->GetBackgroundColor(), VDK_NO_COLOR);
}

TEST_F(ElementTest, VisibilityAndTheOnSetVisibleHandler)
{
    Build("[Hidden]\nvisible = 0\n"
          "[HiddenChild]\nparent = Hidden\n"
          "[Watched]\nonsetvisible = call TwTestEvent dropped args\n"
          "[WatchedChild]\nparent = Watched\nonsetvisible = call TwTestEvent\n");
    EXPECT_FALSE(Find("Hidden")->IsVisible());
    // The flag belongs to the element itself, so a child of a hidden parent still reports that it
    // is visible.
    EXPECT_TRUE(Find("HiddenChild")->IsVisible());

    CVdkObject* watched = Find("Watched");
    watched->SetVisible(FALSE);
    EXPECT_FALSE(watched->IsVisible());
    // The handler takes the call; the children are not told.
    ASSERT_EQ(TestLog().events.size(), 1u);
    EXPECT_EQ(TestLog().events[0].element, reinterpret_cast<UINT_PTR>(watched));
    // The new state replaces the arguments written in the layout text.
    EXPECT_EQ(TestLog().events[0].args, "false");
    watched->SetVisible(TRUE);
    ASSERT_EQ(TestLog().events.size(), 2u);
    EXPECT_EQ(TestLog().events[1].args, "true");

    // Without a handler the children are told, and keep their own flags.
    TestLog().Clear();
    // The call goes down from the root until a handler takes it. Watched has one, so its child's
    // handler is not reached and a single event is logged.
    root_.OnSetVisible(FALSE);
    ASSERT_EQ(TestLog().events.size(), 1u);
    EXPECT_EQ(TestLog().events[0].element, reinterpret_cast<UINT_PTR>(watched));
    EXPECT_TRUE(Find("WatchedChild")->IsVisible());
}

TEST_F(ElementTest, InitRefreshAndSizeHandlers)
{
    Build("[Outer]\noninit = call TwTestEvent first $(SectionName)\nonrefresh = call TwTestEvent r\n"
          "[Inner]\nparent = Outer\noninit = call TwTestEvent second\n"
          "[Sized]\nonsize = call TwTestOnSize ignored\n"
          "[SizedChild]\nparent = Sized\nwidth = 10\n");
    // Layout ran in Build(): the onsize handler got the element and no
    // argument text, and the children were left alone.
    ASSERT_EQ(TestLog().sizes.size(), 1u);
    EXPECT_EQ(TestLog().sizes[0].element, reinterpret_cast<UINT_PTR>(Find("Sized")));
    EXPECT_EQ(TestLog().sizes[0].args, "");
    ExpectRect(RectOf("SizedChild"), 0, 0, 0, 0, "not laid out");

    // An oninit handler does not stop the call from going down, unlike onsetvisible and onsize:
    // Outer is logged first, then Inner inside it.
    root_.OnInit();
    ASSERT_EQ(TestLog().events.size(), 2u);
    EXPECT_EQ(TestLog().events[0].element, reinterpret_cast<UINT_PTR>(Find("Outer")));
    EXPECT_EQ(TestLog().events[0].args, "first $(SectionName)"); // as written
    EXPECT_EQ(TestLog().events[1].args, "second");

    // Clears just the events, so that the refresh call is counted from zero.
    TestLog().events.clear();
    root_.OnRefresh(1234);
    ASSERT_EQ(TestLog().events.size(), 1u);
    EXPECT_EQ(TestLog().events[0].args, "r");
    EXPECT_EQ(TestLog().events[0].extra, 1234u);
}

// SetParent hands a raw pointer over to the tree, and also moves an element that already has a
// parent.
TEST_F(ElementTest, ParentsOwnTheirChildren)
{
    auto* a = new CVdkObject(VDK_KIND_CONTAINER);
    auto* b = new CVdkObject(VDK_KIND_CONTAINER);
    a->SetParent(&root_);
    b->SetParent(a);
    EXPECT_TRUE(root_.HasChild(a));
    EXPECT_TRUE(a->HasChild(b));
    // An element cannot go below its own descendant.
    a->SetParent(b);
    EXPECT_EQ(a->GetParent(), &root_);
    // Moving keeps one owner.
    b->SetParent(&root_);
    EXPECT_FALSE(a->HasChild(b));
    EXPECT_EQ(root_.GetChild(1), b);
    // Removing an element that is not a direct child reports FALSE and changes nothing.
    EXPECT_FALSE(a->RemoveChild(b));
    EXPECT_TRUE(root_.RemoveChild(b));
    EXPECT_EQ(b->GetParent(), nullptr);
    // RemoveChild detached b without deleting it, so until this call nothing owned it.
    b->SetParent(a);
    // Deleting an element leaves its parent.
    delete a;
    EXPECT_EQ(root_.GetChildCount(), 0u);
}

TEST_F(ElementTest, MalformedLayoutsBuildWithoutFault)
{
    // The explicit length keeps the two NUL bytes, where the plain constructor would stop at the
    // first. It counts 26 bytes and so ends before the final line feed, leaving the last line
    // open.
    const std::string binary("[B]\nbgcolor = \x01\xff\xfe\x80\n\0\0x = \x7f\n", 26);
    const std::string cases[] = {
        "[A]\nbounds = 99999999999, -99999999999, 2147483647, -2147483648\n",
        "[A]\nmargins = 2147483647, 2147483647, -2147483648, -2147483648\nalign = center\n",
        "[A]\nx = -0x80000000\nwidth = 0xFFFFFFFF\nvalign = middle\nvanchor = bottom\n",
        "[A]\nborderthickness = 99999999999\nbordercolor.lt = 1,\n",
        "[A]\nparent = A\n[B]\nparent = B\nclone = B\n",
        "[A]\nonsize = call\nonsetvisible = call missing.dll::\noninit = call ::\n",
        "[A]\nwidth = call \"unclosed\n[B]\nbgcolor = '255, 0\n",
        "[",
        "[A",
        "=",
        "[A]\nGradientType = V\nGradient1 = 0x\n",
        binary,
    };
    // The steps of Build are repeated here with the text's real size, because strlen would cut the
    // binary case short.
    for (const std::string& text : cases) {
        map_.clear();
        doc_.Parse(text.data(), text.size());
        root_.Build(nullptr, doc_, nullptr, &map_);
        root_.OnInit();
        root_.Layout(SIZE{640, 480});
        for (size_t i = 0; i < root_.GetChildCount(); ++i) {
            // Whatever numbers the text holds, a laid-out rectangle must be in order and inside
            // the client area. This has to be checked before Offset, which moves elements without
            // regard to those limits.
            const RECT& r = root_.GetChild(i)->GetRect();
            EXPECT_TRUE(r.left >= 0 && r.left <= r.right && r.right <= 640) << text;
            EXPECT_TRUE(r.top >= 0 && r.top <= r.bottom && r.bottom <= 480) << text;
        }
        // These calls have no expected result; the case passes if they run through on a tree built
        // from such a text.
        root_.Offset(-5, 7);
        root_.HitTest(POINT{1, 1});
        root_.SetVisible(FALSE);
    }
}

} // namespace
