/*
 * Tests what StdString adds to a string: loading from resources, printf formatting and direct
 * access to its buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StdString.h"
#include "TestStrings.h"

TEST(StdString, LoadsShortAndLongStringsWhole)
{
    StdString text("old");
    EXPECT_TRUE(text.Load(IDS_TEST_SHORT));
    EXPECT_EQ("Disk space is low", text);

    ASSERT_TRUE(text.Load(IDS_TEST_LONG));
    EXPECT_EQ(620u, text.size());
    EXPECT_EQ(0u, text.find("001-abc"));
    // The last of twenty pieces of 31 characters starts at 589, so the end of the text was loaded
    // too.
    EXPECT_EQ(620u - 31u, text.find("020-abc"));
}

TEST(StdString, MissingStringLeavesTextEmpty)
{
    StdString text("old");
    EXPECT_FALSE(text.Load(IDS_TEST_MISSING));
    EXPECT_TRUE(text.empty());
}

TEST(StdString, FormatReplacesAndAppendFormatAppends)
{
    StdString text("old");
    text.Format("%s=%d", "count", 42);
    EXPECT_EQ("count=42", text);
    text.AppendFormat(", %05.1f", 2.5);
    EXPECT_EQ("count=42, 002.5", text);

    // Longer than any fixed first guess.
    std::string wide(5000, 'w');
    text.Format("[%s]", wide.c_str());
    EXPECT_EQ(5002u, text.size());
}

TEST(StdString, BufferIsWritableAndReleasedToLength)
{
    StdString text;
    char* buffer = text.GetBuffer(64);
    std::strcpy(buffer, "written");
    // Without an argument the length is taken from the NUL that strcpy wrote.
    text.ReleaseBuffer();
    EXPECT_EQ("written", text);

    buffer = text.GetBuffer(3);
    // Asking for less room than the text has must not shorten it. Only ReleaseBuffer(3) cuts it to
    // "wri".
    EXPECT_EQ(0, std::strncmp(buffer, "written", 7));
    text.ReleaseBuffer(3);
    EXPECT_EQ("wri", text);
}
