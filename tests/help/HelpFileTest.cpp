// The built help file opened through the HTML Help control.
#include <gtest/gtest.h>

#include "HelpContexts.h"
#include "HelpTestSupport.h"
#include "PropertySet.h"
#include "SystemServices.h"
#include "TestSupport.h"

namespace {

HWND HelpWindow()
{
    return FindWindowA("HH Parent", nullptr);
}

TEST(HelpFileTest, TopicsOfTheBuiltFileOpenAndClose)
{
    const std::string file = test::BinDir() + "\\Tidewell.chm";
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "Tidewell.chm was not built (no chmcmd)";
    CPropertySet global;
    ASSERT_TRUE(global.SetString("HelpFile", file.c_str()));
    HWND owner = helptest::MakeTopWindow("Help owner", 0, 0, 300, 200);

    // The topics the main window, the wizards and the tools' pages ask for.
    for (DWORD id : kHelpContexts) {
        EXPECT_TRUE(OpenHelpTopic(owner, id)) << id;
        helptest::Pump();
        EXPECT_TRUE(HelpWindow()) << id;
        if (id == 1 && HelpWindow()) {
            RECT rect;
            GetWindowRect(HelpWindow(), &rect);
            helptest::SaveShot(rect, "help-topic");
        }
        CloseHelpWindows();
        helptest::Pump();
        EXPECT_EQ(HelpWindow(), nullptr) << id;
    }

    // The file maps those ids: the control opens nothing for another one
    // (OpenHelpTopic then shows the contents instead).
    HMODULE control = LoadLibraryA("hhctrl.ocx");
    ASSERT_TRUE(control);
    auto htmlHelp = reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(control, "HtmlHelpA")));
    ASSERT_TRUE(htmlHelp);
    struct Case {
        DWORD id;
        bool opens;
    };
    for (const Case& c : {Case{1, true}, Case{40, true}, Case{kHelpSecurityTools, true}, Case{kHelpReports, true},
                         Case{7, false}, Case{41, false}, Case{100, false}, Case{114, false}}) {
        HWND window = htmlHelp(owner, file.c_str(), 0x000F /* HH_HELP_CONTEXT */, c.id);
        EXPECT_EQ(window != nullptr, c.opens) << c.id;
        htmlHelp(nullptr, nullptr, 0x0012 /* HH_CLOSE_ALL */, 0);
        helptest::Pump();
    }
    EXPECT_EQ(HelpWindow(), nullptr);
    DestroyWindow(owner);
    global.SetString("HelpFile", "");
}

} // namespace
