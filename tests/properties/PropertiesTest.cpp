// The properties window on the default skin package with the sample tool's
// settings pages (copied into a temporary folder): its geometry, tabs and
// pages, the bar commands that reach the pages, category selection and its
// checks, and the messages that must not crash or reach too far.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CategoryPane.h"
#include "HelpContexts.h"
#include "QuickStatus.h"
#include "SystemServices.h"
#include "VdkControl.h"
#include "VdkMessages.h"
#include "VdkObject.h"
#include "LayoutWindows.h"
#include "MainWindow.h"
#include "Properties.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "VdkButton.h"
#include "VdkCallArgs.h"
#include "VdkMessages.h"
#include "Wizard.h"
#include "resource.h"

TW_EXTERN_C int TW_CALL KXOnClickSettingsButton(VdkCallArgs* args);

namespace {

bool TestAdmin()
{
    return true;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

using test::Pump;
using test::PumpUntil;
using test::RectIn;

std::string TabText(HWND tab, int index)
{
    char text[128] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::string Tabs(HWND tab)
{
    std::string joined;
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        joined += (i ? "|" : "") + TabText(tab, i);
    return joined;
}

std::string Notes(const char* name)
{
    char text[256] = {};
    CPropertySet(1, "SampleTool").GetString(name, text, sizeof text);
    return text;
}

void ClearNotes()
{
    CPropertySet notes(1, "SampleTool");
    for (const char* name : {"Settings Log", "Last Settings List", "Last Settings Page"})
        notes.DeleteValue(name);
    CPropertySet(1, "Custom Scan").DeleteValue("Skip Large Files");
}

// The help topics the HTML Help control was asked for.
std::vector<DWORD_PTR> g_helpTopics;
HWND WINAPI RecordHelp(HWND, const char*, UINT command, DWORD_PTR data)
{
    if (command == 0x000F) // HH_HELP_CONTEXT
        g_helpTopics.push_back(data);
    return nullptr;
}

// A button of the properties window's bar, by its label.
HWND BarButton(CProperties* properties, const char* label)
{
    return properties->Bar() ? FindWindowExA(properties->Bar()->GetHwnd(), nullptr, "Button", label) : nullptr;
}

// Where the focus is, as a user would name it: "box <id>" for a control of
// the page shown, "bar <label>" for a bar button, "tabs" for the tab
// control, "main" for the main window and its panes, else the window class.
std::string FocusIn(CProperties* properties, HWND mainWindow)
{
    HWND focus = GetFocus();
    if (!focus)
        return "nothing";
    char text[64] = {};
    HWND page = properties ? properties->GetPageWindow() : nullptr;
    if (page && GetParent(focus) == page)
        return "box " + std::to_string(GetDlgCtrlID(focus));
    if (properties && properties->Bar() && GetParent(focus) == properties->Bar()->GetHwnd()) {
        GetWindowTextA(focus, text, sizeof text);
        return std::string("bar ") + text;
    }
    if (properties && focus == properties->TabControl())
        return "tabs";
    if (focus == mainWindow || IsChild(mainWindow, focus))
        return "main";
    if (properties && GetParent(focus) == properties->GetHwnd() && GetWindowTextA(focus, text, sizeof text))
        return std::string("category ") + text;
    GetClassNameA(focus, text, sizeof text);
    return text;
}

class PropertiesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
        ASSERT_TRUE(global.SetString("InstallDir", test::BinDir().c_str()));
        WatchPostedShellMessages();
    }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        log_.reset(new test::ScopedEnv("TW_DLGSUP_LOG", (temp_->Path() + "\\boxes.log").c_str()));
        tool_ = temp_->MakeDir("Tools") + "\\SampleTool.dll";
        ASSERT_TRUE(CopyFileA((test::BinDir() + "\\SampleTool.dll").c_str(), tool_.c_str(), FALSE));
        CPropertySet modules(1, "Modules");
        test::ClearPropertySet(modules);
        ClearNotes();
        SetShellSeams(ShellSeams{TestAdmin, nullptr, NoShellExecute, nullptr});
        RegisterWizardPane();
        RegisterCategoryPane();
        RegisterPropertiesWindow();
    }
    void TearDown() override
    {
        if (main_) {
            DestroyWindow(main_->Hwnd());
            Pump();
            main_.reset();
        }
        ResetShellSeams();
        ResetShellPaneFactory();
        log_.reset();
    }
    void AddModule(const char* name, const char* fields, const char* extra = "", const char* state = "")
    {
        std::string text = std::string(fields) + tool_ + extra + "," + state;
        CPropertySet(1, "Modules").SetString(name, text.c_str());
    }
    // The usual set: two Security modules (one with two named pages), a
    // Clean-up module and the suite's global settings.
    void AddStandardModules()
    {
        AddModule("Quick Scan", "0,1,1,5,1,");
        AddModule("Custom Scan", "0,1,Scan Options:1/Exclusions:2,7,1,", ";module=Custom Scan");
        AddModule("Sweepfold", "1,1,1,1,1,");
        AddModule("Global Properties", "0,0,1,0,1,", ";global");
    }
    bool MakeMain()
    {
        main_.reset(new CMainWindow());
        if (main_->Create(GetModuleHandleA(nullptr)) != 0)
            return false;
        ShowWindow(main_->Hwnd(), SW_SHOW);
        ICategoryPane* pane = main_->GetWizButtons();
        if (!pane)
            return false;
        main_->ActivatePane(pane, TRUE);
        Pump();
        return true;
    }
    CProperties* Open(const char* page, const char* argument = "")
    {
        if (main_->ShowPropertiesPage(page, TRUE, argument, FALSE) < 0)
            return nullptr;
        Pump();
        return static_cast<CProperties*>(main_->Properties());
    }
    static void ChooseTab(CProperties* properties, int index)
    {
        SendMessageA(properties->TabControl(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR header = {properties->TabControl(), 0, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(properties->GetHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        Pump();
    }
    // The open properties window's category button `name`, or null.
    HWND CategoryButton(const char* name) const
    {
        auto* properties = static_cast<CProperties*>(main_->Properties());
        return properties ? FindButtonWindow(&properties->Root(), name) : nullptr;
    }
    // Whether that button is marked as the chosen category.
    bool IsCategoryMarked(const char* name) const
    {
        const HWND button = CategoryButton(name);
        auto* object =
            button ? reinterpret_cast<CVdkButtonWnd*>(SendMessageA(button, WM_VDK_GETOBJECT, 0, 0)) : nullptr;
        return object && (object->GetState() & VDK_BUTTON_SELECTED) != 0;
    }
    // A click on that button with the real pointer; the window must be on top.
    void ClickCategory(const char* name) const
    {
        const HWND button = CategoryButton(name);
        RECT rect;
        GetWindowRect(button, &rect);
        const POINT at = {rect.left + 60, (rect.top + rect.bottom) / 2};
        ASSERT_EQ(button, WindowFromPoint(at)) << name << " is not on top";
        test::ClickPointer(at);
        Pump();
        PumpUntil([] { return false; }, 300);
    }

    std::unique_ptr<test::TempDir> temp_;
    std::unique_ptr<test::ScopedEnv> log_;
    std::string tool_;
    std::unique_ptr<CMainWindow> main_;
};

TEST_F(PropertiesTest, OpensCentredWithItsTabsAndPlacesThePage)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Quick Scan", "focus");
    ASSERT_NE(nullptr, properties);
    HWND window = properties->GetHwnd();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(main_->Hwnd()));
    // The program's icon in its caption, not the system's default.
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
        HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
        EXPECT_NE(nullptr, icon) << which;
        EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), icon) << which;
    }

    RECT rect, mainRect;
    GetWindowRect(window, &rect);
    GetWindowRect(main_->Hwnd(), &mainRect);
    EXPECT_EQ(kPropertiesWidth, rect.right - rect.left);
    EXPECT_EQ(kPropertiesHeight, rect.bottom - rect.top);
    EXPECT_LE(std::abs((rect.left + rect.right) - (mainRect.left + mainRect.right)), 2);
    EXPECT_LE(std::abs((rect.top + rect.bottom) - (mainRect.top + mainRect.bottom)), 2);

    // Security's pages in list order: global settings (order 0), Quick Scan
    // (5), then Custom Scan's two pages (7 and 8).
    EXPECT_EQ("Global Properties|Quick Scan|Scan Options|Exclusions", Tabs(properties->TabControl()));
    EXPECT_EQ(0, properties->CurrentCategory());
    EXPECT_EQ(1, static_cast<int>(SendMessageA(properties->TabControl(), TCM_GETCURSEL, 0, 0)));
    EXPECT_EQ("Quick Scan", properties->Pages()[properties->CurrentPage()]->info.pageName);
    EXPECT_EQ("Security", properties->CategoryName(0));
    EXPECT_EQ("CleanUp", properties->CategoryName(1));
    EXPECT_EQ(kEmptyPropCategory, properties->CategoryName(3));

    // The page lies in the tab control, 5 pixels in, 35 below its top.
    HWND page = properties->GetPageWindow();
    ASSERT_NE(nullptr, page);
    const RECT tab = RectIn(window, properties->TabControl());
    const RECT placed = RectIn(window, page);
    EXPECT_EQ(tab.left + 5, placed.left);
    EXPECT_EQ(tab.top + 35, placed.top);
    EXPECT_EQ(tab.right - 5, placed.right);
    EXPECT_EQ(tab.bottom - 5, placed.bottom);
    // It cannot be made smaller than 760 by 530; sized larger, the tab
    // control and the page follow.
    MINMAXINFO limits = {};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(kPropertiesWidth, limits.ptMinTrackSize.x);
    EXPECT_EQ(kPropertiesHeight, limits.ptMinTrackSize.y);
    SetWindowPos(window, nullptr, 0, 0, kPropertiesWidth + 140, kPropertiesHeight + 70, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const RECT wider = RectIn(window, properties->TabControl());
    EXPECT_EQ(tab.right + 140, wider.right);
    EXPECT_EQ(tab.bottom + 70, wider.bottom);
    const RECT moved = RectIn(window, page);
    EXPECT_EQ(wider.left + 5, moved.left);
    EXPECT_EQ(wider.right - 5, moved.right);
    EXPECT_EQ(wider.bottom - 5, moved.bottom);
    SetWindowPos(window, nullptr, 0, 0, kPropertiesWidth, kPropertiesHeight, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // The named page got the argument, and Quick Scan's extra text is empty.
    EXPECT_EQ("focus", Notes("Last Settings List"));

    // The argument stays for the pages loaded until the user changes tabs;
    // Custom Scan's second page is index 1 of its module.
    ChooseTab(properties, 3);
    EXPECT_EQ("Exclusions", properties->Pages()[properties->CurrentPage()]->info.pageName);
    EXPECT_EQ("focus|module=Custom Scan", Notes("Last Settings List"));
    DWORD index = 99;
    CPropertySet(1, "SampleTool").GetDword("Last Settings Page", &index);
    EXPECT_EQ(1u, index);
    // Hidden and shown again, the window starts over at the first page of
    // category 0, now without a parameter: its list is the extra text only.
    properties->Hide(TRUE);
    properties->Hide(FALSE);
    Pump();
    EXPECT_EQ(0, properties->CurrentCategory());
    EXPECT_EQ("Global Properties", properties->Pages()[properties->CurrentPage()]->info.pageName);
    EXPECT_EQ("global", Notes("Last Settings List"));
    test::SaveWindowShot(window, "TW_PROPERTIES_SHOTS", "properties-global");

    // Closing through the box enables the main window again.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));
    EXPECT_TRUE(IsWindowEnabled(main_->Hwnd()));
}

TEST_F(PropertiesTest, BarCommandsReachEveryLoadedPageAndApplyKeepsTheWindowOnce)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Quick Scan");
    ASSERT_NE(nullptr, properties);
    ChooseTab(properties, 3); // Exclusions: a second loaded page, index 1
    HWND scanOptions = properties->GetPageWindow();
    ASSERT_NE(nullptr, scanOptions);
    // Clear "Skip files larger than 100 MB" (ticked while never saved) on it.
    SendMessageA(GetDlgItem(scanOptions, 210), BM_CLICK, 0, 0);
    CPropertySet(1, "SampleTool").SetString("Settings Log", "");

    // Finish goes nowhere; Apply to both pages in list order, then kept.
    SendMessageA(properties->GetHwnd(), WM_COMMAND, ID_WIZ_FINISH, 0);
    EXPECT_EQ("", Notes("Settings Log"));
    SendMessageA(properties->GetHwnd(), WM_COMMAND, ID_WIZ_APPLY, 0);
    Pump();
    EXPECT_EQ("0:Apply;0:Apply;1:Apply;", Notes("Settings Log"));
    ASSERT_NE(nullptr, main_->Properties());
    DWORD stored = 1;
    EXPECT_TRUE(CPropertySet(1, "Custom Scan").GetDword("Skip Large Files", &stored));
    EXPECT_EQ(0u, stored);
    EXPECT_EQ(nullptr, GetPropA(scanOptions, kKeepPropertiesWindowProperty));
    // OK closes the window.
    SendMessageA(properties->GetHwnd(), WM_COMMAND, ID_WIZ_OK, 0);
    EXPECT_EQ("0:Apply;0:Apply;1:Apply;0:OK;0:OK;1:OK;", Notes("Settings Log"));
    ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));
    EXPECT_TRUE(IsWindowEnabled(main_->Hwnd()));
}

