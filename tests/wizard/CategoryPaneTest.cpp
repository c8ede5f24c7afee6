// The category pane on the default skin package: modules read from
// "Modules", category buttons, module buttons and their scrolling, and
// module buttons that open the sample tool in the main window's wizard.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CategoryPane.h"
#include "HomeCallbacks.h"
#include "VdkDocument.h"
#include "VdkHyperLink.h"
#include "VdkImage.h"
#include "VdkImageElement.h"
#include "WizBarLogic.h"
#include "resource.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "VdkTextElement.h"
#include "QuickStatusItems.h"
#include "VdkMessages.h"
#include "VdkPackage.h"
#include "Wizard.h"
#include "ZtpmLoader.h"

TW_EXTERN_C int TW_CALL KXOnClickWizButton(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL WizButtonOnUpDown(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL ShowTools(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL IsToolEnabled(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL IsToolAvailable(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL IsToolInstalled(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL GetToolStatusText(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL IsWizardEnabled(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL GetEventStatusValue(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL GetProgressBarValueImage(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL GetToolStatusImage(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL SortTools(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL KXLoadTabbedClient(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL LoadProblemsClient(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL HorizontalAlignObjects(VdkCallArgs* args);
TW_EXTERN_C int TW_CALL FitToPage(VdkCallArgs* args);

namespace {

std::string ElementText(CVdkObject* page, const char* name);
WPARAM LinkObject(CVdkObject* page, const char* name);

bool g_admin = true;
bool TestAdmin()
{
    return g_admin;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

using test::Pump;
using test::PumpUntil;

int CallExport(int(TW_CALL* function)(VdkCallArgs*), const char* argument)
{
    VdkCallArgs args = {};
    args.args = reinterpret_cast<UINT_PTR>(argument);
    return function(&args);
}

// The parameter list the sample tool's last page was given, as it noted it.
std::string PageList()
{
    char text[256] = {};
    CPropertySet(1, "SampleTool").GetString("Last Page List", text, sizeof text);
    return text;
}

std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Holds the component manager "not ready" (its ready event reset) while it
// lives: every property set then fails to open, as when the manager is
// still starting.
class ComponentManagerNotReady {
public:
    ComponentManagerNotReady()
    {
        typedef HRESULT(TW_CALL * GetEvent)(HANDLE*);
        HMODULE library = GlobalZtpmLoader().Library();
        auto getEvent = library ? reinterpret_cast<GetEvent>(
                                      reinterpret_cast<void*>(GetProcAddress(library, "DllGetEventHandle")))
                                : nullptr;
        if (getEvent && SUCCEEDED(getEvent(&event_)) && event_)
            ResetEvent(event_);
    }
    ~ComponentManagerNotReady()
    {
        if (event_)
            SetEvent(event_);
    }
    ComponentManagerNotReady(const ComponentManagerNotReady&) = delete;
    ComponentManagerNotReady& operator=(const ComponentManagerNotReady&) = delete;
    bool Holds() const { return event_ != nullptr; }

private:
    HANDLE event_ = nullptr;
};

std::string ResourceString(UINT id)
{
    char text[512] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

// The window of the first control element below `element`, or null.
HWND FirstControlWindow(CVdkObject* element)
{
    if (!element)
        return nullptr;
    if (element->GetKind() == VDK_KIND_CONTROL)
        if (HWND window = static_cast<CVdkControl*>(element)->GetWindow())
            return window;
    for (size_t i = 0; i < element->GetChildCount(); ++i)
        if (HWND window = FirstControlWindow(element->GetChild(i)))
            return window;
    return nullptr;
}

// A click on a skinned button as the mouse makes it.
void Click(HWND button)
{
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

class CategoryPaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The default skin package, built beside the test program.
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
        ASSERT_TRUE(global.SetString("InstallDir", test::BinDir().c_str()));
        WatchPostedShellMessages();
    }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        log_ = temp_->Path() + "\\boxes.log";
        env_.reset(new test::ScopedEnv("TW_DLGSUP_LOG", log_.c_str()));
        answers_.reset(new test::ScopedEnv("TW_DLGSUP_ANSWERS", "7"));
        CPropertySet modules(1, "Modules");
        test::ClearPropertySet(modules);
        // Each test installs its own tools: the home page's list of
        // installed tools is read again from them.
        ClearInstalledTools();
        g_admin = true;
        SetShellSeams(ShellSeams{TestAdmin, nullptr, NoShellExecute, nullptr});
        RegisterWizardPane();
        RegisterCategoryPane();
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
        answers_.reset();
        env_.reset();
    }
    static void AddModule(const char* name, const std::string& text)
    {
        CPropertySet(1, "Modules").SetString(name, text.c_str());
    }
    static std::string Tool(const char* fields, const char* state = "")
    {
        return std::string(fields) + test::BinDir() + "\\SampleTool.dll," + state;
    }
    CWizButtons* MakeMain()
    {
        main_.reset(new CMainWindow());
        if (main_->Create(GetModuleHandleA(nullptr)) != 0)
            return nullptr;
        ShowWindow(main_->Hwnd(), SW_SHOW);
        ICategoryPane* pane = main_->GetWizButtons();
        if (!pane)
            return nullptr;
        main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
        Pump();
        return static_cast<CWizButtons*>(pane);
    }
    std::string Boxes() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<test::TempDir> temp_;
    std::string log_;
    std::unique_ptr<test::ScopedEnv> env_;
    std::unique_ptr<test::ScopedEnv> answers_;
    std::unique_ptr<CMainWindow> main_;
};

TEST_F(CategoryPaneTest, ReadsModulesIntoOrderedRecordsWithControlIds)
{
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    AddModule("Beta", Tool("7,0,1,5,1,")); // not listed: rejected after its first comma
    AddModule("Gamma", Tool("7,1,1,2,1,"));
    AddModule("Hidden", Tool("7,1,1,1,1,", "invisible"));
    AddModule("Nine", Tool("9,1,1,1,1,"));     // category 9 has no name
    AddModule("Sockmend", Tool("1,1,1,1,1,")); // the tool table puts it under Utilities
    AddModule("Twenty", Tool("20,1,1,1,1,"));  // tested as 0, keeps 20
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);

    // Values come in store order: Alpha, Beta, Gamma, Hidden, ...
    std::map<std::string, int> ids;
    for (const auto& module : pane->Modules())
        ids[module->name] = module->controlId;
    EXPECT_EQ(0u, ids.count("Beta"));
    EXPECT_EQ(0u, ids.count("Nine"));
    EXPECT_EQ(801, ids["Alpha"]);
    EXPECT_EQ(804, ids["Gamma"]); // Beta's first comma moved it up by one
    EXPECT_EQ(806, ids["Hidden"]);
    EXPECT_EQ(808, ids["Sockmend"]); // Nine was skipped before its comma was looked at
    EXPECT_EQ(810, ids["Twenty"]);
    // Sorted by category, then order: Hidden has no button texts, so its
    // order stays 1; Sockmend's section number in the texts orders it.
    std::vector<std::string> order;
    for (const auto& module : pane->Modules())
        order.push_back(module->name);
    ASSERT_EQ(5u, order.size());
    EXPECT_EQ("Hidden", order[0]);
    EXPECT_EQ("Twenty", order[4]);
    EXPECT_EQ(7, pane->FindCategory("Utilities"));
    EXPECT_EQ(0, pane->FindCategory("Security")); // marked by the tested category
    EXPECT_EQ(-1, pane->FindCategory("Disks"));

    // Utilities lists its visible modules; Security lists nothing (20 is
    // nobody's category).
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "Utilities"));
    Pump();
    EXPECT_EQ(7, pane->GetCurrentCategory());
    EXPECT_EQ(7, main_->GetCurrentCategory());
    ASSERT_EQ(3u, pane->ModuleButtons().size());
    for (CModule* module : pane->ModuleButtons()) {
        EXPECT_NE("Hidden", module->name);
        EXPECT_TRUE(IsWindowVisible(module->Button()));
        EXPECT_EQ(module->controlId, GetDlgCtrlID(module->Button()));
    }
    EXPECT_EQ("Gamma", pane->ModuleButtons()[0]->name);
    EXPECT_EQ("Alpha", pane->ModuleButtons()[1]->name);
    EXPECT_EQ("Sockmend", pane->ModuleButtons()[2]->name);
    pane->SelectCategory(0);
    Pump();
    EXPECT_TRUE(pane->ModuleButtons().empty());
}

TEST_F(CategoryPaneTest, CategoryCommandsWalkTheColumnWithoutWrapping)
{
    AddModule("Sweepfold", Tool("1,1,1,1,1,"));
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    // Only Home, CleanUp and Disks are left in the column.
    EXPECT_EQ(nullptr, FindButtonWindow(&pane->Root(), "Security"));
    EXPECT_NE(nullptr, FindButtonWindow(&pane->Root(), "CleanUp"));
    struct Step {
        UINT command;
        int category;
    };
    const Step steps[] = {
        {40077, -1}, // previous on the first does nothing
        {40078, 1},  {40078, 3},
        {40078, 3},  // next on the last does nothing
        {40077, 1},  {40069, -1}, // first
        {40062, 3},  // Disks by the command table
        {40059, 3},  // Security has no modules: nothing
    };
    for (const Step& step : steps) {
        pane->OnCategoryCommand(step.command);
        Pump();
        EXPECT_EQ(step.category, pane->GetCurrentCategory()) << step.command;
    }
}

TEST_F(CategoryPaneTest, NoUsableModuleShowsTheBoxAndFails)
{
    AddModule("Admins", Tool("7,1,1,5,0,"));
    g_admin = false;
    main_.reset(new CMainWindow());
    // The main window cannot make its pane.
    EXPECT_NE(0, main_->Create(GetModuleHandleA(nullptr)));
    EXPECT_NE(std::string::npos, Boxes().find("Restricted User|There are currently no Tools"));
}

TEST_F(CategoryPaneTest, LongListsScrollAndSelectionMessagesAreChecked)
{
    const char* names[] = {"Quick Scan", "Custom Scan", "Fathomer", "Active Defense", "Email Defense",
                           "Traffic Guard", "Privacy Shield", "Fetchwise", "Quarantine", "Wizard0"};
    int order = 1;
    for (const char* name : names)
        AddModule(name, Tool(("0,1,1," + std::to_string(order++) + ",1,").c_str()));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "security"));
    Pump();
    ASSERT_EQ(10u, pane->ModuleButtons().size());
    HWND down = FindButtonWindow(&pane->Root(), "DownButton");
    HWND up = FindButtonWindow(&pane->Root(), "UpButton");
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(IsWindowVisible(down));
    EXPECT_FALSE(IsWindowVisible(up));
    int shown = 0;
    for (CModule* module : pane->ModuleButtons())
        shown += IsWindowVisible(module->Button()) ? 1 : 0;
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 10);
    EXPECT_EQ(std::to_string(10 - shown) + " more tools", WindowText(down));
    test::SaveWindowShot(main_->Hwnd(), "TW_WIZARD_SHOTS", "category-pane-security");

    // The scroll button's callback, in any case.
    EXPECT_EQ(1, CallExport(WizButtonOnUpDown, "downbutton"));
    Pump();
    EXPECT_TRUE(pane->Scrolled());
    EXPECT_TRUE(IsWindowVisible(up));
    EXPECT_FALSE(IsWindowVisible(down));
    EXPECT_FALSE(IsWindowVisible(pane->ModuleButtons()[0]->Button()));
    EXPECT_TRUE(IsWindowVisible(pane->ModuleButtons()[9]->Button()));
    EXPECT_EQ(1, CallExport(WizButtonOnUpDown, "UpButton"));
    EXPECT_FALSE(pane->Scrolled());
    EXPECT_EQ(1, CallExport(WizButtonOnUpDown, nullptr)); // no argument: nothing
    VdkCallArgs served = {};
    served.modes = 1;
    EXPECT_EQ(0, WizButtonOnUpDown(&served));
    EXPECT_EQ(0, KXOnClickWizButton(nullptr));

    // A category number outside -1..12 selects home; a posted name is refused.
    SendMessageA(pane->GetHwnd(), WM_SHELL_SELECTCATEGORY, 0, 20);
    EXPECT_EQ(-1, pane->GetCurrentCategory());
    EXPECT_TRUE(pane->ModuleButtons().empty());
    static const char kSecurity[] = "Security";
    PostMessageA(pane->GetHwnd(), WM_SHELL_SELECTCATEGORY, 1, reinterpret_cast<LPARAM>(kSecurity));
    Pump();
    EXPECT_EQ(-1, pane->GetCurrentCategory());
    SendMessageA(pane->GetHwnd(), WM_SHELL_SELECTCATEGORY, 1, reinterpret_cast<LPARAM>(kSecurity));
    EXPECT_EQ(0, pane->GetCurrentCategory());
    SendMessageA(pane->GetHwnd(), WM_SHELL_SELECTCATEGORY, 1, reinterpret_cast<LPARAM>("Nowhere"));
    EXPECT_EQ(-1, pane->GetCurrentCategory());
}

// The module cards follow the window's width: each button takes the list's
// width, and what is drawn over it (the card's outline, the texts) is laid
// out to the button's own size, at the first showing and after a resize.
TEST_F(CategoryPaneTest, ModuleCardsFollowTheWindowsWidth)
{
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    AddModule("Spindal", Tool("3,1,1,2,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "Disks"));
    Pump();
    ASSERT_EQ(2u, pane->ModuleButtons().size());
    const COLORREF border = RGB(0xD9, 0xDE, 0xE3);
    for (int grow : {0, 300}) {
        if (grow) {
            RECT outer;
            GetWindowRect(main_->Hwnd(), &outer);
            // At the screen's top left, so the wider window stays on the screen.
            SetWindowPos(main_->Hwnd(), nullptr, 0, 0, outer.right - outer.left + grow, outer.bottom - outer.top,
                         SWP_NOZORDER);
            Pump();
        }
        RECT paneClient;
        GetClientRect(pane->GetHwnd(), &paneClient);
        const int listWidth = paneClient.right - 184 - 16 - 16; // the column, then 16 each side
        for (CModule* module : pane->ModuleButtons()) {
            HWND button = module->Button();
            RECT client;
            GetClientRect(button, &client);
            EXPECT_EQ(listWidth, client.right) << module->name << " grown by " << grow;
            CVdkObject* context = module->ButtonRoot().FindByName("Context");
            ASSERT_NE(context, nullptr);
            const RECT& laid = context->GetRect();
            EXPECT_EQ(0, laid.left);
            EXPECT_EQ(client.right, laid.right) << module->name << " grown by " << grow;
            EXPECT_EQ(client.bottom, laid.bottom) << module->name;
            // The card's outline closes at the button's right edge.
            RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            EXPECT_EQ(border, test::PixelOf(button, client.right - 1, client.bottom / 2)) << module->name;
            EXPECT_EQ(border, test::PixelOf(button, client.right / 2, client.bottom - 1)) << module->name;
        }
    }
}

TEST_F(CategoryPaneTest, ModuleButtonsOpenTheSampleToolInAWizard)
{
    AddModule("Wizard1", Tool("4,1,1,1,1,"));
    AddModule("Spindal", Tool("3,1,1,2,1,"));
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "Disks"));
    Pump();
    ASSERT_EQ(2u, pane->ModuleButtons().size());
    EXPECT_EQ("Platterly", pane->ModuleButtons()[0]->name);
    // The one-click card stays hidden under the list when the category
    // area is shown.
    HWND oneClick = FindButtonWindow(&pane->Root(), "OneClickButton");
    ASSERT_NE(oneClick, nullptr);
    EXPECT_FALSE(IsWindowVisible(oneClick));
    PumpUntil([] { return false; }, 300);
    test::SaveWindowShot(main_->Hwnd(), "TW_WIZARD_SHOTS", "category-pane-disks");

    // Spindal: No (7) runs Spindal itself.
    HWND spindal = pane->ModuleButtons()[1]->Button();
    SendMessageA(pane->GetHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(spindal), BN_CLICKED),
                 reinterpret_cast<LPARAM>(spindal));
    EXPECT_NE(std::string::npos, Boxes().find("Spindal Warning|We strongly recommend"));
    ASSERT_NE(main_->Wizard(), nullptr);
    EXPECT_STREQ("Spindal", main_->Wizard()->GetModuleName());
    EXPECT_EQ(main_->ActivePane(), static_cast<CBaseChild*>(main_->Wizard()));
    EXPECT_FALSE(RepairBeforeDefragFlag);

    // Back home; "Wizard6" starts Wizard1, and an unknown name gives -1.
    main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
    EXPECT_EQ(0, pane->LaunchModule("wizard6", ""));
    ASSERT_NE(main_->Wizard(), nullptr);
    EXPECT_STREQ("Wizard1", main_->Wizard()->GetModuleName());
    EXPECT_EQ(-1, pane->LaunchModule("Nothing", ""));
    // A command id of no module does nothing.
    main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
    SendMessageA(pane->GetHwnd(), WM_COMMAND, 999, 0);
    EXPECT_STREQ("Wizard1", main_->Wizard()->GetModuleName());
}

TEST_F(CategoryPaneTest, ModuleButtonsStartTheirToolsWhileATabbedPageIsShown)
{
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    AddModule("Platewatch", Tool("3,1,1,3,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    // The Disks category with the problems layout as its tabbed page, as a
    // layout's click value loads it.
    CVdkObject* disks = pane->Root().FindByName("Disks");
    ASSERT_NE(disks, nullptr);
    VdkCallArgs args = {};
    args.element = reinterpret_cast<UINT_PTR>(disks);
    args.args = reinterpret_cast<UINT_PTR>("/Problems.txt");
    ASSERT_EQ(1, KXLoadTabbedClient(&args));
    Pump();
    CQuickStatus& quick = pane->QuickStatus();
    ASSERT_TRUE(quick.IsShown());
    ASSERT_NE(quick.ShownPage(), nullptr);
    EXPECT_EQ("/Problems.txt", quick.layout);
    EXPECT_EQ(3, pane->GetCurrentCategory());
    ASSERT_EQ(2u, pane->ModuleButtons().size());

    // A notification of a control of the page goes back to that control and
    // ends there, even one whose id is a module's.
    HWND pageControl = FirstControlWindow(quick.ShownPage());
    ASSERT_NE(pageControl, nullptr);
    const int moduleId = pane->ModuleButtons()[1]->controlId;
    SendMessageA(pane->GetHwnd(), WM_COMMAND, MAKEWPARAM(moduleId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(pageControl));
    EXPECT_EQ(main_->Wizard(), nullptr);

    // A click on a visible module button starts its tool.
    HWND button = pane->ModuleButtons()[1]->Button();
    ASSERT_TRUE(IsWindowVisible(button));
    Click(button);
    Pump();
    ASSERT_NE(main_->Wizard(), nullptr);
    EXPECT_STREQ("Platewatch", main_->Wizard()->GetModuleName());
}

TEST_F(CategoryPaneTest, OneClickModuleShowsOnItsCardAndTheCardStartsIt)
{
    // "Wizard2" is marked "IsOneClick" in the default skin's button texts.
    AddModule("Sweepfold", Tool("1,1,1,1,1,"));
    AddModule("Wizard2", Tool("1,1,1,2,1,"));
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    CModule* oneClick = pane->FindModule("Wizard2");
    ASSERT_NE(oneClick, nullptr);
    EXPECT_TRUE(oneClick->oneClick);
    HWND card = FindButtonWindow(&pane->Root(), "OneClickButton");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(IsWindowVisible(card));

    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "CleanUp"));
    Pump();
    // The other module has its button; the one-click module fills the card
    // with its title, description and logo.
    ASSERT_EQ(1u, pane->ModuleButtons().size());
    EXPECT_EQ("Sweepfold", pane->ModuleButtons()[0]->name);
    EXPECT_TRUE(IsWindowVisible(card));
    EXPECT_EQ(oneClick->controlId, GetDlgCtrlID(card));
    CVdkObject* mainClient = pane->Root().FindByName("MainClient");
    ASSERT_NE(mainClient, nullptr);
    EXPECT_EQ("One-Click Clean-up", ElementText(mainClient, "Title"));
    EXPECT_EQ(oneClick->description, ElementText(mainClient, "Description"));
    CVdkObject* logo = mainClient->FindByName("Logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(VDK_KIND_IMAGE, logo->GetKind());
    EXPECT_FALSE(static_cast<CVdkImage*>(logo)->GetImage().IsEmpty());
    // The card and the list do not overlap.
    const RECT cardRect = test::RectIn(pane->GetHwnd(), card);
    const RECT buttonRect = test::RectIn(pane->GetHwnd(), pane->ModuleButtons()[0]->Button());
    EXPECT_GE(cardRect.top, buttonRect.bottom);
    PumpUntil([] { return false; }, 300);
    test::SaveWindowShot(main_->Hwnd(), "TW_WIZARD_SHOTS", "category-one-click");

    // A category without a one-click module does not show the card.
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "Disks"));
    Pump();
    EXPECT_FALSE(IsWindowVisible(card));
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "CleanUp"));
    Pump();
    ASSERT_TRUE(IsWindowVisible(card));
    // A click on the card starts the one-click module.
    Click(card);
    Pump();
    ASSERT_NE(main_->Wizard(), nullptr);
    EXPECT_STREQ("Wizard2", main_->Wizard()->GetModuleName());
}

TEST_F(CategoryPaneTest, StartByNameHandsTheArgumentAndParametersToThePage)
{
    AddModule("Wizard1", Tool("4,1,1,1,1,"));
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    AddModule("Deepscan", "3,1,1,2,1," + test::BinDir() + "\\SampleTool.dll;mode=deep,");
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    struct Case {
        const char* name;
        const char* argument;
        const char* module;
        const char* parameters;
    };
    const Case cases[] = {
        {"Wizard6", "scan=C:", "Wizard1", "scan=C:, 6"},
        {"wizard6", "", "Wizard1", "6"},
        {"Deepscan", "drive=D", "Deepscan", "drive=D, mode=deep"},
        {"deepscan", nullptr, "Deepscan", "mode=deep"},
        {"Platterly", "drive=D", "Platterly", "drive=D"},
        {"Platterly", "", "Platterly", "(none)"},
    };
    for (const Case& c : cases) {
        main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
        ASSERT_EQ(0, pane->LaunchModule(c.name, c.argument)) << c.name;
        ASSERT_NE(main_->Wizard(), nullptr);
        EXPECT_STREQ(c.module, main_->Wizard()->GetModuleName());
        EXPECT_EQ(c.parameters, PageList()) << c.name << " " << (c.argument ? c.argument : "(null)");
    }
    // A module button starts the module with its own parameters only.
    main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "Disks"));
    Pump();
    ASSERT_EQ(2u, pane->ModuleButtons().size());
    HWND deep = nullptr;
    for (CModule* module : pane->ModuleButtons()) {
        if (module->name == "Deepscan")
            deep = module->Button();
    }
    ASSERT_NE(deep, nullptr);
    SendMessageA(pane->GetHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(deep), BN_CLICKED),
                 reinterpret_cast<LPARAM>(deep));
    ASSERT_NE(main_->Wizard(), nullptr);
    EXPECT_STREQ("Deepscan", main_->Wizard()->GetModuleName());
    EXPECT_EQ("mode=deep", PageList());
}

TEST_F(CategoryPaneTest, HiddenDefaultButtonTakesTheFocusAndButton2HasTheHandCursor)
{
    AddModule("Platterly", Tool("3,1,1,1,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    HWND button = pane->DefaultButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(pane->GetHwnd(), GetParent(button));
    char className[32] = {};
    GetClassNameA(button, className, sizeof className);
    EXPECT_STREQ("Button", className);

    // Losing the focus hides it; restoring shows it with the focus.
    HWND other = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main_->Hwnd(), nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetFocus(other);
    EXPECT_FALSE(IsWindowVisible(button));
    SendMessageA(pane->GetHwnd(), WM_SHELL_DEFBUTTON_RESTORE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(button));
    EXPECT_EQ(button, GetFocus());
    SetFocus(other);
    EXPECT_FALSE(IsWindowVisible(button));
    DestroyWindow(other);
    // Focus given to the pane goes on to it.
    SetFocus(pane->GetHwnd());
    EXPECT_EQ(button, GetFocus());

    // "button2": the system button with the program's cursor 200.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(instance, "button2", &wc));
    EXPECT_EQ(LoadCursorA(instance, MAKEINTRESOURCEA(200)), wc.hCursor);
    WNDCLASSEXA system = {};
    system.cbSize = sizeof system;
    ASSERT_TRUE(GetClassInfoExA(nullptr, "BUTTON", &system));
    EXPECT_EQ(system.lpfnWndProc, wc.lpfnWndProc);
    HWND hand = CreateWindowA("button2", "Go", WS_CHILD, 0, 0, 40, 20, pane->GetHwnd(), nullptr, instance, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(static_cast<LRESULT>(BST_UNCHECKED), SendMessageA(hand, BM_GETCHECK, 0, 0));
    DestroyWindow(hand);
}

} // namespace

// --- The overview's quick-status page -------------------------------------------------------------

namespace {

HWND StaticOf(CVdkObject* page, const std::string& name)
{
    CVdkObject* element = page ? page->FindByName(name.c_str()) : nullptr;
    if (!element || element->GetKind() != VDK_KIND_CONTROL)
        return nullptr;
    return static_cast<CVdkControl*>(element)->GetWindow();
}

std::string ElementText(CVdkObject* page, const char* name)
{
    CVdkObject* element = page ? page->FindByName(name) : nullptr;
    if (!element || element->GetKind() != VDK_KIND_TEXT)
        return "<none>";
    return static_cast<CVdkText*>(element)->GetStyle().GetText();
}

// The colour on screen at the middle of `element`'s rectangle in `window`.
COLORREF ScreenColour(HWND window, CVdkObject* element, int dx = 0, int dy = 0)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const RECT& rect = element->GetRect();
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, rect.left + 6 + dx, rect.top + 6 + dy);
    ReleaseDC(window, dc);
    return colour;
}

bool Greenish(COLORREF c)
{
    return GetGValue(c) > GetRValue(c) + 4 && GetGValue(c) > GetBValue(c);
}
bool Yellowish(COLORREF c)
{
    return GetRValue(c) > GetBValue(c) + 20 && GetGValue(c) > GetBValue(c) + 20;
}

} // namespace

TEST_F(CategoryPaneTest, OverviewShowsTheStatusPageAndProblemCount)
{
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    CQuickStatus& quick = pane->QuickStatus();
    ASSERT_TRUE(quick.IsShown());
    CVdkObject* page = quick.ShownPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->FindByName("Top.Bg"), nullptr);

    // No item counts: the status monitor rates both groups 100.
    EXPECT_EQ("System Status is excellent", ElementText(page, "Top.Status.Text"));
    for (const char* name : {"Top.Overall.Status.Percentage", "Top.Security.Status.Percentage",
                             "Top.Maintenance.Status.Percentage"})
        EXPECT_EQ("100%", ElementText(page, name)) << name;
    for (const char* name : {"Top.Overall.Status.Bar", "Top.Security.Status.Bar", "Top.Maintenance.Status.Bar"})
        EXPECT_TRUE(page->FindByName(name)->IsVisible()) << name;
    // Items: the item texts are set on their static windows. No quick-status
    // item stands for a firewall, so the overview has no row that would
    // always stay blank.
    EXPECT_EQ(nullptr, page->FindByName("QSITEM_FIREWALL"));
    // The status monitor's mode: missing counts as active scanning; a set
    // that cannot be opened reads as 0, scan and fix.
    EXPECT_EQ("Active Scan", ElementText(page, "QSITEM_BRIGHTMESH.StatusText"));
    {
        ComponentManagerNotReady notReady;
        ASSERT_TRUE(notReady.Holds());
        ASSERT_FALSE(CPropertySet("Gaugewell").IsOpen());
        quick.UpdateItemIcons(true);
        EXPECT_EQ(ResourceString(IDS_GW_MODE_SCAN_FIX), ElementText(page, "QSITEM_BRIGHTMESH.StatusText"));
    }
    quick.UpdateItemIcons(true);
    EXPECT_EQ("Active Scan", ElementText(page, "QSITEM_BRIGHTMESH.StatusText"));
    CPropertySet gauge("Gaugewell");
    const DWORD monitor = 2, unknown = 7;
    ASSERT_TRUE(gauge.SetBinary("Mode", &monitor, sizeof monitor));
    quick.UpdateItemIcons(true);
    EXPECT_EQ("Monitor", ElementText(page, "QSITEM_BRIGHTMESH.StatusText"));
    ASSERT_TRUE(gauge.SetBinary("Mode", &unknown, sizeof unknown));
    quick.UpdateItemIcons(true);
    EXPECT_EQ("Monitor", ElementText(page, "QSITEM_BRIGHTMESH.StatusText")); // unchanged
    gauge.DeleteValue("Mode");
    HWND more = StaticOf(page, "QSITEM_BRIGHTMESH.More"); // a row that is always shown
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(IsWindowVisible(more));
    // Reports without counters or log rows.
    EXPECT_EQ("0", ElementText(page, "Reports.Threats.Data"));
    EXPECT_EQ("0", ElementText(page, "Reports.Intrusions.Data"));

    HWND window = pane->GetHwnd();
    CVdkObject* background = page->FindByName("Top.Bg");
    const COLORREF green = ScreenColour(window, background, 200, 60);
    EXPECT_TRUE(Greenish(green)) << std::hex << green;
    CVdkObject* link = page->FindByName("Top.Problems.Link");
    ASSERT_NE(link, nullptr);
    HWND linkWindow = static_cast<CVdkControl*>(link)->GetWindow();
    ASSERT_NE(linkWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(linkWindow));

    // One problem ("!"): yellow area, the count text, the link shown.
    quick.SetProblemCount("!", "");
    EXPECT_EQ("1 Problem Detected", ElementText(page, "Top.Status.Text"));
    EXPECT_TRUE(IsWindowVisible(linkWindow));
    const COLORREF yellow = ScreenColour(window, background, 200, 60);
    EXPECT_TRUE(Yellowish(yellow)) << std::hex << yellow;
    quick.SetProblemCount("3", "");
    EXPECT_EQ("3 Problems Detected", ElementText(page, "Top.Status.Text"));
    quick.SetProblemCount("3", "Disk errors");
    EXPECT_EQ("Disk errors", ElementText(page, "Top.Status.Text"));
    // The same count and info again changes nothing, even a text set since.
    static_cast<CVdkText*>(page->FindByName("Top.Status.Text"))->SetText(nullptr, "marker", true);
    quick.SetProblemCount("3", "Disk errors");
    EXPECT_EQ("marker", ElementText(page, "Top.Status.Text"));
    quick.SetProblemCount("0", nullptr);
    EXPECT_EQ("System Status is excellent", ElementText(page, "Top.Status.Text"));
    EXPECT_FALSE(IsWindowVisible(linkWindow));
    EXPECT_TRUE(Greenish(ScreenColour(window, background, 200, 60)));

    // A category hides the page with its windows; home shows the same page.
    pane->SelectCategory(7);
    Pump();
    EXPECT_FALSE(quick.IsShown());
    EXPECT_FALSE(IsWindowVisible(more));
    pane->SelectCategory(-1);
    Pump();
    EXPECT_TRUE(quick.IsShown());
    EXPECT_EQ(page, quick.ShownPage());
    EXPECT_TRUE(IsWindowVisible(more));
    test::SaveWindowShot(main_->Hwnd(), "TW_WIZARD_SHOTS", "home-overview");

    // Activating the main window evaluates the items again on the home
    // page, but does nothing while a category is shown.
    pane->SelectCategory(7);
    Pump();
    pane->OnActivate(WA_ACTIVE, 0);
    EXPECT_FALSE(quick.IsShown());
    pane->SelectCategory(-1);
    Pump();
    ASSERT_TRUE(gauge.SetBinary("Mode", &monitor, sizeof monitor));
    EXPECT_EQ("Active Scan", ElementText(page, "QSITEM_BRIGHTMESH.StatusText")); // not yet evaluated
    pane->OnActivate(WA_ACTIVE, 0);
    Pump();
    EXPECT_TRUE(quick.IsShown());
    EXPECT_EQ("Monitor", ElementText(quick.ShownPage(), "QSITEM_BRIGHTMESH.StatusText"));
    gauge.DeleteValue("Mode");
}

TEST_F(CategoryPaneTest, QuickStatusCallbacksFollowTheHandlerProtocol)
{
    // Protocol: null block and served block 0, the query 1 with its modes.
    int (TW_CALL* const calls[])(VdkCallArgs*) = {ShowTools, IsToolEnabled, IsToolAvailable, IsToolInstalled,
                                                  GetToolStatusText, IsWizardEnabled, GetEventStatusValue};
    const UINT_PTR modes[] = {1, 2, 2, 2, 4, 2, 4};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(0, calls[i](nullptr)) << i;
        VdkCallArgs served = {};
        served.modes = 1;
        EXPECT_EQ(0, calls[i](&served)) << i;
        VdkCallArgs query = {};
        EXPECT_EQ(1, calls[i](&query)) << i;
        EXPECT_EQ(modes[i], query.modes) << i;
    }
    struct Case {
        const char* name;
        bool admin;
        UINT_PTR expected;
    } wizards[] = {{"wizard4", false, 0}, {"wizard4", true, 1}, {"Wizard2", false, 1},
                   {"Wizard41", false, 1}, {"WIZARD6", false, 0}, {"", false, 1}};
    for (const Case& c : wizards) {
        g_admin = c.admin;
        VdkCallArgs args = {};
        args.args = reinterpret_cast<UINT_PTR>(c.name);
        EXPECT_EQ(1, IsWizardEnabled(&args));
        EXPECT_EQ(c.expected, args.result) << c.name << " admin " << c.admin;
    }
    g_admin = true;

    auto text = [](int(TW_CALL * call)(VdkCallArgs*), const char* argument) {
        VdkCallArgs args = {};
        args.args = reinterpret_cast<UINT_PTR>(argument);
        EXPECT_EQ(1, call(&args));
        char* result = reinterpret_cast<char*>(args.result);
        std::string out = result ? result : "<null>";
        free(result);
        return out;
    };
    RefreshQuickStatusItems();
    EXPECT_EQ("Not Enabled", text(GetToolStatusText, "QSITEM_FIREWALL.StatusText")); // no such item
    EXPECT_EQ("Not Enabled", text(GetToolStatusText, "nothing"));
    CPropertySet counters("QuickStatus");
    ASSERT_TRUE(counters.SetDword("Malware Treated", 1234));
    EXPECT_EQ("1,234", text(GetEventStatusValue, "Malware Treated"));
    EXPECT_EQ("0", text(GetEventStatusValue, "No Such Counter"));
    EXPECT_EQ("0", text(GetEventStatusValue, ""));

    // Group scores: with nothing counting (no tools in "Modules") the value
    // is 8; a group that is not a number writes nothing.
    CPropertySet gauge("Gaugewell");
    gauge.DeleteValue("update.1.value");
    VdkCallArgs bar = {};
    bar.args = reinterpret_cast<UINT_PTR>("x");
    EXPECT_EQ(1, GetProgressBarValueImage(&bar));
    EXPECT_EQ(0u, bar.result);
    DWORD score = 0;
    EXPECT_FALSE(gauge.GetDword("update.1.value", &score));
    bar = {};
    bar.args = reinterpret_cast<UINT_PTR>("1");
    EXPECT_EQ(1, GetProgressBarValueImage(&bar));
    ASSERT_TRUE(gauge.GetDword("update.1.value", &score));
    EXPECT_EQ(8u, score);
    DWORD stamp = 0;
    EXPECT_TRUE(gauge.GetDword("update.1.time", &stamp));
    EXPECT_NE(0u, stamp);
    VdkCallArgs icon = {};
    icon.args = reinterpret_cast<UINT_PTR>("QSITEM_FIREWALL 16"); // no item: no icon
    EXPECT_EQ(1, GetToolStatusImage(&icon));
    EXPECT_EQ(16u, icon.modes);
    EXPECT_EQ(0u, icon.result);

    VdkCallArgs installed = {};
    installed.args = reinterpret_cast<UINT_PTR>("Nothing named here");
    EXPECT_EQ(1, IsToolInstalled(&installed));
    EXPECT_EQ(1u, installed.result);

    // ShowTools: children without items and without "tools.alwaysShown"
    // are hidden by "TRUE"; another word answers 0 and changes nothing.
    CVdkObject tools(VDK_KIND_CONTAINER);
    CVdkObject* child = new CVdkObject(VDK_KIND_CONTAINER);
    child->SetParent(&tools);
    child->SetVisible(TRUE);
    VdkCallArgs show = {};
    show.element = reinterpret_cast<UINT_PTR>(&tools);
    show.args = reinterpret_cast<UINT_PTR>("maybe");
    EXPECT_EQ(0, ShowTools(&show));
    EXPECT_TRUE(child->IsVisible());
    show = {};
    show.element = reinterpret_cast<UINT_PTR>(&tools);
    show.args = reinterpret_cast<UINT_PTR>("TRUE");
    EXPECT_EQ(1, ShowTools(&show));
    EXPECT_FALSE(child->IsVisible());
}

TEST_F(CategoryPaneTest, ReportsResetOnlyThroughTheExactLinkSentInProcess)
{
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    CPropertySet counters("QuickStatus");
    CPropertySet scanner("Virus Scanner");
    scanner.DeleteValue("ScanHistoryQueryStart");
    ASSERT_TRUE(counters.SetDword("Malware Treated", 5));
    ASSERT_TRUE(counters.SetDword("Traffic Blocked", 7));
    HWND window = pane->GetHwnd();
    CVdkObject* page = pane->QuickStatus().ShownPage();
    ASSERT_NE(page, nullptr);
    DWORD value = 0;

    // Wrong case, no link object, a forged one, a posted copy: nothing.
    static const char lower[] = "reports.reset";
    static const char exact[] = "Reports.Reset";
    const WPARAM link = LinkObject(page, "Reports.Reset");
    ASSERT_NE(0u, link);
    SendMessageA(window, WM_VDK_LINKCLICKED, link, reinterpret_cast<LPARAM>(lower));
    SendMessageA(window, WM_VDK_LINKCLICKED, 0, reinterpret_cast<LPARAM>(exact));
    SendMessageA(window, WM_VDK_LINKCLICKED, 1, reinterpret_cast<LPARAM>(exact));
    PostMessageA(window, WM_VDK_LINKCLICKED, link, reinterpret_cast<LPARAM>(exact));
    Pump();
    // The trust check remembers the last posted message; an identical send
    // right after it would be taken for it.
    PostMessageA(window, WM_NULL, 0, 0);
    Pump();
    ASSERT_TRUE(counters.GetDword("Malware Treated", &value));
    EXPECT_EQ(5u, value);
    EXPECT_EQ("", std::string(scanner.GetStdString("ScanHistoryQueryStart").c_str()));

    SendMessageA(window, WM_VDK_LINKCLICKED, link, reinterpret_cast<LPARAM>(exact));
    ASSERT_TRUE(counters.GetDword("Malware Treated", &value));
    EXPECT_EQ(0u, value);
    ASSERT_TRUE(counters.GetDword("Traffic Blocked", &value));
    EXPECT_EQ(0u, value);
    const std::string stored = scanner.GetStdString("ScanHistoryQueryStart").c_str();
    SYSTEMTIME now = {};
    GetSystemTime(&now);
    char year[8];
    std::snprintf(year, sizeof year, "%04d-", now.wYear);
    EXPECT_EQ(0u, stored.find(year)) << stored;
    EXPECT_EQ("0", ElementText(page, "Reports.Threats.Data"));
}

// --- Item dialogs, the problems page and the layout helpers ----------------------------------------

namespace {

// What a look at an item's "More info..." dialog found; the dialog is
// closed with `press` (IDCANCEL or the action button).
struct DialogProbe {
    int press = IDCANCEL;
    bool seen = false;
    std::string caption, title, description;
    bool actionEnabled = false;
    HFONT titleFont = nullptr;
    bool hasSecondAction = true;
    bool shoot = false;
};
DialogProbe* g_probe = nullptr;

BOOL CALLBACK NoteItemDialog(HWND window, LPARAM out)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, IDC_QS_DESCRIPTION)) {
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindItemDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), NoteItemDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK ProbeTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindItemDialog();
    if (!dialog || !g_probe)
        return;
    KillTimer(nullptr, id);
    DialogProbe& probe = *g_probe;
    probe.seen = true;
    char text[1400] = {};
    GetWindowTextA(dialog, text, sizeof text);
    probe.caption = text;
    GetDlgItemTextA(dialog, IDC_QS_TITLE, text, sizeof text);
    probe.title = text;
    GetDlgItemTextA(dialog, IDC_QS_DESCRIPTION, text, sizeof text);
    probe.description = text;
    probe.actionEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_QS_FIRST_ACTION)) != FALSE;
    probe.hasSecondAction = GetDlgItem(dialog, IDC_QS_SECOND_ACTION) != nullptr;
    probe.titleFont = reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDC_QS_TITLE, WM_GETFONT, 0, 0));
    if (probe.shoot) {
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        test::SaveWindowShot(dialog, "TW_WIZARD_SHOTS", "item-dialog");
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(probe.press, BN_CLICKED), 0);
}

