// The arranging skin callbacks the test program exports like Tidewell.exe:
// the handler protocol, stacking and lining up children through "onsize",
// centring a status image on another element, and reading an image or a
// hyperlink's text again.
#include <gtest/gtest.h>

#include "ControlTestWindows.h"
#include "SkinTestFiles.h"
#include "TestHandlers.h"
#include "TestImages.h"
#include "VdkArrangeHandlers.h"
#include "VdkDocument.h"
#include "VdkHandlers.h"
#include "VdkHyperLink.h"
#include "VdkImageElement.h"
#include "VdkPackage.h"

namespace {

struct Export {
    const char* name;
    VdkHandler handler;
};
const Export kExports[] = {
    {"VerticallyArrangeChildren", VerticallyArrangeChildren},
    {"HorizontallyArrangeChildren", HorizontallyArrangeChildren},
    {"RecalcStatusImageYPos", RecalcStatusImageYPos},
    {"RefreshImage", RefreshImage},
    {"RefreshHyperLink", RefreshHyperLink},
};

int Call(VdkHandler handler, CVdkObject* element, UINT_PTR extra = 0)
{
    VdkCallArgs block = {};
    block.element = reinterpret_cast<UINT_PTR>(element);
    block.extra = extra;
    return handler(&block);
}

class ArrangeTest : public ::testing::Test {
protected:
    void Build(const std::string& text, CVdkPackage* package = nullptr, SIZE size = {300, 200})
    {
        doc_.Parse(text.c_str(), text.size());
        root_.Build(nullptr, doc_, package, nullptr);
        root_.Layout(size);
    }
    CVdkObject* Find(const char* name)
    {
        CVdkObject* element = root_.FindByName(name);
        EXPECT_NE(element, nullptr) << name;
        return element;
    }
    int Top(const char* name) { return Find(name)->GetRect().top; }
    int Left(const char* name) { return Find(name)->GetRect().left; }

    CVdkDocument doc_;
    CVdkObject root_{VDK_KIND_CONTAINER};
};

TEST(ArrangeHandlers, ProtocolAndExportsByName)
{
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.name);
        // Found among the program's exports, and bound by a "call" value.
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), e.name)),
                  reinterpret_cast<void*>(e.handler));
        const std::string value = std::string("call ") + e.name;
        EXPECT_EQ(VdkResolveHandler(VDK_CALL_EVENT, value.c_str(), nullptr, nullptr), e.handler);
        EXPECT_EQ(VdkResolveHandler(VDK_CALL_INT | VDK_CALL_STRING, value.c_str(), nullptr, nullptr), nullptr);

        EXPECT_EQ(e.handler(nullptr), 0);
        VdkCallArgs busy = {};
        busy.modes = VDK_CALL_INT;
        EXPECT_EQ(e.handler(&busy), 0);
        EXPECT_EQ(busy.modes, static_cast<UINT_PTR>(VDK_CALL_INT));
        VdkCallArgs query = {};
        EXPECT_EQ(e.handler(&query), 1);
        EXPECT_EQ(query.modes, static_cast<UINT_PTR>(VDK_CALL_EVENT));
        // An argument text without an element: nothing to work on.
        VdkCallArgs noElement = {};
        noElement.args = reinterpret_cast<UINT_PTR>("Row");
        EXPECT_EQ(e.handler(&noElement), 0);
        EXPECT_EQ(noElement.modes, static_cast<UINT_PTR>(VDK_CALL_EVENT));
    }
}

