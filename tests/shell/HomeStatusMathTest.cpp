// The top status area's arithmetic: ratings with a missing one, bar widths,
// fill colours and problem counts.
#include <gtest/gtest.h>

#include "HomeStatusMath.h"

TEST(HomeStatusMath, CombinesRatingsAndMissingOnes)
{
    struct Case {
        uint32_t security, maintenance;
        HealthRatings expected;
    } cases[] = {
        {80, 40, {60, 80, 40}},
        {81, 40, {60, 81, 40}}, // integer mean
        {kNoHealthRating, 70, {70, 0, 70}},
        {55, kNoHealthRating, {55, 55, 0}},
        {kNoHealthRating, kNoHealthRating, {0, 0, 0}}, // no rating at all
        {0, 0, {0, 0, 0}},
        {100, 100, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        const HealthRatings r = CombineHealthRatings(c.security, c.maintenance);
        EXPECT_EQ(c.expected.overall, r.overall) << c.security << "/" << c.maintenance;
        EXPECT_EQ(c.expected.security, r.security) << c.security << "/" << c.maintenance;
        EXPECT_EQ(c.expected.maintenance, r.maintenance) << c.security << "/" << c.maintenance;
    }
}

TEST(HomeStatusMath, BarWidthsColoursAndCounts)
{
    EXPECT_EQ(106, HealthBarWidth(60, 177));
    EXPECT_EQ(0, HealthBarWidth(0, 177));
    EXPECT_EQ(177, HealthBarWidth(100, 177));
    EXPECT_EQ(177, HealthBarWidth(65535, 177)); // never wider than the track
    EXPECT_EQ(0, HealthBarWidth(50, 0));
    EXPECT_EQ(0, HealthBarWidth(50, -5));
    EXPECT_STREQ("red", HealthFillColour(0));
    EXPECT_STREQ("red", HealthFillColour(49));
    EXPECT_STREQ("yellow", HealthFillColour(50));
    EXPECT_STREQ("yellow", HealthFillColour(99));
    EXPECT_STREQ("green", HealthFillColour(100));
    EXPECT_EQ(0, ProblemCountFromText(nullptr));
    EXPECT_EQ(0, ProblemCountFromText(""));
    EXPECT_EQ(1, ProblemCountFromText("!"));
    EXPECT_EQ(0, ProblemCountFromText("!!"));
    EXPECT_EQ(0, ProblemCountFromText("0"));
    EXPECT_EQ(12, ProblemCountFromText("12 more"));
}
