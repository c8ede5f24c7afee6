// The module list without windows: records parsed from "Modules" values
// with their control ids, button texts, order, the placement of the module
// buttons between the scroll buttons and the check of skin formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ModuleList.h"
#include "VdkDocument.h"

namespace {

void Parse(CVdkDocument& document, const char* text)
{
    document.Parse(text, std::strlen(text));
}

} // namespace

TEST(ModuleList, ControlIdsRiseForEveryValueWithAComma)
{
    struct Case {
        const char* name;
        const char* text;
        int id;
        int result;
    };
    const std::string tooLong = std::string("3,1,1,20,1,") + std::string(300, 'x') + ",";
    const Case cases[] = {
        {"A", "3,1,1,20,1,a.dll,", 801, 0},
        {"B", "3,1,1,20,1,b.dll,", 803, 0},
        {"Rejected", "3,0,1,20,1,r.dll,", 805, -1}, // rejected after its first comma
        {"NoComma", "3", 805, -1},                   // no first comma: no id used
        {"C", "3,1,1,20,1,c.dll,", 806, 0},
        {"TooLong", tooLong.c_str(), 808, -1},
    };
    int counter = kFirstModuleIdBase;
    for (const Case& c : cases) {
        ModuleRecord record;
        EXPECT_EQ(c.result, record.Parse(c.name, c.text, counter, false)) << c.name;
        EXPECT_EQ(c.id, record.controlId) << c.name;
        if (c.result == 0)
            ++counter; // the pane raises the counter once more per accepted module
    }
}

TEST(ModuleList, FieldsAndButtonTexts)
{
    CVdkDocument texts;
    Parse(texts, "[mod]\nText1 = Title of $(ProductName)\nText2 = Says $(ProductName) "
                                     "twice: $(ProductName)\nImage = logo.png\nIsOneClick = 1\n"
                                     "[NoImage]\nText1 = Only a title\n");
    int counter = kFirstModuleIdBase;
    ModuleRecord record;
    ASSERT_EQ(0, record.Parse("MOD", "3,1,1,20,1,mod.dll;x,Invisible", counter, false));
    EXPECT_EQ(3, record.category);
    EXPECT_EQ(20, record.order);
    EXPECT_EQ("mod.dll", record.target);
    EXPECT_EQ("x", record.parameters);
    EXPECT_TRUE(record.invisible);
    record.LoadIniTexts(&texts);
    record.ReplaceProductName("Tidewell");
    EXPECT_EQ("Title of Tidewell", record.title);
    EXPECT_EQ("Says Tidewell twice: Tidewell", record.description);
    EXPECT_EQ("logo.png", record.image);
    EXPECT_TRUE(record.oneClick);

    ModuleRecord partial;
    ASSERT_EQ(0, partial.Parse("NoImage", "7,1,1,1,1,x.dll,", counter, false));
    partial.LoadIniTexts(&texts);
    EXPECT_EQ("Only a title", partial.title);
    EXPECT_TRUE(partial.description.empty());
    EXPECT_TRUE(partial.image.empty());
    EXPECT_FALSE(partial.oneClick);

    // Restricted users get only modules with the users' bit; the tool table
    // moves a known tool to its own category.
    ModuleRecord adminOnly;
    EXPECT_EQ(-1, adminOnly.Parse("X", "3,1,1,20,2,x.dll,", counter, true));
    ModuleRecord spindal;
    ASSERT_EQ(0, spindal.Parse("Spindal", "7,1,1,5,1,SampleTool.dll,", counter, true));
    EXPECT_EQ(3, spindal.category);
}

TEST(ModuleList, OrderByCategoryThenOrder)
{
    std::vector<ModuleRecord> modules(4);
    modules[0].name = "c3o1";
    modules[0].category = 3;
    modules[0].order = 1;
    modules[1].name = "c1o900";
    modules[1].category = 1;
    modules[1].order = 900;
    modules[2].name = "c3o-5";
    modules[2].category = 3;
    modules[2].order = -5;
    modules[3].name = "c200";
    modules[3].category = 200; // unsigned byte: after every small category
    modules[3].order = -1000;
    std::sort(modules.begin(), modules.end(), CompareModules);
    EXPECT_EQ("c1o900", modules[0].name);
    EXPECT_EQ("c3o-5", modules[1].name);
    EXPECT_EQ("c3o1", modules[2].name);
    EXPECT_EQ("c200", modules[3].name);
    EXPECT_EQ(0, TestedCategory(20));
    EXPECT_EQ(12, TestedCategory(12));
    EXPECT_EQ(0, TestedCategory(-1));
    EXPECT_STREQ("", CategoryTable[9]);
    EXPECT_STREQ("Problems", CategoryTable[12]);
}