TEST_F(ArrangeTest, StacksVisibleChildrenDownAndAcross)
{
    // Children 20 and 30 high (or wide) around a hidden one of 50, 5 pixels
    // apart: down in a parent 100 high at y 0, across in one 100 wide at x 30.
    // Stack.B starts at y 90 in the text, where the parent's area cuts it
    // to 10 pixels: it still counts with its own 30.
    struct Case {
        const char* alignLine;
        int first, second;
    } cases[] = {
        {"", 22, 47}, // centred when the key is missing
        {"valign = middle\nalign = center\n", 22, 47},
        {"valign = top\nalign = left\n", 0, 25},
        {"valign = bottom\nalign = right\n", 45, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignLine);
        std::string down(c.alignLine), across(c.alignLine);
        down = down.empty() ? "" : "children." + down.substr(0, down.find('\n') + 1);
        across = across.empty() ? "" : "children." + across.substr(across.find('\n') + 1);
        Build("[Stack]\nbounds = 0, 0, 60, 100\nonsize = call VerticallyArrangeChildren\nchildren.vspacing = 5\n" +
              down +
              "[Stack.A]\nparent = Stack\nheight = 20\n"
              "[Stack.A.Inner]\nparent = Stack.A\npos = 2, 3\nsize = 4, 4\n"
              "[Stack.Hidden]\nparent = Stack\ny = 7\nheight = 50\nvisible = 0\n"
              "[Stack.B]\nparent = Stack\ny = 90\nheight = 30\n"
              "[Row]\nbounds = 30, 0, 130, 40\nonsize = call HorizontallyArrangeChildren\nchildren.spacing = 5\n" +
              across +
              "[Row.A]\nparent = Row\nwidth = 20\n"
              "[Row.Hidden]\nparent = Row\nwidth = 50\nvisible = 0\n"
              "[Row.B]\nparent = Row\nwidth = 30\n");
        EXPECT_EQ(Top("Stack.A"), c.first);
        EXPECT_EQ(Find("Stack.A")->GetRect().bottom, c.first + 20);
        EXPECT_EQ(Top("Stack.B"), c.second);
        EXPECT_EQ(Find("Stack.B")->GetRect().bottom, c.second + 30);
        // The children's own children are laid out in their new place.
        EXPECT_EQ(Top("Stack.A.Inner"), c.first + 3);
        // The hidden child is neither counted nor moved.
        EXPECT_EQ(Find("Stack.Hidden")->GetY(), 7);
        EXPECT_EQ(Left("Row.A"), 30 + c.first);
        EXPECT_EQ(Left("Row.B"), 30 + c.second);
        EXPECT_EQ(Find("Row.B")->GetRect().right, 30 + c.second + 30);
        EXPECT_EQ(Find("Row.Hidden")->GetX(), 0);
    }
}

TEST_F(ArrangeTest, TallStacksMarginsAndNothingToArrange)
{
    Build("[Stack]\nbounds = 0, 10, 60, 110\nonsize = call VerticallyArrangeChildren\n"
          "[Stack.A]\nparent = Stack\nheight = 70\n"
          "[Stack.B]\nparent = Stack\nheight = 45\n"
          "[Margins]\nbounds = 100, 0, 160, 100\nonsize = call VerticallyArrangeChildren\nchildren.vspacing = 5\n"
          "[Margins.A]\nparent = Margins\nheight = 20\nmargin.top = 3\n"
          "[Margins.B]\nparent = Margins\nheight = 30\n"
          "[Empty]\nbounds = 200, 0, 260, 100\n"
          "[Empty.Hidden]\nparent = Empty\ny = 9\nheight = 20\nvisible = 0\n");
    // 115 pixels centred in 100 start 7 above the parent and are cut to its
    // area; the second child starts where the first one really ends.
    const RECT a = Find("Stack.A")->GetRect();
    const RECT b = Find("Stack.B")->GetRect();
    EXPECT_EQ(a.top, 10);
    EXPECT_EQ(a.bottom, 10 - 7 + 70);
    EXPECT_EQ(b.top, a.bottom);
    EXPECT_EQ(b.bottom, 110);
    // A child's own top margin moves only that child.
    EXPECT_EQ(Top("Margins.A"), 25);
    EXPECT_EQ(Top("Margins.B"), 47);
    // No visible children: nothing moves, and the call is still handled.
    EXPECT_EQ(Call(VerticallyArrangeChildren, Find("Empty")), 1);
    EXPECT_EQ(Call(HorizontallyArrangeChildren, Find("Empty")), 1);
    EXPECT_EQ(Find("Empty.Hidden")->GetY(), 9);
    EXPECT_EQ(Call(VerticallyArrangeChildren, Find("Empty.Hidden")), 1); // no children at all
}

