// The arithmetic of stacking and lining up children (also built natively
// with sanitizers).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "VdkGeometry.h"
#include "VdkStack.h"

namespace {

// Where each of `extents` starts, stacked in an area from `start`,
// `extent` long, by the alignment text.
std::vector<int64_t> Starts(const std::vector<int32_t>& extents, int32_t spacing, int32_t start, int32_t extent,
                            const char* alignText, bool vertical)
{
    const int64_t length = VdkStackLength(extents.data(), extents.size(), spacing);
    int64_t at = VdkStackStart(start, extent, length, VdkStackAlign(alignText, vertical), vertical);
    std::vector<int64_t> starts;
    for (int32_t e : extents) {
        starts.push_back(at);
        at += e + spacing;
    }
    return starts;
}

TEST(VdkStack, TwoChildrenInAHundredPixels)
{
    // Children 20 and 30 long with 5 between them (a hidden child is simply
    // not in the list), in an area 100 long at 0.
    const std::vector<int32_t> extents = {20, 30};
    EXPECT_EQ(VdkStackLength(extents.data(), extents.size(), 5), 55);
    struct Case {
        const char* align;
        bool vertical;
        std::vector<int64_t> starts;
    } cases[] = {
        {nullptr, true, {22, 47}}, // centred by default: (100 - 55) / 2
        {"", true, {22, 47}},
        {"middle", true, {22, 47}},
        {"center", true, {22, 47}},
        {"top", true, {0, 25}},
        {"nonsense", true, {0, 25}},
        {"bottom", true, {45, 70}},
        {"right", true, {0, 25}}, // a horizontal word means nothing vertically
        {nullptr, false, {22, 47}},
        {"left", false, {0, 25}},
        {"right", false, {45, 70}},
        {"bottom", false, {0, 25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.starts, Starts(extents, 5, 0, 100, c.align, c.vertical))
            << (c.align ? c.align : "(null)") << (c.vertical ? " down" : " across");
    // The area's own start is added.
    EXPECT_EQ(Starts(extents, 5, 40, 100, "bottom", true), (std::vector<int64_t>{85, 110}));
}

TEST(VdkStack, LongerThanTheAreaAndExtremes)
{
    // A run longer than the area starts before it when centred; the halving
    // truncates toward zero.
    const std::vector<int32_t> tall = {70, 45};
    EXPECT_EQ(Starts(tall, 0, 10, 100, nullptr, true), (std::vector<int64_t>{3, 73}));
    EXPECT_EQ(Starts(tall, 0, 0, 100, "center", false), (std::vector<int64_t>{-7, 63}));
    EXPECT_EQ(Starts(tall, 0, 0, 100, "bottom", true), (std::vector<int64_t>{-15, 55}));
    // One child: no spacing at all.
    const int32_t one = 10;
    EXPECT_EQ(VdkStackLength(&one, 1, 1000), 10);
    // Huge spacings and extents do not overflow.
    const std::vector<int32_t> wide = {INT_MAX, INT_MAX, INT_MAX};
    EXPECT_EQ(VdkStackLength(wide.data(), wide.size(), INT_MAX), 5 * int64_t(INT_MAX));
    EXPECT_EQ(VdkStackStart(INT_MIN, INT_MAX, 5 * int64_t(INT_MAX), VDK_ALIGN_BOTTOM, true),
              int64_t(INT_MIN) + INT_MAX - 5 * int64_t(INT_MAX));
    // Negative spacing overlaps neighbours.
    const std::vector<int32_t> pair = {20, 30};
    EXPECT_EQ(Starts(pair, -10, 0, 100, "top", true), (std::vector<int64_t>{0, 10}));
}

} // namespace