TEST_F(PropertiesTest, HelpButtonOpensTheTopicOfThePageShown)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    g_helpTopics.clear();
    SetHtmlHelpFunction(RecordHelp);
    CProperties* properties = Open("Global Properties");
    ASSERT_NE(nullptr, properties);
    HWND help = BarButton(properties, "Help");
    ASSERT_NE(nullptr, help);
    ASSERT_TRUE(IsWindowVisible(help));
    SendMessageA(help, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !g_helpTopics.empty(); }));
    EXPECT_EQ(g_helpTopics, std::vector<DWORD_PTR>{kHelpStatusSettings});
    ChooseTab(properties, 2); // Custom Scan's Scan Options
    SendMessageA(help, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return g_helpTopics.size() == 2; }));
    EXPECT_EQ(g_helpTopics[1], static_cast<DWORD_PTR>(kHelpToolSettings));
    EXPECT_NE(nullptr, main_->Properties()) << "Help leaves the window open";
    SetHtmlHelpFunction(nullptr);
}

TEST_F(PropertiesTest, ClearingAStatusItemLeavesItOffTheOverviewAndTheProblems)
{
    AddStandardModules();
    // As installed: the health tool holds the problems category, so the
    // problems page is a category of its own and stays shown when the main
    // window is activated or deactivated.
    AddModule("GaugewellUI", "12,1,1,1,1,Gaugewell.dll,Invisible");
    CPropertySet status(1, "QuickStatus");
    status.SetDword("AVAutoEmailScan Disable", 0);
    ASSERT_TRUE(MakeMain());
    auto* pane = static_cast<CWizButtons*>(main_->CategoryPane());
    CQuickStatus& quick = pane->QuickStatus();
    CVdkObject* home = quick.ShownPage();
    ASSERT_NE(nullptr, home);
    CVdkObject* email = home->FindByName("QSITEM_AVAUTOEMAILSCAN");
    // "Scan and fix" is no status item: its row is always shown.
    CVdkObject* mesh = home->FindByName("QSITEM_BRIGHTMESH");
    ASSERT_NE(nullptr, email);
    ASSERT_NE(nullptr, mesh);
    EXPECT_TRUE(email->IsVisible());
    // Items whose tools are not installed are not listed.
    EXPECT_FALSE(home->FindByName("QSITEM_WINDOWSUPDATE")->IsVisible());
    const int emailTop = email->GetRect().top;

    // The user clears "E-mail protection" on the home page's settings page
    // and presses OK.
    CProperties* properties = Open("Global Properties");
    ASSERT_NE(nullptr, properties);
    HWND page = properties->GetPageWindow();
    HWND box = GetDlgItem(page, 210);
    char label[64] = {};
    GetWindowTextA(box, label, sizeof label);
    ASSERT_STREQ("E-mail protection", label);
    // Only items whose tools are installed are offered: not Windows updates.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowTextA(child, label, sizeof label);
        EXPECT_STRNE("Windows updates", label);
    }
    SendMessageA(box, BM_CLICK, 0, 0);
    SendMessageA(BarButton(properties, "OK"), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));
    DWORD stored = 0;
    EXPECT_TRUE(status.GetDword("AVAutoEmailScan Disable", &stored));
    EXPECT_EQ(1u, stored);

    // The main window, active again, shows the overview without the item;
    // the rows below move up.
    SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    Pump();
    home = quick.ShownPage();
    ASSERT_NE(nullptr, home);
    EXPECT_FALSE(home->FindByName("QSITEM_AVAUTOEMAILSCAN")->IsVisible());
    EXPECT_TRUE(home->FindByName("QSITEM_BRIGHTMESH")->IsVisible());
    EXPECT_EQ(emailTop, home->FindByName("QSITEM_BRIGHTMESH")->GetRect().top);

    // Nor does the problems list hold it.
    quick.SetProblemCount("2", "");
    CVdkObject* link = home->FindByName("Top.Problems.Link");
    ASSERT_NE(nullptr, link);
    static const char name[] = "Top.Problems.Link";
    HWND linkWindow = static_cast<CVdkControl*>(link)->GetWindow();
    ASSERT_NE(nullptr, linkWindow);
    const WPARAM object = static_cast<WPARAM>(SendMessageA(linkWindow, WM_VDK_GETOBJECT, 0, 0));
    SendMessageA(pane->GetHwnd(), WM_VDK_LINKCLICKED, object, reinterpret_cast<LPARAM>(name));
    Pump();
    CVdkObject* problems = quick.ShownPage();
    ASSERT_NE(problems, home);
    // The user switches to another program and back (Wine may also deliver
    // the activation that closing the properties window caused only now).
    SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    Pump();
    ASSERT_EQ(problems, quick.ShownPage());
    ASSERT_NE(nullptr, problems->FindByName("QSITEM_AVAUTOFILESCAN"));
    EXPECT_TRUE(problems->FindByName("QSITEM_AVAUTOFILESCAN")->IsVisible());
    EXPECT_FALSE(problems->FindByName("QSITEM_AVAUTOEMAILSCAN")->IsVisible());
    test::SaveWindowShot(main_->Hwnd(), "TW_PROPERTIES_SHOTS", "problems-without-email");

    // Ticked again, it comes back.
    status.SetDword("AVAutoEmailScan Disable", 0);
    SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    Pump();
    pane->SelectCategory(-1);
    SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    Pump();
    EXPECT_TRUE(quick.ShownPage()->FindByName("QSITEM_AVAUTOEMAILSCAN")->IsVisible());
}

