// State rectangles of button strips: "x, y, w, h" read into a rectangle
// clamped to the image, refused when missing, short or outside.
#include <gtest/gtest.h>

#include <climits>

#include "VdkStateRect.h"

namespace {

TEST(StateRect, ReadsClampsAndRefuses)
{
    struct Case {
        const char* text;
        int width, height;
        bool ok;
        VdkStateRect rect;
    } cases[] = {
        {"0,0,120,30", 120, 360, true, {0, 0, 120, 30}},
        {"0, 30, 120, 30", 120, 360, true, {0, 30, 120, 60}},
        {"  0 ,\t90 , 120 ,30  ", 120, 360, true, {0, 90, 120, 120}},
        {"0 90 120 30", 120, 360, true, {0, 90, 120, 120}}, // blanks alone separate too
        // Clamped to the image on every side.
        {"100, 350, 50, 50", 120, 360, true, {100, 350, 120, 360}},
        {"-10, -5, 30, 20", 120, 360, true, {0, 0, 20, 15}},
        {"0, 0, 2147483647, 2147483647", 120, 360, true, {0, 0, 120, 360}}, // no wrap of x + w
        {"2147483647, 0, 2147483647, 1", 120, 360, false, {}},
        // Nothing inside the image.
        {"120, 0, 10, 10", 120, 360, false, {}},
        {"0, 360, 10, 10", 120, 360, false, {}},
        {"-20, 0, 20, 10", 120, 360, false, {}},
        {"0, 0, 0, 30", 120, 360, false, {}},
        {"10, 10, -5, 5", 120, 360, false, {}},
        {"0, 0, 10, 10", 0, 0, false, {}}, // no image
        // Missing or short.
        {nullptr, 120, 360, false, {}},
        {"", 120, 360, false, {}},
        {"   ", 120, 360, false, {}},
        {"0, 0, 120", 120, 360, false, {}},
        {"0, 0, 120,", 120, 360, false, {}},
        {"0, x, 120, 30", 120, 360, false, {}},
        {"a, b, c, d", 120, 360, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        VdkStateRect rect = {-1, -1, -1, -1};
        ASSERT_EQ(VdkParseStateRect(c.text, c.width, c.height, &rect), c.ok);
        if (c.ok) {
            EXPECT_EQ(rect.left, c.rect.left);
            EXPECT_EQ(rect.top, c.rect.top);
            EXPECT_EQ(rect.right, c.rect.right);
            EXPECT_EQ(rect.bottom, c.rect.bottom);
        } else {
            EXPECT_EQ(rect.left, -1); // untouched on failure
            EXPECT_EQ(rect.bottom, -1);
        }
    }
}

} // namespace
