/*
 * Runs tables of skin value texts through the Vdk parsers: the call prefix, library references,
 * number lists, colours and quoted strings. The parsers are plain functions that share no state,
 * so the tests can run in any order. Each row holds an input and its expected result, and the
 * input is printed on failure to identify the row.
 */
#include <gtest/gtest.h>

#include <string>

#include "VdkCallText.h"

namespace {

TEST(VdkCallText, CallValues)
{
    struct Case {
        const char* value;
        bool call;
    } cases[] = {
        {"call Foo", true},   {"CALL Foo", true},  {"cAlL\tFoo", true}, {"call ", true},
        {"call", false},      {"CALLFoo", false},  {"cal Foo", false},  {"", false},
        {nullptr, false},     {" call Foo", false}, {"callx Foo", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VdkIsCallValue(c.value), c.call) << (c.value ? c.value : "null");
}

TEST(VdkCallText, LibraryReferences)
{
    // A drive colon survives because the split falls at the last ':'. In "lib.dll:::Handler" the
    // colon left over after the first "::" is dropped from the function name.
    struct Case {
        const char* reference;
        bool library;
        const char* path;
        const char* function;
    } cases[] = {
        {"Handler", false, "", ""},
        {"lib.dll::Handler", true, "lib.dll", "Handler"},
        {"lib.dll:Handler", true, "lib.dll", "Handler"},
        {"lib.dll::ns:Handler", true, "lib.dll", "ns:Handler"}, // split at the first "::"
        {"C:\\dir\\lib.dll:Handler", true, "C:\\dir\\lib.dll", "Handler"},
        {"a:b:c", true, "a:b", "c"},                             // else at the last ':'
        {"lib.dll:::Handler", true, "lib.dll", "Handler"},
        {"'lib.dll::Handler'", true, "lib.dll", "Handler"},
        {"lib.dll::", true, "lib.dll", ""},
        {"::Handler", true, "", "Handler"},
    };
    for (const Case& c : cases) {
        std::string path, function;
        EXPECT_EQ(VdkSplitLibraryReference(c.reference, path, function), c.library) << c.reference;
        EXPECT_EQ(path, c.path) << c.reference;
        EXPECT_EQ(function, c.function) << c.reference;
    }
}

TEST(VdkCallText, NumberListsAndColours)
{
    // Reading stops at the first gap or non-number, so "1,,2" counts 1. Five numbers count as 4,
    // the capacity passed in.
    struct Case {
        const char* text;
        int count;
        int first;
    } lists[] = {
        {"10, 20, 110, 70", 4, 10}, {"5", 1, 5},      {"1,,2", 1, 1}, {"", 0, 0},
        {" -3 ,+4,5,6,7", 4, -3},   {"x, 1", 0, 0},   {"1 2 3", 3, 1},
    };
    for (const Case& c : lists) {
        // Zeroed because rows that read nothing expect a first number of 0.
        int numbers[4] = {};
        EXPECT_EQ(VdkReadIntList(c.text, numbers, 4), c.count) << c.text;
        EXPECT_EQ(numbers[0], c.first) << c.text;
    }

    // Red lands in the low byte: 255, 128, 0 gives 0x000080FF. Parts are cut to their low byte,
    // not clamped, so 256 becomes 0 and -1 becomes 0xFF.
    struct Colour {
        const char* text;
        bool ok;
        uint32_t colour;
    } colours[] = {
        {"255, 128, 0", true, 0x000080FF},
        {"255,128,0", true, 0x000080FF},
        {"256, -1, 0", true, 0x0000FF00},
        {"255, 128", false, 0},
        {"0xFF8000", false, 0},
    };
    for (const Colour& c : colours) {
        uint32_t colour = 0;
        EXPECT_EQ(VdkColorFromRgbList(c.text, &colour), c.ok) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
    // The integer form holds red in its high byte, so red and blue swap places; -1 loses its top
    // byte.
    EXPECT_EQ(VdkColorFromRgbInt(0xFF8000), 0x000080FFu);
    EXPECT_EQ(VdkColorFromRgbInt(255), 0x00FF0000u);
    EXPECT_EQ(VdkColorFromRgbInt(-1), 0x00FFFFFFu);
}

TEST(VdkCallText, StringValuesKeepTheirSpacing)
{
    // Replaces one known token and returns other text unchanged, so lost spacing or quotes would
    // show up in the result.
    auto upper = [](const char* token) {
        std::string s(token);
        return s == "$(X)" ? std::string("EX") : s;
    };
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"a   b", "a   b"},
        {"'quoted words'", "quoted words"},
        {"'mixed\"", "mixed"},
        {"a \"b\"  c", "a \"b\"  c"},
        {"pre $(X) post", "pre EX post"},
        {"\"", "\""},
        {"''", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VdkStringValue(c.text, upper), c.result) << c.text;
}

} // namespace
