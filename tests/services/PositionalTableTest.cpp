// The positional formatter itself, natively: a fixed host instead of the
// locale, arguments from a va_list (passed with the types the items read:
// int, double, pointers, which holds on 64-bit Linux as on Windows) and the
// same arguments from a table give the same text.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "PositionalFormat.h"

namespace {

class FixedHost : public PositionalHost {
public:
    bool ShortDate(const void*, std::string& out) override { out = "DATE"; return true; }
    bool Time(const void*, bool noSeconds, bool noMarker, std::string& out) override
    {
        out = std::string("TIME") + (noSeconds ? "-s" : "") + (noMarker ? "-m" : "");
        return true;
    }
    bool GroupedInteger(int value, std::string& out) override
    {
        out = "<" + std::to_string(value) + ">";
        return true;
    }
    bool LocaleNumber(const char* number, std::string& out) override
    {
        out = std::string("n") + number;
        return true;
    }
    bool ProductName(const char*, std::string&) override { return false; }
};

// 1: int 42, 2: double 2.5, 3: "text", 4: int 7 (a width), 5: int -3.
class Table : public PositionalArguments {
public:
    int Integer(unsigned n) override { return n == 1 ? 42 : n == 4 ? 7 : n == 5 ? -3 : 0; }
    double Real(unsigned n) override { return n == 2 ? 2.5 : 0.0; }
    const void* Pointer(unsigned n) override { return n == 3 ? "text" : "p"; }
};

std::string FromList(PositionalResult& result, const PositionalDialect& dialect, const char* format, ...)
{
    FixedHost host;
    std::string out;
    va_list args;
    va_start(args, format);
    result = FormatPositionalText(format, args, dialect, host, out);
    va_end(args);
    return out;
}

std::string FromTable(PositionalResult& result, const PositionalDialect& dialect, const char* format)
{
    FixedHost host;
    Table table;
    std::string out;
    result = FormatPositionalTable(format, table, dialect, host, out);
    return out;
}

TEST(PositionalTable, TableAndArgumentListAgree)
{
    struct Case {
        const char* format; // arguments 1 to 3 only
        const char* narrow;  // StdString's dialect
        const char* wide;    // CBSTR's dialect
    };
    const Case cases[] = {
        {"%1!d! %2!f! %3!s!", "42 n2.500000 text", "42 n2.500000 text"},
        {"%3 %1!x! %2!e!", "text 2a n2.500000e+00", "text 2a n2.500000e+00"},
        {"%1!-5d!|%2!.1f!|%3!6s!", "42   |n2.5|text", "42   |n2.5|  text"},
        {"%1!i! %2!g!", "<42> n2.5", "<42> n2.5"},
        {"%1!b!", "00101010", "00101010"}, // the low byte
        // A backslash keeps a real control character and drops a letter.
        {"\\\t%1!u!\\t\\\\", "\t42\\", "\t42\\"},
    };
    for (const Case& c : cases) {
        PositionalResult fromList = PositionalResult::Rejected, fromTable = PositionalResult::Rejected;
        for (const PositionalDialect* dialect : {&kStdStringDialect, &kCbstrDialect}) {
            const std::string list = FromList(fromList, *dialect, c.format, 42, 2.5, "text", 7, -3);
            const std::string table = FromTable(fromTable, *dialect, c.format);
            EXPECT_EQ(fromList, PositionalResult::Complete) << c.format;
            EXPECT_EQ(list, dialect == &kStdStringDialect ? c.narrow : c.wide) << c.format;
            EXPECT_EQ(table, list) << c.format;
        }
    }
}

// A width of two thousand million, from "*" or from digits, used to have
// printf pad for seconds; the item is still cut at 4095 characters.
TEST(PositionalTable, HugeWidthsFillTheCutAtOnce)
{
    const std::string padded(4095, ' ');
    const std::string zeros(4095, '0');
    for (const PositionalDialect* dialect : {&kStdStringDialect, &kCbstrDialect}) {
        PositionalResult result = PositionalResult::Rejected;
        EXPECT_EQ(FromList(result, *dialect, "%1!*d!", 5, 2147483647), padded);
        EXPECT_EQ(FromList(result, *dialect, "%1!2000000000d!", 5), padded);
        EXPECT_EQ(FromList(result, *dialect, "%1!-*d!|", 5, -2147483647 - 1), "5" + padded.substr(1) + "|");
        EXPECT_EQ(FromList(result, *dialect, "%1!.999999999d!", 5), zeros);
        EXPECT_EQ(FromList(result, *dialect, "%1!05d!", 5), "00005") << "the zero flag stays";
    }
}

// Behind an escape the renderer meets items the first pass did not check,
// such as width digits after a width from "*". Those digits once multiplied
// a negative width up until it overflowed; the width stays negative, and so
// do the time item's choices.
TEST(PositionalTable, DigitsAfterANegativeStarWidthKeepItNegative)
{
    for (const PositionalDialect* dialect : {&kStdStringDialect, &kCbstrDialect}) {
        PositionalResult result = PositionalResult::Rejected;
        // The first pass reads item 1 and its star, argument 2.
        EXPECT_EQ(FromList(result, *dialect, "\\%%1!*%1!4444444444444444444*T", "p", -5),
                  dialect == &kStdStringDialect ? "TIME-s" : "TIME-s-m");
        EXPECT_EQ(result, PositionalResult::Complete);
        FromList(result, *dialect, "\\%%1!*%1!4444444444444444444*d", 5, -2147483647 - 1);
        EXPECT_EQ(result, PositionalResult::Complete);
    }
}

// The first pass does not see escapes: after "\%" the renderer may meet an
// item the first pass did not read an argument for. It renders nothing,
// instead of reading a value that was never passed.
TEST(PositionalTable, ItemsBehindAnEscapeReadNoUnpassedArgument)
{
    for (const PositionalDialect* dialect : {&kStdStringDialect, &kCbstrDialect}) {
        PositionalResult result = PositionalResult::Rejected;
        // First pass: items 1 (d) and 2 (x, closed by the "%"); the
        // renderer: item 1, the escape, "2!x" as text, then item 3.
        EXPECT_EQ(FromList(result, *dialect, "%1!d!\\%2!x%3!s!|", 5, 6), "52!x|");
        // A number past the argument table (the wide dialect reads two
        // digits of it).
        EXPECT_EQ(FromList(result, *dialect, "%1!d!\\%2!x%500!s!", 5, 6),
                  dialect == &kStdStringDialect ? "52!x" : "52!x0!s!");
    }
}

TEST(PositionalTable, RejectedTextsReadNoArguments)
{
    // Numbers must run 1 to k without gaps, and each is used once.
    for (const char* format : {"%2!d!", "%1!d! %1!d!", "%1!*.d! %2!d!", "%1!d! %3!d!"}) {
        PositionalResult result = PositionalResult::Complete;
        EXPECT_EQ(FromTable(result, kStdStringDialect, format), "") << format;
        EXPECT_EQ(result, PositionalResult::Rejected) << format;
    }
}

} // namespace