TEST_F(PropertiesTest, HidingUnloadsPagesButAPageWithUnsavedEditsStays)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Quick Scan");
    ASSERT_NE(nullptr, properties);
    ChooseTab(properties, 0);
    HWND global = properties->GetPageWindow();
    CConfigPage* globalPage = properties->Pages()[properties->CurrentPage()].get();
    ASSERT_EQ(global, globalPage->pageWindow);
    CConfigPage* quickPage = nullptr;
    for (auto& page : properties->Pages())
        if (page->info.pageName == "Quick Scan")
            quickPage = page.get();
    ASSERT_NE(nullptr, quickPage);
    ASSERT_NE(nullptr, quickPage->pageWindow);
    // An unsaved edit on the global page.
    SendMessageA(GetDlgItem(global, 210), BM_CLICK, 0, 0);

    properties->Hide(TRUE);
    EXPECT_FALSE(IsWindowVisible(properties->GetHwnd()));
    EXPECT_EQ(-1, properties->CurrentPage());
    EXPECT_EQ(nullptr, quickPage->pageWindow); // agreed: unloaded
    EXPECT_EQ(nullptr, quickPage->library);
    EXPECT_EQ(global, globalPage->pageWindow); // refused: stays loaded
    EXPECT_NE(nullptr, globalPage->library);
    EXPECT_TRUE(IsWindow(global));

    // Cancel drops the edit, so the page then agrees.
    SendMessageA(global, WM_COMMAND, ID_WIZ_CANCEL, 0);
    EXPECT_EQ(0, globalPage->Unload());
    EXPECT_FALSE(IsWindow(global));
}

