// The tool stand-in's profiles and runs: the settings each tool offers,
// what a run finds on the simulated computer and what it writes back where
// the product reads it, and the texts it reads. Also built natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ToolEvents.h"
#include "ToolProfiles.h"
#include "ToolRuns.h"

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

// The tools of the demo installation, by their "Modules" names.
const char* const kDemoTools[] = {"Quick Scan", "Custom Scan", "Fathomer", "Active Defense", "Email Defense",
                                  "Traffic Guard", "Privacy Shield", "Fetchwise", "Quarantine", "Sweepfold",
                                  "Wizard2", "Trace Eraser", "Platterly", "Spindal", "Platewatch", "Wizard1",
                                  "Brisklane", "Vaultmere", "Wizard3", "Wizard4", "Bootwarden", "Revoca",
                                  "Sockmend", "System Info", "Process Viewer"};

// The property sets as a map, which applies what a run writes.
class MapState final : public RunState {
public:
    uint32_t Number(const std::string& set, const std::string& name, uint32_t fallback) const override
    {
        auto it = numbers.find(set + "\\" + name);
        return it == numbers.end() ? fallback : it->second;
    }
    std::string Text(const std::string& set, const std::string& name) const override
    {
        auto it = texts.find(set + "\\" + name);
        return it == texts.end() ? std::string() : it->second;
    }
    void Set(const std::string& set, const std::string& name, uint32_t value) { numbers[set + "\\" + name] = value; }
    void Apply(const RunPlan& plan)
    {
        for (const RunWrite& write : plan.writes) {
            if (write.isText)
                texts[write.set + "\\" + write.name] = write.text;
            else
                numbers[write.set + "\\" + write.name] = write.number;
        }
        for (const RunCounter& counter : plan.counters)
            numbers["QuickStatus\\" + counter.name] += counter.amount;
    }
    // A run planned for `day` and done.
    RunPlan Run(const std::string& module, const RunDay& day)
    {
        RunPlan plan = PlanRun(module, *this, day);
        Apply(plan);
        return plan;
    }

    std::map<std::string, uint32_t> numbers;
    std::map<std::string, std::string> texts;
};

RunDay Day(uint32_t year, uint32_t month, uint32_t day)
{
    RunDay d;
    d.packed = year | (month << 20) | (day << 25);
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04u-%02u-%02u", year, month, day);
    d.iso = iso;
    std::snprintf(iso, sizeof iso, "%u/%u/%u", month, day, year);
    d.text = iso;
    return d;
}

const RunDay kToday = Day(2026, 12, 18);
const RunDay kTomorrow = Day(2026, 12, 19);

const RunWrite* FindWrite(const RunPlan& plan, const std::string& set, const std::string& name)
{
    for (const RunWrite& write : plan.writes)
        if (write.set == set && write.name == name)
            return &write;
    return nullptr;
}

int64_t Recorded(const RunPlan& plan, uint32_t eventId)
{
    int64_t sum = 0;
    for (const ToolRecord& record : plan.records)
        if (record.eventId == eventId)
            sum += record.amount;
    return sum;
}

std::vector<std::string> Labels(const std::vector<ToolOption>& options)
{
    std::vector<std::string> labels;
    for (const ToolOption& option : options)
        labels.push_back(option.label);
    return labels;
}

