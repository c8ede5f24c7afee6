// The tool stand-in's profiles and the texts it reads: what each tool it
// stands for records, its parameters, and the settings pages of a "Modules"
// value as the properties window reads them. Also built natively.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ToolEvents.h"
#include "ToolProfiles.h"

namespace {

std::string List(std::initializer_list<const char*> items)
{
    std::string list;
    for (const char* item : items) {
        list += item;
        list.push_back('\0');
    }
    return list;
}

TEST(ToolProfilesTest, EveryToolRecordsWhatTheHomePageReads)
{
    // The last-run values of "QuickStatus" that the home page's dated items
    // read.
    const std::set<std::string> lastRun = {"MalwareScan Last Run", "Spindal Last Run", "Platewatch Last Run",
                                           "Vaultmere Last Run", "System Updates Last Run", "Cleanup Last Run"};
    for (const char* module : {"Quick Scan", "Custom Scan", "Fathomer", "Sweepfold", "Wizard2", "Spindal",
                               "Platewatch", "Vaultmere", "System Updates", "Wizard4", "Bootwarden", "Sockmend"}) {
        const ToolProfile& p = FindToolProfile(module);
        ASSERT_STREQ(p.module, module);
        ASSERT_NE(p.kind, nullptr) << module;
        EXPECT_GT(p.items, 0) << module;
        EXPECT_EQ(p.findings > 0, p.findingText != nullptr) << module;
        if (p.findingText) {
            EXPECT_NE(std::strstr(p.findingText, "%d"), nullptr) << module;
        }
        if (p.lastRunValue) {
            EXPECT_EQ(lastRun.count(p.lastRunValue), 1u) << module;
        }
        for (const ToolRecord& r : p.records) {
            if (!r.eventId)
                break;
            EXPECT_NE(ToolEventName(r.eventId), nullptr) << module;
            EXPECT_TRUE(r.category == kReportCategoryReports || r.category == kReportCategoryQuickStatus) << module;
            EXPECT_GT(r.amount, 0) << module;
        }
    }
    // The tools whose items are dated stamp them.
    EXPECT_STREQ(FindToolProfile("fathomer").lastRunValue, "MalwareScan Last Run");
    EXPECT_STREQ(FindToolProfile("WIZARD2").lastRunValue, "Cleanup Last Run");
    // Any other name gets the general profile.
    EXPECT_STREQ(FindToolProfile("Nobody").module, "");
    EXPECT_STREQ(FindToolProfile(nullptr).module, "");
    EXPECT_NE(FindToolProfile("Nobody").kind, nullptr);
}

TEST(ToolProfilesTest, ParametersAndNumbers)
{
    struct Case {
        std::string list;
        const char* key;
        const char* value;
    } cases[] = {
        {List({"module=Quick Scan"}), "module", "Quick Scan"},
        {List({"tick=30", "module=Custom Scan"}), "module", "Custom Scan"},
        {List({"modules=x", "module="}), "module", ""},
        {List({"module"}), "module", ""},
        {List({}), "module", ""},
        {List({"scan=C:", "tick=5"}), "tick", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolParameter(c.list.c_str(), c.key), c.value) << c.key;
    EXPECT_EQ(ToolParameter(nullptr, "module"), "");

    EXPECT_EQ(FillNumber("%d files removed, %d left.", 12), "12 files removed, 12 left.");
    EXPECT_EQ(FillNumber("none", 3), "none");
    EXPECT_EQ(FillNumber(nullptr, 3), "");
}

TEST(ToolProfilesTest, SettingsPagesOfAModulesValue)
{
    struct Case {
        const char* text;
        std::vector<std::string> pages;
    } cases[] = {
        {"0,1,Scan Options:1/Exclusions:2,2,1,Tools\\SampleTool.dll;module=Custom Scan,", {"Scan Options", "Exclusions"}},
        {"0,1,1,1,1,Tools\\SampleTool.dll;module=Quick Scan,", {"Quick Scan"}},
        {"0,1,0,3,0,Tools\\SampleTool.dll;module=Fathomer,", {}},
        {"0,1,Only:1,5,1,x.dll,", {"Only"}},
        {"no commas", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModulePageNames("Quick Scan", c.text), c.pages) << c.text;
}

} // namespace