TEST_F(PropertiesTest, CategoriesAreSelectedOnlyThroughValidSlotsAndNames)
{
    AddStandardModules();
    AddModule("Platterly", "3,1,0,1,1,"); // no page: marks slot 3, leaves it unnamed
    AddModule("GaugewellUI", "12,1,1,1,1,");
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Sweepfold");
    ASSERT_NE(nullptr, properties);
    HWND window = properties->GetHwnd();
    EXPECT_EQ(1, properties->CurrentCategory());
    EXPECT_TRUE(properties->KeepSelection() == false); // cleared by the showing
    EXPECT_TRUE(properties->CategoryMarked(3));
    EXPECT_EQ(kEmptyPropCategory, properties->CategoryName(3));

    // A page selected by name keeps its category on the next showing.
    ASSERT_EQ(0, properties->SelectPage("sweepfold", ""));
    EXPECT_TRUE(properties->KeepSelection());
    properties->Hide(FALSE);
    EXPECT_EQ(1, properties->CurrentCategory());

    struct Case {
        const char* what;
        WPARAM wParam;
        LPARAM lParam;
        int expected;
    };
    static const char kSecurity[] = "SECURITY";
    static const char kEmpty[] = "EMPTY_PROP_CATEGORY";
    static const char kPrefix[] = "Secur";
    const Case cases[] = {
        {"empty slot by index", 0, 3, 1},
        {"unnamed slot by its marker name", 1, reinterpret_cast<LPARAM>(kEmpty), 1},
        {"name of another length", 1, reinterpret_cast<LPARAM>(kPrefix), -1},
        {"name, any case", 1, reinterpret_cast<LPARAM>(kSecurity), 0},
        {"null name", 1, 0, 0},
        {"index 12 shows its pages, touches no slot", 0, 12, 12},
        {"index far out", 0, 100000, 100000},
        {"negative index", 0, -5, -5},
    };
    for (const Case& c : cases) {
        SendMessageA(window, WM_SHELL_SELECTCATEGORY, c.wParam, c.lParam);
        EXPECT_EQ(c.expected, properties->CurrentCategory()) << c.what;
        if (c.expected == 12) {
            EXPECT_EQ("GaugewellUI", Tabs(properties->TabControl())) << c.what;
        }
    }

    // A name is honoured only when sent from the window's own thread.
    SendMessageA(window, WM_SHELL_SELECTCATEGORY, 0, 1);
    ASSERT_EQ(1, properties->CurrentCategory());
    volatile LONG sent = 0;
    std::thread other([&] {
        SendMessageA(window, WM_SHELL_SELECTCATEGORY, 1, reinterpret_cast<LPARAM>(kSecurity));
        InterlockedExchange(&sent, 1);
    });
    EXPECT_TRUE(PumpUntil([&] { return sent != 0; }));
    other.join();
    EXPECT_EQ(1, properties->CurrentCategory());
    PostMessageA(window, WM_SHELL_SELECTCATEGORY, 1, reinterpret_cast<LPARAM>(kSecurity));
    Pump();
    EXPECT_EQ(1, properties->CurrentCategory());

    // The category buttons' handler reaches the window in process.
    VdkCallArgs args = {};
    EXPECT_EQ(0, KXOnClickSettingsButton(nullptr));
    args.modes = VDK_CALL_EVENT;
    EXPECT_EQ(0, KXOnClickSettingsButton(&args));
    args = VdkCallArgs{};
    EXPECT_EQ(1, KXOnClickSettingsButton(&args));
    EXPECT_EQ(static_cast<UINT_PTR>(VDK_CALL_EVENT), args.modes);
    args = VdkCallArgs{};
    args.args = reinterpret_cast<UINT_PTR>("Security");
    EXPECT_EQ(1, KXOnClickSettingsButton(&args));
    EXPECT_EQ(0, properties->CurrentCategory());

    // Page commands: a page of the category shown is selected; commands
    // beyond the list, and pages of other categories, do nothing.
    const int count = static_cast<int>(properties->Pages().size());
    for (int i = 1; i < count; ++i) {
        SendMessageA(window, WM_COMMAND, kFirstPageCommand + i, 0);
        const bool own = properties->Pages()[i]->info.category == 0;
        if (own) {
            EXPECT_EQ(i, properties->CurrentPage());
        }
    }
    const int before = properties->CurrentPage();
    for (UINT id : {kFirstPageCommand + count, kFirstPageCommand + count + 1, 65535u}) {
        SendMessageA(window, WM_COMMAND, id, 0);
        EXPECT_EQ(before, properties->CurrentPage()) << id;
    }
    // Category commands select marked slots only.
    SendMessageA(window, WM_COMMAND, CategoryCommandTable[1], 0);
    EXPECT_EQ(1, properties->CurrentCategory());
    SendMessageA(window, WM_COMMAND, CategoryCommandTable[5], 0); // Backup: unmarked
    EXPECT_EQ(1, properties->CurrentCategory());

    // Forged messages crash nothing.
    SendMessageA(window, WM_SHELL_SHOWPAGE, 0, 12345);
    SendMessageA(window, WM_SHELL_SHOWPAGE, 0, 0);
    SendMessageA(window, WM_NOTIFY, 0, 0);
    SendMessageA(window, WM_SHELL_SETBUTTONS, 0, 0xFFFFFFFF);
    SendMessageA(window, WM_COMMAND, ID_WIZ_HELP, 0);
    PostMessageA(window, WM_PAINT, 1234, 5678);
    Pump();
    EXPECT_TRUE(IsWindow(window));
}