// Runs `open` with a probe armed; answers what it saw (seen false: no
// dialog opened).
DialogProbe ProbeDialog(const std::function<void()>& open, int press = IDCANCEL, bool shoot = false)
{
    DialogProbe probe;
    probe.press = press;
    probe.shoot = shoot;
    g_probe = &probe;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, ProbeTimer);
    open();
    Pump();
    KillTimer(nullptr, timer);
    g_probe = nullptr;
    return probe;
}

std::string Strings(std::initializer_list<UINT> ids)
{
    std::string text;
    for (UINT id : ids) {
        char piece[512] = {};
        LoadStringA(GetModuleHandleA(nullptr), id, piece, sizeof piece);
        text += piece;
    }
    return text;
}

// The window object of the link element `name` of `page`.
WPARAM LinkObject(CVdkObject* page, const char* name)
{
    HWND window = StaticOf(page, name);
    return window ? static_cast<WPARAM>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0)) : 0;
}

std::string WizardParameters(CMainWindow* main)
{
    if (!main->Wizard())
        return "<no wizard>";
    return std::string(main->Wizard()->GetModuleName()) + ": " + PageList();
}

} // namespace

TEST_F(CategoryPaneTest, ItemLinksOpenTheirDialogsWhoseButtonStartsTheTool)
{
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    AddModule("Platewatch", Tool("3,1,1,1,1,"));
    AddModule("Custom Scan", Tool("0,1,1,1,1,"));
    ClearInstalledTools();
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    CQuickStatus& quick = pane->QuickStatus();
    CVdkObject* page = quick.ShownPage();
    ASSERT_NE(page, nullptr);
    HWND window = pane->GetHwnd();

    // A link of the page: the item of the part before the "." opens dialog
    // 239 with its title, description and the caption "More info...".
    const WPARAM more = LinkObject(page, "QSITEM_WINDOWSUPDATE.More");
    ASSERT_NE(0u, more);
    static const char updates[] = "QSITEM_WINDOWSUPDATE.More";
    DialogProbe probe = ProbeDialog(
        [&] { SendMessageA(window, WM_VDK_LINKCLICKED, more, reinterpret_cast<LPARAM>(updates)); }, IDCANCEL, true);
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ("More info...", probe.caption);
    EXPECT_EQ("Windows updates", probe.title);
    EXPECT_EQ(Strings({IDS_QS_SYSTEM_UPDATES_INFO1, IDS_QS_SYSTEM_UPDATES_INFO2}), probe.description);
    EXPECT_FALSE(probe.actionEnabled); // "System Updates" is not installed
    EXPECT_FALSE(probe.hasSecondAction);
    ASSERT_NE(quick.Font(), nullptr);
    EXPECT_EQ(quick.Font(), probe.titleFont);

    // The action button follows the item's tool and its administrator rule.
    struct Case {
        const char* name;
        bool admin;
        const char* title;
        bool enabled;
    };
    const Case cases[] = {
        {"QSITEM_DISKHEALTH", false, "Disk health check", true},     // for every user
        {"QSITEM_AVAUTOEMAILSCAN", false, "E-mail protection", false}, // administrators only
        {"QSITEM_AVAUTOEMAILSCAN", true, "E-mail protection", true},
        {"QSITEM_DISKSPACE.More", true, "Disk space", false},          // "Sweepfold" is not installed
        {"Tools.QSITEM_CLEANUP", true, "Clean-up", false}, // the part after the first "."
    };
    for (const Case& c : cases) {
        g_admin = c.admin;
        probe = ProbeDialog([&] { SendMessageA(window, WM_SHELL_STATUSITEMCLICK, 0, reinterpret_cast<LPARAM>(c.name)); });
        EXPECT_TRUE(probe.seen) << c.name;
        EXPECT_EQ(c.title, probe.title) << c.name;
        EXPECT_EQ(c.enabled, probe.actionEnabled) << c.name << " admin " << c.admin;
    }
    g_admin = true;
    probe = ProbeDialog([&] { SendMessageA(window, WM_SHELL_STATUSITEMCLICK, 0, reinterpret_cast<LPARAM>("QSITEM_DISKHEALTH")); });
    EXPECT_EQ(Strings({IDS_QS_DISK_HEALTH_INFO1, IDS_QS_DISK_HEALTH_INFO2, IDS_QS_DISK_HEALTH_INFO3}), probe.description);

    // Button 1005 closes the dialog and then opens the first action:
    // "Platewatch", without its settings, with the argument "1".
    EXPECT_EQ(nullptr, main_->Wizard());
    probe = ProbeDialog(
        [&] { SendMessageA(window, WM_SHELL_STATUSITEMCLICK, 0, reinterpret_cast<LPARAM>("QSITEM_DISKHEALTH")); },
        IDC_QS_FIRST_ACTION);
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(nullptr, FindItemDialog());
    EXPECT_EQ("Platewatch: 1", WizardParameters(main_.get()));
}

