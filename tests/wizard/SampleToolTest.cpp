// The sample tool as a user meets it in the main window on the default skin
// package: a tool started from its button runs to its end and leaves what
// it reports where the home page's item reads it; each tool's settings are
// its own, reached from its wizard, from an item's "More info..." box and
// from the properties window, and what they say is what the run does.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CategoryPane.h"
#include "MainWindow.h"
#include "Properties.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "QuickStatus.h"
#include "QuickStatusItems.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "VdkTextElement.h"
#include "Wizard.h"
#include "resource.h"

TW_EXTERN_C int TW_CALL KXOnClickWizButton(VdkCallArgs* args);

namespace {

using test::Pump;
using test::PumpUntil;

bool TestAdmin()
{
    return true;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// The sample tool page's labels and its settings pages' controls.
enum {
    kPageExplanation = 102,
    kPageChecked = 107,
    kPageResultTitle = 110,
    kPageResultText = 111,
    kSettingsHeading = 200,
    kFirstSwitch = 210,
};

std::string Text(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string DlgText(HWND dialog, int id)
{
    return Text(GetDlgItem(dialog, id));
}

// The labels of a settings page's check boxes, in order.
std::vector<std::string> SwitchLabels(HWND page)
{
    std::vector<std::string> labels;
    for (int id = kFirstSwitch; GetDlgItem(page, id); ++id)
        labels.push_back(DlgText(page, id));
    return labels;
}

std::string TabsOf(HWND tab)
{
    std::string joined;
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        joined += (i ? "|" : "") + std::string(text);
    }
    return joined;
}

int CallExport(int(TW_CALL* function)(VdkCallArgs*), const char* argument)
{
    VdkCallArgs args = {};
    args.args = reinterpret_cast<UINT_PTR>(argument);
    return function(&args);
}

// A click on a skinned button as the mouse makes it.
void Click(HWND button)
{
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The item's "More info..." dialog, closed with its action button once it
// shows.
BOOL CALLBACK FindItemDialog(HWND window, LPARAM out)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window) && GetDlgItem(window, IDC_QS_FIRST_ACTION)) {
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
    }
    return TRUE;
}
std::string g_actionLabel;
void CALLBACK PressItemAction(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindItemDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    KillTimer(nullptr, id);
    g_actionLabel = DlgText(dialog, IDC_QS_FIRST_ACTION);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_QS_FIRST_ACTION, BN_CLICKED), 0);
}

// The property sets a run or a setting writes, emptied before each test.
const char* const kStateSets[] = {"SampleTool", "SecurityEngine", "Scheduler", "QuickStatus", "Quick Scan",
                                  "Bootwarden", "Wizard2"};

class SampleToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        logs_ = new test::TempDir();
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
        ASSERT_TRUE(global.SetString("InstallDir", test::BinDir().c_str()));
        ASSERT_TRUE(global.SetString("LogDir", logs_->Path().c_str()));
        WatchPostedShellMessages();
    }
    static void TearDownTestSuite()
    {
        delete logs_;
        logs_ = nullptr;
    }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        boxes_ = temp_->Path() + "\\boxes.log";
        log_.reset(new test::ScopedEnv("TW_DLGSUP_LOG", boxes_.c_str()));
        // "No" to the question whether to check the drives before Spindal.
        answers_.reset(new test::ScopedEnv("TW_DLGSUP_ANSWERS", "7"));
        for (const char* name : {"Modules", "Translations"}) {
            CPropertySet set(1, name);
            test::ClearPropertySet(set);
        }
        for (const char* name : kStateSets) {
            CPropertySet set(1, name);
            test::ClearPropertySet(set);
        }
        ClearInstalledTools();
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
        answers_.reset();
        log_.reset();
    }
    // A tool of the sample module, as the demo installation lists it.
    static void AddTool(const char* name, int category, const char* pages, int order)
    {
        const std::string text = std::to_string(category) + ",1," + pages + "," + std::to_string(order) + ",1," +
                                 test::BinDir() + "\\SampleTool.dll;module=" + name + ",";
        CPropertySet(1, "Modules").SetString(name, text.c_str());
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
        main_->ActivatePane(pane, TRUE);
        Pump();
        return static_cast<CWizButtons*>(pane);
    }
    CWizButtons* Pane() const { return static_cast<CWizButtons*>(main_->CategoryPane()); }
    CWizard* Wizard() const { return static_cast<CWizard*>(main_->Wizard()); }

    // Opens `module`'s wizard with its button in `category` (or its card).
    void OpenFromItsButton(const char* category, const char* module)
    {
        ASSERT_EQ(1, CallExport(KXOnClickWizButton, category));
        Pump();
        CModule* found = Pane()->FindModule(module);
        ASSERT_NE(found, nullptr) << module;
        HWND button = found->oneClick ? FindButtonWindow(&Pane()->Root(), "OneClickButton") : found->Button();
        ASSERT_NE(button, nullptr) << module;
        // A button below the fold is reached by showing the list's lower
        // part, as "more tools" does.
        if (!IsWindowVisible(button)) {
            Pane()->ScrollModules(true);
            Pump();
        }
        ASSERT_TRUE(IsWindowVisible(button)) << module;
        Click(button);
        ASSERT_TRUE(PumpUntil([&] { return Wizard() != nullptr; })) << module;
        ASSERT_STREQ(module, Wizard()->GetModuleName());
    }
    // Next, and the run to its end; answers the page's summary.
    std::string RunToTheEnd()
    {
        CWizard* wizard = Wizard();
        SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
        if (!PumpUntil([&] { return (wizard->Bar()->ShownMask() & WIZ_BTN_DONE) != 0; }, 20000))
            return "<not finished>";
        return DlgText(wizard->GetPageWindow(), kPageResultText);
    }
    // Done, then back to the overview with the Home button.
    void CloseAndGoHome()
    {
        SendMessageA(Wizard()->Bar()->Button(12), BM_CLICK, 0, 0); // Done
        ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
        HWND home = FindButtonWindow(&Pane()->Root(), "Home");
        ASSERT_NE(home, nullptr);
        Click(home);
        Pump();
        ASSERT_EQ(-1, Pane()->GetCurrentCategory());
    }
    // The item as the overview and the problems page show it.
    static std::string ItemText(UINT id)
    {
        const QSItem* item = FindQuickStatusItemById(id);
        return item ? item->statusText : "<no item>";
    }
    static LONG ItemState(UINT id)
    {
        const QSItem* item = FindQuickStatusItemById(id);
        return item ? item->state : -1;
    }
    // Opens the item's "More info..." box by its link and presses its
    // action button; answers the button's label.
    std::string PressMoreInfoAction(const char* itemElement)
    {
        g_actionLabel.clear();
        const UINT_PTR timer = SetTimer(nullptr, 0, 30, PressItemAction);
        SendMessageA(Pane()->GetHwnd(), WM_SHELL_STATUSITEMCLICK, 0, reinterpret_cast<LPARAM>(itemElement));
        Pump();
        KillTimer(nullptr, timer);
        return g_actionLabel;
    }
    CProperties* Properties() const { return static_cast<CProperties*>(main_->Properties()); }
    std::string Boxes() const
    {
        std::ifstream in(boxes_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static test::TempDir* logs_;
    std::unique_ptr<test::TempDir> temp_;
    std::string boxes_;
    std::unique_ptr<test::ScopedEnv> log_;
    std::unique_ptr<test::ScopedEnv> answers_;
    std::unique_ptr<CMainWindow> main_;
};

test::TempDir* SampleToolTest::logs_ = nullptr;

std::string ShortDate(const SYSTEMTIME& day)
{
    char text[64] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, text, sizeof text);
    return text;
}

