// The option elements: what each kind reads from its section (also through
// a string handler), the category's defaults and images, and that options
// are ordinary elements of the tree.
#include <gtest/gtest.h>

#include <climits>

#include "SkinTestFiles.h"
#include "TestHandlers.h"
#include "TestImages.h"
#include "VdkDocument.h"
#include "VdkOption.h"
#include "VdkPackage.h"

namespace {

// Builds small element trees from layout text and checks the typed values, images and tree
// placement of the option elements. The fixture packs one image and holds the opened package, so
// that Build can parse a text, build the root against that package and lay it out at 200 by 100.
// Tests then fetch elements by name through Option, which casts them to the class they expect. The
// test log is cleared before and after a test, so handler counts from one do not reach the next.
class OptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestLog().Clear();
        std::vector<uint8_t> rgba;
        // Makes 8 by 4 = 32 equal pixels of four bytes, 128 bytes in all; the tests compare sizes
        // and rectangles, not colours.
        for (int i = 0; i < 8 * 4; ++i)
            rgba.insert(rgba.end(), {40, 80, 120, 255});
        // The image is stored under opt/HiColor while the layout texts name opt/strip.png, so a
        // loaded image also shows that the HiColor folder is searched.
        packagePath_ = MakePackage(temp_, "Options.vdk", {{"opt/HiColor/strip.png", testimg::RgbaPng(8, 4, rgba)}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // package without checking it again.
        ASSERT_FALSE(packagePath_.empty());
        package_ = VdkOpenPackage(packagePath_.c_str(), kVdkPackageMode);
        ASSERT_TRUE(package_);
    }
    void TearDown() override { TestLog().Clear(); }

    void Build(const std::string& text)
    {
        doc_.Parse(text.c_str(), text.size());
        elements_.clear();
        root_.Build(nullptr, doc_, package_.Get(), &elements_);
        root_.Layout(SIZE{200, 100});
    }
    // Records a failure when the element is missing or is not of the option kind. The result is
    // null for a missing element and also for an option of another class, since dynamic_cast
    // yields null in both cases, so the tests assert on it before they use it at length.
    template <typename T> T* Option(const char* name)
    {
        CVdkObject* element = root_.FindByName(name);
        EXPECT_NE(element, nullptr) << name;
        if (element) {
            EXPECT_EQ(element->GetKind(), VDK_KIND_OPTION) << name;
        }
        return dynamic_cast<T*>(element);
    }

    // Declared first and so destroyed last: the tree and the package reference go before the
    // folder object that their file lives under.
    test::TempDir temp_;
    std::string packagePath_;
    CVdkPackageRef package_;
    CVdkDocument doc_;
    CVdkObject root_{VDK_KIND_CONTAINER};
    VdkElementMap elements_;
};

TEST_F(OptionTest, ValuesOfTheThreeValueKinds)
{
    Build("[True]\ntype = boolean_option\nvalue = TRUE\n"
          "[One]\ntype = boolean_option\nvalue = 1\n"
          "[NoValue]\ntype = Boolean_Option\n"
          "[Answer]\ntype = int_option\nvalue = 42\n"
          "[Hex]\ntype = int_option\nvalue = 0x10\n"
          "[Minus]\ntype = INT_OPTION\nvalue = -7\n"
          "[Unset]\ntype = int_option\n"
          "[Name]\ntype = string_option\ntext = \"  two  blanks \"\n"
          "[Empty]\ntype = string_option\n"
          "[Called]\ntype = string_option\ntext = call TwTestText made\n"
          "[CalledFlag]\ntype = boolean_option\nvalue = call TwTestText true\n");

    struct Flag {
        const char* name;
        bool value;
    } flags[] = {{"True", true}, {"One", false}, {"NoValue", false}};
    // "One" is false although its value is 1, because the flag needs the word true, in upper or
    // lower case.
    for (const Flag& f : flags) {
        CVdkBoolOption* option = Option<CVdkBoolOption>(f.name);
        ASSERT_NE(option, nullptr) << f.name;
        EXPECT_EQ(option->GetOptionType(), VDK_OPTION_BOOL);
        EXPECT_EQ(option->GetValue(), f.value) << f.name;
    }
    struct Number {
        const char* name;
        int value;
    } numbers[] = {{"Answer", 42}, {"Hex", 0}, {"Minus", -7}, {"Unset", 0}};
    // "Hex" gives 0: values are read as decimal, so reading 0x10 stops at the x after the leading
    // 0. A missing value gives 0 as well.
    for (const Number& n : numbers) {
        CVdkIntOption* option = Option<CVdkIntOption>(n.name);
        ASSERT_NE(option, nullptr) << n.name;
        EXPECT_EQ(option->GetOptionType(), VDK_OPTION_INT);
        EXPECT_EQ(option->GetValue(), n.value) << n.name;
    }
    // The quotes in the layout text keep the leading, inner and trailing blanks of the value and
    // are not part of it.
    ASSERT_NE(Option<CVdkStringOption>("Name"), nullptr);
    EXPECT_EQ(Option<CVdkStringOption>("Name")->GetOptionType(), VDK_OPTION_STRING);
    EXPECT_EQ(Option<CVdkStringOption>("Name")->GetValue(), "  two  blanks ");
    EXPECT_EQ(Option<CVdkStringOption>("Empty")->GetValue(), "");
    // Every key is a string key, so a string handler may answer it: "<made>"
    // and "<true>" (which, with its brackets, is not "true").
    EXPECT_EQ(Option<CVdkStringOption>("Called")->GetValue(), "<made>");
    EXPECT_FALSE(Option<CVdkBoolOption>("CalledFlag")->GetValue());
    // Two keys call the handler, Called and CalledFlag, so a count of two means that neither text
    // was asked for twice.
    EXPECT_EQ(TestLog().textsAllocated, 2);
}

TEST_F(OptionTest, CategoryDefaultsKeysAndImages)
{
    Build("[Bare]\ntype = category_option\n"
          "[Full]\ntype = category_option\nindex = 3\nvisible = TRUE\nimage = opt/strip.png@{2,0,6,4}\n"
          "image_width = 24\nborder_top = opt/strip.png\nborder_left = opt/strip.png@{0,0,99,99}\n"
          "border_right = opt/missing.png\nmodules = sweepfold, guard\n");

    CVdkCategoryOption* bare = Option<CVdkCategoryOption>("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetOptionType(), VDK_OPTION_CATEGORY);
    EXPECT_TRUE(bare->IsVisible());       // the element is visible...
    EXPECT_FALSE(bare->GetVisibleFlag()); // ...but the category's flag starts clear
    EXPECT_EQ(bare->GetIndex(), 0);
    // A missing image_width reads as -1, unlike index, whose default is 0.
    EXPECT_EQ(bare->GetImageWidth(), -1);
    EXPECT_EQ(bare->GetModules(), "");
    EXPECT_EQ(bare->GetImage().image.handle, nullptr);
    // Walks the borders by number, which relies on the Border values running from 0 to 3.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(bare->GetBorder(static_cast<CVdkCategoryOption::Border>(b)).image.handle, nullptr);

    CVdkCategoryOption* full = Option<CVdkCategoryOption>("Full");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->IsVisible());
    EXPECT_TRUE(full->GetVisibleFlag());
    EXPECT_EQ(full->GetIndex(), 3);
    EXPECT_EQ(full->GetImageWidth(), 24);
    EXPECT_EQ(full->GetModules(), "sweepfold, guard");
    const VdkOptionImage& image = full->GetImage();
    ASSERT_NE(image.image.handle, nullptr);
    EXPECT_EQ(image.image.width, 8);
    // The numbers after the @ are edges, not a position and size: {2,0,6,4} is a part 4 wide and 4
    // high.
    const RECT part = {2, 0, 6, 4};
    EXPECT_TRUE(EqualRect(&image.source, &part));
    // The whole image, and a part clamped to the image.
    const RECT whole = {0, 0, 8, 4};
    // The image and these borders name the same file, so the handle is shared and only the source
    // rectangles differ. For border_left the right edge 99 becomes 8 and the bottom edge 99
    // becomes 4.
    EXPECT_EQ(full->GetBorder(CVdkCategoryOption::BORDER_TOP).image.handle, image.image.handle);
    EXPECT_TRUE(EqualRect(&full->GetBorder(CVdkCategoryOption::BORDER_TOP).source, &whole));
    EXPECT_TRUE(EqualRect(&full->GetBorder(CVdkCategoryOption::BORDER_LEFT).source, &whole));
    // border_bottom is not given and border_right names a file that the package lacks; both end
    // with a null handle, and the element is still built.
    EXPECT_EQ(full->GetBorder(CVdkCategoryOption::BORDER_BOTTOM).image.handle, nullptr);
    EXPECT_EQ(full->GetBorder(CVdkCategoryOption::BORDER_RIGHT).image.handle, nullptr);
}

// One key feeds two readings: the element's own visibility, which false turns off, and the
// category's flag, which needs the word true.
TEST_F(OptionTest, VisibleFalseHidesAndClearsTheFlagOnlyTrueSetsIt)
{
    Build("[Hidden]\ntype = category_option\nvisible = false\n"
          "[Numeric]\ntype = category_option\nvisible = 1\n"
          "[HiddenFlag]\ntype = boolean_option\nvisible = false\nvalue = true\n");
    CVdkCategoryOption* hidden = Option<CVdkCategoryOption>("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_FALSE(hidden->GetVisibleFlag());
    // A number keeps the element visible but is not "true".
    CVdkCategoryOption* numeric = Option<CVdkCategoryOption>("Numeric");
    ASSERT_NE(numeric, nullptr);
    EXPECT_TRUE(numeric->IsVisible());
    EXPECT_FALSE(numeric->GetVisibleFlag());
    // A hidden option still holds its value.
    ASSERT_NE(Option<CVdkBoolOption>("HiddenFlag"), nullptr);
    EXPECT_FALSE(Option<CVdkBoolOption>("HiddenFlag")->IsVisible());
    EXPECT_TRUE(Option<CVdkBoolOption>("HiddenFlag")->GetValue());
}

TEST_F(OptionTest, OptionsAreOrdinaryElements)
{
    // Options are found by name (without regard to case), take part in
    // layout, hold children, honour "available" and "parent", and are
    // cloned like any section.
    Build("[Group]\ntype = string_option\ntext = group\nbounds = 10, 20, 110, 60\n"
          "[Group.Child]\ntype = int_option\nparent = Group\nvalue = 5\npos = 4, 6\nsize = 10, 10\n"
          "[Copy]\nclone = Group.Child\nvalue = 9\n"
          "[Gone]\ntype = boolean_option\navailable = 0\nvalue = true\n"
          "[Orphan]\ntype = int_option\nparent = Gone\nvalue = 1\n");
    CVdkStringOption* group = Option<CVdkStringOption>("GROUP");
    ASSERT_NE(group, nullptr);
    const RECT groupRect = {10, 20, 110, 60};
    EXPECT_TRUE(EqualRect(&group->GetRect(), &groupRect));
    // The children are Group.Child and Copy: a clone takes over the parent key along with the
    // rest, and its own value = 9 replaces the 5.
    ASSERT_EQ(group->GetChildCount(), 2u);
    CVdkIntOption* child = Option<CVdkIntOption>("Group.Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), group);
    // A child's pos counts from its parent's corner: 10 + 4 = 14 and 20 + 6 = 26, and the size of
    // 10 by 10 gives the edges 24 and 36.
    const RECT childRect = {14, 26, 24, 36};
    EXPECT_TRUE(EqualRect(&child->GetRect(), &childRect));
    CVdkIntOption* copy = Option<CVdkIntOption>("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), group);
    EXPECT_EQ(copy->GetValue(), 9);
    EXPECT_EQ(root_.FindByName("Gone"), nullptr);
    // Orphan is available itself but names a parent that was not built, so it is dropped and not
    // attached to the root.
    EXPECT_EQ(root_.FindByName("Orphan"), nullptr);
}

} // namespace
