// The reports host with the reports module's stand-in, directly and in the
// category pane's reports category.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CategoryPane.h"
#include "ComponentHost.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "SqliteDb.h"
#include "TestSupport.h"
#include "ViewerTestSupport.h"
#include "Wizard.h"

using viewertest::Pump;
using viewertest::RectIn;

namespace {

constexpr char kReportsLibrary[] = "SampleReports.dll";

bool TestAdmin()
{
    return true;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

ModuleRecord Record(const std::string& target)
{
    ModuleRecord record;
    record.name = "ReportsUI";
    record.target = target;
    return record;
}

// The page's event list and how many rows it shows.
HWND EventList(HWND page)
{
    return FindWindowExA(page, nullptr, WC_LISTVIEWA, nullptr);
}
int Rows(HWND page)
{
    return static_cast<int>(SendMessageA(EventList(page), LVM_GETITEMCOUNT, 0, 0));
}
std::string Cell(HWND page, int row, int column)
{
    char text[128] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(EventList(page), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

class ReportsHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WatchPostedShellMessages(); }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        temp_->MakeDir("logs");
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
        ASSERT_TRUE(global.SetString("InstallDir", test::BinDir().c_str()));
        ASSERT_TRUE(global.SetString("LogDir", (temp_->Path() + "\\logs").c_str()));
        log_.reset(new test::ScopedEnv("TW_DLGSUP_LOG", (temp_->Path() + "\\boxes.log").c_str()));
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 600, 400,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override
    {
        if (host_.IsLoaded()) {
            SetEnvironmentVariableA("TW_REPORTS_REFUSE", nullptr);
            host_.Unload(1);
        }
        DestroyWindow(parent_);
        Pump();
        log_.reset();
    }
    // Adds an event to the product's log database.
    void AddEvent(const char* date, const char* time, int id, const char* status)
    {
        SqlDatabase db;
        db.Open((temp_->Path() + "\\logs\\Tidewell-Log.db").c_str());
        db.ExecDml("create table if not exists LogEventTable (EventNumber integer primary key, "
                   "UniqueEventId integer not null default 0, ReportCategory integer not null default 0, "
                   "StatusCode text, Severity integer not null default 0, EventDate text, EventTime text);");
        db.ExecDml(SqlFormat("insert into LogEventTable (UniqueEventId, ReportCategory, StatusCode, Severity, "
                             "EventDate, EventTime) values (%d, 2, %Q, 1, %Q, %Q);",
                             id, status, date, time)
                       .c_str());
    }
    static std::string Library() { return test::BinDir() + "\\" + kReportsLibrary; }

    std::unique_ptr<test::TempDir> temp_;
    std::unique_ptr<test::ScopedEnv> log_;
    HWND parent_ = nullptr;
    CComponentHost host_;
};

TEST_F(ReportsHostTest, LoadCreatesThePageInTheReportsAreaAndRefusesASecondModule)
{
    AddEvent("2026-12-01", "10:00:00", 7, "Scan finished");
    const ModuleRecord reports = Record(Library());
    ASSERT_TRUE(host_.Load(&reports, "", parent_, RECT{0, 0, 600, 400}));
    HWND page = host_.Window();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), parent_);
    EXPECT_EQ(host_.Module(), &reports);
    EXPECT_NE(GetModuleHandleA(kReportsLibrary), nullptr);
    // left + 209, right - 11, bottom - 14, as a true rectangle.
    const RECT r = RectIn(parent_, page);
    EXPECT_EQ(r.left, 209);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 589);
    EXPECT_EQ(r.bottom, 386);
    ASSERT_EQ(Rows(page), 1);
    EXPECT_EQ(Cell(page, 0, 0), "2026-12-01");
    EXPECT_EQ(Cell(page, 0, 4), "Scan finished");

    // A second Load answers false and leaves the first page alone.
    const ModuleRecord other = Record(test::BinDir() + "\\SampleTool.dll");
    EXPECT_FALSE(host_.Load(&other, "", parent_, RECT{0, 0, 600, 400}));
    EXPECT_EQ(host_.Window(), page);
    EXPECT_TRUE(IsWindow(page));
    EXPECT_EQ(host_.Module(), &reports);

    // Resize: 2 pixels inside the given rectangle, or inside the default
    // reports area of the parent.
    const RECT given = {10, 20, 410, 320};
    host_.Resize(parent_, &given);
    RECT placed = RectIn(parent_, page);
    EXPECT_EQ(placed.left, 12);
    EXPECT_EQ(placed.top, 22);
    EXPECT_EQ(placed.right - placed.left, 396);
    EXPECT_EQ(placed.bottom - placed.top, 296);
    host_.Resize(parent_, nullptr);
    placed = RectIn(parent_, page);
    EXPECT_EQ(placed.left, 211);
    EXPECT_EQ(placed.top, 2);
    EXPECT_EQ(placed.right, 587);
    EXPECT_EQ(placed.bottom, 384);

    // Notify makes the page read the log again.
    AddEvent("2026-12-02", "09:30:00", 8, "Update installed");
    EXPECT_TRUE(host_.Notify());
    ASSERT_EQ(Rows(page), 2);
    EXPECT_EQ(Cell(page, 0, 4), "Update installed") << "newest first";
}