// The category buttons of the real window, clicked with the real pointer:
// a category whose module has no settings page cannot be selected, and its
// button leaves the selection, the marked button and the tabs as they were.
TEST_F(PropertiesTest, ClickingACategoryWithoutPagesChangesNothing)
{
    AddStandardModules();
    AddModule("Platterly", "3,1,0,1,1,"); // Disks: listed, no settings page
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Sweepfold");
    ASSERT_NE(nullptr, properties);
    HWND window = properties->GetHwnd();
    // Above every other program's window, so the clicks land on it.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    ASSERT_TRUE(IsWindowVisible(CategoryButton("Disks")));
    ASSERT_EQ(1, properties->CurrentCategory());
    ASSERT_TRUE(IsCategoryMarked("CleanUp"));
    const std::string tabs = Tabs(properties->TabControl());
    ASSERT_EQ("Sweepfold", tabs);

    ClickCategory("Disks");
    EXPECT_EQ(1, properties->CurrentCategory());
    EXPECT_TRUE(IsCategoryMarked("CleanUp"));
    EXPECT_FALSE(IsCategoryMarked("Disks"));
    EXPECT_EQ(tabs, Tabs(properties->TabControl()));

    // A category with pages is selected by the same click.
    ClickCategory("Security");
    EXPECT_EQ(0, properties->CurrentCategory());
    EXPECT_TRUE(IsCategoryMarked("Security"));
    EXPECT_FALSE(IsCategoryMarked("CleanUp"));
    EXPECT_EQ("Global Properties|Quick Scan|Scan Options|Exclusions", Tabs(properties->TabControl()));
}

