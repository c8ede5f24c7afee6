// Value readers and macro expansion with given macro values. Pure text
// logic, built both for Windows (skin_tests) and natively.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "VdkValues.h"

namespace {

// Each test feeds literal text to one reader or expander and compares the result with a value
// written beside it. The table tests loop over their rows under SCOPED_TRACE, so a failure names
// the input that caused it. VdkParseInt and VdkNextToken move the caller's pointer, so their tests
// check where the pointer stopped as well as what was read. The expansion tests pass in a fixed
// set of paths, so their results do not depend on where the test program runs.
TEST(VdkValues, ParseIntValueTable)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"-0x10", -16},
        {"0x10", 16},
        {"0XfF", 255},
        {"0xFF8000", 0xFF8000},
        {"0xFFFFFFFF", -1},             // hex wraps into 32 bits
        {"0x123456789", 0x23456789},    // and keeps the low 32 bits
        {"0x", 0},
        {"0xg", 0},
        {"12ab", 12},
        {"3.9", 3},
        {"007", 7},
        {"TRUE", 1},
        {"true", 1},
        {"Yes", 1},
        {"-true", 0},
        {"-a", 0},
        {"-", 0},
        {"+5", 0},
        {" 5", 0},
        {"truex", 0},
        {"no", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX}, // huge numbers saturate
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(ParseIntValue(c.text), c.expected);
    }
}

// Stricter than ParseIntValue: the whole text must be digits after at most one minus. "0x1" and
// "1a" are refused here, although ParseIntValue accepts hex and reads "12ab" as 12.
TEST(VdkValues, IsIntegerTable)
{
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {nullptr, false}, {"", false},   {"-", false},   {"+1", false}, {" 1", false},
        {"1 ", false},    {"1a", false}, {"0x1", false}, {"0", true},   {"-12", true},
        {"0007", true},   {"--1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(VdkIsInteger(c.text), c.expected);
    }
}

TEST(VdkValues, ParseIntReadsNumberLists)
{
    const char* cursor = "  10, -20 ,+30,x";
    std::vector<int> numbers;
    int value = 0;
    // The blank before the second comma matters. After -20 the cursor must already stand on the
    // comma, so VdkParseInt has to skip blanks behind a number as well as before it; otherwise the
    // comma would stay and end the list at two numbers.
    while (VdkParseInt(cursor, value)) {
        numbers.push_back(value);
        if (*cursor == ',')
            ++cursor;
    }
    EXPECT_EQ(numbers, (std::vector<int>{10, -20, 30}));
    EXPECT_STREQ(cursor, "x");
    EXPECT_EQ(value, 30); // untouched by the failed read
}

TEST(VdkValues, ParseIntStopsAfterSignWithoutDigit)
{
    // A failed read still moves the cursor: the blanks and the sign are used up, and only the
    // value is left as it was.
    const char* cursor = "  - 5";
    int value = 99;
    EXPECT_FALSE(VdkParseInt(cursor, value));
    EXPECT_STREQ(cursor, " 5");
    EXPECT_EQ(value, 99);

    cursor = "4294967297"; // wraps in 32 bits
    ASSERT_TRUE(VdkParseInt(cursor, value));
    // 4294967297 is 2^32 + 1, so the low 32 bits hold 1. ParseIntValue differs, as it saturates
    // decimal numbers.
    EXPECT_EQ(value, 1);
    EXPECT_STREQ(cursor, "");
}

TEST(VdkValues, NextTokenTable)
{
    // In every row leading + token + trailing + rest gives the text back, so no character is lost.
    // Quotes belong to leading and trailing, not to the token.
    struct Case {
        const char* text;
        const char* token;
        const char* leading;
        const char* trailing;
        const char* rest;
    } cases[] = {
        {"", "", "", "", ""},
        {"   ", "", "   ", "", ""},
        {"one two", "one", "", " ", "two"},
        {"\t one", "one", "\t ", "", ""},
        {"'a' 'b'", "a' 'b", "'", "'", ""},   // up to the LAST quote
        {"\"a b\"  c", "a b", "\"", "\"  ", "c"},
        {"~x~y", "x", "~", "~", "y"},
        {"'unclosed rest", "'unclosed", "", " ", "rest"},
        {"''", "", "'", "'", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text;
        // Starting from "old" shows that each output is overwritten, even when its result is
        // empty.
        std::string token = "old", leading = "old", trailing = "old";
        VdkNextToken(cursor, token, &leading, &trailing);
        EXPECT_EQ(token, c.token);
        EXPECT_EQ(leading, c.leading);
        EXPECT_EQ(trailing, c.trailing);
        EXPECT_STREQ(cursor, c.rest);
    }
}

TEST(VdkValues, FindMacroToken)
{
    std::string token;
    // The first ")" closes the macro, so the later one is plain text. The result points at the
    // "$".
    const char* text = "a$(b)c)";
    EXPECT_EQ(FindMacroToken(text, token), text + 1);
    EXPECT_EQ(token, "$(b)");
    EXPECT_EQ(FindMacroToken("$(open", token), nullptr);
    EXPECT_EQ(FindMacroToken("no macro)", token), nullptr);
    EXPECT_EQ(FindMacroToken(nullptr, token), nullptr);
}

// The values go by position: the first replaces $(CurModuleName) and the last $(ExeDir).
const VdkMacroValues kValues = {"C:\\App\\Tw.exe", "C:\\App", "C:\\App\\Tw.exe", "C:\\App"};

TEST(VdkValues, ExpandMacroTextTable)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"$(SectionName)", "Sec"},
        {"$(sectionname)!", "Sec!"},
        {"$(ExeDir)\\x.dll", "C:\\App\\x.dll"},
        {"$(CurModuleDir)|$(CurModuleName)|$(DllModuleName)|$(ExeModuleName)",
         "C:\\App|C:\\App\\Tw.exe|C:\\App\\Tw.exe|C:\\App\\Tw.exe"},
        {"$(Unknown)$(ExeDir)", "$(Unknown)C:\\App"},
        {"$(ExeDir", "$(ExeDir"},
        {"$($(ExeDir))", "$($(ExeDir))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VdkExpandMacroTextWith(kValues, "Sec", c.text), c.expected);
    }
}

TEST(VdkValues, ReplacementsAreNotScannedAgain)
{
    // Each value is itself a macro. A second scan would turn $(SectionName) into "S" and could
    // replace $(ExeDir) by itself without end.
    const VdkMacroValues tricky = {"$(SectionName)", "", "", "$(ExeDir)"};
    EXPECT_EQ(VdkExpandMacroTextWith(tricky, "S", "$(ExeDir)$(CurModuleName)"),
              "$(ExeDir)$(SectionName)");
}

TEST(VdkValues, ExpandMacrosJoinsTokens)
{
    // The text is read token by token and joined with single blanks, so three blanks shrink to
    // one, and quotes and outer blanks vanish.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"$(ExeDir)\\file.txt   $(Nope)", "C:\\App\\file.txt $(Nope)"},
        {"  'quoted text'  next ", "quoted text next"},
        {"a '' b", "a"}, // an empty token ends the reading
        {"$(SectionName) x", "Sec x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(VdkExpandMacrosWith(kValues, "Sec", c.text), c.expected);
    }
}

} // namespace
