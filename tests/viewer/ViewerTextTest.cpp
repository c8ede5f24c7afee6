// The file viewer's text preparation (also built natively with sanitizers).
#include <gtest/gtest.h>

#include <string>

#include "ViewerText.h"

namespace {

// A control byte is expected as ^ plus the byte XOR 0x40, so 0x1B gives ^[ and 0x7F gives ^?; a CR
// stays only directly before LF.
TEST(ViewerText, ControlCharactersBecomeCaretNotationAndLineBreaksStay)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\tb\r\nc\nd", "a\tb\r\nc\nd"},
        {std::string("x\0y", 3), "x^@y"},
        {"\x01\x1b[0m\x7f", "^A^[[0m^?"},
        {"lone\rcr", "lone^Mcr"},
        {"end\r", "end^M"},
        {"\xe9t\xe9", "\xe9t\xe9"}, // bytes above 0x7F are text
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeControlsVisible(c.in), c.out);
}

TEST(ViewerText, RtfIsRecognisedByItsHeader)
{
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi hello}"));
    // The header must start at the first byte: a leading space is not skipped, and cut-off or
    // empty input answers false.
    EXPECT_FALSE(LooksLikeRtf(" {\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf(""));
}

} // namespace
