// Reading "Modules" values into settings-page records, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigPageList.h"

namespace {

// A translation table of the test: "Beta:2" is "Be&ta page"; anything else
// keeps its text.
std::string Translate(const char* item, void*)
{
    return std::string(item) == "Beta" ? "Be&ta page" : item;
}

std::vector<ConfigPageRecord> Pages(const char* name, const char* text)
{
    std::vector<ConfigPageRecord> pages;
    ConfigModuleFields fields;
    if (ReadConfigModuleValue(name, text, &fields))
        MakeConfigPages(fields, Translate, nullptr, &pages);
    return pages;
}

TEST(ConfigPageList, ValuesGiveTheirPages)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
        int category;
        int order;
        const char* library;
        const char* extra;
    };
    const Case cases[] = {
        // Page count 2: one page named after the value, default order.
        {"3,1,2,C:\\Tools\\scan.dll;deep scan,Visible", {"Module"}, 3, 1000, "C:\\Tools\\scan.dll", "deep scan"},
        // A page list: two pages, orders +0 and +1, order and flags given.
        {"1,1,Alpha:1/Beta:2,40,1,lib.dll,", {"Alpha", "Beta"}, 1, 40, "lib.dll", ""},
        // A negative category counts as 0; a negative order is an order.
        {"-4,1, 1,-7,0, lib.dll,", {"Module"}, 0, -7, "lib.dll", ""},
        // Order left out, flags given.
        {"7,0,1,1,lib.dll;x;y,", {"Module"}, 7, 1, "lib.dll", "x;y"},
        // An item without ':' ends the list; a list without ':' has no page.
        {"2,1,Alpha:1/Beta,5,1,lib.dll,", {"Alpha"}, 2, 5, "lib.dll", ""},
        {"2,1,Alpha/Beta,5,1,lib.dll,", {}, 2, 5, "lib.dll", ""},
        // A category beyond the slots is kept as written.
        {"12,1,1,1,1,lib.dll,", {"Module"}, 12, 1, "lib.dll", ""},
    };
    for (const Case& c : cases) {
        const std::vector<ConfigPageRecord> pages = Pages("Module", c.text);
        ASSERT_EQ(c.names.size(), pages.size()) << c.text;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(c.names[i], pages[i].pageName) << c.text;
            EXPECT_EQ(static_cast<int>(i), pages[i].pageIndex) << c.text;
            EXPECT_EQ(c.order + static_cast<int>(i), pages[i].order) << c.text;
            EXPECT_EQ(c.category, pages[i].category) << c.text;
            EXPECT_EQ(c.library, pages[i].libraryPath) << c.text;
            EXPECT_EQ(c.extra, pages[i].extraText) << c.text;
        }
    }
    // Titles are translated and lose every '&'.
    const std::vector<ConfigPageRecord> pages = Pages("Module", "1,1,Alpha:1/Beta:2,40,1,lib.dll,");
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ("Alpha", pages[0].title);
    EXPECT_EQ("Beta page", pages[1].title);
}

TEST(ConfigPageList, ValuesWithoutPagesOrFieldsAreSkipped)
{
    const char* const skipped[] = {
        "3",                        // no first comma
        "3,1",                      // nothing after the listing number
        "3,1,2",                    // pages not followed by a comma
        "3,1,0,1,1,lib.dll,",       // a page count of 0
        "3,1,2,5,1,lib.dll",        // target without the state's comma
        "3,1,2,5,1",                // flags without a comma after them
    };
    for (const char* text : skipped)
        EXPECT_TRUE(Pages("Module", text).empty()) << text;
    // Texts longer than the readers' buffers are refused, not cut.
    const std::string longText = "3,1,1,1,1," + std::string(250, 'x') + ",";
    EXPECT_TRUE(Pages("Module", longText.c_str()).empty());
    EXPECT_TRUE(Pages(std::string(256, 'n').c_str(), "3,1,1,1,1,lib.dll,").empty());
}

TEST(ConfigPageList, CategoriesNumbersAndOrder)
{
    EXPECT_EQ(3, ConfigValueCategory("Module", "3,1,1,1,1,lib.dll,"));
    EXPECT_EQ(0, ConfigValueCategory("Module", "-3,1,1"));
    EXPECT_EQ(9, ConfigValueCategory("Module", "9"));
    // The suite's own tools take the tool table's category.
    EXPECT_EQ(7, ConfigValueCategory("sockmend", "1,1,1,1,1,lib.dll,"));
    EXPECT_EQ(-1, ConfigValueCategory("Module", nullptr));

    EXPECT_EQ(2147483647, ParseConfigNumber("99999999999999"));
    EXPECT_EQ(-2147483647 - 1, ParseConfigNumber("-99999999999999"));
    EXPECT_EQ(12, ParseConfigNumber("  12abc"));
    EXPECT_EQ(0, ParseConfigNumber("abc"));

    ConfigPageRecord a, b;
    a.category = 1;
    a.order = 50;
    b.category = 2;
    b.order = 1;
    EXPECT_TRUE(CompareConfigPages(a, b));
    EXPECT_FALSE(CompareConfigPages(b, a));
    b.category = 1;
    EXPECT_FALSE(CompareConfigPages(a, b));
    EXPECT_TRUE(CompareConfigPages(b, a));
    EXPECT_FALSE(CompareConfigPages(a, a));
    // Orders near the top wrap like 32-bit sums instead of overflowing.
    const std::vector<ConfigPageRecord> pages = Pages("Module", "1,1,A:1/B:2,2147483647,1,lib.dll,");
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ(-2147483647 - 1, pages[1].order);
}

} // namespace