TEST_F(CategoryPaneTest, ForgedItemMessagesAndLinksChangeNothing)
{
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    AddModule("Platewatch", Tool("3,1,1,1,1,"));
    ClearInstalledTools();
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    HWND window = pane->GetHwnd();
    CVdkObject* page = pane->QuickStatus().ShownPage();
    ASSERT_NE(page, nullptr);
    QSItem* health = FindQuickStatusItemById(IDS_QS_DISK_HEALTH);
    ASSERT_NE(health, nullptr);
    QSItem copy = *health; // the same action, but not an item of the table

    // Posted item buttons: only 1005/1008 of a table item are acted on.
    struct Case {
        WPARAM button;
        LPARAM item;
        bool opens;
    };
    const Case cases[] = {
        {IDC_QS_FIRST_ACTION, reinterpret_cast<LPARAM>(&copy), false},
        {IDC_QS_FIRST_ACTION, reinterpret_cast<LPARAM>(&copy.state), false},
        {IDC_QS_FIRST_ACTION, 0x1234, false},
        {IDC_QS_FIRST_ACTION, 0, false},
        {1006, reinterpret_cast<LPARAM>(health), false},
        {IDOK, reinterpret_cast<LPARAM>(health), false},
        {IDC_QS_SECOND_ACTION, reinterpret_cast<LPARAM>(health), false}, // no second action
        {IDC_QS_FIRST_ACTION, reinterpret_cast<LPARAM>(health), true},
    };
    for (const Case& c : cases) {
        PostMessageA(window, WM_SHELL_ITEMBUTTON, c.button, c.item);
        Pump();
        EXPECT_EQ(c.opens, main_->Wizard() != nullptr) << c.button << " " << std::hex << c.item;
    }
    main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
    Pump();

    // Posted clicks and links open no dialog; a link object that is not a
    // link of the page is never read (no crash, no settings page).
    static const char item[] = "QSITEM_DISKHEALTH";
    static const char settings[] = "QSITEM_BRIGHTMESH.Settings";
    DialogProbe probe = ProbeDialog([&] {
        PostMessageA(window, WM_SHELL_STATUSITEMCLICK, 0, reinterpret_cast<LPARAM>(item));
        PostMessageA(window, WM_VDK_LINKCLICKED, LinkObject(page, "QSITEM_WINDOWSUPDATE.More"),
                     reinterpret_cast<LPARAM>(item));
        Pump();
    });
    EXPECT_FALSE(probe.seen);
    SendMessageA(window, WM_VDK_LINKCLICKED, 0x1234, reinterpret_cast<LPARAM>(settings));
    SendMessageA(window, WM_SHELL_STATUSITEMCLICK, 0, 0);
    SendMessageA(window, WM_VDK_LINKCLICKED, LinkObject(page, "QSITEM_WINDOWSUPDATE.More"), 0);
    Pump();
    EXPECT_EQ(nullptr, main_->Properties());

    // A wrong kind of element under a name the top area uses is skipped.
    CVdkObject* text = page->FindByName("Top.Status.Text");
    ASSERT_NE(text, nullptr);
    UpdateTopStatus(page, 2, "");
    EXPECT_EQ("2 Problems Detected", ElementText(page, "Top.Status.Text"));
    SetHealthBar(page, "Top.Status.Text", "Top.Status.Logo", "/statusFill_large_red.png", 50, 177);
    EXPECT_EQ("2 Problems Detected", ElementText(page, "Top.Status.Text"));
    EXPECT_TRUE(text->IsVisible());
}