TEST_F(ReportsHostTest, RefusedUnloadKeepsThePageAndAConsentingOneFreesTheLibrary)
{
    const ModuleRecord reports = Record(Library());
    ASSERT_TRUE(host_.Load(&reports, "", parent_, RECT{0, 0, 600, 400}));
    HWND page = host_.Window();
    {
        test::ScopedEnv refuse("TW_REPORTS_REFUSE", "1");
        EXPECT_FALSE(host_.Unload(1));
        EXPECT_TRUE(host_.IsLoaded());
        EXPECT_EQ(host_.Window(), page);
        EXPECT_TRUE(IsWindow(page));
    }
    EXPECT_TRUE(host_.Unload(1));
    EXPECT_FALSE(host_.IsLoaded());
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(host_.Module(), nullptr);
    EXPECT_EQ(host_.Library(), nullptr);
    EXPECT_EQ(GetModuleHandleA(kReportsLibrary), nullptr);
    EXPECT_FALSE(host_.Notify());
    // A host without a page consents at once.
    EXPECT_TRUE(host_.Unload(0));
}

TEST_F(ReportsHostTest, FailedLoadForgetsTheModuleSoTheNextLoadTriesAgain)
{
    struct Case {
        const char* what;
        std::string target;
    };
    // A missing library, and a library without page entry points.
    const Case failing[] = {{"missing", temp_->Path() + "\\NoSuchReports.dll"},
                            {"no entry points", test::BinDir() + "\\ztviewer.dll"}};
    for (const Case& c : failing) {
        const ModuleRecord broken = Record(c.target);
        EXPECT_FALSE(host_.Load(&broken, "", parent_, RECT{0, 0, 600, 400})) << c.what;
        EXPECT_EQ(host_.Module(), nullptr) << c.what;
        EXPECT_EQ(host_.Library(), nullptr) << c.what;
        EXPECT_FALSE(host_.IsLoaded()) << c.what;
    }
    EXPECT_EQ(GetModuleHandleA("ztviewer.dll"), nullptr) << "the library was freed";
    const ModuleRecord reports = Record(Library());
    EXPECT_TRUE(host_.Load(&reports, "", parent_, RECT{0, 0, 600, 400}));
    EXPECT_TRUE(host_.IsLoaded());
}

// --- In the category pane ---------------------------------------------------------------------

class ReportsCategoryTest : public ReportsHostTest {
protected:
    void SetUp() override
    {
        ReportsHostTest::SetUp();
        CPropertySet modules(1, "Modules");
        test::ClearPropertySet(modules);
        const std::string tool = test::BinDir() + "\\SampleTool.dll";
        modules.SetString("Sweepfold", ("1,1,1,1,1," + tool + ",").c_str());
        modules.SetString("Platterly", ("3,1,1,1,1," + tool + ",").c_str());
        modules.SetString("ReportsUI", ("11,1,0,1,1," + Library() + ",").c_str());
        SetShellSeams(ShellSeams{TestAdmin, nullptr, NoShellExecute, nullptr});
        RegisterWizardPane();
        RegisterCategoryPane();
        main_.reset(new CMainWindow());
        ASSERT_EQ(main_->Create(GetModuleHandleA(nullptr)), 0);
        ShowWindow(main_->Hwnd(), SW_SHOW);
        pane_ = static_cast<CWizButtons*>(main_->GetWizButtons());
        ASSERT_NE(pane_, nullptr);
        main_->ActivatePane(static_cast<ICategoryPane*>(pane_), TRUE);
        Pump();
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("TW_REPORTS_REFUSE", nullptr);
        if (main_) {
            DestroyWindow(main_->Hwnd());
            Pump();
            main_.reset();
        }
        ResetShellSeams();
        ResetShellPaneFactory();
        ReportsHostTest::TearDown();
    }
    std::unique_ptr<CMainWindow> main_;
    CWizButtons* pane_ = nullptr;
};