TEST_F(SampleToolTest, ARunLeavesWhatItReportsWhereItsItemReadsIt)
{
    // The tools of the items, and "Custom Scan", which makes the two
    // protection items count.
    AddTool("Quick Scan", 0, "1", 10);
    AddTool("Custom Scan", 0, "1", 20);
    AddTool("Active Defense", 0, "1", 40);
    AddTool("Email Defense", 0, "1", 50);
    AddTool("Fetchwise", 0, "0", 80);
    AddTool("Fathomer", 0, "1", 30);
    AddTool("Wizard2", 1, "1", 110);
    AddTool("Spindal", 3, "1", 190);
    ASSERT_NE(MakeMain(), nullptr);
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const std::string today = ShortDate(now);

    struct Case {
        const char* category;
        const char* module;
        UINT item;
        const char* before;
        std::string result; // the page's summary
        std::string after;
    } cases[] = {
        {"Security", "Quick Scan", IDS_QS_MALWARE_SCAN, "Never Been Run",
         "412 files checked. 2 threats found and moved to quarantine.", "Last Time Run " + today},
        {"Security", "Fetchwise", IDS_QS_PATTERN_FILES, "Out of Date",
         "12 components checked. The newest pattern files, dated " + today + ", were fetched and installed.",
         "Updated " + today},
        {"Security", "Email Defense", IDS_QS_EMAIL, "Disabled",
         "24 settings checked. E-mail protection was off and has been switched on.", "Enabled"},
        {"Security", "Active Defense", IDS_QS_REALTIME, "Disabled",
         "36 settings checked. Real-time protection was off and has been switched on.", "Enabled"},
        {"CleanUp", "Wizard2", IDS_QS_CLEANUP, "Never Been Run",
         "4434 items checked. 1214 files removed, 148.6 MB freed, 38 registry entries repaired and 312 traces "
         "erased.",
         "Last Time Run " + today},
        {"Disks", "Spindal", IDS_QS_DEFRAGMENTER, "Never Been Run",
         "4800 files checked. 400 fragmented files put together. Programs were moved to the start of drive C:.",
         "Last Time Run " + today},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(c.before, ItemText(c.item));
        ASSERT_NO_FATAL_FAILURE(OpenFromItsButton(c.category, c.module));
        EXPECT_EQ(c.result, RunToTheEnd());
        ASSERT_NO_FATAL_FAILURE(CloseAndGoHome());
        EXPECT_EQ(c.after, ItemText(c.item));
        EXPECT_EQ(QS_STATE_GOOD, ItemState(c.item));
    }
    // The overview's rows show the two protections as the items do.
    CVdkObject* home = Pane()->QuickStatus().ShownPage();
    ASSERT_NE(home, nullptr);
    for (const char* name : {"QSITEM_AVAUTOEMAILSCAN.StatusText", "QSITEM_AVAUTOFILESCAN.StatusText"}) {
        CVdkObject* text = home->FindByName(name);
        ASSERT_NE(text, nullptr) << name;
        ASSERT_EQ(VDK_KIND_TEXT, text->GetKind()) << name;
        EXPECT_EQ("Enabled", static_cast<CVdkText*>(text)->GetStyle().GetText()) << name;
    }

    // Fathomer, run from the "Malware scan" item's box, finds the threat
    // the quick scan could not reach; a second quick scan finds nothing.
    EXPECT_EQ("Run Fathomer", PressMoreInfoAction("QSITEM_MALWARESCAN"));
    ASSERT_TRUE(PumpUntil([&] { return Wizard() != nullptr; }));
    EXPECT_STREQ("Fathomer", Wizard()->GetModuleName());
    EXPECT_EQ("2560 files checked. 1 threat found and moved to quarantine.", RunToTheEnd());
    ASSERT_NO_FATAL_FAILURE(CloseAndGoHome());
    ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Security", "Quick Scan"));
    EXPECT_EQ("412 files checked. No threats were found.", RunToTheEnd());
    ASSERT_NO_FATAL_FAILURE(CloseAndGoHome());
    DWORD treated = 0;
    EXPECT_TRUE(CPropertySet(1, "QuickStatus").GetDword("Malware Treated", &treated));
    EXPECT_EQ(3u, treated);
}