TEST_F(ArrangeTest, StatusImageCentresOnTheElementAfterItsDot)
{
    Build("[Panel]\nbounds = 0, 0, 300, 200\n"
          "[Row]\nparent = Panel\nbounds = 0, 40, 200, 70\n"
          "[Icon.Row]\ntype = image\nparent = Panel\npos = 5, 0\nsize = 16, 10\nonsize = call RecalcStatusImageYPos\n"
          "[Icon]\ntype = image\npos = 5, 1\nsize = 16, 10\n"
          "[Lost.Nowhere]\ntype = image\npos = 5, 2\nsize = 16, 10\n"
          "[Label.Row]\ntype = text\npos = 5, 3\nsize = 16, 10\n"
          "[Frame.Row]\ntype = DynamicImage\npos = 5, 4\nsize = 16, 10\n");
    // Laid out after "Row", so the "onsize" call sees Row in place: the
    // image is centred on rows 40 to 70 and keeps its left edge.
    const RECT icon = Find("Icon.Row")->GetRect();
    const RECT centred = {5, 50, 21, 60};
    EXPECT_TRUE(EqualRect(&icon, &centred));
    EXPECT_EQ(Call(RecalcStatusImageYPos, Find("Icon.Row")), 1);
    EXPECT_TRUE(EqualRect(&Find("Icon.Row")->GetRect(), &centred));

    // No dot, a name not found, and elements that are not image elements:
    // 0, and the element stays where layout put it.
    struct Case {
        const char* name;
        int top;
    } refused[] = {{"Icon", 1}, {"Lost.Nowhere", 2}, {"Label.Row", 3}, {"Frame.Row", 4}};
    for (const Case& c : refused) {
        EXPECT_EQ(Call(RecalcStatusImageYPos, Find(c.name)), 0) << c.name;
        EXPECT_EQ(Top(c.name), c.top) << c.name;
    }
}

TEST_F(ArrangeTest, RefreshImageReadsSrcAgain)
{
    test::TempDir temp;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 8 * 4; ++i)
        rgba.insert(rgba.end(), {200, 100, 50, 255});
    const std::string path = MakePackage(temp, "Refresh.vdk", {{"rf/HiColor/pic.png", testimg::RgbaPng(8, 4, rgba)}});
    ASSERT_FALSE(path.empty());
    CVdkPackageRef package = VdkOpenPackage(path.c_str(), kVdkPackageMode);
    ASSERT_TRUE(package);
    const UINT_PTR extra = reinterpret_cast<UINT_PTR>(package.Get());

    // Built without a package: nothing to load the image from yet.
    Build("[Pic]\ntype = image\nsrc = rf/pic.png\nbounds = 10, 10, 30, 20\n"
          "[Twin]\ntype = image\nsrc = rf/pic.png\nbounds = 40, 10, 60, 20\n"
          "[Made]\ntype = image\nsrc = call TwTestImage bitmap\nbounds = 0, 30, 3, 32\n"
          "[NoSrc]\ntype = image\nbounds = 0, 40, 3, 42\n"
          "[Text]\ntype = text\ntext = x\n");
    auto* pic = static_cast<CVdkImage*>(Find("Pic"));
    auto* twin = static_cast<CVdkImage*>(Find("Twin"));
    ASSERT_EQ(pic->GetImage().handle, nullptr);
    // Without a package in the block only cached images can be had.
    EXPECT_EQ(Call(RefreshImage, pic), 1);
    EXPECT_EQ(pic->GetImage().handle, nullptr);
    // With the package the image is loaded; size and rectangle stay.
    EXPECT_EQ(Call(RefreshImage, pic, extra), 1);
    ASSERT_NE(pic->GetImage().handle, nullptr);
    EXPECT_EQ(pic->GetImage().width, 8);
    const RECT picRect = {10, 10, 30, 20};
    EXPECT_TRUE(EqualRect(&pic->GetRect(), &picRect));
    EXPECT_EQ(pic->GetWidth(), 20);
    // Now it is in the cache, the twin gets it without a package.
    EXPECT_EQ(Call(RefreshImage, twin), 1);
    EXPECT_EQ(twin->GetImage().handle, pic->GetImage().handle);

    // A handler's image is asked for again.
    auto* made = static_cast<CVdkImage*>(Find("Made"));
    const HGDIOBJ first = made->GetImage().handle;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Call(RefreshImage, made), 1);
    EXPECT_NE(made->GetImage().handle, nullptr);
    EXPECT_NE(made->GetImage().handle, first);
    const RECT narrowed = {1, 0, 2, 2};
    EXPECT_TRUE(EqualRect(&made->GetSourceRect(), &narrowed));
    // No "src": handled, nothing changes; not an image element: 0.
    EXPECT_EQ(Call(RefreshImage, Find("NoSrc")), 1);
    EXPECT_EQ(static_cast<CVdkImage*>(Find("NoSrc"))->GetImage().handle, nullptr);
    EXPECT_EQ(Call(RefreshImage, Find("Text")), 0);
    root_.DeleteChildren();
    FreeTestImages();
}

