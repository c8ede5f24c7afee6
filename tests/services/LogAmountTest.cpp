/*
 * Checks the arithmetic on logged amounts and the SQL text that selects them. An amount is a whole
 * number with a unit code, 2 to 6 for bytes, KB, MB, GB and TB; adding converts to the larger
 * unit, and scaling picks a unit for display. The cases are plain tables and need no database.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LogAmount.h"

namespace {

TEST(LogAmount, AddingMergesUnitsIntoTheLargest)
{
    struct Row {
        int64_t amount;
        int unit;
    };
    struct Case {
        const char* name;
        std::initializer_list<Row> rows;
        int64_t amount;
        int unit;
    };
    const int64_t k3e12 = 3000000000000LL;
    // Conversion rounds to the nearest whole unit, halves up: 1536 KB is 1.5 MB, counts as 2 and
    // makes 3 with the 1 MB added. 3e12 bytes are 2929687500 KB, beyond 32 bits. At INT64_MAX the
    // sum stays put and does not overflow.
    const Case cases[] = {
        {"same unit adds", {{500, 2}, {700, 2}}, 1200, 2},
        {"500 bytes round to 0 KB", {{500, 2}, {2, 3}}, 2, 3},
        {"512 bytes round up to 1 KB", {{2, 3}, {512, 2}}, 3, 3},
        {"larger unit converts the total", {{1536, 3}, {1, 4}}, 3, 4},
        {"two steps at once", {{3 * 1024 * 1024, 2}, {1, 4}}, 4, 4},
        {"TB take everything", {{1, 6}, {1024LL * 1024 * 1024 * 1024, 2}}, 2, 6},
        // Converted amounts above 2^31 must not wrap.
        {"3e12 bytes into KB", {{1, 3}, {k3e12, 2}}, 2929687501LL, 3},
        {"total of 3e12 bytes into KB", {{k3e12, 2}, {1, 3}}, 2929687501LL, 3},
        {"5e9 KB stay whole", {{5000000000LL, 3}, {5000000000LL, 3}}, 10000000000LL, 3},
        {"the 64-bit limit holds", {{INT64_MAX, 2}, {5, 2}}, INT64_MAX, 2},
    };
    for (const Case& c : cases) {
        LogAmount total;
        for (const Row& r : c.rows)
            AddLogAmount(total, r.amount, r.unit);
        EXPECT_EQ(total.amount, c.amount) << c.name;
        EXPECT_EQ(total.unit, c.unit) << c.name;
    }
}

TEST(LogAmount, ScalingKeepsThreeWholeDigitsAndTwoDecimals)
{
    struct Case {
        int64_t amount;
        int unit;
        double value;
        int scaledUnit;
    };
    // An amount moves up a unit once it would need four whole digits, so 999 stays and 1000 bytes
    // become 1000 / 1024 = 0.98 KB.
    const Case cases[] = {
        {999, 2, 999.0, 2},
        {1000, 2, 0.98, 3},
        {1234567, 2, 1.18, 4},
        {2, 3, 2.0, 3},
        {0, 2, 0.0, 2},
        {1023, 5, 1.0, 6},
        // Nothing beyond TB.
        {5000, 6, 5000.0, 6},
        {2929687501LL, 3, 2.73, 6},
        {-5, 2, -4.99, 2},
    };
    for (const Case& c : cases) {
        // ScaleLogAmount changes the unit it is given, hence the copy.
        int unit = c.unit;
        EXPECT_DOUBLE_EQ(ScaleLogAmount(c.amount, unit), c.value) << c.amount;
        EXPECT_EQ(unit, c.scaledUnit) << c.amount;
    }
}

TEST(LogAmount, DateClauseAndWhereTexts)
{
    const LogDateTime from{2008, 3, 7, 9, 5, 1};
    const LogDateTime to{2024, 12, 31, 23, 59, 59};
    EXPECT_EQ(LogDateText(from), "2008-03-07");
    EXPECT_EQ(LogTimeText(from), "09:05:01");
    EXPECT_EQ(LogDateClause(nullptr, nullptr, ""), "");
    // In SQL, || joins the two columns without a separator, so the limit is written the same way.
    // Zero padding makes text order equal time order.
    EXPECT_EQ(LogDateClause(&from, nullptr, ""),
              " and (EventDate || EventTime >= '2008-03-0709:05:01') ");
    EXPECT_EQ(LogDateClause(nullptr, &to, "e."),
              " and (e.EventDate || e.EventTime <= '2024-12-3123:59:59') ");
    EXPECT_EQ(LogDateClause(&from, &to, nullptr),
              " and (EventDate || EventTime >= '2008-03-0709:05:01') "
              " and (EventDate || EventTime <= '2024-12-3123:59:59') ");
    EXPECT_EQ(LogSumWhere(12, 7, ""), "UniqueEventId == 12 and ReportCategory == 7 ");
    EXPECT_EQ(LogSumWhere(-1, 5, " x"), "UniqueEventId == -1 and ReportCategory == 5  x");
}

} // namespace