TEST(ToolProfilesTest, EachToolOffersSettingsOfItsOwn)
{
    std::map<std::string, std::vector<std::string>> pages;
    for (const char* module : kDemoTools) {
        const ToolProfile& profile = FindToolProfile(module);
        ASSERT_STREQ(profile.module, module);
        ASSERT_NE(profile.kind, nullptr) << module;
        std::set<std::string> values;
        for (int page = 0; page < 2; ++page)
            for (const ToolOption& option : ToolPageOptions(profile, page)) {
                EXPECT_TRUE(values.insert(OptionSet(module, option) + "\\" + option.valueName).second)
                    << module << ": " << option.valueName << " twice";
                EXPECT_LE(std::strlen(option.label), 52u) << module << ": " << option.label;
            }
        EXPECT_EQ(HasToolOptions(profile), !ToolPageOptions(profile, 0).empty()) << module;
        pages[module] = Labels(ToolPageOptions(profile, 0));
    }
    // Tools of one kind no longer share one page of options that fit only
    // one of them.
    EXPECT_NE(pages["Bootwarden"], pages["Wizard4"]);
    EXPECT_NE(pages["Platewatch"], pages["Platterly"]);
    EXPECT_NE(pages["Brisklane"], pages["Wizard1"]);
    EXPECT_NE(pages["System Info"], pages["Sockmend"]);
    EXPECT_NE(pages["Process Viewer"], pages["Sockmend"]);
    EXPECT_NE(pages["Process Viewer"], pages["System Info"]);
    // Tools with nothing to choose offer no settings.
    for (const char* module : {"Traffic Guard", "Privacy Shield", "Fetchwise", "Quarantine", "Revoca", "Trace Eraser"})
        EXPECT_FALSE(HasToolOptions(FindToolProfile(module))) << module;
    // Only Custom Scan has a second page; a page a tool lacks is empty.
    EXPECT_EQ(Labels(ToolPageOptions(FindToolProfile("Custom Scan"), 1)),
              (std::vector<std::string>{"Skip files larger than 100 MB", "Skip removable drives"}));
    EXPECT_TRUE(ToolPageOptions(FindToolProfile("Quick Scan"), 1).empty());
    EXPECT_TRUE(ToolPageOptions(FindToolProfile("Quick Scan"), 2).empty());
    EXPECT_TRUE(ToolPageOptions(FindToolProfile("Quick Scan"), -1).empty());

    // A switch of another component is kept where that component reads it.
    struct Kept {
        const char* module;
        const char* set;
        const char* value;
    } kept[] = {{"Active Defense", "SecurityEngine", "Realtime Protection"},
                {"Email Defense", "SecurityEngine", "Email Protection"},
                {"Brisklane", "Scheduler", "Task AutoUpdate"},
                {"Quick Scan", "Quick Scan", "Scan Archives"}};
    for (const Kept& k : kept) {
        const std::vector<ToolOption> options = ToolPageOptions(FindToolProfile(k.module), 0);
        ASSERT_FALSE(options.empty()) << k.module;
        EXPECT_EQ(OptionSet(k.module, options[0]), k.set) << k.module;
        EXPECT_STREQ(options[0].valueName, k.value) << k.module;
    }

    // Any other name gets the general profile, without settings.
    EXPECT_STREQ(FindToolProfile("fathomer").module, "Fathomer");
    EXPECT_STREQ(FindToolProfile("Nobody").module, "");
    EXPECT_STREQ(FindToolProfile(nullptr).module, "");
    EXPECT_NE(FindToolProfile("Nobody").kind, nullptr);
    EXPECT_FALSE(HasToolOptions(FindToolProfile("Nobody")));
}

