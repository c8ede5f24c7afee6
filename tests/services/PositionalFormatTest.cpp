#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "CBSTR.h"
#include "PropertySet.h"
#include "StdString.h"
#include "TestStrings.h"

namespace {

struct Output {
    bool ok;
    std::string text;
    bool hasData;  // the wide variant: whether `out` got data
};

bool AppendPositional(StdString& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = out.FormatPositional(format, args);
    va_end(args);
    return ok;
}

Output Narrow(const char* format, ...)
{
    StdString out;
    va_list args;
    va_start(args, format);
    bool ok = out.FormatPositional(format, args);
    va_end(args);
    return {ok, out, true};
}

Output Wide(const char* format, ...)
{
    CBSTR out(L"stale");
    va_list args;
    va_start(args, format);
    bool ok = CBSTR::FormatPositionalV(out, format, args);
    va_end(args);
    const char* text = out.GetAnsi();
    return {ok, text ? text : "", out.HasData()};
}

// Both variants with the same arguments.
#define EXPECT_BOTH(expected, format, ...)                             \
    do {                                                               \
        Output n_ = Narrow(format, __VA_ARGS__);                       \
        Output w_ = Wide(format, __VA_ARGS__);                         \
        EXPECT_TRUE(n_.ok) << format;                                  \
        EXPECT_TRUE(w_.ok) << format;                                  \
        EXPECT_EQ(std::string(expected), n_.text) << "narrow " << format; \
        EXPECT_EQ(std::string(expected), w_.text) << "wide " << format;   \
    } while (0)

std::string LocaleNumber(const char* number)
{
    char buffer[100] = "";
    GetNumberFormatA(LOCALE_USER_DEFAULT, 0, number, nullptr, buffer, sizeof buffer);
    return buffer;
}

std::string LocaleTime(const SYSTEMTIME& time, DWORD flags)
{
    char buffer[100] = "";
    GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &time, nullptr, buffer, sizeof buffer);
    return buffer;
}

SYSTEMTIME AfternoonTime()
{
    SYSTEMTIME time = {};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 13;
    time.wMinute = 5;
    time.wSecond = 9;
    return time;
}

}  // namespace

TEST(PositionalFormat, ArgumentsAreTakenInNumberOrder)
{
    EXPECT_BOTH("seven 7", "%2!s! %1!d!", 7, "seven");
    // The integer is read behind the real, on both targets.
    EXPECT_BOTH(LocaleNumber("2.500000") + " 42", "%1!f! %2!d!", 2.5, 42);
    EXPECT_BOTH("A|ff|two|-3|" + LocaleNumber("1.250000"), "%4!c!|%5!x!|%2!s!|%1!d!|%3!f!", -3,
                "two", 1.25, 'A', 255);
    // A plain item is a text argument.
    EXPECT_BOTH("[x] [y]", "[%1] [%2]", "x", "y");
    // "*" takes the next number as the width.
    EXPECT_BOTH("   42|42   |", "%1!*d!|%3!*d!|", 42, 5, 42, -5);
}

TEST(PositionalFormat, RejectedTextsGiveNothing)
{
    const char* rejected[] = {
        "%1 %3",      // gap
        "%1 %1",      // used twice
        "%2",         // does not start at 1
        "%1!*d! %2",  // the star's argument used again
        "%1!.-d!",    // flag after "."
        "%1!*+d!",    // flag after "*"
        "%1!*5d!",    // digit after "*"
        "%1!.*2d!",   // digit after a precision "*"
    };
    for (const char* format : rejected) {
        Output n = Narrow(format, "a", "b", "c");
        Output w = Wide(format, "a", "b", "c");
        EXPECT_FALSE(n.ok) << format;
        EXPECT_EQ("", n.text) << format;
        EXPECT_FALSE(w.ok) << format;
        EXPECT_FALSE(w.hasData) << format;
    }

    // The narrow string keeps what it held and appends nothing.
    StdString text("kept");
    EXPECT_FALSE(FormatResourceString(text, IDS_TEST_REJECTED, "a", "b"));
    EXPECT_EQ("", text);
}

