// The readers of option values (also built natively with sanitizers).
#include <gtest/gtest.h>

#include <climits>

#include "VdkOptionText.h"

namespace {

TEST(VdkOptionText, OnlyTrueIsAFlag)
{
    struct Case {
        const char* text;
        bool flag;
    } cases[] = {
        {"true", true},  {"TRUE", true},  {"True", true},  {"1", false},      {"yes", false},
        {"false", false}, {"", false},    {" true", false}, {"true ", false}, {"truex", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flag, VdkOptionFlag(c.text)) << (c.text ? c.text : "(null)");
}

TEST(VdkOptionText, IntegersAreDecimalOnly)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"  12abc", 12},   // leading blanks skipped, reading stops at a letter
        {"0x10", 0},       // no hexadecimal
        {"true", 0},       // no words either
        {"- 3", 0},        // the sign must be followed by a digit
        {"", 0},
        {nullptr, 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999999", INT_MAX}, // beyond the range: held at the limit
        {"-99999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, VdkOptionInt(c.text)) << (c.text ? c.text : "(null)");
}

} // namespace