TEST_F(ReportsCategoryTest, ReportsCategoryHostsThePageUntilAnotherCategoryIsChosen)
{
    AddEvent("2026-12-03", "08:00:00", 5, "Backup complete");
    pane_->SelectCategory(kReportsCategory);
    Pump();
    CComponentHost& host = pane_->ReportsHost();
    ASSERT_TRUE(host.IsLoaded());
    HWND page = host.Window();
    EXPECT_EQ(GetParent(page), pane_->GetHwnd());
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(Rows(page), 1);
    // Every size change re-places the page inside "MainClient".
    RECT client;
    GetClientRect(pane_->GetHwnd(), &client);
    SendMessageA(pane_->GetHwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    CVdkObject* mainClient = pane_->Root().FindByName("MainClient");
    ASSERT_NE(mainClient, nullptr);
    const RECT area = mainClient->GetRect();
    const RECT placed = RectIn(pane_->GetHwnd(), page);
    EXPECT_EQ(placed.left, area.left + 2);
    EXPECT_EQ(placed.top, area.top + 2);
    EXPECT_EQ(placed.right, area.right - 2);
    EXPECT_EQ(placed.bottom, area.bottom - 2);

    // The overview refreshes the page instead of showing the status page.
    AddEvent("2026-12-04", "08:00:00", 6, "Disk checked");
    pane_->ShowOverview();
    EXPECT_EQ(Rows(page), 2);
    viewertest::PumpUntil([] { return false; }, 300);
    viewertest::SaveShot(main_->Hwnd(), "main-reports");

    pane_->SelectCategory(1);
    Pump();
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(GetModuleHandleA(kReportsLibrary), nullptr);
    EXPECT_FALSE(pane_->ModuleButtons().empty());

    // Back again: a new page.
    pane_->SelectCategory(kReportsCategory);
    EXPECT_TRUE(host.IsLoaded());
}

TEST_F(ReportsCategoryTest, RefusingPageStaysWithTheModuleButtonsShownOverIt)
{
    pane_->SelectCategory(kReportsCategory);
    CComponentHost& host = pane_->ReportsHost();
    ASSERT_TRUE(host.IsLoaded());
    HWND page = host.Window();
    SetEnvironmentVariableA("TW_REPORTS_REFUSE", "1");
    pane_->SelectCategory(1);
    Pump();
    EXPECT_TRUE(host.IsLoaded());
    EXPECT_TRUE(IsWindow(page));
    ASSERT_FALSE(pane_->ModuleButtons().empty());
    EXPECT_TRUE(IsWindowVisible(pane_->ModuleButtons()[0]->Button()));
    // Coming back does not load a second page over the kept one.
    pane_->SelectCategory(kReportsCategory);
    EXPECT_EQ(host.Window(), page);
    SetEnvironmentVariableA("TW_REPORTS_REFUSE", nullptr);
}

TEST_F(ReportsCategoryTest, PaneUnloadsThePageWhenItsWindowEnds)
{
    pane_->SelectCategory(kReportsCategory);
    ASSERT_TRUE(pane_->ReportsHost().IsLoaded());
    HWND page = pane_->ReportsHost().Window();
    DestroyWindow(main_->Hwnd());
    Pump();
    EXPECT_FALSE(IsWindow(page));
    EXPECT_FALSE(pane_->ReportsHost().IsLoaded());
    EXPECT_EQ(GetModuleHandleA(kReportsLibrary), nullptr);
    main_.reset();
}

TEST_F(ReportsCategoryTest, WithoutAReportsModuleTheAreaStaysEmpty)
{
    CPropertySet(1, "Modules").DeleteValue("ReportsUI");
    DestroyWindow(main_->Hwnd());
    Pump();
    main_.reset(new CMainWindow());
    ASSERT_EQ(main_->Create(GetModuleHandleA(nullptr)), 0);
    pane_ = static_cast<CWizButtons*>(main_->GetWizButtons());
    ASSERT_NE(pane_, nullptr);
    pane_->SelectCategory(kReportsCategory);
    EXPECT_FALSE(pane_->ReportsHost().IsLoaded());
    EXPECT_EQ(pane_->GetCurrentCategory(), kReportsCategory);
}

} // namespace
