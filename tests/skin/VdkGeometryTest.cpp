/*
 * Checks the layout geometry functions by comparing their results with values worked out by hand.
 * Most tests run a table of cases through one function: alignment words are parsed, placements are
 * turned into rectangles inside an area, and finished rectangles are moved. The placement tests
 * share one helper that builds the input. No state passes between tests, so each can run alone.
 */
#include <gtest/gtest.h>

#include <climits>

#include "VdkGeometry.h"

namespace {

TEST(VdkGeometry, ParseAlignSetsOneDirectionOnly)
{
    // The incoming word carries both directions, and parsing replaces just the bits of the
    // direction asked for. So "left" turns RIGHT | BOTTOM into BOTTOM, and null or unknown text
    // clears that direction as well. "center" and "middle" are synonyms whose bit depends on
    // `vertical`. Whole words must match, so "centered" gives 0.
    struct Case {
        uint16_t word;
        const char* text;
        bool vertical;
        uint16_t result;
    } cases[] = {
        {0, "center", false, VDK_ALIGN_CENTER},
        {0, "MIDDLE", false, VDK_ALIGN_CENTER},
        {0, "Right", false, VDK_ALIGN_RIGHT},
        {0, "bottom", false, 0},
        {VDK_ALIGN_RIGHT | VDK_ALIGN_BOTTOM, "left", false, VDK_ALIGN_BOTTOM},
        {VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE, "", false, VDK_ALIGN_MIDDLE},
        {VDK_ALIGN_CENTER, nullptr, false, 0},
        {0, "center", true, VDK_ALIGN_MIDDLE},
        {0, "bottom", true, VDK_ALIGN_BOTTOM},
        {0, "right", true, 0},
        {VDK_ALIGN_RIGHT | VDK_ALIGN_MIDDLE, "top", true, VDK_ALIGN_RIGHT},
        {0, "centered", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VdkParseAlign(c.word, c.text, c.vertical), c.result) << (c.text ? c.text : "null");
}

VdkPlacement Placement(int x, int y, int w, int h, uint16_t anchor = 0, uint16_t align = 0)
{
    // Margins are not set here; they stay as VdkPlacement's construction leaves them.
    VdkPlacement p;
    p.x = int16_t(x);
    p.y = int16_t(y);
    p.width = int16_t(w);
    p.height = int16_t(h);
    p.anchor = anchor;
    p.align = align;
    return p;
}

TEST(VdkGeometry, PlacementInsideTheAvailableArea)
{
    const VdkRect area{100, 50, 300, 150};
    // Far edges are exclusive coordinates, not sizes. An odd remainder rounds down when centring:
    // (200 - 51) / 2 is 74, so left is 100 + 74 = 174. An anchored element sits on the far edge,
    // 300 - 30 = 270, and its offset of 10 does not show.
    struct Case {
        const char* what;
        VdkPlacement p;
        bool any;
        VdkRect rect;
    } cases[] = {
        {"default fills", Placement(0, 0, 0, 0), true, {100, 50, 300, 150}},
        {"offset and size", Placement(10, 20, 30, 40), true, {110, 70, 140, 110}},
        {"negative size stretches", Placement(10, 0, -5, -1), true, {110, 50, 300, 150}},
        {"anchored right", Placement(10, 0, 30, 0, VDK_ALIGN_RIGHT), true, {270, 50, 300, 150}},
        {"anchored bottom", Placement(0, 10, 0, 30, VDK_ALIGN_BOTTOM), true, {100, 120, 300, 150}},
        {"centred", Placement(0, 0, 51, 0, 0, VDK_ALIGN_CENTER), true, {174, 50, 225, 150}},
        {"centred ignores x", Placement(90, 0, 50, 0, 0, VDK_ALIGN_CENTER), true, {175, 50, 225, 150}},
        {"both bits: no change", Placement(10, 0, 50, 0, 0, VDK_ALIGN_CENTER | VDK_ALIGN_RIGHT), true,
         {110, 50, 160, 150}},
        {"middle", Placement(0, 0, 0, 21, 0, VDK_ALIGN_MIDDLE), true, {100, 89, 300, 110}},
        {"clipped to the area", Placement(180, 90, 50, 50), true, {280, 140, 300, 150}},
        {"outside", Placement(250, 0, 10, 0), false, {0, 0, 0, 0}},
        {"negative offset clipped", Placement(-20, 0, 30, 0), true, {100, 50, 110, 150}},
    };
    for (const Case& c : cases) {
        // Starts from -1 so that the "outside" case proves the function writes zeros when it
        // returns false.
        VdkRect out{-1, -1, -1, -1};
        EXPECT_EQ(VdkCalcPlacement(c.p, area, &out), c.any) << c.what;
        EXPECT_EQ(out, c.rect) << c.what;
    }
}

TEST(VdkGeometry, MarginsShrinkTheAreaAndExtremesGiveNothing)
{
    VdkPlacement p;
    // Margins run left, top, right, bottom; the last two are subtracted from the far edges, so 100
    // - 7 = 93 and 100 - 8 = 92.
    p.margins[0] = 5;
    p.margins[1] = 6;
    p.margins[2] = 7;
    p.margins[3] = 8;
    VdkRect out;
    ASSERT_TRUE(VdkCalcPlacement(p, VdkRect{0, 0, 100, 100}, &out));
    EXPECT_EQ(out, (VdkRect{5, 6, 93, 92}));

    // Values a layout text can hold, far outside any window.
    const int32_t extremes[] = {INT32_MAX, INT32_MIN, -1, 1 << 30};
    for (int32_t a : extremes) {
        for (int32_t b : extremes) {
            VdkPlacement q = Placement(-32768, 32767, 32767, -32768, VDK_ALIGN_RIGHT,
                                       VDK_ALIGN_CENTER | VDK_ALIGN_MIDDLE);
            q.margins[0] = a;
            q.margins[1] = b;
            q.margins[2] = b;
            q.margins[3] = a;
            VdkRect r;
            // The area itself is wider than 32 bits can count, so no exact rectangle is expected.
            // What must hold for all sixteen pairs is that true comes with a non-empty rectangle
            // and false with a zeroed one.
            if (VdkCalcPlacement(q, VdkRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, &r))
                EXPECT_FALSE(VdkIsRectEmpty(r));
            else
                EXPECT_EQ(r, (VdkRect{0, 0, 0, 0}));
        }
    }
}

TEST(VdkGeometry, OffsetKeepsTheAlignedFarEdges)
{
    // A right or bottom alignment pins that far edge while the near edge still moves; CENTER pins
    // nothing. The last check saturates at INT32_MAX instead of wrapping.
    const VdkRect r{10, 20, 30, 40};
    EXPECT_EQ(VdkOffsetPlacement(r, 5, -5, 0), (VdkRect{15, 15, 35, 35}));
    EXPECT_EQ(VdkOffsetPlacement(r, 5, -5, VDK_ALIGN_RIGHT), (VdkRect{15, 15, 30, 35}));
    EXPECT_EQ(VdkOffsetPlacement(r, 5, -5, VDK_ALIGN_BOTTOM | VDK_ALIGN_CENTER), (VdkRect{15, 15, 35, 40}));
    EXPECT_EQ(VdkOffsetPlacement(VdkRect{INT32_MAX - 1, 0, INT32_MAX, 1}, 10, 0, 0),
              (VdkRect{INT32_MAX, 0, INT32_MAX, 1}));
}

TEST(VdkGeometry, Low16CutsToSixteenBits)
{
    // 65546 is 65536 + 10, so 10 is left; 40000 has bit 15 set and comes out as -25536.
    EXPECT_EQ(VdkLow16(65546), 10);
    EXPECT_EQ(VdkLow16(-1), -1);
    EXPECT_EQ(VdkLow16(40000), int16_t(40000 - 65536));
    EXPECT_EQ(VdkLow16(INT64_MIN), 0);
}

} // namespace
