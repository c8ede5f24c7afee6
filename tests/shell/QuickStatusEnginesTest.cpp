#include <gtest/gtest.h>
#include <windows.h>

#include "QuickStatusEngines.h"
#include "QuickStatusTestSupport.h"

namespace {

using test::kEngineSet;
using test::kSchedulerSet;

class QuickStatusEngines : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DeletePropertySet(kEngineSet);
        test::DeletePropertySet(kSchedulerSet);
    }
    void TearDown() override
    {
        // Goes before the deletions: a kept engine would otherwise serve the next test, and the
        // live count that its release changes is stored in the engine set.
        ReleaseSecurityEngine();
        test::DeletePropertySet(kEngineSet);
        test::DeletePropertySet(kSchedulerSet);
    }
    static DWORD LiveEngines() { return test::ReadDword(kEngineSet, "Live Objects", 0); }
    static DWORD Initializations() { return test::ReadDword(kEngineSet, "Initialize Calls", 0); }
};

TEST_F(QuickStatusEngines, SwitchStatesComeFromANewEngineEachQuery)
{
    struct Case {
        DWORD realtime;
        DWORD email;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    DWORD expectedInits = 0;
    for (const Case& c : cases) {
        test::WriteDword(kEngineSet, "Realtime Protection", c.realtime);
        test::WriteDword(kEngineSet, "Email Protection", c.email);
        // Neither 0 nor 1, so a query that writes nothing fails the rows that expect a switch to
        // be off.
        DWORD realtime = 99;
        DWORD email = 99;
        GetRealtimeProtectionState(&realtime);
        EXPECT_EQ(LiveEngines(), 0u) << "released after the query";
        GetEmailProtectionState(&email);
        EXPECT_EQ(LiveEngines(), 0u);
        EXPECT_EQ(realtime != 0, c.realtime != 0);
        EXPECT_EQ(email != 0, c.email != 0);
        // One engine for each of the two queries, so the count runs 2, 4, 6, 8 over the four
        // cases.
        expectedInits += 2;
        EXPECT_EQ(Initializations(), expectedInits) << "initialised once per creation";
    }
}

TEST_F(QuickStatusEngines, DefinitionsDateOnlyOnSOk)
{
    struct Case {
        const char* date;
        DWORD result; // HRESULT of the definitions operation; 0 = not set
        bool answered;
        PackedDate expected;
    };
    const Case cases[] = {
        {"2008-03-07", 0, true, 238028760u},
        {"2008-03-07 build 41", 0, true, 238028760u},
        {"2008-03-07", static_cast<DWORD>(S_FALSE), false, 0}, // success, but not S_OK
        {"2008-03-07", static_cast<DWORD>(E_FAIL), false, 0},
        {nullptr, 0, false, 0}, // the stand-in has no date: E_FAIL
    };
    for (const Case& c : cases) {
        // Without this, the E_FAIL of the fourth row and its date would still be stored for the
        // fifth, which writes neither.
        test::DeletePropertySet(kEngineSet);
        if (c.date)
            test::WriteString(kEngineSet, "Definitions Date", c.date);
        if (c.result)
            test::WriteDword(kEngineSet, "Definitions Result", c.result);
        PackedDate date = 12345;
        EXPECT_EQ(GetDefinitionsDate(&date), c.answered) << (c.date ? c.date : "(none)");
        if (c.answered) {
            EXPECT_EQ(date, c.expected);
        }
        EXPECT_EQ(LiveEngines(), 0u);
    }
}

TEST_F(QuickStatusEngines, EngineThatCannotBeCreatedAnswersNothing)
{
    // A class that is not registered, not available, or a server that fails.
    const HRESULT failures[] = {REGDB_E_CLASSNOTREG, CLASS_E_CLASSNOTAVAILABLE, E_OUTOFMEMORY};
    for (HRESULT failure : failures) {
        test::WriteDword(kEngineSet, "Factory Result", static_cast<DWORD>(failure));
        // The switches are stored as on and a date is present, so the zeros and the refusal below
        // can only come from the failed creation.
        test::WriteDword(kEngineSet, "Realtime Protection", 1);
        test::WriteDword(kEngineSet, "Email Protection", 1);
        test::WriteString(kEngineSet, "Definitions Date", "2008-03-07");
        EXPECT_FALSE(GetSecurityEngine());
        DWORD realtime = 99;
        DWORD email = 99;
        GetRealtimeProtectionState(&realtime);
        GetEmailProtectionState(&email);
        EXPECT_EQ(realtime, 0u);
        EXPECT_EQ(email, 0u);
        PackedDate date = 0;
        EXPECT_FALSE(GetDefinitionsDate(&date));
        EXPECT_EQ(Initializations(), 0u);

        test::WriteDword(kSchedulerSet, "Factory Result", static_cast<DWORD>(failure));
        test::WriteDword(kSchedulerSet, "Task AutoUpdate", 1);
        EXPECT_FALSE(IsScheduledTaskOn("AutoUpdate"));
    }
}

TEST_F(QuickStatusEngines, EngineWhoseInitialiseFailedServesTheNextQueryWithoutANewOne)
{
    // Stays set for both queries: a new engine would fail again, so the second query can only
    // succeed through the kept one.
    test::WriteDword(kEngineSet, "Initialize Result", static_cast<DWORD>(E_FAIL));
    test::WriteDword(kEngineSet, "Realtime Protection", 1);
    DWORD on = 99;
    GetRealtimeProtectionState(&on);
    EXPECT_EQ(on, 0u) << "not available";
    EXPECT_EQ(LiveEngines(), 1u) << "kept in place";
    EXPECT_EQ(Initializations(), 1u);

    GetRealtimeProtectionState(&on);
    EXPECT_NE(on, 0u) << "the kept engine answers";
    EXPECT_EQ(Initializations(), 1u) << "no second initialise";
    EXPECT_EQ(LiveEngines(), 0u) << "released after that query";
}

TEST_F(QuickStatusEngines, ScheduledTaskIsOnOnlyWhenTheSchedulerSaysSo)
{
    struct Case {
        const char* task;
        int stored; // -1: missing
        bool expected;
    };
    const Case cases[] = {
        {"AutoUpdate", 1, true},
        {"AutoUpdate", 0, false},
        {"AutoUpdate", -1, false},
        {"Nightly Scan", 1, true},
    };
    for (const Case& c : cases) {
        // The third row needs this: the 0 stored by the second would otherwise stand in for a
        // missing value.
        test::DeletePropertySet(kSchedulerSet);
        if (c.stored >= 0)
            test::WriteDword(kSchedulerSet, (std::string("Task ") + c.task).c_str(),
                             static_cast<DWORD>(c.stored));
        EXPECT_EQ(IsScheduledTaskOn(c.task), c.expected) << c.task << " " << c.stored;
        CPropertySet set(1, kSchedulerSet);
        EXPECT_EQ(set.GetStdString("Last Task"), c.task);
        EXPECT_EQ(test::ReadDword(kSchedulerSet, "Live Objects", 0), 0u) << "released at once";
    }
}

} // namespace
