/*
 * Checks how "call ..." values in a layout are bound to handler functions and how typed property
 * readers use them. Resolving parses the value, finds the function in the program or a named
 * library, and queries it for the modes it serves; the readers then run it, or treat the value as
 * plain data. The handlers record what they see in one shared log, which the fixture empties
 * around each test. Later tests cover library lifetime, ownership of returned texts, and image
 * sizes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <windows.h>
#include <psapi.h>

#include "TestHandlers.h"
#include "TestSupport.h"
#include "VdkDocument.h"
#include "VdkHandlers.h"
#include "VdkModule.h"
#include "VdkProperties.h"

namespace {

const char kTestDll[] = "tw_test_handlers.dll";

// The first section of a layout text.
CVdkSection SectionOf(const char* text)
{
    // The section is returned by value because the document is destroyed on return. Text without a
    // section yields a default-constructed one.
    CVdkDocument doc;
    doc.Parse(text, strlen(text));
    return doc.GetSectionCount() ? doc.GetSection(0) : CVdkSection();
}

// The log is shared by the whole process, so tests that count its entries depend on it being empty
// at the start.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override { TestLog().Clear(); }
    void TearDown() override { TestLog().Clear(); }
};

TEST_F(HandlerTest, BindsOnlyCallValuesToExportsServingTheWantedMode)
{
    // The word "call" matches in either case but needs a space or tab and then a name. `wanted` is
    // a set of mode bits and may name several at once.
    struct Case {
        const char* value;
        UINT wanted;
        bool bound;
    } cases[] = {
        {"call TwTestEvent", VDK_CALL_EVENT, true},
        {"CALL TwTestEvent", VDK_CALL_EVENT, true},
        {"call\tTwTestEvent", VDK_CALL_EVENT, true},
        {"CALLTwTestEvent", VDK_CALL_EVENT, false},
        {"call", VDK_CALL_EVENT, false},
        {"call ", VDK_CALL_EVENT, false},
        {"TwTestEvent", VDK_CALL_EVENT, false},
        {"call TwTestEvent", VDK_CALL_INT, false},        // serves events only
        {"call TwTestInt", VDK_CALL_INT | VDK_CALL_STRING, true},
        {"call TwTestDecline", VDK_CALL_INT, false},      // the query answers 0
        {"call TwNoSuchExport", VDK_CALL_EVENT, false},
        {"call TwTestImage", VDK_CALL_BITMAP, true},
        {"call TwTestImage", VDK_CALL_WINDOW, false},
    };
    for (const Case& c : cases) {
        // A failed bind must not touch the caller's argument text, and the marker makes any write
        // visible.
        std::string args = "untouched";
        VdkHandler handler = VdkResolveHandler(c.wanted, c.value, &args, nullptr);
        EXPECT_EQ(handler != nullptr, c.bound) << c.value;
        if (!c.bound) {
            EXPECT_EQ(args, "untouched") << c.value;
        }
    }
}

TEST_F(HandlerTest, QueryIsAZeroedBlockAndTheModesWordIsStored)
{
    // The argument text and the section are both optional, hence the two nulls. Resolving must
    // query the handler exactly once.
    VdkHandler handler = VdkResolveHandler(VDK_CALL_INT, "call TwTestRecordQuery a b", nullptr, nullptr);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(TestLog().queries.size(), 1u);
    // Compares the block byte for byte, so a field that the resolver filled in before the query
    // would fail here.
    const VdkCallArgs zero = {};
    EXPECT_EQ(memcmp(&TestLog().queries[0], &zero, sizeof(zero)), 0);

    // The handler side: the query answers 1 with its modes; a block whose
    // modes word is not 0 is refused.
    VdkCallArgs query = {};
    // The first call writes the modes into the block, so the second call with the same block meets
    // a non-zero word and answers 0. Each query therefore needs a freshly zeroed block.
    EXPECT_EQ(handler(&query), 1);
    EXPECT_EQ(query.modes, UINT_PTR(VDK_CALL_INT | VDK_CALL_EVENT));
    EXPECT_EQ(handler(&query), 0);
    EXPECT_EQ(handler(nullptr), 0);
}

TEST_F(HandlerTest, ArgumentTextIsExpandedOnlyWithASection)
{
    const CVdkSection section("Panel");
    // Without a section just the blanks before the arguments go, and the rest, trailing space
    // included, is passed as written. With one, variables are replaced, runs of spaces shrink to
    // one and quotes are removed, though spacing inside quotes survives: 'two  three' keeps both
    // spaces.
    struct Case {
        const CVdkSection* section;
        const char* value;
        const char* args;
    } cases[] = {
        {nullptr, "call TwTestEvent  one   two ", "one   two "},
        {nullptr, "call TwTestEvent $(SectionName)", "$(SectionName)"},
        {&section, "call TwTestEvent  one   'two  three' $(SectionName)", "one two  three Panel"},
        {&section, "call TwTestEvent", ""},
    };
    for (const Case& c : cases) {
        std::string args;
        ASSERT_NE(VdkResolveHandler(VDK_CALL_EVENT, c.value, &args, c.section), nullptr) << c.value;
        EXPECT_EQ(args, c.args) << c.value;
    }
}

TEST_F(HandlerTest, BindsFunctionsOfALibraryAndKeepsItLoaded)
{
    // Library and function may be separated by "::" or ":". $(ExeDir) in the library path is
    // expanded even though no section is passed, unlike variables in the arguments.
    struct Case {
        std::string value;
        UINT wanted;
        bool bound;
    } cases[] = {
        {std::string("call ") + kTestDll + "::DllTestInt 5", VDK_CALL_INT, true},
        {std::string("call ") + kTestDll + ":DllTestText x", VDK_CALL_STRING, true},
        {std::string("call $(ExeDir)\\") + kTestDll + "::DllTestInt", VDK_CALL_INT, true},
        {std::string("call ") + kTestDll + "::DllTestInt", VDK_CALL_STRING, false},
        {std::string("call ") + kTestDll + "::NoSuchFunction", VDK_CALL_INT, false},
        {"call tw_no_such_library.dll::DllTestInt", VDK_CALL_INT, false},
    };
    for (const Case& c : cases) {
        VdkHandler handler = VdkResolveHandler(c.wanted, c.value.c_str(), nullptr, nullptr);
        EXPECT_EQ(handler != nullptr, c.bound) << c.value;
    }
    // The engine keeps only the function pointer: the library must stay.
    HMODULE library = GetModuleHandleA(kTestDll);
    ASSERT_NE(library, nullptr);
    // GetModuleHandleA takes no reference, so this FreeLibrary gives up one that the test did not
    // acquire. The module must still be loaded afterwards.
    EXPECT_FALSE(FreeLibrary(library) && GetModuleHandleA(kTestDll) == nullptr);
}

TEST_F(HandlerTest, LibrariesAreFreedUnlessAHandlerWasBound)
{
    // A private copy, so no other test has loaded (and kept) it.
    test::TempDir temp;
    // The full path later tells this copy apart from the library of the same content loaded under
    // its usual name.
    const std::string path = temp.CopyFromBin(kTestDll, "copy\\handlers.dll");
    ASSERT_FALSE(path.empty());
    // Two ways to fail after the library has been loaded: the function does not exist, or it
    // exists but does not serve integers. Both must undo the load.
    for (const char* failing : {"::NoSuchFunction", "::DllTestText"}) {
        const std::string value = "call " + path + failing;
        EXPECT_EQ(VdkResolveHandler(VDK_CALL_INT, value.c_str(), nullptr, nullptr), nullptr) << failing;
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << failing;
    }
    const std::string value = "call " + path + "::DllTestInt";
    VdkHandler handler = VdkResolveHandler(VDK_CALL_INT, value.c_str(), nullptr, nullptr);
    ASSERT_NE(handler, nullptr);
    HMODULE library = GetModuleHandleA(path.c_str());
    ASSERT_NE(library, nullptr);
    // A single ordinary load reference would be used up here and the module unmapped, so passing
    // means that binding holds on to the library more firmly than that.
    FreeLibrary(library);
    ASSERT_EQ(GetModuleHandleA(path.c_str()), library);
    VdkCallArgs block = {};
    // The argument text travels as a pointer stored in an integer field. The handler adds 1000 to
    // its number, so "5" gives 1005, which also shows that the library's code is still callable.
    block.args = reinterpret_cast<UINT_PTR>("5");
    EXPECT_EQ(handler(&block), 1);
    EXPECT_EQ(block.result, 1005u);
}

TEST_F(HandlerTest, IntegerKeysReadDataOrIntegerHandlers)
{
    // Numbers are read up to the first character that does not fit, so "12ab" is 12. A handler
    // that cannot serve integers is not bound, and its "call ..." text is then read as data,
    // giving 0.
    const CVdkSection s = SectionOf(
        "[S]\n"
        "hex = -0x10\n"
        "yes = TRUE\n"
        "digits = 12ab\n"
        "handler = call TwTestInt 42\n"
        "negative = call TwTestInt -3\n"
        "declined = call TwTestInt decline\n"
        "dll = call tw_test_handlers.dll::DllTestInt 7\n"
        "unbound = call TwTestText 42\n"
        "empty =\n");
    struct Case {
        const char* key;
        bool present;
        int value;
    } cases[] = {
        {"hex", true, -16},     {"yes", true, 1},        {"digits", true, 12},
        {"handler", true, 42},  {"negative", true, -3},  {"declined", true, 99},
        {"dll", true, 1007},    {"unbound", true, 0},    {"empty", false, 99},
        {"missing", false, 99},
    };
    for (const Case& c : cases) {
        // 99 separates "not written" from a real 0. A declining handler still counts as present
        // but leaves the 99, while an empty or missing key returns false.
        int value = 99;
        EXPECT_EQ(VdkGetIntProperty(s, c.key, &value), c.present) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(HandlerTest, ColourKeysReadThreeNumbersOrAnRgbInteger)
{
    // An integer holds red in its high byte, whereas COLORREF holds it in the low one, so the ends
    // are swapped: 0xFF8000, or 16744448 in decimal, becomes RGB(255, 128, 0). With fewer than
    // three numbers the value is read as one integer.
    const CVdkSection s = SectionOf(
        "[S]\n"
        "list = 255, 128, 0\n"
        "tight = 255,128,0\n"
        "hex = 0xFF8000\n"
        "two = 255, 128\n"
        "wide = 256, -1, 0\n"
        "minus = -1\n"
        "handler = call TwTestInt 16744448\n"
        "text = nothing\n");
    struct Case {
        const char* key;
        bool present;
        COLORREF colour;
    } cases[] = {
        {"list", true, RGB(255, 128, 0)},
        {"tight", true, RGB(255, 128, 0)},
        {"hex", true, RGB(255, 128, 0)},
        {"two", true, RGB(0, 0, 255)},       // the integer 255: pure blue
        {"wide", true, RGB(0, 255, 0)},      // each number cut to its low byte
        {"minus", true, RGB(255, 255, 255)}, // -1 is white, not "no colour"
        {"handler", true, RGB(255, 128, 0)},
        {"text", true, RGB(0, 0, 0)},
        {"missing", false, 0x12345678},
    };
    for (const Case& c : cases) {
        COLORREF colour = 0x12345678;
        EXPECT_EQ(VdkGetColorProperty(s, c.key, &colour), c.present) << c.key;
        EXPECT_EQ(colour, c.colour) << c.key;
    }
}

TEST_F(HandlerTest, StringKeysKeepSpacingOrTakeTheHandlersMallocedText)
{
    // Plain data loses one outer pair of quotes, even an unmatched pair, and keeps its inner
    // quotes and spacing. Handler arguments follow the collapsing rule instead, so "x  y" reaches
    // the library as "x y".
    const CVdkSection s = SectionOf(
        "[Panel]\n"
        "quoted = \"two  words\"\n"
        "mixed = 'mixed quotes\"\n"
        "inner = a  \"b\"   c\n"
        "name = in $(SectionName) now\n"
        "handler = call TwTestText hello $(SectionName)\n"
        "nulltext = call TwTestText null\n"
        "dll = call tw_test_handlers.dll::DllTestText x  y\n");
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"quoted", "two  words"},
        {"mixed", "mixed quotes"},
        {"inner", "a  \"b\"   c"},
        {"name", "in Panel now"},
        {"handler", "<hello Panel>"},
        {"nulltext", ""},
        {"dll", "dll:x y"},
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        EXPECT_TRUE(VdkGetStringProperty(s, c.key, &text)) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
    }
    // Three handlers ran, but the null answer allocates nothing and the library's text is not
    // counted in this log, which leaves one.
    EXPECT_EQ(TestLog().textsAllocated, 1);
    std::string text = "untouched";
    EXPECT_FALSE(VdkGetStringProperty(s, "missing", &text));
    EXPECT_EQ(text, "untouched");
}

// The process's commit charge (Wine reports no PrivateUsage).
SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    // The size must be set before the call. If the call fails, the zeroed structure yields 0,
    // which the test's check on its starting value catches.
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

TEST_F(HandlerTest, TheEngineFreesTheTextsOfStringHandlers)
{
    const CVdkSection s = SectionOf("[S]\nbig = call TwTestText big\n");
    std::string text;
    // This first read comes before the baseline is taken, so the string's own megabyte and the
    // heap's first growth are already included in it.
    ASSERT_TRUE(VdkGetStringProperty(s, "big", &text));
    ASSERT_EQ(text.size(), size_t(1) << 20);
    const SIZE_T before = CommittedBytes();
    for (int i = 0; i < 200; ++i)
        VdkGetStringProperty(s, "big", &text);
    // 200 megabytes if the texts were kept.
    EXPECT_GT(before, 0u);
    // The 50 megabytes of slack absorb unrelated heap activity yet stay far below the 200 that
    // leaked texts would add.
    EXPECT_LT(CommittedBytes(), before + (50u << 20));
    // One read before the baseline plus 200 in the loop; this proves that the handler really ran
    // each time and no text was cached.
    EXPECT_EQ(TestLog().textsAllocated, 201);
}

TEST_F(HandlerTest, ImageKeysReadTheKindTheHandlerReports)
{
    // A DIB shares kind 0 with an ordinary bitmap and is told apart by its non-null bits pointer.
    // A handler that reports a window is refused, since a window is no image.
    const CVdkSection s = SectionOf(
        "[S]\n"
        "bitmap = call TwTestImage bitmap\n"
        "icon = call TwTestImage icon\n"
        "dib = call TwTestImage dib\n"
        "window = call TwTestImage window\n");
    struct Case {
        const char* key;
        bool ok;
        BYTE kind;
        bool bits;
        int width, height;
    } cases[] = {
        {"bitmap", true, 0, false, 3, 2},
        {"icon", true, 1, false, 4, 5},
        {"dib", true, 0, true, 3, 2},
        {"window", false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        VdkImageHandle image;
        RECT source = {-1, -1, -1, -1};
        // The 16 by 16 size passed in does not override the result: width and height are those of
        // the handler's image, such as 3 by 2.
        EXPECT_EQ(VdkGetImageProperty(s, c.key, &image, nullptr, &source, SIZE{16, 16}), c.ok) << c.key;
        if (!c.ok) {
            // A refused result must leave the image empty, so a caller never holds the window
            // handle as if it were a picture.
            EXPECT_TRUE(image.IsEmpty()) << c.key;
            continue;
        }
        EXPECT_EQ(image.kind, c.kind) << c.key;
        EXPECT_NE(image.handle, nullptr) << c.key;
        EXPECT_EQ(image.bits != nullptr, c.bits) << c.key;
        EXPECT_EQ(image.width, c.width) << c.key;
        EXPECT_EQ(image.height, c.height) << c.key;
        // The handler also supplies the part of the image to use, here the middle column of a
        // three-pixel-wide bitmap.
        EXPECT_EQ(source.left, 1);
        EXPECT_EQ(source.top, 0);
        EXPECT_EQ(source.right, 2);
        EXPECT_EQ(source.bottom, 2);
    }
}

TEST(VdkImageHandle, SizesOfBitmapsAndIcons)
{
    // Starts at 9 by 9 to show that a failed lookup zeroes the size instead of leaving the old
    // one.
    SIZE size = {9, 9};
    EXPECT_FALSE(GetBitmapSize(nullptr, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    HBITMAP bitmap = CreateBitmap(7, 3, 1, 32, nullptr);
    EXPECT_TRUE(GetBitmapSize(bitmap, &size));
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 3);
    DeleteObject(bitmap);

    // An icon without a colour bitmap (monochrome) has no size.
    const BYTE andBits[8 * 2] = {}, xorBits[8 * 2] = {};
    HICON mono = CreateIcon(nullptr, 8, 8, 1, 1, andBits, xorBits);
    ASSERT_NE(mono, nullptr);
    // The wrapper holds the same handle, not a copy, and the test destroys the icon itself below.
    const VdkImageHandle image = VdkImageHandle::FromIcon(mono);
    EXPECT_EQ(image.kind, 1);
    EXPECT_EQ(image.handle, mono);
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(image.width, 0);
    // An icon handle passed off as a bitmap must be rejected rather than measured.
    EXPECT_FALSE(GetBitmapSize(reinterpret_cast<HBITMAP>(mono), &size));
    DestroyIcon(mono);
    EXPECT_EQ(VdkGetIconSize(nullptr).cx, 0);
}

} // namespace