// --- The status monitor's answers and the items ------------------------------------------------

namespace {

// The packed date `daysAgo` days before today; no date for a negative count.
DWORD PackedDaysAgo(int daysAgo)
{
    if (daysAgo < 0)
        return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME file;
    SystemTimeToFileTime(&now, &file);
    ULARGE_INTEGER time;
    time.LowPart = file.dwLowDateTime;
    time.HighPart = file.dwHighDateTime;
    time.QuadPart -= static_cast<ULONGLONG>(daysAgo) * 24 * 3600 * 10000000ULL;
    file.dwLowDateTime = time.LowPart;
    file.dwHighDateTime = time.HighPart;
    SYSTEMTIME then;
    FileTimeToSystemTime(&file, &then);
    return MakePackedDate(then.wYear, then.wMonth, then.wDay);
}

// What the items of the tools below read, as the tools, the security engine
// and the user leave it: the values are set for one situation and removed
// again when the object goes.
class ItemData {
public:
    struct Situation {
        DWORD email, realtime;                // the security engine's switches
        int malware, defrag, backup, cleanup; // days since the tool ran; -1 never
        DWORD cleanupOff;                     // the user cleared the clean-up item
        int mode;                             // the status monitor's "Mode"; -1 none
    };
    // The tools whose items the situations set: e-mail and real-time
    // protection, malware scan, defragmenter, system-file backup and
    // clean-up count; the disk-space item, whose figure is the machine's,
    // does not.
    static void InstallTools(const std::function<void(const char*, const std::string&)>& add,
                             const std::function<std::string(const char*)>& tool)
    {
        for (const char* name : {"Custom Scan", "Fathomer", "Spindal", "Vaultmere", "Wizard2"})
            add(name, tool(name));
        add("GaugewellUI", "12,1,1,1,1,Gaugewell.dll,Invisible");
    }
    void Apply(const Situation& s)
    {
        engine_.SetDword("Email Protection", s.email);
        engine_.SetDword("Realtime Protection", s.realtime);
        const std::pair<const char*, int> dates[] = {{"MalwareScan Last Run", s.malware},
                                                     {"Spindal Last Run", s.defrag},
                                                     {"Vaultmere Last Run", s.backup},
                                                     {"Cleanup Last Run", s.cleanup}};
        for (const auto& date : dates) {
            status_.DeleteValue(date.first);
            if (date.second >= 0)
                status_.SetDword(date.first, PackedDaysAgo(date.second));
        }
        status_.SetDword("Cleanup Disable", s.cleanupOff);
        gauge_.DeleteValue("Mode");
        if (s.mode >= 0) {
            const DWORD mode = static_cast<DWORD>(s.mode);
            gauge_.SetBinary("Mode", &mode, sizeof mode);
        }
    }
    ~ItemData()
    {
        for (const char* name : {"Email Protection", "Realtime Protection"})
            engine_.DeleteValue(name);
        for (const char* name : {"MalwareScan Last Run", "Spindal Last Run", "Vaultmere Last Run", "Cleanup Last Run",
                                 "Cleanup Disable"})
            status_.DeleteValue(name);
        gauge_.DeleteValue("Mode");
    }

private:
    CPropertySet engine_{1, "SecurityEngine"};
    CPropertySet status_{1, "QuickStatus"};
    CPropertySet gauge_{1, "Gaugewell"};
};

// The score (0 to 8) a group meter of `page` shows: its bitmap is
// "ProgressBar<score + 1>.bmp"; -1 for any other picture.
int MeterScore(CVdkObject* page, const char* name)
{
    CVdkObject* element = page ? page->FindByName(name) : nullptr;
    if (!element || element->GetKind() != VDK_KIND_IMAGE)
        return -1;
    const HANDLE shown = static_cast<CVdkImage*>(element)->GetImage().handle;
    for (int score = 0; score <= 8; ++score) {
        char bitmap[32];
        std::snprintf(bitmap, sizeof bitmap, "/ProgressBar%d.bmp", score + 1);
        RECT whole = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
        if (shown && VdkLoadImageFile(VdkGetPackageName().c_str(), bitmap, 0, &whole).handle == shown)
            return score;
    }
    return -1;
}

// The item rows of `page` that are listed (shown) and whose icon is not the
// good one: what the user reads as needing attention.
int RowsNeedingAttention(CVdkObject* page)
{
    RECT whole = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    const HANDLE good = VdkLoadImageFile(VdkGetPackageName().c_str(), "/good.ico", 16, &whole).handle;
    whole = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    const HANDLE check = VdkLoadImageFile(VdkGetPackageName().c_str(), "/checkIcon_small.png", 0, &whole).handle;
    int count = 0;
    for (const char* name : {"QSITEM_AVAUTOFILESCAN", "QSITEM_AVAUTOEMAILSCAN", "QSITEM_MALWARESCAN",
                             "QSITEM_PATTERNFILES", "QSITEM_WINDOWSUPDATE", "QSITEM_AUTOUPDATE", "QSITEM_DISKSPACE",
                             "QSITEM_DEFRAGMENTER", "QSITEM_DISKHEALTH", "QSITEM_FILEBACKUP", "QSITEM_CLEANUP"}) {
        CVdkObject* row = page->FindByName(name);
        CVdkObject* icon = page->FindByName((std::string(name) + ".StatusImage").c_str());
        if (!row || !row->IsVisible() || !icon || icon->GetKind() != VDK_KIND_IMAGE)
            continue;
        const HANDLE shown = static_cast<CVdkImage*>(icon)->GetImage().handle;
        if (shown != good && shown != check)
            ++count;
    }
    return count;
}

} // namespace