TEST(ModuleList, PlansTheButtonsBetweenTheScrollButtons)
{
    // Up at 16..40, Down's bottom 338 below Up's top.
    const ModuleListRect up{16, 16, 576, 40};
    const ModuleListRect down{16, 16 + 338 - 24, 576, 16 + 338};

    // Six buttons: k = 5 = m - 1 and 5 * 57 + 53 = 338 fits, so all six.
    ModuleListPlan six = PlanModuleList(6, 53, 4, up, down, false);
    EXPECT_FALSE(six.showUp);
    EXPECT_FALSE(six.showDown);
    EXPECT_EQ(0, six.hidden);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(six.slots[i].visible);
        EXPECT_EQ(16 + 57 * i, six.slots[i].y);
    }
    EXPECT_EQ(16, six.x);
    EXPECT_EQ(560, six.width);
    EXPECT_EQ(53, six.height);

    // Ten buttons with D.top - U.top = 310: k = 5, five hidden.
    const ModuleListRect down310{16, 16 + 310, 576, 16 + 338};
    ModuleListPlan ten = PlanModuleList(10, 53, 4, up, down310, false);
    EXPECT_TRUE(ten.showDown);
    EXPECT_FALSE(ten.showUp);
    EXPECT_EQ(5, ten.hidden);
    int shown = 0;
    for (const ModuleSlot& slot : ten.slots)
        if (slot.visible) {
            EXPECT_LE(slot.y + 53, 16 + 310 - 4);
            ++shown;
        }
    EXPECT_EQ(5, shown);

    ModuleListPlan scrolled = PlanModuleList(10, 53, 4, up, down310, true);
    EXPECT_TRUE(scrolled.showUp);
    EXPECT_FALSE(scrolled.showDown);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(scrolled.slots[i].visible);
    for (int i = 5; i < 10; ++i) {
        EXPECT_TRUE(scrolled.slots[i].visible);
        EXPECT_EQ(40 + 4 + 7 + 57 * (i - 5), scrolled.slots[i].y);
    }

    // A step of 0 or below would divide by zero or run upwards: 53 and 4.
    ModuleListPlan zero = PlanModuleList(6, 0, 0, up, down, false);
    EXPECT_EQ(53, zero.height);
    EXPECT_EQ(16 + 57, zero.slots[1].y);
    ModuleListPlan negative = PlanModuleList(6, 10, -20, up, down, false);
    EXPECT_EQ(16 + 57, negative.slots[1].y);

    // Scroll buttons in the wrong order leave nothing shown, never a negative count.
    ModuleListPlan inverted = PlanModuleList(3, 53, 4, down, up, false);
    EXPECT_EQ(3, inverted.hidden);
    EXPECT_TRUE(PlanModuleList(0, 53, 4, up, down, false).slots.empty());
}

TEST(ModuleList, SkinFormatsAreCheckedBeforePrintf)
{
    struct Case {
        const char* format;
        char conversion;
        bool ok;
    };
    const Case cases[] = {
        {"1 more tool", 'd', true},   {"%d more tools", 'd', true}, {"%i%%", 'd', true},
        {"%-3d", 'd', true},          {"Problems %s", 's', true},   {"(%.20s)", 's', true},
        {"%s", 'd', false},           {"%d %d", 'd', false},        {"%n", 'd', false},
        {"%ld", 'd', false},          {"%", 'd', false},            {"%*d", 'd', false},
        {"%99999d", 'd', false},      {"%d", 's', false},           {nullptr, 's', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, IsSkinFormat(c.format, c.conversion)) << (c.format ? c.format : "(null)");
    EXPECT_EQ("5 more tools", FormatSkinNumber("%d more tools", 5));
    EXPECT_EQ("", FormatSkinNumber("%s more tools", 5));
    EXPECT_EQ("Problems (3)", FormatSkinText("Problems %s", "(3)"));
    EXPECT_EQ("100%", FormatSkinNumber("%d%%", 100));
}
