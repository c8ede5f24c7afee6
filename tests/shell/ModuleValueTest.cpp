#include <gtest/gtest.h>

#include <string>

#include "ModuleValue.h"

namespace {

TEST(ModuleValue, AcceptanceTable)
{
    struct Case {
        const char* name;
        const char* text;
        bool restricted;
        bool accepted;
        int category;
        int order;
        uint32_t flags;
        const char* target;
        const char* parameters;
        bool invisible;
    };
    const Case cases[] = {
        // All seven fields, with parameter text and the hidden state.
        {"mymod", "3,1,1,20,1,mod.dll;x,Invisible", false, true, 3, 20, 1, "mod.dll", "x", true},
        // No order field: the flags are read as the order, the target as flags.
        {"mymod", "3,1,1,1,mod.dll,", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1,1,7mod.dll,x.dll,", false, true, 3, 1, 7, "x.dll", "", false},
        // Field 2 zero rejects; field 3 is not read.
        {"mymod", "3,0,1,20,1,mod.dll,", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,0,20,1,mod.dll,", false, true, 3, 20, 1, "mod.dll", "", false},
        // Users who are not administrators need bit 0 of the flags.
        {"mymod", "3,1,1,20,2,mod.dll,", true, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1,20,3,mod.dll,", true, true, 3, 20, 3, "mod.dll", "", false},
        {"mymod", "3,1,1,20,2,mod.dll,", false, true, 3, 20, 2, "mod.dll", "", false},
        // The whole rest is the state, compared without regard to case.
        {"mymod", "3,1,1,20,1,mod.dll,invisible", false, true, 3, 20, 1, "mod.dll", "", true},
        {"mymod", "3,1,1,20,1,mod.dll,INVISIBLE", false, true, 3, 20, 1, "mod.dll", "", true},
        {"mymod", "3,1,1,20,1,mod.dll,Invisible,more", false, true, 3, 20, 1, "mod.dll", "", false},
        {"mymod", "3,1,1,20,1,mod.dll,Invisible ", false, true, 3, 20, 1, "mod.dll", "", false},
        // No comma at all, or too few fields.
        {"mymod", "3", false, false, 0, 0, 0, "", "", false},
        {"mymod", "", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1,20,1,mod.dll", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1,20,1", false, false, 0, 0, 0, "", "", false},
        // Blanks before order, flags and target are skipped; others are kept.
        {"mymod", "3,1,1,  -5,  1,  lib dir\\m.dll ;p q , x", false, true,
         3, -5, 1, "lib dir\\m.dll ", "p q ", false},
        // Only the first ";" splits the target.
        {"mymod", "3,1,1,20,1,mod.dll;a;b,", false, true, 3, 20, 1, "mod.dll", "a;b", false},
        // Flags must begin with a digit; the order may not be absent then.
        {"mymod", "3,1,1,20,x,mod.dll,", false, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1,20,-1,mod.dll,", false, false, 0, 0, 0, "", "", false},
        // A flags field longer than a reader's 20-byte buffer is not trusted.
        {"mymod", "3,1,1,20,00000000000000000001,mod.dll,", true, false, 0, 0, 0, "", "", false},
        {"mymod", "3,1,1,20,0000000000000000001,mod.dll,", true, true,
         3, 20, 1, "mod.dll", "", false},
        // The tool table wins over the written category, whatever the case.
        {"sweepfold", "9,1,1,20,1,s.dll,", false, true, 1, 20, 1, "s.dll", "", false},
        {"Wizard4", "0,1,1,20,1,w.dll,", false, true, 6, 20, 1, "w.dll", "", false},
        // The category is kept in a byte.
        {"mymod", "260,1,1,20,1,mod.dll,", false, true, 4, 20, 1, "mod.dll", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"" +
                     (c.restricted ? " restricted" : ""));
        ModuleValue v;
        ASSERT_EQ(ParseModuleValue(c.name, c.text, c.restricted, &v), c.accepted);
        EXPECT_EQ(IsModuleValueUsable(c.name, c.text, c.restricted), c.accepted ? 0 : -1);
        if (!c.accepted)
            continue;
        EXPECT_EQ(v.category, c.category);
        EXPECT_EQ(v.order, c.order);
        EXPECT_EQ(v.flags, c.flags);
        EXPECT_EQ(v.target, c.target);
        EXPECT_EQ(v.parameters, c.parameters);
        EXPECT_EQ(v.invisible, c.invisible);
    }
}

TEST(ModuleValue, NamesAndTextsLongerThanTheReadersBuffersAreRejected)
{
    const std::string name59(59, 'm');
    const std::string value = "3,1,1,20,1,mod.dll,";
    const std::string text255 = value + std::string(255 - value.size(), 'x');
    struct Case {
        std::string name;
        std::string text;
        int expected;
    };
    const Case cases[] = {
        {name59, value, 0},
        {name59 + "m", value, -1},
        {"mymod", text255, 0},
        {"mymod", text255 + "x", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsModuleValueUsable(c.name.c_str(), c.text.c_str(), false), c.expected)
            << c.name.size() << " " << c.text.size();
}

TEST(ModuleValue, ToolCategoryOverridesOnlyKnownTools)
{
    struct Case {
        const char* name;
        uint8_t start;
        uint8_t expected;
    };
    const Case cases[] = {
        {"Custom Scan", 9, 0}, {"CUSTOM SCAN", 9, 0}, {"Vaultmere", 0, 5},
        {"Wizard0", 3, 0},     {"Custom Scan2", 9, 9}, {"", 4, 4},
    };
    for (const Case& c : cases) {
        uint8_t category = c.start;
        GetToolCategory(category, c.name);
        EXPECT_EQ(category, c.expected) << c.name;
    }
    uint8_t category = 2;
    GetToolCategory(category, nullptr);
    EXPECT_EQ(category, 2);
}

} // namespace