TEST_F(SampleToolTest, MoreInfoOpensTheToolsOwnSettingsWhoseSwitchIsTheItemsValue)
{
    AddTool("Custom Scan", 0, "Scan Options:1/Exclusions:2", 20);
    AddTool("Active Defense", 0, "1", 40);
    AddTool("Email Defense", 0, "1", 50);
    AddTool("Brisklane", 4, "1", 240);
    AddTool("Wizard1", 4, "1", 260);
    ASSERT_NE(MakeMain(), nullptr);
    struct Case {
        const char* element;
        UINT item;
        const char* action;
        const char* heading;
        const char* box;
        const char* tabs; // the category's pages, in the home page's order
    } cases[] = {
        {"QSITEM_AVAUTOEMAILSCAN", IDS_QS_EMAIL, "Email Defense settings", "Email Defense settings",
         "Check the e-mail you receive and send", "Scan Options|Exclusions|Active Defense|Email Defense"},
        {"QSITEM_AVAUTOFILESCAN", IDS_QS_REALTIME, "Active Defense settings", "Active Defense settings",
         "Check files as they are opened, copied or saved", "Scan Options|Exclusions|Active Defense|Email Defense"},
        {"QSITEM_AUTOUPDATE", IDS_QS_AUTO_UPDATE, "Brisklane settings", "Brisklane settings",
         "Check for updates automatically every day", "Brisklane|Wizard1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ("Disabled", ItemText(c.item));
        EXPECT_EQ(c.action, PressMoreInfoAction(c.element));
        ASSERT_TRUE(PumpUntil([&] { return Properties() != nullptr; })) << "no settings opened";
        CProperties* properties = Properties();
        EXPECT_TRUE(IsWindowVisible(properties->GetHwnd()));
        EXPECT_EQ(c.tabs, TabsOf(properties->TabControl()));
        HWND page = properties->GetPageWindow();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(c.heading, DlgText(page, kSettingsHeading));
        EXPECT_EQ(std::vector<std::string>{c.box}, SwitchLabels(page));
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, kFirstSwitch));
        // Ticked and saved, the item shows it once the main window is back.
        SendMessageA(GetDlgItem(page, kFirstSwitch), BM_CLICK, 0, 0);
        HWND ok = FindWindowExA(properties->Bar()->GetHwnd(), nullptr, "Button", "OK");
        ASSERT_NE(ok, nullptr);
        SendMessageA(ok, BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));
        SendMessageA(main_->Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
        Pump();
        EXPECT_EQ("Enabled", ItemText(c.item));
    }
}