// The status monitor's page, "System Health", as the demo installs it: the
// Settings window marks only the buttons of categories below 12, so the
// page is listed with the reports category, whose button reads "System
// Health"; the Problems category of the home page is held by a module
// without a page. Every way to the page marks that button, and only it.
TEST_F(PropertiesTest, SystemHealthPageIsMarkedByItsOwnButton)
{
    AddStandardModules();
    AddModule("ReportsUI", "11,1,0,1,1,");
    CPropertySet modules(1, "Modules");
    modules.SetString("GaugewellUI", "11,1,1,1,1,Gaugewell.dll,Invisible");
    modules.SetString("Problems", "12,1,0,1,1,Gaugewell.dll,Invisible");
    ASSERT_TRUE(MakeMain());
    auto* pane = static_cast<CWizButtons*>(main_->CategoryPane());
    static const char* const kButtons[] = {"Security", "CleanUp", "Disks",   "Updates",
                                           "Backup",   "Speed",   "Utilities", "Reports"};
    // The one marked button of the column, by name; empty when none is.
    auto marked = [&] {
        std::string names;
        for (const char* name : kButtons)
            if (IsCategoryMarked(name))
                names += (names.empty() ? "" : ", ") + std::string(name);
        return names;
    };
    auto expectSystemHealth = [&](const char* how) {
        auto* properties = static_cast<CProperties*>(main_->Properties());
        ASSERT_NE(nullptr, properties) << how;
        EXPECT_EQ(11, properties->CurrentCategory()) << how;
        EXPECT_EQ("GaugewellUI", Tabs(properties->TabControl())) << how;
        EXPECT_EQ("Reports", marked()) << how;
        char label[64] = {};
        GetWindowTextA(CategoryButton("Reports"), label, sizeof label);
        EXPECT_STREQ("System Health", label) << how;
        EXPECT_TRUE(IsWindowVisible(CategoryButton("Reports"))) << how;
    };
    auto close = [&] {
        SendMessageA(main_->Properties()->GetHwnd(), WM_COMMAND, ID_WIZ_CANCEL, 0);
        ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));
    };

    // By its name, as "/P GaugewellUI" asks for it.
    ASSERT_NE(nullptr, Open("GaugewellUI"));
    expectSystemHealth("by name");
    close();

    // Settings on the problems page.
    pane->RefreshElement("Problems");
    Pump();
    ASSERT_EQ(12, pane->GetCurrentCategory());
    SendMessageA(main_->Hwnd(), WM_COMMAND, IDM_PROPERTIES, 0);
    Pump();
    expectSystemHealth("Settings on the problems page");
    close();

    // "Change how problems are handled" on the problems page.
    CVdkObject* problems = pane->QuickStatus().ShownPage();
    ASSERT_NE(nullptr, problems);
    CVdkObject* link = problems->FindByName("QSITEM_BRIGHTMESH.Settings");
    ASSERT_NE(nullptr, link);
    HWND linkWindow = static_cast<CVdkControl*>(link)->GetWindow();
    ASSERT_NE(nullptr, linkWindow);
    static const char kLink[] = "QSITEM_BRIGHTMESH.Settings";
    SendMessageA(pane->GetHwnd(), WM_VDK_LINKCLICKED,
                 static_cast<WPARAM>(SendMessageA(linkWindow, WM_VDK_GETOBJECT, 0, 0)),
                 reinterpret_cast<LPARAM>(kLink));
    Pump();
    expectSystemHealth("the problems page's link");

    // Its button, clicked with the real pointer after another category's.
    HWND window = main_->Properties()->GetHwnd();
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    ClickCategory("Security");
    EXPECT_EQ("Security", marked());
    ClickCategory("Reports");
    expectSystemHealth("its button");
    close();
}