TEST_F(CategoryPaneTest, StatusMonitorCountsAndRatesTheItemsAsThePagesShowThem)
{
    ItemData data;
    ItemData::InstallTools([](const char* name, const std::string& text) { AddModule(name, text); },
                           [](const char*) { return Tool("0,1,1,1,1,"); });
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    HWND problemsButton = FindButtonWindow(&pane->Root(), "Problems");
    HWND homeButton = FindButtonWindow(&pane->Root(), "Home");
    ASSERT_NE(problemsButton, nullptr);
    ASSERT_NE(homeButton, nullptr);
    CQuickStatus& quick = pane->QuickStatus();

    // Security: e-mail, real-time, malware scan; upkeep: defragmenter,
    // backup, clean-up. Dates within the yellow limit are good, within the
    // red one a warning (malware scan 30/90 days, defragmenter and backup
    // 30/90, clean-up 60/120).
    struct Case {
        ItemData::Situation situation;
        const char* caption;
        int needing; // rows of the problems page that are not good
        const char *security, *upkeep, *overall;
        int securityScore, upkeepScore; // the group meters, 0 to 8
        const char* status;             // the top status text
    };
    const Case cases[] = {
        {{0, 0, -1, -1, -1, -1, 0, -1}, "Problems (6)", 6, "0%", "0%", "0%", 0, 0,
         "Security and upkeep need attention"},
        {{1, 1, 0, 0, 0, 0, 0, -1}, "Problems (0)", 0, "100%", "100%", "100%", 8, 8, "System Status is excellent"},
        {{1, 1, 0, 0, 0, 0, 0, 0}, "Problems ", 0, "100%", "100%", "100%", 8, 8,
         "Active Scan and Fix Mode is enabled"},
        // Warnings score half: malware 45 days, clean-up 70 days; the
        // backup 100 days old is bad.
        {{1, 0, 45, 0, 100, 70, 0, 1}, "Problems (4)", 4, "50%", "50%", "50%", 4, 4,
         "Security and upkeep need attention"},
        // The user clears the clean-up item: it no longer counts.
        {{1, 1, 0, 0, 100, 70, 1, 2}, "Problems (1)", 1, "100%", "50%", "75%", 8, 4, "Upkeep needs attention"},
        {{0, 1, 0, 10, 20, 0, 1, 0}, "Problems (1)", 1, "62%", "100%", "81%", 5, 8, "Security needs attention"},
    };
    for (const Case& c : cases) {
        data.Apply(c.situation);
        const std::string label = c.caption;
        // As after a wizard: the Problems button asks the monitor again.
        pane->UpdateProblemsButton();
        Pump();
        EXPECT_EQ(c.caption, WindowText(problemsButton)) << label;

        // Both pages tell the same story: the problems page, loaded anew,
        // and the overview, kept since the first case.
        const auto check = [&](CVdkObject* page, const char* securityMeter, const char* upkeepMeter,
                               const char* which) {
            EXPECT_EQ(c.security, ElementText(page, "Top.Security.Status.Percentage")) << label << which;
            EXPECT_EQ(c.upkeep, ElementText(page, "Top.Maintenance.Status.Percentage")) << label << which;
            EXPECT_EQ(c.overall, ElementText(page, "Top.Overall.Status.Percentage")) << label << which;
            EXPECT_EQ(c.status, ElementText(page, "Top.Status.Text")) << label << which;
            EXPECT_EQ(c.securityScore, MeterScore(page, securityMeter)) << label << which;
            EXPECT_EQ(c.upkeepScore, MeterScore(page, upkeepMeter)) << label << which;
        };
        Click(problemsButton);
        Pump();
        CVdkObject* problems = quick.ShownPage();
        ASSERT_NE(problems, nullptr);
        ASSERT_NE(problems->FindByName("Problems.List"), nullptr) << label;
        EXPECT_EQ(c.needing, RowsNeedingAttention(problems)) << label;
        check(problems, "Problems.Security.Meter", "Problems.Upkeep.Meter", " problems page");
        Click(homeButton);
        Pump();
        CVdkObject* overview = quick.ShownPage();
        ASSERT_NE(overview, nullptr);
        ASSERT_NE(overview->FindByName("Items.Rows"), nullptr) << label;
        check(overview, "Items.Security.Meter", "Items.Upkeep.Meter", " overview");
    }
}

