// The option lookup: without a root, and over a test root of option
// elements of each type.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "OemOptionLookup.h"
#include "VdkObject.h"
#include "WizBar.h"

namespace {

// Checks OemGetOption against a small tree of option elements under a container root, and then its
// use by the progress bar and its export from the program. SetUp loads elements of each option
// type and hands the lookup the address of a root pointer, so a test can take away either the
// address or the root behind it. An element is loaded first and then hung under the root, at which
// point its unique_ptr lets go of it. TearDown withdraws the address before the fixture, and
// rootPointer_ with it, is destroyed.
class OemOptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Add("Flag.Yes", "boolean_option", "value", "TRUE");
        Add("Flag.Digit", "boolean_option", "value", "1");
        Add("Count", "int_option", "value", "42");
        Add("Hex", "int_option", "value", "0x10");
        Add("Negative", "int_option", "value", "-7");
        Add("Title", "string_option", "text", "abc");
        Add("Empty", "string_option", "text", "");
        Add("Category", "category_option", "index", "2");
        // A plain element of the same name form is no option.
        auto plain = std::make_unique<CVdkObject>(VDK_KIND_CONTAINER);
        CVdkSection section("Plain");
        section.SetValue("value", "5");
        Load(*plain, section);
        plain.release()->SetParent(&root_);
        rootPointer_ = &root_;
        SetOemOptionRootForTesting(&rootPointer_);
    }
    void TearDown() override { SetOemOptionRootForTesting(nullptr); }

    // Tests may call this after SetUp to add options of their own. The key depends on the type:
    // "value" for booleans and integers, "text" for strings and "index" for categories.
    void Add(const char* name, const char* type, const char* key, const char* value)
    {
        std::unique_ptr<CVdkObject> option = VdkCreateObject(type);
        ASSERT_TRUE(option) << type;
        CVdkSection section(name);
        section.SetValue("type", type);
        section.SetValue(key, value);
        Load(*option, section);
        ASSERT_EQ(option->GetKind(), VDK_KIND_OPTION);
        option.release()->SetParent(&root_);
    }
    static void Load(CVdkObject& element, const CVdkSection& section)
    {
        VdkElementMap elements;
        ASSERT_TRUE(element.LoadProperties(nullptr, section, elements, nullptr));
    }

    CVdkObject root_{VDK_KIND_CONTAINER};
    CVdkObject* rootPointer_ = nullptr;
};

TEST_F(OemOptionTest, WithoutRootEveryLookupAnswersZero)
{
    SetOemOptionRootForTesting(nullptr);
    // Starts at 99, a value no option holds, so any write on a failed lookup would show.
    int value = 99;
    EXPECT_EQ(OemGetOption(OEM_OPTION_INT, "Count", &value, sizeof value), 0);
    EXPECT_EQ(value, 99);
    // The second way to have no root: the address is valid but the pointer stored there is null.
    CVdkObject* none = nullptr;
    SetOemOptionRootForTesting(&none);
    EXPECT_EQ(OemGetOption(OEM_OPTION_INT, "Count", &value, sizeof value), 0);
    EXPECT_EQ(value, 99);
}