TEST_F(SampleToolTest, AWizardOffersTheToolsOwnSettingsAndTheRunHonoursThem)
{
    AddTool("Quick Scan", 0, "1", 10);
    AddTool("Quarantine", 0, "0", 90);
    AddTool("Wizard4", 6, "1", 390);
    AddTool("Bootwarden", 6, "1", 380);
    AddTool("Revoca", 6, "0", 430);
    ASSERT_NE(MakeMain(), nullptr);

    // Each speed-up tool shows its own options, or offers no settings.
    struct Offer {
        const char* module;
        std::vector<std::string> options; // empty: no Settings button
    } offers[] = {
        {"Bootwarden", {"Switch off the start-up programs that are not needed"}},
        {"Wizard4",
         {"Delay start-up programs", "Tune the memory settings", "Keep a record so that Revoca can undo the changes"}},
        {"Revoca", {}},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.module);
        ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Speed", offer.module));
        CWizard* wizard = Wizard();
        const bool offered = (wizard->Bar()->ShownMask() & WIZ_BTN_SETTINGS) != 0;
        EXPECT_EQ(!offer.options.empty(), offered);
        if (offered) {
            SendMessageA(wizard->Bar()->Button(1), BM_CLICK, 0, 0); // Settings
            ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() != nullptr; }));
            HWND window = wizard->OpenModelDialog()->Page();
            HWND page = FindWindowExA(window, nullptr, "#32770", nullptr);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(offer.options, SwitchLabels(page));
            SendMessageA(wizard->SettingsBar()->Button(2), BM_CLICK, 0, 0); // Cancel
            ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() == nullptr; }));
        }
        SendMessageA(wizard->Bar()->Button(2), BM_CLICK, 0, 0); // Cancel
        ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
    }

    // Quick Scan: compressed files left out and a message asked for, in its
    // wizard's settings window.
    ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Security", "Quick Scan"));
    CWizard* wizard = Wizard();
    HWND toolPage = wizard->GetPageWindow();
    EXPECT_EQ("0 of 412 files", DlgText(toolPage, kPageChecked));
    SendMessageA(wizard->Bar()->Button(1), BM_CLICK, 0, 0); // Settings
    ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() != nullptr; }));
    HWND settings = FindWindowExA(wizard->OpenModelDialog()->Page(), nullptr, "#32770", nullptr);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ("Look inside compressed files", DlgText(settings, kFirstSwitch));
    ASSERT_EQ("Show a message when the scan is done", DlgText(settings, kFirstSwitch + 2));
    SendMessageA(GetDlgItem(settings, kFirstSwitch), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(settings, kFirstSwitch + 2), BM_CLICK, 0, 0);
    SendMessageA(wizard->SettingsBar()->Button(9), BM_CLICK, 0, 0); // OK
    ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() == nullptr; }));
    EXPECT_EQ("0 of 351 files", DlgText(toolPage, kPageChecked)) << "the page shows what the run will check";
    EXPECT_EQ("351 files checked. 1 threat found and moved to quarantine. Left out in the settings: compressed "
              "files.",
              RunToTheEnd());
    // The message came once the page showed the result.
    ASSERT_TRUE(PumpUntil([&] { return Boxes().find("Quick Scan|") != std::string::npos; }));
    EXPECT_NE(std::string::npos, Boxes().find("|Quick Scan|The scan is complete.\\n\\n351 files checked. 1 threat"))
        << Boxes();
    SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
    ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));

    // The quarantine holds what the scan moved there.
    ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Security", "Quarantine"));
    EXPECT_FALSE(Wizard()->Bar()->ShownMask() & WIZ_BTN_SETTINGS);
    EXPECT_EQ("1 file reviewed. 1 file is held in quarantine, where it can do no harm.", RunToTheEnd());
}