TEST(PositionalFormat, ItemNumberDigitsDiffer)
{
    const char* format = "%1%2%3%4%5%6%7%8%9%100";
    // The narrow variant reads 100 and rejects it; the wide one reads 10 and
    // leaves the third digit as text.
    Output n = Narrow(format, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j");
    Output w = Wide(format, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j");
    EXPECT_FALSE(n.ok);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ("abcdefghij0", w.text);
}

TEST(PositionalFormat, EscapesCompareRealControlCharacters)
{
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"a\\nb", "ab"},            // backslash and the letter n: dropped
        {"a\\\nb", "a\nb"},         // backslash and a real line feed
        {"a\\\tb\\\rc", "a\tb\rc"},
        {"\\t\\r", ""},
        {"\\\"q\\'\\\\", "\"q'\\"},
        {"end\\", "end"},           // a lone backslash at the end
        {"100%x %", "100 "},        // "%" and a non-digit are dropped
        {"[%0]", "[]"},             // item 0 reads no argument
        {"x%1!", "x"},              // cut off before its type letter
        {"x%1!5", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_BOTH(c.expected, c.format, 0);
    }
}

// The test program's property store has a private root (TestSupport.cpp).
TEST(PositionalFormat, ProductNameComesFromTheStoreElseTheDefault)
{
    struct Case {
        const char* setName;
        Output (*format)(const char*, ...);
        const char* fallback;
    };
    const Case cases[] = {
        {"STDSTRING", Narrow, "<StdString DEFAULT PRODUCT NAME>"},
        {"CBSTR", Wide, "<CBSTR DEFAULT PRODUCT NAME>"},
    };
    for (const Case& c : cases) {
        CPropertySet set(1, c.setName);
        ASSERT_TRUE(set.IsOpen());
        set.DeleteValue("ProductName");
        EXPECT_EQ(c.fallback, c.format("<\\@>", 0).text) << c.setName;

        ASSERT_TRUE(set.SetString("ProductName", "Tidewell Deluxe"));
        EXPECT_EQ("<Tidewell Deluxe> 5", c.format("<\\@> %1!d!", 5).text) << c.setName;

        // Longer than the 256-byte read: the default again.
        ASSERT_TRUE(set.SetString("ProductName", std::string(300, 'n').c_str()));
        EXPECT_EQ(c.fallback, c.format("<\\@>", 0).text) << c.setName;
        set.DeleteValue("ProductName");
    }
}

TEST(PositionalFormat, TimeItemsPickFlagsByWidth)
{
    SYSTEMTIME time = AfternoonTime();
    EXPECT_BOTH(LocaleTime(time, TIME_NOSECONDS), "%1!T!", &time);
    EXPECT_BOTH(LocaleTime(time, 0), "%1!9T!", &time);
    EXPECT_BOTH(LocaleTime(time, TIME_NOSECONDS | TIME_NOTIMEMARKER), "%1!5T!", &time);
    EXPECT_BOTH(LocaleTime(time, TIME_NOTIMEMARKER), "%1!08T!", &time);
    EXPECT_BOTH(" ", "%1!T!", static_cast<SYSTEMTIME*>(nullptr));
    // A negative width from "*": the wide variant also drops the marker.
    EXPECT_EQ(LocaleTime(time, TIME_NOSECONDS), Narrow("%1!*T!", &time, -1).text);
    EXPECT_EQ(LocaleTime(time, TIME_NOSECONDS | TIME_NOTIMEMARKER),
              Wide("%1!*T!", &time, -1).text);
    // The full time really holds the seconds.
    EXPECT_NE(std::string::npos, Narrow("%1!9T!", &time).text.find("09"));
}

TEST(PositionalFormat, DateItemsAndTheirDifferences)
{
    SYSTEMTIME time = AfternoonTime();
    char date[100] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date);
    EXPECT_BOTH(std::string("on ") + date, "on %1!D!", &time);

    const SYSTEMTIME* none = nullptr;
    EXPECT_EQ("[]", Narrow("[%1!D!]", none).text);
    EXPECT_EQ("[ ]", Wide("[%1!D!]", none).text);

    SYSTEMTIME invalid = time;
    invalid.wMonth = 13;
    char probe[100];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &invalid, nullptr, probe,
                       sizeof probe) == 0) {
        EXPECT_EQ("[ ]", Narrow("[%1!D!]", &invalid).text);
        EXPECT_EQ("[]", Wide("[%1!D!]", &invalid).text);
    }
}

