/*
 * Runs tables of command lines through WalkPageOptions and OptionsAllowSplash, and module values
 * through ModuleValueAllowsUsers. The walk fills a PageRequest with page name, settings flag and
 * argument, and its return value tells whether the settings were refused; the other two answer yes
 * or no. Each walk gets a fresh request, so nothing carries over from one line to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "PageRequest.h"

namespace {

TEST(PageRequest, OptionsPickPageSettingsAndArgument)
{
    struct Case {
        const char* line;
        const char* pageName;
        bool settings;
        const char* argument; // null: none
    };
    const Case cases[] = {
        {"Disk Cleaner", "Disk Cleaner", false, nullptr},
        {"Disk Cleaner/", "Disk Cleaner", false, nullptr},
        {"Disk Cleaner /x", "Disk Cleaner", false, nullptr},
        {"/W", " ", false, nullptr},
        {"-w", " ", false, nullptr},
        // "A" first with "-": the whole line holds no "/", so it is the name.
        {"-A foo", "-A foo", false, "foo"},
        {"Disk Cleaner /A hello world", "Disk Cleaner", false, "hello world"},
        {"/P Disk Cleaner", "Disk Cleaner", true, nullptr},
        {"/p Disk Cleaner/", "Disk Cleaner", true, nullptr},
        // An option after the module's name written with "-" stays in the name.
        {"/P Disk Cleaner -x", "Disk Cleaner -x", true, nullptr},
        {"/P Disk Cleaner/A now", "Disk Cleaner", true, "now"},
        {"/Q Disk Cleaner", "", false, nullptr},
        {"/A", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PageRequest request;
        // Walks as administrator, because the /P rows would otherwise end in SettingsRefused.
        ASSERT_EQ(OptionWalk::Done, WalkPageOptions(c.line, true, &request));
        EXPECT_STREQ(c.pageName, request.pageName);
        EXPECT_EQ(c.settings, request.settings);
        // Null and empty differ: a bare "/A" yields an empty argument, while a line without the
        // option must leave the pointer null.
        if (c.argument)
            EXPECT_STREQ(c.argument, request.argument ? request.argument : "(none)");
        else
            EXPECT_EQ(nullptr, request.argument);
        EXPECT_FALSE(request.nameTooLong);
    }
}

TEST(PageRequest, SettingsNeedAnAdministratorAndLongNamesAreMarked)
{
    PageRequest refused;
    EXPECT_EQ(OptionWalk::SettingsRefused, WalkPageOptions("/P Disk Cleaner", false, &refused));
    PageRequest user;
    EXPECT_EQ(OptionWalk::Done, WalkPageOptions("Disk Cleaner /W", false, &user));
    EXPECT_STREQ(" ", user.pageName);

    // One character too long, since the terminator needs a place too: the walk still ends in Done,
    // but marks the request and leaves the name empty.
    const std::string longName(kPageNameSize, 'x');
    PageRequest tooLong;
    ASSERT_EQ(OptionWalk::Done, WalkPageOptions(longName.c_str(), true, &tooLong));
    EXPECT_TRUE(tooLong.nameTooLong);
    EXPECT_STREQ("", tooLong.pageName);
    // Trailing spaces are dropped before the length counts, so this name plus three spaces still
    // fits.
    const std::string fits(kPageNameSize - 1, 'y');
    PageRequest fitting;
    WalkPageOptions((fits + "   ").c_str(), true, &fitting);
    EXPECT_FALSE(fitting.nameTooLong);
    EXPECT_EQ(fits, fitting.pageName);
}

TEST(PageRequest, SplashOptions)
{
    struct Case {
        const char* line;
        bool admin;
        bool allowed;
    };
    // /A rules the splash out with or without administrator rights, also as "-a" after a name; /P
    // does so only for an administrator, since other users are refused the settings.
    const Case cases[] = {
        {"", true, true},
        {"Disk Cleaner", true, true},
        {"/W", true, true},
        {"/A x", true, false},
        {"Disk Cleaner -a x", false, false},
        {"/P Disk Cleaner", true, false},
        {"/P Disk Cleaner", false, true},
        {"/W /p Cleaner", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.allowed, OptionsAllowSplash(c.line, c.admin));
    }
}

TEST(PageRequest, ModuleFlagsField)
{
    struct Case {
        const char* value;
        bool allowed;
    };
    // The fifth comma-separated field decides: 1 and 3 admit users, while 0, the two-digit 12, a
    // leading space, a letter, and an empty or missing field do not.
    const Case cases[] = {
        {"1,1,0,1,1,clean.dll,Visible", true},
        {"1,1,0,1,3", true},
        {"1,1,0,1,0,clean.dll,Visible", false},
        {"1,1,0,1,12,clean.dll", false},
        {"1,1,0,1, 1,clean.dll", false},
        {"1,1,0,1,x", false},
        {"1,1,0,1,", false},
        {"1,1,0", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.allowed, ModuleValueAllowsUsers(c.value));
    }
}

} // namespace