// Each tool's first page says what that tool does: no two tools of the
// demo installation open with the same introduction, and none with the
// one a tool gets that the stand-in does not know ("Disk Check"). Each
// introduction ends inside its label at the main window's smallest size.
TEST_F(SampleToolTest, EachToolsFirstPageSaysWhatThatToolDoes)
{
    struct Tool {
        const char* module;
        int category;
        const char* categoryName;
    } tools[] = {
        {"Quick Scan", 0, "Security"},     {"Custom Scan", 0, "Security"},    {"Fathomer", 0, "Security"},
        {"Active Defense", 0, "Security"}, {"Email Defense", 0, "Security"},  {"Traffic Guard", 0, "Security"},
        {"Privacy Shield", 0, "Security"}, {"Fetchwise", 0, "Security"},      {"Quarantine", 0, "Security"},
        {"Sweepfold", 1, "CleanUp"},       {"Wizard2", 1, "CleanUp"},         {"Trace Eraser", 1, "CleanUp"},
        {"Platterly", 3, "Disks"},         {"Spindal", 3, "Disks"},           {"Platewatch", 3, "Disks"},
        {"Brisklane", 4, "Updates"},       {"Wizard1", 4, "Updates"},         {"Vaultmere", 5, "Backup"},
        {"Wizard3", 5, "Backup"},          {"Bootwarden", 6, "Speed"},        {"Wizard4", 6, "Speed"},
        {"Revoca", 6, "Speed"},            {"Sockmend", 7, "Utilities"},      {"System Info", 7, "Utilities"},
        {"Process Viewer", 7, "Utilities"}, {"Disk Check", 3, "Disks"},
    };
    int order = 0;
    for (const Tool& tool : tools)
        AddTool(tool.module, tool.category, "0", order += 10);
    ASSERT_NE(MakeMain(), nullptr);
    std::map<std::string, std::string> introductions; // the text, and the tool that showed it
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.module);
        ASSERT_NO_FATAL_FAILURE(OpenFromItsButton(tool.categoryName, tool.module));
        HWND label = GetDlgItem(Wizard()->GetPageWindow(), kPageExplanation);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(IsWindowVisible(label));
        const std::string intro = Text(label);
        EXPECT_GT(intro.size(), 40u) << intro;
        const auto added = introductions.emplace(intro, tool.module);
        EXPECT_TRUE(added.second) << "the same introduction as " << added.first->second << ": " << intro;
        // The lines the page breaks it into fit the label's height.
        RECT client;
        GetClientRect(label, &client);
        HDC dc = GetDC(label);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
        RECT needed = {0, 0, client.right, 0};
        DrawTextA(dc, intro.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        EXPECT_LE(needed.bottom, client.bottom) << intro;
        SendMessageA(Wizard()->Bar()->Button(2), BM_CLICK, 0, 0); // Cancel
        ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
    }
}

