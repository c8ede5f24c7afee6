// The top status area's arithmetic: ratings with a missing one, bar widths,
// fill colours and problem counts.
#include <gtest/gtest.h>

#include "HomeStatusMath.h"

TEST(HomeStatusMath, CombinesRatingsAndMissingOnes)
{
    // A missing rating is left out of the mean and shown as 0, so one known rating becomes the
    // overall one: none and 70 give 70, not 35.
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
    // 177 * 60 / 100 is 106.2, and the fraction is cut off.
    EXPECT_EQ(106, HealthBarWidth(60, 177));
    EXPECT_EQ(0, HealthBarWidth(0, 177));
    EXPECT_EQ(177, HealthBarWidth(100, 177));
    EXPECT_EQ(177, HealthBarWidth(65535, 177)); // never wider than the track
    // A track without width, or with a negative one, gives 0 and not a negative bar.
    EXPECT_EQ(0, HealthBarWidth(50, 0));
    EXPECT_EQ(0, HealthBarWidth(50, -5));
    // The colour changes at 50 and at 100, so both sides of each step are checked.
    EXPECT_STREQ("red", HealthFillColour(0));
    EXPECT_STREQ("red", HealthFillColour(49));
    EXPECT_STREQ("yellow", HealthFillColour(50));
    EXPECT_STREQ("yellow", HealthFillColour(99));
    EXPECT_STREQ("green", HealthFillColour(100));
    EXPECT_EQ(0, ProblemCountFromText(nullptr));
    EXPECT_EQ(0, ProblemCountFromText(""));
    // A lone "!" counts as one problem, but "!!" is neither that mark nor a number and gives 0.
    EXPECT_EQ(1, ProblemCountFromText("!"));
    EXPECT_EQ(0, ProblemCountFromText("!!"));
    EXPECT_EQ(0, ProblemCountFromText("0"));
    // Leading digits are read and the text after them is ignored.
    EXPECT_EQ(12, ProblemCountFromText("12 more"));
}

TEST(HomeStatusMath, ResetDateIsWrittenWithoutLeadingZeroAndReadBack)
{
    // Just the hour loses its leading zero; month, day, minute and second keep two digits.
    EXPECT_EQ("2008-03-07 5:04:09", FormatResetDate(2008, 3, 7, 5, 4, 9));
    EXPECT_EQ("2008-12-31 23:59:59", FormatResetDate(2008, 12, 31, 23, 59, 59));
    const ResetDate date = ParseResetDate("2008-03-07 5:04:09");
    EXPECT_TRUE(date.valid);
    EXPECT_EQ(2008, date.year);
    EXPECT_EQ(3, date.month);
    EXPECT_EQ(7, date.day);
    EXPECT_EQ(5, date.hour);
    EXPECT_EQ(4, date.minute);
    EXPECT_EQ(9, date.second);
    // The right shape is not enough: month 13, month and day 0, and a negative year are refused
    // too.
    for (const char* bad : {"", "garbage", "2008-13-07 5:04:09", "0-0-0 0:0:0", "-5-3-7 5:4:9"})
        EXPECT_FALSE(ParseResetDate(bad).valid) << bad;
    EXPECT_FALSE(ParseResetDate(nullptr).valid);
    const ResetDate partial = ParseResetDate("2009-02-03");
    EXPECT_TRUE(partial.valid); // midnight
    EXPECT_EQ(0, partial.hour);
}