TEST_F(PropertiesTest, ACloseArrivingWhileAPageLoadsWaitsAndAQuitIsKept)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Sweepfold");
    ASSERT_NE(nullptr, properties);
    HWND window = properties->GetHwnd();
    // A close and a quit are waiting when the next page is loaded.
    PostMessageA(main_->Hwnd(), WM_COMMAND, IDM_CLOSE_PROPERTIES, reinterpret_cast<LPARAM>(window));
    PostQuitMessage(5);
    ASSERT_EQ(0, properties->SelectPage("Exclusions", ""));
    // The window outlived the page's load, and the close is queued again.
    ASSERT_EQ(properties, main_->Properties());
    EXPECT_EQ("Exclusions", properties->Pages()[properties->CurrentPage()]->info.pageName);
    bool quit = false;
    WPARAM code = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            code = msg.wParam;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(5u, code);
    EXPECT_EQ(nullptr, main_->Properties());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(PropertiesTest, SkinnedTabControlIsLinedAndSettingsLookupNamesTheFirstPage)
{
    const std::string skin = test::BinDir() + "\\PropertiesTab.inf";
    {
        FILE* out = std::fopen(skin.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fputs("[tab]\n", out);
        std::fclose(out);
    }
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Quick Scan");
    DeleteFileA(skin.c_str());
    ASSERT_NE(nullptr, properties);
    HWND tab = properties->TabControl();
    UpdateWindow(properties->GetHwnd());
    RedrawWindow(tab, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    RECT client;
    GetClientRect(tab, &client);
    HDC dc = GetDC(tab);
    EXPECT_EQ(kTabLineColour, GetPixel(dc, client.right - 2, client.top + 27));
    EXPECT_EQ(kTabLineColour, GetPixel(dc, client.right - 1, client.top + 33));
    EXPECT_EQ(kTabLineColour, GetPixel(dc, client.left, client.top + 33));
    ReleaseDC(tab, dc);
    test::SaveWindowShot(properties->GetHwnd(), "TW_PROPERTIES_SHOTS", "properties-quickscan");

    // The main window's settings lookup: a module's first page and its
    // extra text, from a window-less object.
    std::string page, argument;
    ASSERT_TRUE(GetShellPaneFactory().findSettingsPage("global properties", &page, &argument));
    EXPECT_EQ("Global Properties", page);
    EXPECT_EQ("global", argument);
    EXPECT_FALSE(GetShellPaneFactory().findSettingsPage("Nobody", &page, &argument));
}

// The Settings window driven by the keyboard through the main window's own
// message loop, the keys posted to the focused window as the keyboard sends
// them: Tab goes from the page's check boxes through the category buttons,
// the bar's visible, enabled buttons and the tabs and round again,
// Shift+Tab back; the arrow keys move among the page's check boxes.
TEST_F(PropertiesTest, TabAndTheArrowsMoveThroughThePageAndTheBarsShownButtons)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    CProperties* properties = Open("Scan Options");
    ASSERT_NE(nullptr, properties);
    ASSERT_NE(nullptr, main_->FindFilter(properties)) << "the window's dialog keys are in the loop";
    // Apply is shown but disabled: the keys pass it by.
    SendMessageA(properties->GetHwnd(), WM_SHELL_ENABLEBUTTONS, 0, WIZ_BTN_APPLY);
    struct Press {
        WORD key;
        bool shift;
        const char* focus; // where the focus is after it
    } presses[] = {
        {VK_TAB, false, "box 211"},
        {VK_TAB, false, "box 212"},
        {VK_TAB, false, "category Security"},
        {VK_TAB, false, "category Clean-up"},
        {VK_TAB, false, "bar Help"},
        {VK_TAB, false, "bar Cancel"},
        {VK_TAB, false, "bar OK"},
        {VK_TAB, false, "tabs"},
        {VK_TAB, false, "box 210"},
        {VK_DOWN, false, "box 211"},
        {VK_DOWN, false, "box 212"},
        {VK_UP, false, "box 211"},
        {VK_UP, false, "box 210"},
        {VK_TAB, true, "tabs"},
        {VK_TAB, true, "bar OK"},
        {VK_LEFT, false, "bar Cancel"},
        {VK_RIGHT, false, "bar OK"},
        {VK_UP, false, "bar Cancel"},
        {VK_DOWN, false, "bar OK"},
    };
    std::vector<std::string> seen;
    std::string start;
    size_t step = 0;
    const bool ran = test::RunLoopWithSteps([&] { main_->RunModalLoop(); }, [&] {
        const size_t at = step++;
        if (at == 0)
            start = FocusIn(properties, main_->Hwnd());
        if (at % 2 == 1) { // the key-up, after the key-down was handled
            seen.push_back(FocusIn(properties, main_->Hwnd()));
            test::PostKeyUp(presses[at / 2].key);
            return true;
        }
        if (at / 2 >= sizeof presses / sizeof presses[0])
            return false;
        BYTE state[256] = {};
        state[VK_SHIFT] = presses[at / 2].shift ? 0x80 : 0;
        SetKeyboardState(state);
        test::PostKeyDown(presses[at / 2].key);
        return true;
    });
    BYTE none[256] = {};
    SetKeyboardState(none);
    EXPECT_TRUE(ran);
    EXPECT_EQ("box 210", start) << "the page's first check box has the focus when the window opens";
    std::string expected, all;
    for (const Press& press : presses)
        expected += std::string(press.focus) + "|";
    for (const std::string& name : seen)
        all += name + "|";
    EXPECT_EQ(expected, all);
    EXPECT_EQ(0, properties->CurrentCategory()) << "the arrows chose no other category";
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(properties->GetPageWindow(), 210)) << "nor changed a box";
}