// Custom Scan's two pages are named "Scan Options" and "Exclusions" in its
// "Modules" value; the demo installation titles them by translations that
// say whose they are (its options under the tool's own name, as the other
// scans' options are). The titles are what the tabs and the pages show, in
// the Settings window and in the tool's own settings window; the names
// still find the pages.
TEST_F(SampleToolTest, CustomScansPagesSayWhoseTheyAreAndAreStillFoundByTheirNames)
{
    AddTool("Quick Scan", 0, "1", 10);
    AddTool("Custom Scan", 0, "Scan Options:1/Exclusions:2", 20);
    AddTool("Fathomer", 0, "1", 30);
    AddTool("Active Defense", 0, "1", 40);
    AddTool("Email Defense", 0, "1", 50);
    CPropertySet translations(1, "Translations");
    ASSERT_TRUE(translations.SetString("Scan Options:2", "Custom Scan"));
    ASSERT_TRUE(translations.SetString("Exclusions:2", "Custom Scan Exclusions"));
    ASSERT_NE(MakeMain(), nullptr);
    const std::vector<std::string> options = {"Look inside compressed files",
                                              "Scan the programs that start with Windows",
                                              "Show a message when the scan is done"};
    const std::vector<std::string> exclusions = {"Skip files larger than 100 MB", "Skip removable drives"};

    // Opened at a page by its name, as the command line's "/P Exclusions"
    // opens it.
    ASSERT_EQ(0, main_->ShowPropertiesPage("Exclusions", TRUE, "", FALSE));
    CProperties* properties = Properties();
    ASSERT_NE(properties, nullptr);
    HWND tab = properties->TabControl();
    EXPECT_EQ("Quick Scan|Custom Scan|Custom Scan Exclusions|Fathomer|Active Defense|Email Defense", TabsOf(tab));
    EXPECT_EQ(2, static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0)));
    EXPECT_EQ("Exclusions", properties->Pages()[properties->CurrentPage()]->info.pageName);
    HWND page = properties->GetPageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ("Custom Scan Exclusions", DlgText(page, kSettingsHeading));
    EXPECT_EQ(exclusions, SwitchLabels(page));
    // The pages of the Security tools show whole in one row of the tab
    // control at the window's smallest size.
    RECT client;
    GetClientRect(tab, &client);
    EXPECT_EQ(1, static_cast<int>(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0)));
    RECT last = {};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&last)));
    EXPECT_LE(last.right, client.right);

    // Its other page, chosen by a click on its tab, is found by its title.
    RECT first = {};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&first)));
    const LPARAM at = MAKELPARAM((first.left + first.right) / 2, (first.top + first.bottom) / 2);
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tab, WM_LBUTTONUP, 0, at);
    Pump();
    EXPECT_EQ(1, static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0)));
    EXPECT_EQ("Scan Options", properties->Pages()[properties->CurrentPage()]->info.pageName);
    page = properties->GetPageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ("Custom Scan settings", DlgText(page, kSettingsHeading));
    EXPECT_EQ(options, SwitchLabels(page));
    HWND cancel = FindWindowExA(properties->Bar()->GetHwnd(), nullptr, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    SendMessageA(cancel, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return main_->Properties() == nullptr; }));

    // The tool's own settings window: the same titles over the same pages.
    ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Security", "Custom Scan"));
    CWizard* wizard = Wizard();
    SendMessageA(wizard->Bar()->Button(1), BM_CLICK, 0, 0); // Settings
    ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() != nullptr; }));
    HWND window = wizard->OpenModelDialog()->Page();
    HWND tabs = FindWindowExA(window, nullptr, WC_TABCONTROLA, nullptr);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ("Custom Scan|Custom Scan Exclusions", TabsOf(tabs));
    // The pages lie in any order among the window's children.
    std::set<std::string> headings;
    for (HWND child = FindWindowExA(window, nullptr, "#32770", nullptr); child;
         child = FindWindowExA(window, child, "#32770", nullptr))
        headings.insert(DlgText(child, kSettingsHeading));
    EXPECT_EQ((std::set<std::string>{"Custom Scan settings", "Custom Scan Exclusions"}), headings);
    SendMessageA(wizard->SettingsBar()->Button(2), BM_CLICK, 0, 0); // Cancel
    ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() == nullptr; }));
}

} // namespace
// The tool's settings window in its wizard's model dialog, left with the
// keyboard through the main window's own loop: Enter is its OK (the
// settings are saved and the dialog closes), Esc its Cancel (nothing is
// saved), whether the user clicked a box first or pressed the key at once.
TEST_F(SampleToolTest, EnterAndEscInTheToolsSettingsWindowAreItsOkAndCancel)
{
    AddTool("Quick Scan", 0, "1", 10);
    ASSERT_NE(MakeMain(), nullptr);
    struct Case {
        const char* name;
        bool clickBox; // "Look inside compressed files" cleared with the mouse first
        WORD key;
        bool saved;
    } cases[] = {
        {"Enter after a click", true, VK_RETURN, true},
        {"Esc after a click", true, VK_ESCAPE, false},
        {"Esc at once", false, VK_ESCAPE, false},
        {"Enter at once", false, VK_RETURN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPropertySet(1, "Quick Scan").DeleteValue("Scan Archives");
        ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Security", "Quick Scan"));
        CWizard* wizard = Wizard();
        HWND toolPage = wizard->GetPageWindow();
        HWND settings = nullptr;
        std::string focus;
        bool focusInPage = false, openedAndClosed = false;
        int step = 0;
        const bool ran = test::RunLoopWithSteps([&] { main_->RunModalLoop(); }, [&] {
            switch (step++) {
            case 0:
                SendMessageA(wizard->Bar()->Button(1), BM_CLICK, 0, 0); // Settings
                return true;
            case 1:
                if (!wizard->OpenModelDialog())
                    return false;
                settings = FindWindowExA(wizard->OpenModelDialog()->Page(), nullptr, "#32770", nullptr);
                if (c.clickBox && settings)
                    SendMessageA(GetDlgItem(settings, kFirstSwitch), BM_CLICK, 0, 0);
                {
                    char name[64] = {};
                    GetClassNameA(GetFocus(), name, sizeof name);
                    focus = name;
                    focusInPage = IsChild(wizard->OpenModelDialog()->Page(), GetFocus()) != FALSE;
                }
                test::PostKeyDown(c.key);
                return true;
            case 2:
                test::PostKeyUp(c.key);
                return true;
            default:
                openedAndClosed = wizard->OpenModelDialog() == nullptr;
                return false;
            }
        });
        EXPECT_TRUE(ran);
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(focusInPage) << "the keys go to the settings window from the start, not to " << focus;
        EXPECT_TRUE(openedAndClosed) << "focus was on " << focus;
        EXPECT_TRUE(IsWindowEnabled(main_->Hwnd()));
        DWORD stored = 7;
        const bool written = CPropertySet(1, "Quick Scan").GetDword("Scan Archives", &stored);
        EXPECT_EQ(c.saved, written);
        if (c.saved) {
            EXPECT_EQ(0u, stored);
        }
        EXPECT_EQ(c.saved ? "0 of 351 files" : "0 of 412 files", DlgText(toolPage, kPageChecked));
        SendMessageA(wizard->Bar()->Button(2), BM_CLICK, 0, 0); // Cancel
        ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
    }
}

// The Settings window opened from a running wizard takes the keys beside
// the wizard's own filter and gives them back when it goes: Tab moves in
// it, Esc closes it, and Enter in the wizard then presses Next.
TEST_F(SampleToolTest, SettingsOpenedFromAWizardTakeTheKeysAndGiveThemBack)
{
    AddTool("Quick Scan", 0, "1", 10);
    ASSERT_NE(MakeMain(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenFromItsButton("Security", "Quick Scan"));
    CWizard* wizard = Wizard();
    SendMessageA(main_->Hwnd(), WM_COMMAND, IDM_PROPERTIES, 0);
    Pump();
    CProperties* properties = Properties();
    ASSERT_NE(properties, nullptr);
    HWND window = properties->GetHwnd();
    HWND box = GetDlgItem(properties->GetPageWindow(), kFirstSwitch);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(main_->FindFilter(wizard), nullptr);
    EXPECT_NE(main_->FindFilter(properties), nullptr);
    HWND firstFocus = nullptr, afterTab = nullptr;
    bool tabStayedInside = false, closed = false, focusBack = false;
    int step = 0;
    const WORD keys[] = {VK_TAB, VK_ESCAPE, VK_RETURN};
    const bool ran = test::RunLoopWithSteps([&] { main_->RunModalLoop(); }, [&] {
        const int at = step++;
        if (at == 0)
            firstFocus = GetFocus();
        if (at == 2) {
            afterTab = GetFocus();
            tabStayedInside = IsChild(window, afterTab) != FALSE;
        }
        if (at == 4) {
            closed = main_->Properties() == nullptr;
            focusBack = GetFocus() == wizard->GetHwnd() || IsChild(wizard->GetHwnd(), GetFocus());
        }
        if (at / 2 >= 3)
            return false;
        if (at % 2 == 0)
            test::PostKeyDown(keys[at / 2]);
        else
            test::PostKeyUp(keys[at / 2]);
        return true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(firstFocus, box);
    EXPECT_TRUE(tabStayedInside);
    EXPECT_NE(afterTab, box) << "Tab moved on from the first box";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(focusBack) << "the wizard has the focus again";
    EXPECT_EQ(main_->Wizard(), wizard);
    EXPECT_EQ(main_->ActivePane(), static_cast<CBaseChild*>(wizard));
    EXPECT_NE(main_->FindFilter(wizard), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return (wizard->Bar()->ShownMask() & WIZ_BTN_STOP) != 0; }))
        << "Enter in the wizard pressed its default button, Next, and the scan runs";
    ASSERT_TRUE(PumpUntil([&] { return (wizard->Bar()->ShownMask() & WIZ_BTN_DONE) != 0; }, 20000));
    SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
    ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
}