TEST_F(CategoryPaneTest, CaptionHeaderAndRowsAgreeWhenAnItemChangesWithNoToolRun)
{
    ItemData data;
    ItemData::InstallTools([](const char* name, const std::string& text) { AddModule(name, text); },
                           [](const char*) { return Tool("0,1,1,1,1,"); });
    data.Apply({1, 1, 0, 0, 0, 0, 0, -1});
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    HWND problemsButton = FindButtonWindow(&pane->Root(), "Problems");
    HWND homeButton = FindButtonWindow(&pane->Root(), "Home");
    ASSERT_NE(problemsButton, nullptr);
    ASSERT_NE(homeButton, nullptr);
    CQuickStatus& quick = pane->QuickStatus();
    EXPECT_EQ("Problems (0)", WindowText(problemsButton));

    // Only the stored dates change while the window is open, as when an
    // older "<tool> Last Run" date is written or a date passes its limit:
    // no tool runs and nothing tells the shell. The user then looks at the
    // pages: 'O' clicks Home, 'P' the Problems button, 'A' switches to
    // another program and back (the overview stays shown).
    struct Case {
        ItemData::Situation situation;
        const char* steps;
        const char* caption;
        int needing; // rows of the problems page that are not good
        const char* status;
        const char *security, *upkeep, *overall;
    };
    const Case cases[] = {
        // The defragmenter last ran 100 days ago.
        {{1, 1, 0, 100, 0, 0, 0, -1}, "OP", "Problems (1)", 1, "Upkeep needs attention", "100%", "62%", "81%"},
        // And the malware scan 100 days ago, the backup 45 (a warning).
        {{1, 1, 100, 100, 45, 0, 0, -1}, "PO", "Problems (3)", 3, "Security and upkeep need attention", "62%",
         "50%", "56%"},
        // The dates written again as the tools would: all recent.
        {{1, 1, 0, 0, 0, 0, 0, -1}, "AP", "Problems (0)", 0, "System Status is excellent", "100%", "100%",
         "100%"},
        {{1, 1, 100, 0, 0, 0, 0, -1}, "PO", "Problems (1)", 1, "Security needs attention", "62%", "100%", "81%"},
        // The clean-up 100 days ago: a warning.
        {{1, 1, 100, 0, 0, 100, 0, -1}, "AP", "Problems (2)", 2, "Security and upkeep need attention", "62%", "75%",
         "68%"},
    };
    for (const Case& c : cases) {
        data.Apply(c.situation);
        for (const char* step = c.steps; *step; ++step) {
            const std::string label = std::string(c.caption) + ", step " + *step;
            if (*step == 'O') {
                Click(homeButton);
            } else if (*step == 'P') {
                Click(problemsButton);
            } else {
                SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
                SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
            }
            Pump();
            CVdkObject* page = quick.ShownPage();
            ASSERT_NE(page, nullptr) << label;
            const bool problemsPage = page->FindByName("Problems.List") != nullptr;
            ASSERT_EQ(*step == 'P', problemsPage) << label;
            EXPECT_EQ(c.caption, WindowText(problemsButton)) << label;
            EXPECT_EQ(c.status, ElementText(page, "Top.Status.Text")) << label;
            EXPECT_EQ(c.security, ElementText(page, "Top.Security.Status.Percentage")) << label;
            EXPECT_EQ(c.upkeep, ElementText(page, "Top.Maintenance.Status.Percentage")) << label;
            EXPECT_EQ(c.overall, ElementText(page, "Top.Overall.Status.Percentage")) << label;
            if (problemsPage) {
                EXPECT_EQ(c.needing, RowsNeedingAttention(page)) << label;
                // The dated rows' texts: within the yellow limit (30 days,
                // 60 for the clean-up) the last run, else out of date.
                const ItemData::Situation& s = c.situation;
                const std::pair<const char*, bool> dated[] = {{"QSITEM_MALWARESCAN", s.malware < 30},
                                                              {"QSITEM_DEFRAGMENTER", s.defrag < 30},
                                                              {"QSITEM_FILEBACKUP", s.backup < 30},
                                                              {"QSITEM_CLEANUP", s.cleanup < 60}};
                for (const auto& row : dated) {
                    const std::string text = ElementText(page, (std::string(row.first) + ".StatusText").c_str());
                    const std::string expected = row.second ? "Last Time Run " : "Out of Date ";
                    EXPECT_EQ(expected, text.substr(0, expected.size())) << label << ", " << row.first;
                }
            } else {
                // The header's link to the problems page shows with a count.
                HWND link = StaticOf(page, "Top.Problems.Link");
                ASSERT_NE(link, nullptr) << label;
                EXPECT_EQ(c.needing > 0, IsWindowVisible(link) != FALSE) << label;
            }
            if (c.needing == 3)
                test::SaveWindowShot(main_->Hwnd(), "TW_WIZARD_SHOTS",
                                     problemsPage ? "problems-after-dates-aged" : "overview-after-dates-aged");
        }
    }
}

TEST_F(CategoryPaneTest, AToolsFinishedRunMovesTheOverviewTheProblemsPageAndTheCountTogether)
{
    ItemData data;
    // Spindal stamps the defragmenter's last run when it finishes.
    ItemData::InstallTools([](const char* name, const std::string& text) { AddModule(name, text); },
                           [](const char* name) {
                               return std::string("0,1,1,1,1,") + test::BinDir() + "\\SampleTool.dll;module=" +
                                      name + ",";
                           });
    data.Apply({1, 1, 0, -1, 0, 0, 0, -1});
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    CQuickStatus& quick = pane->QuickStatus();
    HWND problemsButton = FindButtonWindow(&pane->Root(), "Problems");
    HWND homeButton = FindButtonWindow(&pane->Root(), "Home");
    ASSERT_NE(problemsButton, nullptr);
    CVdkObject* overview = quick.ShownPage();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ("Problems (1)", WindowText(problemsButton));
    EXPECT_EQ("62%", ElementText(overview, "Top.Maintenance.Status.Percentage"));
    EXPECT_EQ(5, MeterScore(overview, "Items.Upkeep.Meter"));
    Click(problemsButton);
    Pump();
    EXPECT_EQ(1, RowsNeedingAttention(quick.ShownPage()));

    // The defragmenter from its category, run to its end; the overview,
    // loaded before the run and kept, comes back with the run counted.
    Click(homeButton);
    Pump();
    ASSERT_EQ(1, CallExport(KXOnClickWizButton, "Disks"));
    Pump();
    ASSERT_EQ(1u, pane->ModuleButtons().size());
    HWND spindal = pane->ModuleButtons()[0]->Button();
    SendMessageA(pane->GetHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(spindal), BN_CLICKED),
                 reinterpret_cast<LPARAM>(spindal)); // the box about Platterly answers No
    auto* wizard = static_cast<CWizard*>(main_->Wizard());
    ASSERT_NE(wizard, nullptr);
    Pump();
    SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
    ASSERT_TRUE(PumpUntil([&] { return wizard->Bar()->ShownMask() & WIZ_BTN_DONE; }, 20000));
    SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
    ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
    Pump();

    EXPECT_EQ("Problems (0)", WindowText(problemsButton));
    Click(homeButton);
    Pump();
    EXPECT_EQ(overview, quick.ShownPage());
    EXPECT_EQ("100%", ElementText(overview, "Top.Maintenance.Status.Percentage"));
    EXPECT_EQ("100%", ElementText(overview, "Top.Overall.Status.Percentage"));
    EXPECT_EQ(8, MeterScore(overview, "Items.Upkeep.Meter"));
    Click(problemsButton);
    Pump();
    EXPECT_EQ(0, RowsNeedingAttention(quick.ShownPage()));
    EXPECT_EQ("100%", ElementText(quick.ShownPage(), "Top.Maintenance.Status.Percentage"));
    EXPECT_EQ(8, MeterScore(quick.ShownPage(), "Problems.Upkeep.Meter"));
}

