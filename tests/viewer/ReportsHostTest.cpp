// The reports host with the reports module's stand-in, directly and in the
// category pane's reports category.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CategoryPane.h"
#include "ComponentHost.h"
#include "MainWindow.h"
#include "PackedDate.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "QuickStatusItems.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "SqliteDb.h"
#include "StdString.h"
#include "TestSupport.h"
#include "ViewerTestSupport.h"
#include "VdkTextElement.h"
#include "Viewer.h"
#include "WizBarLogic.h"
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

std::string ElementText(CVdkObject* page, const char* name)
{
    CVdkObject* element = page ? page->FindByName(name) : nullptr;
    if (!element || element->GetKind() != VDK_KIND_TEXT)
        return "<none>";
    return static_cast<CVdkText*>(element)->GetStyle().GetText();
}

// What the reports page asked of its top window.
struct ViewerRequest {
    UINT message;
    WPARAM mode;
    std::string text;
};
std::vector<ViewerRequest> g_viewerRequests;

LRESULT CALLBACK LogViewerRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_SHELL_VIEWFILE || message == WM_SHELL_CLOSEVIEWER) {
        const char* text = message == WM_SHELL_VIEWFILE ? reinterpret_cast<const char*>(lParam) : nullptr;
        g_viewerRequests.push_back({message, wParam, text ? text : ""});
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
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
std::string Positional(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    StdString out;
    out.FormatPositional(format, args);
    va_end(args);
    return out;
}
// Today in the user's short date, as the problems page writes its dates.
std::string Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatPackedDate(MakePackedDate(now.wYear, now.wMonth, now.wDay)).c_str();
}
// A time in the user's short time: the positional formatter's time item
// without a width.
std::string ShortTime(WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 18;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return Positional("%1!T!", &time);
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
    void AddEvent(const char* date, const char* time, int id, const char* amount, int unit)
    {
        SqlDatabase db;
        db.Open((temp_->Path() + "\\logs\\Tidewell-Log.db").c_str());
        db.ExecDml("create table if not exists LogEventTable (EventNumber integer primary key, "
                   "UniqueEventId integer not null default 0, ReportCategory integer not null default 0, "
                   "StatusCode text, Severity integer not null default 0, EventDate text, EventTime text);");
        db.ExecDml(SqlFormat("insert into LogEventTable (UniqueEventId, ReportCategory, StatusCode, Severity, "
                             "EventDate, EventTime) values (%d, 5, %Q, %d, %Q, %Q);",
                             id, amount, unit, date, time)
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
    AddEvent("2026-12-01", "10:00:00", 0x0B0E0000, "12", 0);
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
    EXPECT_EQ(Cell(page, 0, 0), FormatPackedDate(MakePackedDate(2026, 12, 1)).c_str());
    // Events by their names, amounts as the home page shows them; a log
    // without the tools' table names no tool.
    EXPECT_EQ(Cell(page, 0, 2), "");
    EXPECT_EQ(Cell(page, 0, 3), "Files deleted");
    EXPECT_EQ(Cell(page, 0, 4), "12");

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
    AddEvent("2026-12-02", "09:30:00", 0x0B0B0000, "1048576", 2);
    EXPECT_TRUE(host_.Notify());
    ASSERT_EQ(Rows(page), 2);
    EXPECT_EQ(Cell(page, 0, 3), "Disk space freed") << "newest first";
    EXPECT_EQ(Cell(page, 0, 4), "1.0 MB");

    // Open report: an entry without a report file opens as text in the
    // viewer, asked of the top window (the main window in the shell); the
    // viewer closes when the page goes.
    SetWindowSubclass(parent_, LogViewerRequests, 1, 0);
    g_viewerRequests.clear();
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(EventList(page), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    SendMessageA(GetDlgItem(page, 103), BM_CLICK, 0, 0);
    ASSERT_EQ(g_viewerRequests.size(), 1u);
    EXPECT_EQ(g_viewerRequests[0].message, static_cast<UINT>(WM_SHELL_VIEWFILE));
    EXPECT_EQ(g_viewerRequests[0].mode, 8u);
    EXPECT_NE(g_viewerRequests[0].text.find("Disk space freed: 1.0 MB"), std::string::npos)
        << g_viewerRequests[0].text;
    EXPECT_TRUE(host_.Unload(1));
    ASSERT_EQ(g_viewerRequests.size(), 2u);
    EXPECT_EQ(g_viewerRequests[1].message, static_cast<UINT>(WM_SHELL_CLOSEVIEWER));
    EXPECT_EQ(g_viewerRequests[1].mode, 1u);
    RemoveWindowSubclass(parent_, LogViewerRequests, 1);
}

// The log keeps its dates as "YYYY-MM-DD" and its times as "HH:MM:SS";
// the page shows them in the user's short date, as the problems page
// writes the dates of its items, and short time, as the tools' reports
// write the time a run finished. A text that is no date or time it can
// write is shown as it is.
TEST_F(ReportsHostTest, DatesAndTimesShowInTheUsersShortFormats)
{
    struct Case {
        const char* storedDate;
        const char* storedTime;
        std::string date;
        std::string time;
    } cases[] = {
        {"2026-12-18", "12:05:10", FormatPackedDate(MakePackedDate(2026, 12, 18)).c_str(), ShortTime(12, 5, 10)},
        {"2008-02-29", "00:00:00", FormatPackedDate(MakePackedDate(2008, 2, 29)).c_str(), ShortTime(0, 0, 0)},
        {"2026-02-30", "23:59:59", "2026-02-30", ShortTime(23, 59, 59)},
        {"1500-01-01", "09:30:00", "1500-01-01", ShortTime(9, 30, 0)},
        {"2026-12-18 08:00", "24:00:00", "2026-12-18 08:00", "24:00:00"},
        {"2026-12-18", "10:60:00", FormatPackedDate(MakePackedDate(2026, 12, 18)).c_str(), "10:60:00"},
        {"2026-12-18", "10:00", FormatPackedDate(MakePackedDate(2026, 12, 18)).c_str(), "10:00"},
        {"2026-12-18", "10:00:00 PM", FormatPackedDate(MakePackedDate(2026, 12, 18)).c_str(), "10:00:00 PM"},
        {"yesterday", "noon", "yesterday", "noon"},
        {"", "", "", ""},
    };
    ASSERT_NE(cases[0].date, "");
    ASSERT_NE(cases[0].date, cases[0].storedDate);
    ASSERT_NE(cases[0].time, "");
    ASSERT_EQ(cases[0].time.find(":10"), std::string::npos) << "no seconds: " << cases[0].time;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        AddEvent(cases[i].storedDate, cases[i].storedTime, 0x0B0E0000, std::to_string(i).c_str(), 0);
    const ModuleRecord reports = Record(Library());
    ASSERT_TRUE(host_.Load(&reports, "", parent_, RECT{0, 0, 600, 400}));
    HWND page = host_.Window();
    ASSERT_EQ(Rows(page), static_cast<int>(sizeof cases / sizeof cases[0]));
    for (int row = 0; row < Rows(page); ++row) {
        const Case& c = cases[std::stoul(Cell(page, row, 4))];
        EXPECT_EQ(Cell(page, row, 0), c.date) << c.storedDate;
        EXPECT_EQ(Cell(page, row, 1), c.time) << c.storedTime;
    }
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
        modules.SetString("Quick Scan", ("0,1,1,1,1," + tool + ";module=Quick Scan,").c_str());
        modules.SetString("ReportsUI", ("11,1,0,1,1," + Library() + ",").c_str());
        SetShellSeams(ShellSeams{TestAdmin, nullptr, NoShellExecute, nullptr});
        RegisterWizardPane();
        RegisterCategoryPane();
        RegisterViewerPane();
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
    AddEvent("2026-12-03", "08:00:00", 0x0B0E0000, "3", 0);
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
    AddEvent("2026-12-04", "08:00:00", 0x0B050000, "4", 0);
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

TEST_F(ReportsCategoryTest, AFinishedToolRunIsListedAndItsReportOpensInTheViewer)
{
    CPropertySet(1, "QuickStatus").DeleteValue("Malware Treated");
    CPropertySet(1, "Virus Scanner").DeleteValue("ScanHistoryQueryStart");
    // No threat is in quarantine yet: the scan finds the two it reaches.
    CPropertySet(1, "SampleTool").DeleteValue("Threats Held");
    const std::string dayOfRun = Today();
    // The user runs Quick Scan to its end.
    ASSERT_EQ(0, pane_->LaunchModule("Quick Scan", ""));
    auto* wizard = static_cast<CWizard*>(main_->Wizard());
    ASSERT_NE(wizard, nullptr);
    SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
    ASSERT_TRUE(viewertest::PumpUntil([&] { return (wizard->Bar()->ShownMask() & WIZ_BTN_DONE) != 0; }));
    SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
    ASSERT_TRUE(viewertest::PumpUntil([&] { return main_->Wizard() == nullptr; }));

    // "Since the last reset" counts the treated threats, and the status
    // monitor's item the fixed problems.
    pane_->SelectCategory(-1);
    Pump();
    CVdkObject* home = pane_->QuickStatus().ShownPage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ("2", ElementText(home, "Reports.Threats.Data"));
    EXPECT_EQ("2 problems have been fixed", ElementText(home, "QSITEM_BRIGHTMESH.ProblemsFixedText"));

    // The reports page lists the run, newest first, by tool and event.
    pane_->SelectCategory(kReportsCategory);
    Pump();
    HWND page = pane_->ReportsHost().Window();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Rows(page), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(page, row, 2), "Quick Scan") << row;
    EXPECT_EQ(Cell(page, 2, 3), "Items checked");
    EXPECT_EQ(Cell(page, 2, 4), "412");
    // Dated as the problems page dates its items (the day may have turned
    // during the run).
    const std::string date = Cell(page, 0, 0);
    EXPECT_TRUE(date == dayOfRun || date == Today()) << date;
    // The log keeps the time with its seconds; the page shows it in the
    // user's short time, as the report writes it.
    std::string stored;
    {
        SqlDatabase db;
        db.Open((temp_->Path() + "\\logs\\Tidewell-Log.db").c_str());
        SqlQuery query = db.ExecQuery("select EventTime from LogEventTable order by EventNumber desc limit 1;");
        ASSERT_FALSE(query.Eof());
        stored = query.FieldValue(0) ? query.FieldValue(0) : "";
    }
    unsigned hour = 0, minute = 0, second = 0;
    ASSERT_EQ(3, std::sscanf(stored.c_str(), "%2u:%2u:%2u", &hour, &minute, &second)) << stored;
    const std::string time = Cell(page, 0, 1);
    EXPECT_EQ(ShortTime(static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second)), time);

    // Double-clicking an entry opens the tool's report in the file viewer
    // below the page.
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(EventList(page), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    NMITEMACTIVATE activate = {};
    activate.hdr = {EventList(page), static_cast<UINT_PTR>(GetDlgCtrlID(EventList(page))), static_cast<UINT>(NM_DBLCLK)};
    activate.iItem = 0;
    SendMessageA(page, WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
    Pump();
    ASSERT_NE(main_->ViewerPane(), nullptr);
    EXPECT_TRUE(main_->ViewerPane()->IsShownBeside());
    HWND viewer = main_->ViewerPane()->GetHwnd();
    EXPECT_TRUE(IsWindowVisible(viewer));
    char shown[4096] = {};
    GetWindowTextA(GetDlgItem(viewer, 1), shown, sizeof shown);
    EXPECT_NE(std::string(shown).find("Quick Scan report"), std::string::npos) << shown;
    EXPECT_NE(std::string(shown).find("Finished on " + date + " at " + time + "\r"), std::string::npos) << shown;
    viewertest::PumpUntil([] { return false; }, 300);
    viewertest::SaveShot(main_->Hwnd(), "main-reports-viewer");

    // Leaving the category closes the report with the page, and the pane
    // takes the viewer's place again.
    pane_->SelectCategory(-1);
    Pump();
    EXPECT_FALSE(main_->ViewerPane()->IsShownBeside());
    EXPECT_FALSE(IsWindowVisible(viewer));
    RECT area;
    main_->GetPaneArea(&area);
    const RECT placed = RectIn(main_->Hwnd(), pane_->GetHwnd());
    EXPECT_EQ(area.top, placed.top);
    EXPECT_EQ(area.bottom, placed.bottom) << "the pane fills the area the viewer left";
    RECT client;
    GetClientRect(pane_->GetHwnd(), &client);
    Pump();
    EXPECT_EQ(client.bottom, pane_->Root().GetRect().bottom) << "its layout too";
    UpdateWindow(pane_->GetHwnd());
    const COLORREF column = test::PixelOf(pane_->GetHwnd(), 20, client.bottom - 10);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), column) << "the navigation column is painted down to the bottom";
}

// The page is read again whenever the main window is activated or
// deactivated (another program's window coming up is enough): the entry the
// user selected stays selected, wherever newer events moved it, so Open
// report still opens it instead of doing nothing.
TEST_F(ReportsCategoryTest, SelectionOutlivesTheMainWindowLosingAndRegainingActivation)
{
    AddEvent("2026-12-03", "08:00:00", 0x0B0E0000, "3", 0);
    AddEvent("2026-12-03", "09:00:00", 0x0B0B0000, "2048", 1);
    pane_->SelectCategory(kReportsCategory);
    Pump();
    HWND page = pane_->ReportsHost().Window();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Rows(page), 2);
    ASSERT_EQ(Cell(page, 1, 3), "Files deleted");
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(EventList(page), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));

    // A tool records something meanwhile; another window takes the
    // activation and gives it back.
    AddEvent("2026-12-03", "10:00:00", 0x0B0B0000, "4096", 1);
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 700, 10, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    Pump();
    SetActiveWindow(main_->Hwnd());
    Pump();
    DestroyWindow(other);
    Pump();
    ASSERT_EQ(Rows(page), 3) << "the page was read again";
    const int selected =
        static_cast<int>(SendMessageA(EventList(page), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    ASSERT_EQ(selected, 2) << "the selected entry moved down with it";
    EXPECT_EQ(Cell(page, selected, 3), "Files deleted");

    SendMessageA(GetDlgItem(page, 103), BM_CLICK, 0, 0); // Open report
    Pump();
    ASSERT_NE(main_->ViewerPane(), nullptr);
    ASSERT_TRUE(main_->ViewerPane()->IsShownBeside());
    char shown[4096] = {};
    GetWindowTextA(GetDlgItem(main_->ViewerPane()->GetHwnd(), 1), shown, sizeof shown);
    EXPECT_NE(std::string(shown).find("Files deleted: 3"), std::string::npos) << shown;
}

// The shell loads the reports page's library each time the category is
// chosen and frees it when another one is; the page reads the log with a
// database engine of its own. Every showing, with an entry opened in the
// viewer, gives back all it took from the process's heaps: the engine's
// locks used to stay behind with each freed copy of the library (about
// 600 bytes a showing, a slow growth over a day of use).
TEST_F(ReportsCategoryTest, ShowingThePageAgainAndAgainLeavesNothingInTheHeaps)
{
    AddEvent("2026-12-03", "08:00:00", 0x0B0E0000, "3", 0);
    auto round = [&] {
        pane_->SelectCategory(kReportsCategory);
        Pump();
        HWND page = pane_->ReportsHost().Window();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Rows(page), 1) << "the page read the log";
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(EventList(page), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        SendMessageA(GetDlgItem(page, 103), BM_CLICK, 0, 0); // Open report
        Pump();
        ASSERT_TRUE(main_->ViewerPane() && main_->ViewerPane()->IsShownBeside()) << "the entry shows in the viewer";
        pane_->SelectCategory(1);
        Pump();
        ASSERT_EQ(GetModuleHandleA(kReportsLibrary), nullptr) << "the library was freed";
    };
    // The first rounds fill the caches (layouts, images, the viewer).
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(round());
    constexpr int kRounds = 40;
    const long growth = test::HeapGrowthOver(kRounds, round);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(growth, 4 * 1024) << "bytes kept after " << kRounds << " showings";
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
