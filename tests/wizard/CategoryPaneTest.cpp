// The category pane on the default skin package: modules read from
// "Modules", category buttons, module buttons and their scrolling, and
// module buttons that open the sample tool in the main window's wizard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "CategoryPane.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "VdkTextElement.h"
#include "QuickStatusItems.h"
#include "VdkMessages.h"
#include "Wizard.h"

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

namespace {

bool g_admin = true;
bool TestAdmin()
{
    return g_admin;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

int CallExport(int(TW_CALL* function)(VdkCallArgs*), const char* argument)
{
    VdkCallArgs args = {};
    args.args = reinterpret_cast<UINT_PTR>(argument);
    return function(&args);
}

std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void SaveShot(HWND window, const char* name)
{
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("TW_WIZARD_SHOTS", folder, sizeof folder))
        return;
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const DWORD stride = ((width * 3 + 3) & ~3), size = stride * height;
    BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(sizeof file + sizeof info.bmiHeader + size), 0, 0,
                             static_cast<DWORD>(sizeof file + sizeof info.bmiHeader)};
    const std::string path = std::string(folder) + "\\" + name + ".bmp";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        std::fwrite(bits, size, 1, out);
        std::fclose(out);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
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
        char name[256];
        DWORD word = 0, size = 0;
        while (modules.GetFirstValueName(name, &word, &size, sizeof name))
            modules.DeleteValue(name);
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
    SaveShot(main_->Hwnd(), "category-pane-security");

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
    SaveShot(main_->Hwnd(), "category-pane-disks");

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

TEST_F(CategoryPaneTest, ProblemsCaptionFollowsTheStatusMonitor)
{
    // The status monitor's stand-in answers from the set "Gaugewell".
    CPropertySet gaugewell(1, "Gaugewell");
    const auto clear = [&gaugewell] {
        gaugewell.DeleteValue("Mode");
        gaugewell.DeleteValue("Problem Total");
        gaugewell.DeleteValue("Problem Info");
    };
    clear();
    AddModule("GaugewellUI", Tool("12,1,1,1,1,"));
    CWizButtons* pane = MakeMain();
    ASSERT_NE(pane, nullptr);
    HWND problems = FindButtonWindow(&pane->Root(), "Problems");
    ASSERT_NE(problems, nullptr);
    // No count yet: the layout's caption stays.
    EXPECT_EQ("Problems", WindowText(problems));

    struct Case {
        int mode; // -1: no "Mode" block (active scan)
        const char* total;
        const char* caption;
    };
    const Case cases[] = {
        {-1, "3", "Problems (3)"},
        {1, "0", "Problems (0)"},
        {0, "0", "Problems "},     // no count while fixing is on
        {0, "2", "Problems (2)"},  // fixing, but problems left
        {2, "!", "Problems (!)"},
        {1, nullptr, "Problems (!)"}, // no count: the caption stays
    };
    for (const Case& c : cases) {
        clear();
        if (c.mode >= 0) {
            const DWORD mode = static_cast<DWORD>(c.mode);
            ASSERT_TRUE(gaugewell.SetBinary("Mode", &mode, sizeof mode));
        }
        if (c.total) {
            ASSERT_TRUE(gaugewell.SetString("Problem Total", c.total));
        }
        ASSERT_TRUE(gaugewell.SetString("Problem Info", "Two problems need attention"));
        pane->UpdateProblemsButton();
        Pump();
        EXPECT_EQ(c.caption, WindowText(problems)) << c.mode << " " << (c.total ? c.total : "-");
    }
    clear();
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
        {"Wizard6", "scan=C:", "Wizard1", "Parameters: scan=C:, 6"},
        {"wizard6", "", "Wizard1", "Parameters: 6"},
        {"Deepscan", "drive=D", "Deepscan", "Parameters: drive=D, mode=deep"},
        {"deepscan", nullptr, "Deepscan", "Parameters: mode=deep"},
        {"Platterly", "drive=D", "Platterly", "Parameters: drive=D"},
        {"Platterly", "", "Platterly", "Parameters: (none)"},
    };
    for (const Case& c : cases) {
        main_->ActivatePane(static_cast<ICategoryPane*>(pane), TRUE);
        ASSERT_EQ(0, pane->LaunchModule(c.name, c.argument)) << c.name;
        ASSERT_NE(main_->Wizard(), nullptr);
        EXPECT_STREQ(c.module, main_->Wizard()->GetModuleName());
        char text[256] = {};
        GetDlgItemTextA(main_->Wizard()->GetPageWindow(), 101, text, sizeof text);
        EXPECT_STREQ(c.parameters, text) << c.name << " " << (c.argument ? c.argument : "(null)");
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
    char text[256] = {};
    GetDlgItemTextA(main_->Wizard()->GetPageWindow(), 101, text, sizeof text);
    EXPECT_STREQ("Parameters: mode=deep", text);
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

    // No status library here: no rating, bars hidden, "0%".
    EXPECT_EQ("System Status is excellent", ElementText(page, "Top.Status.Text"));
    for (const char* name : {"Top.Overall.Status.Percentage", "Top.Security.Status.Percentage",
                             "Top.Maintenance.Status.Percentage"})
        EXPECT_EQ("0%", ElementText(page, name)) << name;
    for (const char* name : {"Top.Overall.Status.Bar", "Top.Security.Status.Bar", "Top.Maintenance.Status.Bar"})
        EXPECT_FALSE(page->FindByName(name)->IsVisible()) << name;
    // Items: the firewall has no item (empty text); the item texts are set
    // on their static windows.
    EXPECT_EQ("", ElementText(page, "QSITEM_FIREWALL.StatusText"));
    // The status monitor's mode: missing counts as active scanning.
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
    HWND firewall = StaticOf(page, "QSITEM_FIREWALL.More");
    ASSERT_NE(firewall, nullptr);
    EXPECT_TRUE(IsWindowVisible(firewall));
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
    EXPECT_FALSE(IsWindowVisible(firewall));
    pane->SelectCategory(-1);
    Pump();
    EXPECT_TRUE(quick.IsShown());
    EXPECT_EQ(page, quick.ShownPage());
    EXPECT_TRUE(IsWindowVisible(firewall));
    SaveShot(main_->Hwnd(), "home-overview");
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

    // Wrong case, no link object, a posted copy: nothing.
    static const char lower[] = "reports.reset";
    static const char exact[] = "Reports.Reset";
    SendMessageA(window, WM_VDK_LINKCLICKED, 1, reinterpret_cast<LPARAM>(lower));
    SendMessageA(window, WM_VDK_LINKCLICKED, 0, reinterpret_cast<LPARAM>(exact));
    PostMessageA(window, WM_VDK_LINKCLICKED, 2, reinterpret_cast<LPARAM>(exact));
    Pump();
    ASSERT_TRUE(counters.GetDword("Malware Treated", &value));
    EXPECT_EQ(5u, value);
    EXPECT_EQ("", std::string(scanner.GetStdString("ScanHistoryQueryStart").c_str()));

    SendMessageA(window, WM_VDK_LINKCLICKED, 1, reinterpret_cast<LPARAM>(exact));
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