TEST_F(CategoryPaneTest, ProblemsPageShowsInThePanelAndIsDroppedOnUpdate)
{
    // The status monitor's settings module lists the Problems category.
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    AddModule("GaugewellUI", Tool("12,1,1,1,1,", "Invisible"));
    // Two problems: the defragmenter and the backup last ran long ago.
    ItemData data;
    AddModule("Spindal", Tool("3,1,1,1,1,"));
    AddModule("Vaultmere", Tool("5,1,1,1,1,"));
    data.Apply({0, 0, -1, 100, 100, -1, 0, -1});
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    CQuickStatus& quick = pane->QuickStatus();
    CVdkObject* home = quick.ShownPage();
    ASSERT_NE(home, nullptr);

    // Protocol of the new callbacks: null and served blocks 0, query 1.
    for (auto call : {KXLoadTabbedClient, LoadProblemsClient, HorizontalAlignObjects, FitToPage}) {
        EXPECT_EQ(0, call(nullptr));
        VdkCallArgs served = {};
        served.modes = 2;
        EXPECT_EQ(0, call(&served));
        EXPECT_EQ(2u, served.modes);
        VdkCallArgs query = {};
        EXPECT_EQ(1, call(&query));
        EXPECT_EQ(1u, query.modes);
    }

    // The overview's problems link loads "/Problems.txt" for "Problems".
    const WPARAM link = LinkObject(home, "Top.Problems.Link");
    ASSERT_NE(0u, link);
    static const char name[] = "Top.Problems.Link";
    SendMessageA(pane->GetHwnd(), WM_VDK_LINKCLICKED, link, reinterpret_cast<LPARAM>(name));
    Pump();
    CVdkObject* problems = quick.ShownPage();
    ASSERT_NE(problems, nullptr);
    EXPECT_NE(home, problems);
    EXPECT_EQ("/Problems.txt", quick.layout);
    EXPECT_EQ("Problems", quick.section);
    EXPECT_EQ(12, pane->GetCurrentCategory());
    ASSERT_NE(problems->FindByName("Problems.List"), nullptr);
    EXPECT_EQ("Upkeep needs attention", ElementText(problems, "Top.Status.Text"));
    EXPECT_EQ("Problems (2)", WindowText(FindButtonWindow(&pane->Root(), "Problems")));
    EXPECT_EQ("Not Enabled", ElementText(problems, "QSITEM_CLEANUP.StatusText"));

    // Its "OnSize" handler fitted the list above the two links, which sit
    // 6 pixels above the note and share the page's width.
    const RECT list = problems->FindByName("Problems.List")->GetRect();
    const RECT settings = problems->FindByName("QSITEM_BRIGHTMESH.Settings")->GetRect();
    const RECT back = problems->FindByName("Problems.Home")->GetRect();
    const RECT note = problems->FindByName("Problems.Note")->GetRect();
    const RECT area = problems->FindByName("Page")->GetRect();
    // The links' slots: 20 high, 6 above the note; the list ends 8 above.
    // Each link window keeps its label's size inside its slot.
    EXPECT_EQ(note.top - 6 - 20, settings.top);
    EXPECT_EQ(settings.top - 8, list.bottom);
    EXPECT_EQ(settings.top, back.top);
    const int slot = (area.right - area.left - 24 - 16 - 24) / 2;
    EXPECT_EQ(area.left + 24, settings.left);
    EXPECT_EQ(area.left + 24 + slot + 16, back.left);
    test::SaveWindowShot(main_->Hwnd(), "TW_WIZARD_SHOTS", "problems-page");

    // The Problems update drops the page and, with Problems current, loads
    // it again; home brings the cached overview back.
    const size_t pages = quick.PageCount();
    pane->UpdateProblemsButton();
    Pump();
    EXPECT_EQ(pages, quick.PageCount());
    ASSERT_NE(quick.ShownPage(), nullptr);
    EXPECT_NE(nullptr, quick.ShownPage()->FindByName("Problems.List"));
    quick.RemovePage("problems");
    EXPECT_EQ(pages - 1, quick.PageCount());
    quick.RemovePage("No such page");
    EXPECT_EQ(pages - 1, quick.PageCount());
    pane->SelectCategory(-1);
    Pump();
    EXPECT_EQ(home, quick.ShownPage());
    quick.RemovePage(""); // the shown page
    EXPECT_EQ(pages - 2, quick.PageCount());
    EXPECT_EQ(nullptr, quick.ShownPage());

    // KXLoadTabbedClient: the calling element's category and the layout of
    // the argument; the nav button's LoadProblemsClient the problems page.
    CVdkObject* button = pane->Root().FindByName("Problems");
    ASSERT_NE(button, nullptr);
    VdkCallArgs args = {};
    args.element = reinterpret_cast<UINT_PTR>(button);
    args.args = reinterpret_cast<UINT_PTR>("/config.txt");
    EXPECT_EQ(1, KXLoadTabbedClient(&args));
    Pump();
    EXPECT_EQ(12, pane->GetCurrentCategory());
    ASSERT_NE(quick.ShownPage(), nullptr);
    EXPECT_NE(nullptr, quick.ShownPage()->FindByName("Top.Problems.Link"));
    args = {};
    args.element = reinterpret_cast<UINT_PTR>(button);
    EXPECT_EQ(1, LoadProblemsClient(&args));
    Pump();
    ASSERT_NE(quick.ShownPage(), nullptr);
    EXPECT_NE(nullptr, quick.ShownPage()->FindByName("Problems.List"));
}

TEST_F(CategoryPaneTest, StatusMonitorSettingsPageSavesTheMode)
{
    HMODULE library = LoadLibraryA((test::BinDir() + "\\Gaugewell.dll").c_str());
    ASSERT_NE(library, nullptr);
    typedef HWND(TW_CALL * Create)(HWND, RECT*, const char*, int);
    typedef BOOL(TW_CALL * Destroy)(HWND, int);
    auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(library, "CreateConfigUIEx")));
    auto destroy = reinterpret_cast<Destroy>(reinterpret_cast<void*>(GetProcAddress(library, "DestroyComponentUI")));
    ASSERT_TRUE(create && destroy);
    CPropertySet gauge("Gaugewell");
    gauge.DeleteValue("Mode");
    HWND host = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr, nullptr, nullptr);
    RECT rect = {0, 0, 480, 200};
    HWND page = create(host, &rect, "", 0);
    ASSERT_NE(page, nullptr);
    // Missing "Mode" reads as active scan; a choice is saved on Apply and
    // on OK only.
    EXPECT_EQ(static_cast<LRESULT>(BST_CHECKED), SendDlgItemMessageA(page, 111, BM_GETCHECK, 0, 0));
    struct Case {
        int choice;
        UINT command;
        DWORD stored; // 99: nothing stored
    };
    const Case cases[] = {{112, IDCANCEL, 99}, {112, ID_WIZ_APPLY, 2}, {110, ID_WIZ_OK, 0}, {111, ID_WIZ_APPLY, 1}};
    for (const Case& c : cases) {
        for (int id = 110; id <= 112; ++id)
            SendDlgItemMessageA(page, id, BM_SETCHECK, id == c.choice ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(page, WM_COMMAND, c.command, 0);
        DWORD mode = 0;
        if (!gauge.GetBinary("Mode", &mode, sizeof mode))
            mode = 99;
        EXPECT_EQ(c.stored, mode) << c.choice << " " << c.command;
    }
    EXPECT_TRUE(destroy(page, 0));
    EXPECT_FALSE(IsWindow(page));
    DestroyWindow(host);
    gauge.DeleteValue("Mode");
    FreeLibrary(library);
}

TEST(HomeLayoutHelpers, SpreadAndFitNamedElements)
{
    struct Layout {
        CVdkDocument doc;
        CVdkObject root{VDK_KIND_CONTAINER};
        explicit Layout(const std::string& text)
        {
            doc.Parse(text.c_str(), text.size());
            root.Build(nullptr, doc, nullptr, nullptr);
            root.Layout(SIZE{400, 300});
        }
        RECT Rect(const char* name) const { return root.FindByName(name)->GetRect(); }
    };
    const std::string three = "[Area]\nx = 20\nwidth = 300\nheight = 200\n"
                              "[A]\nparent = Area\ny = 10\nwidth = 40\nheight = 20\n"
                              "[B]\nparent = Area\ny = 40\nwidth = 40\nheight = 20\n"
                              "[C]\nparent = Area\ny = 70\nwidth = 40\nheight = 20\n";
    // 300 wide, margins 10, spacing 5: 90 wide at 10, 105 and 200 from the
    // container's left; tops and bottoms kept.
    {
        Layout l(three + "[Spread]\nparent = Area\nOnSize = call HorizontalAlignObjects A,B,C 10,5,10\n");
        EXPECT_EQ(30, l.Rect("A").left);
        EXPECT_EQ(120, l.Rect("A").right);
        EXPECT_EQ(125, l.Rect("B").left);
        EXPECT_EQ(220, l.Rect("C").left);
        EXPECT_EQ(310, l.Rect("C").right);
        EXPECT_EQ(40, l.Rect("B").top);
        EXPECT_EQ(60, l.Rect("B").bottom);
    }
    // One name, an unknown name, missing integers: nothing moves.
    for (const char* value : {"call HorizontalAlignObjects A 10,5,10", "call HorizontalAlignObjects A,Nope,C 10,5,10",
                              "call HorizontalAlignObjects A,B,C 10,5", "call HorizontalAlignObjects A,B,C"}) {
        Layout l(three + "[Spread]\nparent = Area\nOnSize = " + value + "\n");
        EXPECT_EQ(20, l.Rect("A").left) << value;
        EXPECT_EQ(60, l.Rect("A").right) << value;
        EXPECT_EQ(20, l.Rect("C").left) << value;
    }

    const std::string page = "[Page]\nwidth = 300\nheight = 200\n"
                             "[List]\nparent = Page\nx = 10\ny = 10\nwidth = 280\nheight = 50\n"
                             "[Ok]\nparent = Page\ny = 150\nwidth = 50\nheight = 20\n"
                             "[Cancel]\nparent = Page\ny = 150\nwidth = 50\nheight = 20\n";
    const std::string note = "[Note]\nparent = Page\nx = 10\nvalign = bottom\nmargin.bottom = 10\nwidth = 200\nheight = 16\n";
    const std::string fit = "[Fit]\nparent = Page\nOnSize = call FitToPage List,Ok,Cancel,Note 4,6,10,8,10\n";
    {
        // Note shown (top 174): the buttons 6 above it, the list down to 4
        // above them; the buttons share the width (136 each).
        Layout l(page + note + fit);
        EXPECT_EQ(174, l.Rect("Note").top);
        EXPECT_EQ(148, l.Rect("Ok").top);
        EXPECT_EQ(148, l.Rect("Cancel").top);
        EXPECT_EQ(144, l.Rect("List").bottom);
        EXPECT_EQ(10, l.Rect("Ok").left);
        EXPECT_EQ(146, l.Rect("Ok").right);
        EXPECT_EQ(154, l.Rect("Cancel").left);
        EXPECT_EQ(290, l.Rect("Cancel").right);
        EXPECT_EQ(0, l.root.FindByName("Ok")->GetAlign() & 8);
    }
    {
        // Note hidden: the buttons keep to the bottom; the list ends 4 above.
        Layout l(page + note + "visible = 0\n" + fit);
        EXPECT_EQ(180, l.Rect("Ok").top);
        EXPECT_EQ(200, l.Rect("Cancel").bottom);
        EXPECT_EQ(176, l.Rect("List").bottom);
        EXPECT_EQ(8, l.root.FindByName("Cancel")->GetAlign() & 8);
    }
    {
        // Three names: no fourth element counts as hidden; the buttons still
        // spread. Two names: nothing to spread.
        Layout three(page + "[Fit]\nparent = Page\nOnSize = call FitToPage List,Ok,Cancel 4,6,10,8,10\n");
        EXPECT_EQ(60, three.Rect("List").bottom);
        EXPECT_EQ(10, three.Rect("Ok").left);
        EXPECT_EQ(154, three.Rect("Cancel").left);
        Layout two(page + "[Fit]\nparent = Page\nOnSize = call FitToPage List,Ok 4,6,10,8,10\n");
        EXPECT_EQ(60, two.Rect("List").bottom);
        EXPECT_EQ(0, two.Rect("Ok").left);
    }
    // A first index past the last, or a last index out of range, spreads
    // nothing.
    Layout l(three);
    std::vector<CVdkObject*> elements = {l.root.FindByName("A"), l.root.FindByName("B")};
    DistributeElements(l.root.FindByName("Area"), elements, 1, 0, 0, 0, 0);
    DistributeElements(l.root.FindByName("Area"), elements, 0, 2, 0, 0, 0);
    DistributeElements(nullptr, elements, 0, 1, 0, 0, 0);
    EXPECT_EQ(20, l.Rect("A").left);
    EXPECT_EQ(60, l.Rect("B").right);
    FitElementsToPage(nullptr, elements[0], elements[1], nullptr, true, 1, 1);
    EXPECT_EQ(10, l.Rect("A").top);
}