TEST(RefreshHyperLinkTest, WidensTheLinkAndRefusesLinksWithoutTheirWindow)
{
    test::TestHost host;
    ASSERT_NE(host.Open(0, 0, 300, 120), nullptr);
    host.Load("[Link]\ntype = HyperLink\ntext = a much longer label\nbounds = 10, 10, 290, 40\n"
              "[Plain]\nbounds = 0, 50, 10, 60\n");
    CVdkControl* control = host.Control("Link");
    ASSERT_NE(control, nullptr);
    HWND window = control->GetWindow();
    auto* link = reinterpret_cast<CVdkHyperLinkWnd*>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0));
    ASSERT_NE(link, nullptr);
    const RECT full = test::RectInParent(window);
    ASSERT_TRUE(link->SetText("ab"));
    const RECT narrow = test::RectInParent(window);
    ASSERT_LT(narrow.right - narrow.left, full.right - full.left);

    EXPECT_EQ(Call(RefreshHyperLink, control), 1);
    EXPECT_STREQ(link->GetLabel(), "a much longer label");
    EXPECT_EQ(test::WindowText(window), "a much longer label");
    const RECT widened = test::RectInParent(window);
    EXPECT_EQ(widened.right - widened.left, full.right - full.left);
    EXPECT_EQ(Call(RefreshHyperLink, host.root.FindByName("Plain")), 0);

    // A hyperlink element whose creation left it without a window, and one
    // whose window is not the engine's link: 0, and no call through them.
    {
        test::ScopedCreators noWindow(test::CreateNoWindow);
        test::TestHost other;
        ASSERT_NE(other.Open(0, 0, 200, 60), nullptr);
        other.Load("[Link]\ntype = HyperLink\ntext = label\nbounds = 0, 0, 200, 30\n");
        ASSERT_NE(other.Control("Link"), nullptr);
        ASSERT_EQ(other.Control("Link")->GetWindow(), nullptr);
        EXPECT_EQ(Call(RefreshHyperLink, other.Control("Link")), 0);
    }
    {
        test::ScopedCreators foreign(test::CreateSkinnedTestWnd);
        test::TestHost other;
        ASSERT_NE(other.Open(0, 0, 200, 60), nullptr);
        other.Load("[Link]\ntype = HyperLink\ntext = label\nbounds = 0, 0, 200, 30\n"
                   "[Button]\ntype = BitmapButton\ntext = label\nbounds = 0, 30, 200, 60\n");
        ASSERT_NE(other.Control("Link"), nullptr);
        HWND foreignWindow = other.Control("Link")->GetWindow();
        ASSERT_NE(foreignWindow, nullptr);
        EXPECT_EQ(Call(RefreshHyperLink, other.Control("Link")), 0);
        EXPECT_EQ(test::WindowText(foreignWindow), "");
        EXPECT_EQ(Call(RefreshHyperLink, other.Control("Button")), 0);
    }
}

} // namespace