#ifdef TW_DEMO_SCRIPT
// Built natively only, where the sources are at hand.
TEST(ToolProfilesTest, TheDemoGivesSettingsPagesToExactlyTheToolsWithSettings)
{
    std::ifstream script(TW_DEMO_SCRIPT);
    ASSERT_TRUE(script) << TW_DEMO_SCRIPT;
    // add_tool "NAME" CATEGORY PAGES FLAGS [STATE], PAGES a count or a
    // quoted list "name:n/...".
    const std::regex tool(R"re(^add_tool\s+"([^"]+)"\s+\d+\s+("[^"]*"|\S+)\s+\d+)re");
    std::set<std::string> listed;
    std::string line;
    while (std::getline(script, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, tool))
            continue;
        const std::string name = match[1];
        std::string pages = match[2];
        listed.insert(name);
        const ToolProfile& profile = FindToolProfile(name.c_str());
        EXPECT_EQ(name, profile.module) << "the sample tool does not know " << name;
        int count = 0;
        if (pages.front() == '"')
            count = static_cast<int>(std::count(pages.begin(), pages.end(), ':'));
        else
            count = pages == "0" ? 0 : 1;
        const int own = (ToolPageOptions(profile, 0).empty() ? 0 : 1) + (ToolPageOptions(profile, 1).empty() ? 0 : 1);
        EXPECT_EQ(own, count) << name << ": pages " << pages;
    }
    EXPECT_EQ(listed, std::set<std::string>(std::begin(kDemoTools), std::end(kDemoTools)));
}

// A page of a module's page list is titled by its translation; among the
// other tools' pages each of those titles names its tool.
TEST(ToolProfilesTest, TheDemoTitlesEachListedPageWithItsToolsName)
{
    std::ifstream script(TW_DEMO_SCRIPT);
    ASSERT_TRUE(script) << TW_DEMO_SCRIPT;
    const std::regex tool(R"re(^add_tool\s+"([^"]+)"\s+\d+\s+"([^"]*)")re");
    const std::regex title(R"re(^translate_page\s+"([^"]+)"\s+"([^"]+)")re");
    std::map<std::string, std::string> pageTool; // a listed page's name, and its tool
    std::map<std::string, std::string> titles;
    std::string line;
    while (std::getline(script, line)) {
        std::smatch match;
        if (std::regex_search(line, match, tool)) {
            for (const std::string& page : ModulePageNames(match[1], "0,1," + match[2].str() + ",1,1,x.dll,"))
                pageTool[page] = match[1];
        } else if (std::regex_search(line, match, title)) {
            titles[match[1]] = match[2];
        }
    }
    ASSERT_EQ(pageTool.size(), 2u) << "Custom Scan's two pages";
    for (const auto& [page, module] : pageTool) {
        ASSERT_EQ(titles.count(page), 1u) << page << " has no title";
        EXPECT_EQ(titles[page].rfind(module, 0), 0u) << page << ": " << titles[page];
    }
}
#endif

TEST(ToolRunsTest, EveryOptionChangesWhatTheRunDoesOrReports)
{
    // On a fresh computer, each setting flipped from its default changes
    // the run: what it goes through, what it finds, does or says, or what
    // happens when it is done.
    for (const char* module : kDemoTools) {
        const ToolProfile& profile = FindToolProfile(module);
        MapState fresh;
        const RunPlan standard = PlanRun(module, fresh, kToday);
        // Only the quarantine and the record of changes start empty.
        if (std::strcmp(module, "Quarantine") != 0 && std::strcmp(module, "Revoca") != 0) {
            EXPECT_GT(standard.items, 0) << module;
        }
        EXPECT_FALSE(standard.result.empty()) << module;
        for (int page = 0; page < 2; ++page)
            for (const ToolOption& option : ToolPageOptions(profile, page)) {
                MapState flipped;
                flipped.Set(OptionSet(module, option), option.valueName, option.defaultOn ? 0 : 1);
                const RunPlan changed = PlanRun(module, flipped, kToday);
                const bool differs = changed.items != standard.items || changed.result != standard.result ||
                                     changed.found != standard.found || changed.notify != standard.notify ||
                                     changed.openReport != standard.openReport ||
                                     changed.writes.size() != standard.writes.size();
                EXPECT_TRUE(differs) << module << ": \"" << option.label << "\" changes nothing";
            }
    }
}

TEST(ToolRunsTest, ARunWritesWhatItsHomePageItemReads)
{
    // What the finished run reports, and the value the item reads.
    struct Case {
        const char* module;
        const char* set;
        const char* value;
        const char* result; // a part of the result
    } cases[] = {
        {"Quick Scan", "QuickStatus", "MalwareScan Last Run", "2 threats found and moved to quarantine."},
        {"Custom Scan", "QuickStatus", "MalwareScan Last Run", "3 threats found"},
        {"Fathomer", "QuickStatus", "MalwareScan Last Run", "3 threats found"},
        {"Wizard2", "QuickStatus", "Cleanup Last Run", "registry entries repaired"},
        {"Spindal", "QuickStatus", "Spindal Last Run", "fragmented files put together"},
        {"Platewatch", "QuickStatus", "Platewatch Last Run", "Both drives are healthy"},
        {"Vaultmere", "QuickStatus", "Vaultmere Last Run", "is in the backup folder"},
        {"System Updates", "QuickStatus", "System Updates Last Run", "4 updates installed."},
        {"Active Defense", "SecurityEngine", "Realtime Protection", "was off and has been switched on."},
        {"Email Defense", "SecurityEngine", "Email Protection", "was off and has been switched on."},
    };
    for (const Case& c : cases) {
        MapState state;
        const RunPlan plan = state.Run(c.module, kToday);
        EXPECT_NE(plan.result.find(c.result), std::string::npos) << c.module << ": " << plan.result;
        const RunWrite* write = FindWrite(plan, c.set, c.value);
        ASSERT_NE(write, nullptr) << c.module;
        EXPECT_EQ(write->number, std::strcmp(c.set, "QuickStatus") == 0 ? kToday.packed : 1u) << c.module;
    }

    // Fetchwise installs pattern files dated today, as the security engine
    // keeps the date; a second update that day says they are current.
    MapState state;
    state.texts["SecurityEngine\\Definitions Date"] = "2026-10-01";
    RunPlan fetch = state.Run("Fetchwise", kToday);
    EXPECT_EQ(fetch.result, "The newest pattern files, dated 12/18/2026, were fetched and installed.");
    EXPECT_EQ(state.Text("SecurityEngine", "Definitions Date"), "2026-12-18");
    fetch = state.Run("Fetchwise", kToday);
    EXPECT_EQ(fetch.result, "The pattern files are up to date: they are dated 12/18/2026.");
    EXPECT_TRUE(fetch.writes.empty());

    // A protection that is on stays on and is only reported.
    state.Set("SecurityEngine", "Email Protection", 1);
    const RunPlan email = state.Run("Email Defense", kToday);
    EXPECT_EQ(email.result, "E-mail protection is on and set up correctly.");
    EXPECT_EQ(FindWrite(email, "SecurityEngine", "Email Protection"), nullptr);
    EXPECT_EQ(Recorded(email, kEventProblemsFixed), 0);

    // Brisklane tells when the automatic update (the scheduler's task) is
    // off.
    EXPECT_NE(PlanRun("Brisklane", state, kToday).result.find("Automatic update is off"), std::string::npos);
    state.Set("Scheduler", "Task AutoUpdate", 1);
    EXPECT_EQ(PlanRun("Brisklane", state, kToday).result, "Tidewell is up to date.");

    // A tool without an item writes no last-run value.
    EXPECT_EQ(FindWrite(PlanRun("Sweepfold", MapState(), kToday), "QuickStatus", "Cleanup Last Run"), nullptr);
}

TEST(ToolRunsTest, ThreatsGoToQuarantineOnceAndTheScansSettingsDecideWhatTheyReach)
{
    MapState state;
    // Without looking inside compressed files the quick scan checks fewer
    // files and misses the threat in the download.
    state.Set("Quick Scan", "Scan Archives", 0);
    RunPlan quick = state.Run("Quick Scan", kToday);
    EXPECT_EQ(quick.items, 412 - 61);
    EXPECT_EQ(quick.result, "1 threat found and moved to quarantine. Left out in the settings: compressed files.");
    EXPECT_EQ(Recorded(quick, kEventThreatsRemoved), 1);
    EXPECT_EQ(Recorded(quick, kEventProblemsFixed), 1);
    EXPECT_EQ(state.Number("QuickStatus", "Malware Treated", 0), 1u);
    EXPECT_FALSE(quick.notify);

    // Quarantine lists what the scans moved there.
    EXPECT_EQ(PlanRun("Quarantine", state, kToday).result, "1 file is held in quarantine, where it can do no harm.");

    // Looking inside again, with the message asked for: only the threat not
    // yet held is found.
    state.Set("Quick Scan", "Scan Archives", 1);
    state.Set("Quick Scan", "Notify When Done", 1);
    quick = state.Run("Quick Scan", kToday);
    EXPECT_EQ(quick.items, 412);
    EXPECT_EQ(quick.result, "1 threat found and moved to quarantine.");
    EXPECT_TRUE(quick.notify);
    // The full scan reaches the third one; then nothing is left to find.
    EXPECT_EQ(state.Run("Fathomer", kToday).result, "1 threat found and moved to quarantine.");
    EXPECT_EQ(state.Run("Custom Scan", kToday).result,
              "No threats were found. Left out in the settings: files larger than 100 MB.");
    EXPECT_EQ(state.Number("QuickStatus", "Malware Treated", 0), 3u);
    const RunPlan review = PlanRun("Quarantine", state, kToday);
    EXPECT_EQ(review.items, 3);
    EXPECT_EQ(review.found.size(), 3u);
    EXPECT_EQ(review.result, "3 files are held in quarantine, where they can do no harm.");
    EXPECT_EQ(PlanRun("Quarantine", MapState(), kToday).result, "The quarantine is empty.");

    // Custom Scan's exclusions page changes what it reads.
    MapState custom;
    EXPECT_EQ(PlanRun("Custom Scan", custom, kToday).items, 1280);
    custom.Set("Custom Scan", "Skip Removable", 1);
    custom.Set("Custom Scan", "Skip Large Files", 0);
    const RunPlan excluded = PlanRun("Custom Scan", custom, kToday);
    EXPECT_EQ(excluded.items, 1280 - 114 + 14);
    EXPECT_NE(excluded.result.find("Left out in the settings: removable drives."), std::string::npos);
}

TEST(ToolRunsTest, WhatOneToolCleanedOrChangedIsWhatTheNextFinds)
{
    MapState state;
    const RunPlan sweep = state.Run("Sweepfold", kToday);
    EXPECT_EQ(sweep.result, "1214 files removed, 148.6 MB freed. Left out in the settings: old log files.");
    EXPECT_EQ(Recorded(sweep, kEventFilesDeleted), 1214);
    EXPECT_EQ(Recorded(sweep, kEventDiskSpace), 1486 * 1048576LL / 10);
    // The one-click clean-up on the same day finds the files gone.
    const RunPlan oneClick = state.Run("Wizard2", kToday);
    EXPECT_EQ(oneClick.result, "38 registry entries repaired and 312 traces erased.");
    EXPECT_EQ(Recorded(oneClick, kEventFilesDeleted), 0);
    EXPECT_EQ(state.Run("Trace Eraser", kToday).result, "There was nothing to clean.");
    state.Set("Sweepfold", "Old Logs", 1);
    EXPECT_EQ(state.Run("Sweepfold", kTomorrow).result, "1310 files removed, 160.6 MB freed.");

    // Repairs stay made; a repair switched off leaves the fault for later.
    state.Set("Platterly", "Repair", 0);
    RunPlan disks = state.Run("Platterly", kToday);
    EXPECT_TRUE(disks.attention);
    EXPECT_EQ(Recorded(disks, kEventProblemsFixed), 0);
    state.Set("Platterly", "Repair", 1);
    disks = state.Run("Platterly", kToday);
    EXPECT_FALSE(disks.attention);
    EXPECT_EQ(disks.result, "2 file-system errors found on drive C: and repaired.");
    EXPECT_EQ(Recorded(disks, kEventProblemsFixed), 2);
    EXPECT_EQ(state.Run("Platterly", kTomorrow).result, "The drives are in good health.");

    // Revoca undoes what the Speed-up Wizard and Bootwarden recorded; the
    // Speed-up Wizard then finds the same work to do again.
    EXPECT_EQ(state.Run("Wizard4", kToday).result,
              "6 settings tuned and 4 start-up programs delayed. Revoca can undo these changes.");
    EXPECT_EQ(state.Run("Wizard4", kToday).result, "This computer is already well tuned.");
    EXPECT_EQ(state.Run("Bootwarden", kToday).result,
              "3 start-up programs switched off. Revoca can switch them on again.");
    const RunPlan undo = state.Run("Revoca", kToday);
    EXPECT_EQ(undo.items, 13);
    EXPECT_EQ(undo.result, "6 settings put back, 4 start-up programs no longer delayed and 3 start-up programs "
                           "switched on again.");
    EXPECT_EQ(Recorded(undo, kEventStartupItems), 7);
    EXPECT_EQ(state.Run("Revoca", kToday).result, "There are no recorded changes to undo.");
    EXPECT_EQ(state.Run("Bootwarden", kToday).result,
              "3 start-up programs switched off. Revoca can switch them on again.");
    // Changes made without a record cannot be undone.
    state.Set("Wizard4", "Keep Record", 0);
    EXPECT_EQ(state.Run("Wizard4", kToday).result, "6 settings tuned and 4 start-up programs delayed. No record "
                                                   "was kept, so Revoca cannot undo these changes.");
    EXPECT_EQ(state.Run("Revoca", kToday).result, "3 start-up programs switched on again.");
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