TEST_F(OemOptionTest, ReadsEachTypeByName)
{
    BYTE flag = 7;
    // Stored as "Flag.Yes", so names are matched without regard to case. The 7 set above proves
    // that the byte is written.
    EXPECT_EQ(OemGetOption(OEM_OPTION_BOOL, "flag.yes", &flag, 1), 1);
    EXPECT_EQ(flag, 1);
    // The answer 1 only says that the option was found; the text "1" itself still reads as false.
    EXPECT_EQ(OemGetOption(OEM_OPTION_BOOL, "Flag.Digit", &flag, 1), 1);
    EXPECT_EQ(flag, 0) << "only \"true\" is true";

    struct Case {
        const char* name;
        int value;
    };
    // Numbers are read as decimal: "0x10" stops at the 'x' and gives 0, not 16, yet the lookup
    // still succeeds.
    for (const Case& c : {Case{"Count", 42}, Case{"Hex", 0}, Case{"Negative", -7}}) {
        int value = 99;
        EXPECT_EQ(OemGetOption(OEM_OPTION_INT, c.name, &value, sizeof value), 1) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    char text[8];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(OemGetOption(OEM_OPTION_STRING, "Title", text, sizeof text), 1);
    EXPECT_STREQ(text, "abc");
}

TEST_F(OemOptionTest, RefusesMismatchesAndBadArguments)
{
    int value = 99;
    char text[8] = "keep";
    struct Case {
        int type;
        const char* name;
        void* buffer;
        int size;
    };
    const Case cases[] = {
        {OEM_OPTION_INT, "Flag.Yes", &value, 4},        // a boolean asked as an integer
        {OEM_OPTION_STRING, "Count", text, 8},           // an integer asked as text
        {OEM_OPTION_CATEGORY, "Category", text, 8},      // categories are never answered
        {OEM_OPTION_INT, "Plain", &value, 4},            // no option element
        {OEM_OPTION_INT, "Missing", &value, 4},
        {OEM_OPTION_INT, "Count", &value, 0},
        {OEM_OPTION_INT, "Count", &value, -4},
        {OEM_OPTION_INT, "Count", nullptr, 4},
        {OEM_OPTION_INT, nullptr, &value, 4},            // no name
        {OEM_OPTION_INT, "", &value, 4},
        {7, "Count", &value, 4},
    };
    // A refusal must leave the caller's buffers alone, so both are checked after each case,
    // whichever of them was passed.
    for (const Case& c : cases) {
        EXPECT_EQ(OemGetOption(c.type, c.name, c.buffer, c.size), 0) << c.type << " " << (c.name ? c.name : "null");
        EXPECT_EQ(value, 99);
        EXPECT_STREQ(text, "keep");
    }
}

// An integer is always 4 bytes: a smaller buffer gets nothing.
TEST_F(OemOptionTest, IntegerNeedsFourBytes)
{
    // Sizes 1 to 3 are refused outright rather than filled with part of the number, so all eight
    // bytes keep their 0xAB.
    for (int size : {1, 2, 3}) {
        BYTE buffer[8];
        std::memset(buffer, 0xAB, sizeof buffer);
        EXPECT_EQ(OemGetOption(OEM_OPTION_INT, "Count", buffer, size), 0) << size;
        for (BYTE b : buffer)
            EXPECT_EQ(b, 0xAB) << size;
    }
    BYTE buffer[8];
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(OemGetOption(OEM_OPTION_INT, "Count", buffer, 8), 1);
    // 42 is stored low byte first as 2A 00 00 00, so byte 0 is 42 and byte 3 is 0. Byte 4 is
    // untouched although the buffer was given as 8 bytes.
    EXPECT_EQ(buffer[0], 42);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], 0xAB) << "only 4 bytes are written";
}

TEST_F(OemOptionTest, TextMustFitWithItsTerminator)
{
    char text[8];
    std::memset(text, 'x', sizeof text);
    // "abc" needs four bytes with its terminator. A size of 3 is refused, not cut short, and the
    // buffer stays as it was.
    EXPECT_EQ(OemGetOption(OEM_OPTION_STRING, "Title", text, 3), 0) << "exactly as long as the text";
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(OemGetOption(OEM_OPTION_STRING, "Title", text, 4), 1);
    EXPECT_STREQ(text, "abc");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(OemGetOption(OEM_OPTION_STRING, "Empty", text, 1), 1);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text[1], 'x') << "an empty text writes one terminator";
}

// The wizard bar's progress text reads its colour parts through the
// lookup; a missing part keeps its default.
TEST_F(OemOptionTest, ProgressTextColourComesFromOptions)
{
    Add("PROGRESS_TEXT.Red", "int_option", "value", "200");
    Add("PROGRESS_TEXT.Green", "int_option", "value", "10");
    CWizProgress progress;
    // Init reads the options each time it is called. Red and green come from the two options added
    // above, and blue has none, so it keeps its default of 255.
    progress.Init(nullptr, nullptr, nullptr);
    EXPECT_EQ(progress.TextColor(), RGB(200, 10, 255));
    SetOemOptionRootForTesting(nullptr);
    progress.Init(nullptr, nullptr, nullptr);
    // With the root gone, the second Init goes back to the defaults 0, 0 and 255 instead of
    // keeping the earlier colour.
    EXPECT_EQ(progress.TextColor(), RGB(0, 0, 255));
}

TEST(OemOptionExport, TheProgramExportsTheLookup)
{
    EXPECT_TRUE(HasOemGetOption());
    // Looks the function up by its plain name in the running program itself, so the test fails if
    // the export is missing or its name is decorated.
    auto lookup = reinterpret_cast<PFN_OemGetOption>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "OemGetOption")));
    ASSERT_TRUE(lookup);
    int value = 5;
    // This test has no fixture, so it clears the root itself before it expects the answer 0.
    SetOemOptionRootForTesting(nullptr);
    EXPECT_EQ(lookup(OEM_OPTION_INT, "PROGRESS_TEXT.Red", &value, sizeof value), 0);
    EXPECT_EQ(value, 5);
}

} // namespace