TEST(PositionalFormat, BinaryGroupedAndTextItems)
{
    EXPECT_BOTH("00000101", "%1!b!", 5);
    EXPECT_BOTH("11111111|00000000", "%1!b!|%2!b!", -1, 0x100);

    char thousand[20] = "";
    char grouping[20] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, sizeof thousand);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, grouping, sizeof grouping);
    if (std::string(grouping).rfind("3", 0) == 0) {
        std::string sep = thousand;
        EXPECT_BOTH("1" + sep + "234" + sep + "567|12", "%1!i!|%2!08i!", 1234567, 12);
    }

    // The narrow variant appends text as it is; the wide one applies the
    // conversion spec. A null text is one blank in both.
    EXPECT_EQ("[ab]", Narrow("[%1!5s!]", "ab").text);
    EXPECT_EQ("[   ab]", Wide("[%1!5s!]", "ab").text);
    EXPECT_EQ("[3.14]", Narrow("[%1!*.*s!]", "3.14", 6, 3).text);
    EXPECT_EQ("[   3.1]", Wide("[%1!*.*s!]", "3.14", 6, 3).text);
    EXPECT_BOTH("[ ]", "[%1!s!]", static_cast<const char*>(nullptr));
    EXPECT_BOTH("[ ]", "[%1]", static_cast<const char*>(nullptr));
}

TEST(PositionalFormat, FlagAfterWidthDigitStopsAfterTheItem)
{
    Output n = Narrow("a %1!5-d! b %2!d!", 7, 8);
    Output w = Wide("a %1!5-d! b %2!d!", 7, 8);
    EXPECT_TRUE(n.ok);
    EXPECT_EQ("a     7!5-d! b %2!d!", n.text);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ("a     7!5-d! b %2!d!", w.text);
}

TEST(PositionalFormat, ItemLimitsAreNeverOverrun)
{
    // printf output is cut at 4095 characters.
    EXPECT_BOTH(std::string(4095, ' '), "%1!5000d!", 7);
    EXPECT_BOTH(std::string(4094, ' ') + "7", "%1!4095d!", 7);
    // A real text over 49 characters appends nothing in the narrow variant.
    EXPECT_EQ("[]", Narrow("[%1!60f!]", 1.0).text);
    // A conversion spec over 511 characters appends nothing.
    std::string longSpec = "[%1!" + std::string(600, '0') + "d!]";
    EXPECT_BOTH("[]", longSpec.c_str(), 1);
    // Length letters that would read a wider value than passed are dropped.
    EXPECT_BOTH("5|5", "%1!I64d!|%2!lld!", 5, 5);
}

TEST(PositionalFormat, ResourceStringsAndAppending)
{
    StdString text("old");
    EXPECT_TRUE(FormatResourceString(text, IDS_TEST_POSITIONAL, 3, "Disk"));
    EXPECT_EQ("Disk has 3 items", text);
    EXPECT_FALSE(FormatResourceString(text, IDS_TEST_MISSING, 3));
    EXPECT_EQ("", text);

    StdString appended("head: ");
    EXPECT_TRUE(AppendPositional(appended, "%1!d! tail\\\t", 5));
    EXPECT_EQ("head: 5 tail\t", appended);
}