TEST_F(CategoryPaneTest, GroupMetersStatusIconsAndToolListsFollowTheItems)
{
    // The working table set by hand: which items count and their scores.
    RefreshQuickStatusItems();
    QSItem* items = QuickStatusItems();
    for (int i = 0; i < kQuickStatusItemCount; ++i) {
        items[i].flags = 0;
        items[i].score = 0;
        items[i].state = QS_STATE_UNDETERMINED;
    }
    const auto item = [](DWORD id) { return FindQuickStatusItemById(id); };
    CPropertySet gauge("Gaugewell");

    // Meter: "ProgressBar<score + 1>.bmp", score = sum * 8 / (2 * counting).
    struct Meter {
        const char* group;
        std::vector<std::pair<DWORD, LONG>> counting; // item id, score
        DWORD value;
        int lastFilled; // segments 0..value-1 are filled
    };
    const Meter meters[] = {
        {"1", {{IDS_QS_EMAIL, 2}, {IDS_QS_REALTIME, 0}, {IDS_QS_MALWARE_SCAN, 1}}, 4, 4},
        {"1", {}, 8, 8},                                    // nothing counts
        {"2", {{IDS_QS_DISK_SPACE, 2}, {IDS_QS_CLEANUP, 2}}, 8, 8},
        {"2", {{IDS_QS_EMAIL, 2}, {IDS_QS_DEFRAGMENTER, 0}}, 0, 0}, // 535 is not in group 2
    };
    for (const Meter& m : meters) {
        for (int i = 0; i < kQuickStatusItemCount; ++i)
            items[i].flags = 0;
        for (const auto& entry : m.counting) {
            item(entry.first)->flags = QS_FLAG_TOOL_INSTALLED;
            item(entry.first)->score = entry.second;
        }
        VdkCallArgs args = {};
        args.args = reinterpret_cast<UINT_PTR>(m.group);
        ASSERT_EQ(1, GetProgressBarValueImage(&args));
        EXPECT_EQ(8u, args.modes);
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(args.result);
        ASSERT_NE(bitmap, nullptr) << m.group << " " << m.value;
        BITMAP info = {};
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(86, info.bmWidth);
        EXPECT_EQ(10, info.bmHeight);
        // A filled segment is not the track's grey; the first empty one is.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF track = RGB(0xE3, 0xE8, 0xEC);
        if (m.value > 0) {
            EXPECT_NE(track, GetPixel(dc, (m.lastFilled - 1) * 11 + 4, 5)) << m.group << " " << m.value;
        }
        if (m.value < 8) {
            EXPECT_EQ(track, GetPixel(dc, m.lastFilled * 11 + 4, 5)) << m.group << " " << m.value;
        }
        SelectObject(dc, old);
        DeleteDC(dc); // the bitmap belongs to the skin engine's image cache
        DWORD stored = 99;
        ASSERT_TRUE(gauge.GetDword((std::string("update.") + m.group + ".value").c_str(), &stored));
        EXPECT_EQ(m.value, stored) << m.group;
    }

    // Status icons by state (bad, warning, good, disabled): four icons.
    std::vector<HICON> icons;
    for (LONG state = 0; state <= 3; ++state) {
        item(IDS_QS_DISK_SPACE)->state = state;
        VdkCallArgs args = {};
        args.args = reinterpret_cast<UINT_PTR>("QSITEM_DISKSPACE 32");
        ASSERT_EQ(1, GetToolStatusImage(&args));
        HICON icon = reinterpret_cast<HICON>(args.result);
        ASSERT_NE(icon, nullptr) << state;
        EXPECT_EQ(icons.end(), std::find(icons.begin(), icons.end(), icon)) << state;
        icons.push_back(icon); // owned by the skin engine's image cache
    }

    // ShowTools and SortTools over a list of tool elements.
    const std::string text = "[Tools]\n[QSITEM_DISKSPACE]\nparent = Tools\n[Note]\nparent = Tools\n"
                             "[QSITEM_CLEANUP]\nparent = Tools\n[QSITEM_DEFRAGMENTER]\nparent = Tools\n"
                             "[Always]\nparent = Tools\ntools.alwaysShown = 1\n";
    CVdkDocument doc;
    doc.Parse(text.c_str(), text.size());
    CVdkObject root(VDK_KIND_CONTAINER);
    root.Build(nullptr, doc, nullptr, nullptr);
    CVdkObject* tools = root.FindByName("Tools");
    ASSERT_NE(tools, nullptr);
    for (int i = 0; i < kQuickStatusItemCount; ++i)
        items[i].flags = 0;
    item(IDS_QS_DISK_SPACE)->flags = QS_FLAG_TOOL_INSTALLED;
    item(IDS_QS_DISK_SPACE)->state = QS_STATE_GOOD;
    item(IDS_QS_CLEANUP)->flags = QS_FLAG_TOOL_INSTALLED;
    item(IDS_QS_CLEANUP)->state = QS_STATE_BAD;
    item(IDS_QS_DEFRAGMENTER)->state = QS_STATE_BAD; // does not count
    VdkCallArgs show = {};
    show.element = reinterpret_cast<UINT_PTR>(tools);
    show.args = reinterpret_cast<UINT_PTR>("True");
    EXPECT_EQ(1, ShowTools(&show));
    const std::map<std::string, bool> shown = {{"QSITEM_DISKSPACE", true}, {"Note", false},
                                               {"QSITEM_CLEANUP", true}, {"QSITEM_DEFRAGMENTER", false},
                                               {"Always", true}};
    for (const auto& entry : shown)
        EXPECT_EQ(entry.second, root.FindByName(entry.first.c_str())->IsVisible()) << entry.first;
    show = {};
    show.element = reinterpret_cast<UINT_PTR>(tools);
    show.args = reinterpret_cast<UINT_PTR>("false");
    EXPECT_EQ(1, ShowTools(&show));
    EXPECT_FALSE(root.FindByName("Always")->IsVisible());

    VdkCallArgs sort = {};
    sort.element = reinterpret_cast<UINT_PTR>(tools);
    EXPECT_EQ(1, SortTools(&sort));
    // No item first (in their order), then by state, equal states by title
    // ("Clean-up" before "Defragmenter").
    std::vector<std::string> order;
    for (size_t i = 0; i < tools->GetChildCount(); ++i)
        order.push_back(tools->GetChild(i)->GetSection().GetName());
    const std::vector<std::string> sorted = {"Note", "Always", "QSITEM_CLEANUP", "QSITEM_DEFRAGMENTER",
                                             "QSITEM_DISKSPACE"};
    EXPECT_EQ(sorted, order);

    // IsToolInstalled: report areas and groups by the "Modules" values.
    struct Installed {
        const char* text;
        bool firewall;
        UINT_PTR result;
    };
    const Installed cases[] = {
        {"Reports.Intrusions.Data", false, 0}, {"Reports.Intrusions.Data", true, 1}, {"Firewall", false, 0},
        {"Firewall", true, 1},                 {"Nothing named here", false, 1},
    };
    for (const Installed& c : cases) {
        CPropertySet modules(1, "Modules");
        modules.DeleteValue("Firewall Status");
        if (c.firewall)
            AddModule("Firewall Status", Tool("0,1,1,1,1,"));
        VdkCallArgs args = {};
        args.args = reinterpret_cast<UINT_PTR>(c.text);
        EXPECT_EQ(1, IsToolInstalled(&args));
        EXPECT_EQ(c.result, args.result) << c.text << " " << c.firewall;
    }
    RefreshQuickStatusItems();
}

namespace {

std::vector<UINT> g_reflected;

LRESULT CALLBACK ReflectProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= win::ReflectedMessage(0) && message < win::ReflectedMessage(0x400)) {
        g_reflected.push_back(message);
        return 0x5A;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST_F(CategoryPaneTest, ControlNotificationsGoBackToTheirControlsWhileAPageIsShown)
{
    AddModule("Alpha", Tool("7,1,1,5,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReflectProbeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TwReflectProbe";
    RegisterClassA(&wc);
    HWND window = pane->GetHwnd();
    HWND control = CreateWindowA("TwReflectProbe", "", WS_CHILD, 0, 0, 10, 10, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), wc.hInstance, nullptr);
    ASSERT_NE(control, nullptr);
    HDC dc = GetDC(window);

    g_reflected.clear();
    ASSERT_TRUE(pane->QuickStatus().IsShown());
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(0x5A, SendMessageA(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(control)));
    // No control window: the pane's own handling (IDOK without a control).
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    const std::vector<UINT> expected = {win::ReflectedMessage(WM_COMMAND), win::ReflectedMessage(WM_CTLCOLORSTATIC)};
    EXPECT_EQ(expected, g_reflected);

    // With a category shown the panel is hidden: nothing is reflected.
    pane->SelectCategory(7);
    Pump();
    ASSERT_FALSE(pane->QuickStatus().IsShown());
    g_reflected.clear();
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    EXPECT_TRUE(g_reflected.empty());
    ReleaseDC(window, dc);
    DestroyWindow(control);
}

namespace {

// This process's open handles, counted in the system's handle list (Wine's
// GetProcessHandleCount answers 0).
long OwnHandleCount()
{
    using QueryFn = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    struct Entry {
        ULONG processId;
        BYTE type, flags;
        USHORT handle;
        void* object;
        ULONG access;
    };
    std::vector<uint8_t> buffer(1 << 20);
    ULONG needed = 0;
    while (query && query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) ==
                        static_cast<LONG>(0xC0000004))
        buffer.resize(buffer.size() * 2);
    ULONG count = 0;
    memcpy(&count, buffer.data(), sizeof count);
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
    long own = 0;
    for (ULONG i = 0; i < count && (i + 1) * sizeof(Entry) + sizeof(ULONG_PTR) <= buffer.size(); ++i)
        own += entries[i].processId == GetCurrentProcessId();
    return own;
}

} // namespace

// Each change of category loads and frees libraries (the status monitor for
// every call, the reports page each time it shows); every load gives back
// what it took from the C runtime's heap and the handle table. A load of
// the status monitor used to leave the runtime's 73 KB exception pool
// behind, and each showing of the reports page a thread handle, an event
// and two semaphores.
TEST_F(CategoryPaneTest, ChangingCategoriesLeavesNothingBehind)
{
    // Tools whose items the status monitor judges in every way it can: the
    // security engine's answers, the scheduler, a drive and a date.
    for (const char* tool : {"Quick Scan", "Custom Scan", "Fetchwise", "Brisklane", "Sweepfold", "Spindal"})
        AddModule(tool, Tool("0,1,1,1,1,"));
    AddModule("ReportsUI", "11,1,0,1,1," + test::BinDir() + "\\SampleReports.dll,");
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    auto round = [&] {
        for (const char* category : {"Security", "Reports", "Home"}) {
            ASSERT_EQ(1, CallExport(KXOnClickWizButton, category));
            Pump();
            if (std::strcmp(category, "Reports") == 0) {
                ASSERT_TRUE(pane->ReportsHost().IsLoaded()) << "the reports page shows";
            }
        }
        CallExport(LoadProblemsClient, "Problems");
        Pump();
    };
    // The first rounds fill the caches (images, fonts, layouts).
    for (int i = 0; i < 5; ++i)
        round();
    const long handlesBefore = OwnHandleCount();
    constexpr int kRounds = 30;
    const long heapGrowth = test::HeapGrowthOver(kRounds, round);
    EXPECT_LT(heapGrowth, 256 * 1024) << "bytes kept after " << kRounds << " rounds";
    EXPECT_LE(OwnHandleCount() - handlesBefore, 2) << "handles kept after " << kRounds << " rounds";
}