// The Settings window left with the keyboard through the main window's own
// loop: Space clears the focused check box, Tab goes on to a button, and
// the key there decides. Enter clicks the focused button, elsewhere the
// default button (Apply, which saves and keeps the window); Esc clicks
// Cancel while the bar shows it enabled. Only OK and Apply save. Once the
// window is gone, the main window's own keys work again.
TEST_F(PropertiesTest, EnterAndEscLeaveTheSettingsWindowAndOnlyOkAndApplySave)
{
    AddStandardModules();
    ASSERT_TRUE(MakeMain());
    struct Case {
        const char* name;
        const char* focus; // where Tab moves the focus before the key
        WORD key;
        DWORD disable; // bar buttons disabled first
        bool closes;
        bool saved;
    } cases[] = {
        {"Enter on OK", "bar OK", VK_RETURN, 0, true, true},
        {"Enter on Cancel", "bar Cancel", VK_RETURN, 0, true, false},
        {"Enter on Help", "bar Help", VK_RETURN, 0, false, false},
        {"Enter on the tabs: the default button, Apply", "tabs", VK_RETURN, 0, false, true},
        {"Esc on the page", "box 210", VK_ESCAPE, 0, true, false},
        {"Esc on OK", "bar OK", VK_ESCAPE, 0, true, false},
        {"Esc with Cancel disabled", "box 210", VK_ESCAPE, WIZ_BTN_CANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPropertySet(1, "Custom Scan").DeleteValue("Scan Archives");
        g_helpTopics.clear();
        SetHtmlHelpFunction(RecordHelp);
        CProperties* properties = Open("Scan Options");
        ASSERT_NE(nullptr, properties);
        HWND window = properties->GetHwnd();
        if (c.disable)
            SendMessageA(window, WM_SHELL_ENABLEBUTTONS, 0, c.disable);
        std::vector<std::string> path;
        int step = 0, tabs = 0;
        const bool ran = test::RunLoopWithSteps([&] { main_->RunModalLoop(); }, [&] {
            switch (step++) {
            case 0: // Space on the first check box clears it
                path.push_back(FocusIn(properties, main_->Hwnd()));
                test::PostKeyDown(VK_SPACE);
                return true;
            case 1:
                test::PostKeyUp(VK_SPACE);
                return true;
            case 2: // Tab until the focus is on the case's control
                path.push_back(FocusIn(properties, main_->Hwnd()));
                if (path.back() != c.focus && ++tabs < 12) {
                    test::PostKeyDown(VK_TAB);
                    step = 3;
                    return true;
                }
                test::PostKeyDown(c.key);
                step = 4;
                return true;
            case 3:
                test::PostKeyUp(VK_TAB);
                step = 2;
                return true;
            case 4:
                test::PostKeyUp(c.key);
                return true;
            default: // the key's effects have all been handled
                return false;
            }
        });
        EXPECT_TRUE(ran);
        std::string walked;
        for (const std::string& name : path)
            walked += name + "|";
        EXPECT_EQ(c.focus, path.back()) << walked;
        EXPECT_EQ(c.closes, main_->Properties() == nullptr) << walked;
        EXPECT_EQ(c.closes, !IsWindow(window));
        EXPECT_EQ(c.closes, IsWindowEnabled(main_->Hwnd()) != FALSE);
        DWORD stored = 7;
        const bool written = CPropertySet(1, "Custom Scan").GetDword("Scan Archives", &stored);
        EXPECT_EQ(c.saved, written) << walked;
        if (c.saved) {
            EXPECT_EQ(0u, stored);
        }
        if (std::string(c.focus) == "bar Help") {
            EXPECT_EQ(g_helpTopics, std::vector<DWORD_PTR>{kHelpToolSettings}) << "Enter clicked Help";
        }
        SetHtmlHelpFunction(nullptr);
        if (main_->Properties()) {
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));
        }
        EXPECT_EQ(nullptr, main_->FindFilter(properties)) << "the window's keys left the loop with it";
    }

    // The main window's own keys: Down on the home page goes to the next
    // category, through the same loop.
    auto* pane = static_cast<CWizButtons*>(main_->CategoryPane());
    const int before = pane->GetCurrentCategory();
    std::string focus;
    int step = 0;
    EXPECT_TRUE(test::RunLoopWithSteps([&] { main_->RunModalLoop(); }, [&] {
        switch (step++) {
        case 0:
            focus = FocusIn(nullptr, main_->Hwnd());
            test::PostKeyDown(VK_DOWN);
            return true;
        case 1:
            test::PostKeyUp(VK_DOWN);
            return true;
        default:
            return false;
        }
    }));
    EXPECT_EQ("main", focus);
    EXPECT_NE(before, pane->GetCurrentCategory());
}
} // namespace
