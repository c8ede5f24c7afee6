// The wizard bar, its progress display, the wizard pane and the model dialog
// under Wine, driven by the SampleTool stand-in module and its test builds.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "HelpContexts.h"
#include "LogMaster.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "ShellSeams.h"
#include "ShellMessages.h"
#include "ShellTrust.h"
#include "SkinTestFiles.h"
#include "TestSupport.h"
#include "ToolModuleHost.h"
#include "SystemServices.h"
#include "Viewer.h"
#include "Wizard.h"
#include "resource.h"

namespace {

const COLORREF kHostColour = RGB(250, 240, 200);
const COLORREF kWizardColour = RGB(244, 246, 248);
const COLORREF kProgressColour = RGB(230, 230, 230);
const COLORREF kStep25 = RGB(0, 100, 0);
const COLORREF kStep50 = RGB(0, 150, 0);
const COLORREF kStep100 = RGB(0, 200, 0);

// The default skin package of the tests: the three layouts the wizard, its
// bar and the model dialog read.
const char kWizardLayout[] =
    "[Back]\nbgcolor = 244, 246, 248\n"
    "[PageFrame]\nparent = Back\nbounds = 16, 13, 760, 466\nbgcolor = 255, 255, 255\n"
    "bordercolor.lt = 217, 222, 227\nbordercolor.rb = 217, 222, 227\n";
const char kBarLayout[] =
    "[Progress]\nbounds = 20, 8, 220, 40\nbgcolor = 230, 230, 230\n"
    "[OverallProgress]\nparent = Progress\nbounds = 0, 0, 200, 10\n"
    "[0_empty]\nparent = OverallProgress\nbounds = 0, 0, 200, 10\nbgcolor = 255, 0, 0\n"
    "[25_quarter]\nparent = OverallProgress\nbounds = 0, 0, 50, 10\nbgcolor = 0, 100, 0\n"
    "[50_half]\nparent = OverallProgress\nbounds = 0, 0, 100, 10\nbgcolor = 0, 150, 0\n"
    "[100_full]\nparent = OverallProgress\nbounds = 0, 0, 200, 10\nbgcolor = 0, 200, 0\n"
    "[IndividualProgress]\nparent = Progress\nbounds = 0, 14, 200, 24\n"
    "[50_ihalf]\nparent = IndividualProgress\nbounds = 0, 0, 100, 10\nbgcolor = 0, 150, 0\n"
    "[100_ifull]\nparent = IndividualProgress\nbounds = 0, 0, 200, 10\nbgcolor = 0, 200, 0\n";
const char kModelLayout[] = "[Back]\nbgcolor = 244, 246, 248\n";
// The button texts the tool's page presents itself with.
const char kButtonTexts[] = "[Quick Scan]\nText1 = Quick Scan\nText2 = Checks $(ProductName) in minutes.\n"
                            "Image = logo.png\n";

// Messages the host window and the pages received.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_hostLog;
std::vector<Received> g_pageLog;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HBRUSH brush = CreateSolidBrush(kHostColour);
        RECT all = {-4000, -4000, 4000, 4000};
        if (dc) {
            FillRect(dc, &all, brush);
        } else {
            PAINTSTRUCT ps;
            HDC paint = BeginPaint(window, &ps);
            FillRect(paint, &ps.rcPaint, brush);
            EndPaint(window, &ps);
        }
        DeleteObject(brush);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
    case WM_SHELL_WIZARDCLOSED:
    case WM_SHELL_HELP:
    case WM_SHELL_VIEWFILE:
        g_hostLog.push_back({message, wParam, lParam});
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK PageLogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_COMMAND)
        g_pageLog.push_back({message, wParam, lParam});
    return DefSubclassProc(window, message, wParam, lParam);
}

void LogPage(HWND page)
{
    SetWindowSubclass(page, PageLogProc, 1, 0);
}

// The sample tool page's labels.
enum {
    kPageHeading = 100,
    kPageDescription = 101,
    kPageExplanation = 102,
    kPageStatus = 105,
    kPageChecked = 107,
    kPageCurrent = 109,
    kPageResultTitle = 110,
    kPageResultText = 111,
    kPageReportLink = 112,
};

std::string DlgText(HWND dialog, int id)
{
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

using test::PixelOf;
using test::Pump;
using test::PumpUntil;
using test::RectIn;

std::string List(std::initializer_list<const char*> items)
{
    std::string list;
    for (const char* item : items) {
        list += item;
        list.push_back('\0');
    }
    return list;
}

// The main window made, shown and showing its category pane, as the program
// starts it; null when it could not be made.
std::unique_ptr<CMainWindow> ShowMainWindow()
{
    auto main = std::make_unique<CMainWindow>();
    if (main->Create(GetModuleHandleA(nullptr)) != 0)
        return nullptr;
    ShowWindow(main->Hwnd(), SW_SHOW);
    main->ActivatePane(main->GetWizButtons(), TRUE);
    Pump();
    return main;
}

class WizardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp_ = new test::TempDir();
        const std::string package = MakePackage(*temp_, "WizTest.vdk",
                                                {{"Wizard.txt", kWizardLayout},
                                                 {"WizardBar.txt", kBarLayout},
                                                 {"ModelDlg.txt", kModelLayout},
                                                 {"WizToolButton.ini", kButtonTexts}});
        ASSERT_FALSE(package.empty());
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "WizTest"));
        ASSERT_TRUE(global.SetString("InstallDir", temp_->Path().c_str()));
        ASSERT_TRUE(global.SetString("LogDir", temp_->MakeDir("logs").c_str()));
        CPropertySet translations(1, "Translations");
        translations.SetString("Custom Scan:1", "Custom Scan Options");
        WatchPostedShellMessages();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "WizTestHost";
        RegisterClassA(&wc);
    }
    static void TearDownTestSuite()
    {
        PurgeToolLibraries(true);
        delete temp_;
        temp_ = nullptr;
    }
    void SetUp() override
    {
        g_hostLog.clear();
        g_pageLog.clear();
        RECT frame = {0, 0, 776, 532};
        AdjustWindowRect(&frame, WS_POPUP | WS_CLIPCHILDREN, FALSE);
        host_ = CreateWindowExA(0, "WizTestHost", "host", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 40, 30,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        Pump();
    }
    void TearDown() override
    {
        DestroyWindow(host_);
        Pump();
    }
    // A wizard filling the host, shown like the active pane.
    std::unique_ptr<CWizard> MakeWizard()
    {
        std::unique_ptr<CWizard> wizard(new CWizard());
        EXPECT_EQ(wizard->CreateOn(GetModuleHandleA(nullptr), host_, nullptr), 0);
        RECT client;
        GetClientRect(host_, &client);
        wizard->SetRect(&client);
        wizard->Hide(FALSE);
        return wizard;
    }
    static std::string Bin(const char* file) { return test::BinDir() + "\\" + file; }

    static test::TempDir* temp_;
    HWND host_ = nullptr;
};

test::TempDir* WizardTest::temp_ = nullptr;

// --- Bar and progress -------------------------------------------------------------------------

TEST_F(WizardTest, BarShowsMasksAtTheirPlacesWithADefaultButton)
{
    std::unique_ptr<CWizBar> bar(CreateWizBar(host_, nullptr));
    ASSERT_NE(bar, nullptr);
    RECT client = {0, 0, 776, 532};
    bar->SetRect(&client);
    bar->Show();
    RECT r;
    GetClientRect(bar->GetHwnd(), &r);
    EXPECT_EQ(r.right, 776);
    EXPECT_EQ(r.bottom, 48);

    auto rowOf = [](uint32_t flag) {
        for (int row = 0; row < kWizBarButtonCount; ++row)
            if (WizBarButtonTable[row].flag == flag)
                return row;
        return -1;
    };
    auto buttonX = [&](uint32_t flag) { return RectIn(bar->GetHwnd(), bar->Button(rowOf(flag))).left; };

    bar->SetButtons(WIZ_BTN_BACK | WIZ_BTN_NEXT | WIZ_BTN_CANCEL);
    EXPECT_EQ(bar->DefaultButton(), bar->Button(rowOf(WIZ_BTN_NEXT)));
    EXPECT_EQ(buttonX(WIZ_BTN_NEXT), 776 - 24 - 84);
    EXPECT_EQ(buttonX(WIZ_BTN_BACK), 776 - 24 - 84 - 94);
    EXPECT_EQ(buttonX(WIZ_BTN_CANCEL), 776 - 24 - 84 - 188);
    EXPECT_EQ(RectIn(bar->GetHwnd(), bar->Button(rowOf(WIZ_BTN_NEXT))).top, 13);
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        const bool shown = (WizBarButtonTable[row].flag & (WIZ_BTN_BACK | WIZ_BTN_NEXT | WIZ_BTN_CANCEL)) != 0;
        EXPECT_EQ(IsWindowVisible(bar->Button(row)) != FALSE, shown) << row;
    }
    char label[16] = {};
    GetWindowTextA(bar->Button(rowOf(WIZ_BTN_NEXT)), label, sizeof label);
    EXPECT_STREQ(label, "Next");
    EXPECT_EQ(GetDlgCtrlID(bar->Button(rowOf(WIZ_BTN_NEXT))), ID_WIZ_NEXT);

    // Enter (IDOK from the dialog manager) clicks the default button; the
    // bar posts the click on to its host.
    g_hostLog.clear();
    SetFocus(host_);
    EXPECT_EQ(bar->FilterMessage(WM_COMMAND, IDOK, 0), 1);
    ASSERT_TRUE(PumpUntil([] { return !g_hostLog.empty(); }));
    EXPECT_EQ(LOWORD(g_hostLog[0].wParam), ID_WIZ_NEXT);

    // Disabling wins over enabling; SetButtons enables again.
    bar->EnableButtons(WIZ_BTN_NEXT | WIZ_BTN_BACK, WIZ_BTN_NEXT | WIZ_BTN_HELP);
    EXPECT_FALSE(IsWindowEnabled(bar->Button(rowOf(WIZ_BTN_NEXT))));
    EXPECT_TRUE(IsWindowEnabled(bar->Button(rowOf(WIZ_BTN_BACK))));
    EXPECT_FALSE(IsWindowVisible(bar->Button(rowOf(WIZ_BTN_HELP)))) << "never shown by EnableButtons";
    g_hostLog.clear();
    bar->FilterMessage(WM_COMMAND, IDOK, 0);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(g_hostLog.empty()) << "a disabled default button is not clicked";
    bar->SetButtons(WIZ_BTN_NEXT);
    EXPECT_TRUE(IsWindowEnabled(bar->Button(rowOf(WIZ_BTN_NEXT))));

    // Help only: no default button; Help at 20, at 50 while progress runs.
    bar->SetButtons(WIZ_BTN_HELP);
    EXPECT_EQ(bar->DefaultButton(), nullptr);
    EXPECT_EQ(buttonX(WIZ_BTN_HELP), 20);
    EXPECT_EQ(bar->FilterMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100)), 1);
    bar->SetButtons(WIZ_BTN_HELP);
    EXPECT_EQ(buttonX(WIZ_BTN_HELP), 50);
    bar->Detach(host_);
    EXPECT_FALSE(bar->Progress().IsActive()) << "detaching resets the display";
    EXPECT_FALSE(IsWindowVisible(bar->GetHwnd()));
}

TEST_F(WizardTest, ProgressDrawsStepsAndTexts)
{
    std::unique_ptr<CWizBar> bar(CreateWizBar(host_, nullptr));
    ASSERT_NE(bar, nullptr);
    RECT client = {0, 0, 776, 532};
    bar->SetRect(&client);
    bar->Show();
    bar->SetButtons(WIZ_BTN_STOP);
    UpdateWindow(bar->GetHwnd());
    HWND w = bar->GetHwnd();
    CWizProgress& progress = bar->Progress();
    EXPECT_EQ(progress.TextColor(), RGB(0, 0, 255)) << "no option root: the lookup answers 0";

    // The host paints the bar's background.
    EXPECT_EQ(PixelOf(w, 400, 2), kHostColour);

    // Range 2 alone: values change, nothing is drawn.
    bar->FilterMessage(WM_SHELL_PROGRESSRANGE, 1, MAKELPARAM(0, 10));
    bar->FilterMessage(WM_SHELL_PROGRESSPOS, 1, 7);
    EXPECT_EQ(progress.Range(1).position, 7u);
    EXPECT_EQ(PixelOf(w, 25, 15), kHostColour);

    bar->FilterMessage(PBM_SETRANGE, 0, MAKELPARAM(100, 0));
    EXPECT_EQ(progress.Range(0).low, 0u);
    EXPECT_EQ(progress.Range(0).high, 100u);
    struct Step {
        WPARAM position;
        COLORREF at25, at75, at150;
    } steps[] = {
        {20, kProgressColour, kProgressColour, kProgressColour}, // 0 never shows
        {25, kStep25, kProgressColour, kProgressColour},
        {60, kStep50, kStep50, kProgressColour},
        {100, kStep100, kStep100, kStep100},
        {500, kStep100, kStep100, kStep100}, // clamped to 100
    };
    for (const Step& s : steps) {
        bar->FilterMessage(PBM_SETPOS, s.position, 0);
        EXPECT_EQ(PixelOf(w, 20 + 25, 8 + 5), s.at25) << s.position;
        EXPECT_EQ(PixelOf(w, 20 + 75, 8 + 5), s.at75) << s.position;
        EXPECT_EQ(PixelOf(w, 20 + 150, 8 + 5), s.at150) << s.position;
    }
    // Range 2 is active (7 of 10 = 70 %): the individual bar shows 50.
    EXPECT_EQ(PixelOf(w, 20 + 75, 8 + 19), kStep50);

    // Texts: one line alone, then both; blue pixels beside the element.
    const char* line2 = "C:\\Documents\\Report.doc";
    bar->FilterMessage(WM_SHELL_PROGRESSTEXT, 1, reinterpret_cast<LPARAM>(line2));
    EXPECT_EQ(progress.DrawnText(1), line2);
    EXPECT_EQ(progress.DrawnText(0), "");
    bar->FilterMessage(WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>("Scanning folder 3 of 10"));
    EXPECT_EQ(progress.DrawnText(0), "Scanning folder 3 of 10");
    EXPECT_EQ(progress.DrawnText(1), line2);
    const RECT area = progress.TextArea();
    EXPECT_EQ(area.left, 230);
    // The limit starts as the bar's width less the left edge and drops to
    // 20 pixels before the first visible button when that is smaller.
    EXPECT_EQ(area.right, std::min<LONG>(776 - 230, RectIn(w, bar->Button(3)).left - 20));
    int blue = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.left + 120; ++x)
            blue += PixelOf(w, x, y) == RGB(0, 0, 255);
    EXPECT_GT(blue, 20);

    // A text wider than the area ends in "...".
    const std::string longText(300, 'W');
    bar->FilterMessage(WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    const std::string drawn = progress.DrawnText(0);
    ASSERT_GT(drawn.size(), 3u);
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
    EXPECT_LT(drawn.size(), longText.size());
    // A text of 1024 characters or more is not drawn.
    const std::string tooLong(1024, 'a');
    bar->FilterMessage(WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(tooLong.c_str()));
    EXPECT_EQ(progress.DrawnText(0), "");

    // Range 0 ends it all: both ranges and texts reset, the steps are gone.
    bar->FilterMessage(WM_SHELL_PROGRESSRANGE, 0, 0);
    EXPECT_FALSE(progress.IsActive());
    EXPECT_EQ(progress.Text(1), "");
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(PixelOf(w, 20 + 25, 8 + 5), kHostColour);
}

// --- Wizard with the SampleTool module --------------------------------------------------------

TEST_F(WizardTest, SampleToolRunsAScanInAWizard)
{
    std::unique_ptr<CWizard> wizard = MakeWizard();
    // A computer with both threats that a quick scan reaches, and the tool
    // listed with a settings page.
    CPropertySet(1, "QuickStatus").DeleteValue("Malware Treated");
    CPropertySet(1, "QuickStatus").DeleteValue("MalwareScan Last Run");
    CPropertySet(1, "SampleTool").DeleteValue("Threats Held");
    CPropertySet(1, "Modules").SetString("Quick Scan", "0,1,1,10,1,x.dll;module=Quick Scan,");
    DeleteFileA((temp_->Path() + "\\logs\\WizTest-Log.db").c_str());
    ASSERT_EQ(wizard->LoadLibraryComponent("Quick Scan", Bin("SampleTool.dll").c_str(),
                                           List({"tick=30", "module=Quick Scan"})),
              0);
    HWND page = wizard->GetPageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(wizard->CurrentPage(), page);
    char className[16] = {};
    GetClassNameA(page, className, sizeof className);
    EXPECT_STREQ(className, "#32770");
    // The page presents the tool by its button texts, without the
    // parameters it was given.
    EXPECT_EQ(DlgText(page, kPageHeading), "Quick Scan");
    EXPECT_EQ(DlgText(page, kPageDescription), "Checks WizTest in minutes.");
    EXPECT_EQ(DlgText(page, kPageChecked), "0 of 412 files");
    for (int id = kPageHeading; id <= kPageReportLink; ++id)
        EXPECT_EQ(DlgText(page, id).find("tick="), std::string::npos) << id;

    // Help, clicked or pressed with the keyboard on the focused button, asks
    // the host for the tool's topic.
    g_hostLog.clear();
    HWND help = wizard->Bar()->Button(0);
    SendMessageA(help, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !g_hostLog.empty(); }));
    ASSERT_EQ(g_hostLog.size(), 1u);
    EXPECT_EQ(g_hostLog[0].message, static_cast<UINT>(WM_SHELL_HELP));
    EXPECT_EQ(g_hostLog[0].lParam, static_cast<LPARAM>(kHelpSecurityTools));
    g_hostLog.clear();
    SetFocus(help);
    PostMessageA(help, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(help, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
    ASSERT_TRUE(PumpUntil([] { return !g_hostLog.empty(); }));
    EXPECT_EQ(g_hostLog[0].message, static_cast<UINT>(WM_SHELL_HELP));
    EXPECT_EQ(g_hostLog[0].lParam, static_cast<LPARAM>(kHelpSecurityTools));

    // Placed at (21, 18), (w - 43) x (h - 89), also after a resize.
    RECT r = RectIn(wizard->GetHwnd(), page);
    EXPECT_EQ(r.left, 21);
    EXPECT_EQ(r.top, 18);
    EXPECT_EQ(r.right - r.left, 776 - 43);
    EXPECT_EQ(r.bottom - r.top, 532 - 89);
    RECT smaller = {0, 0, 700, 500};
    wizard->SetRect(&smaller);
    r = RectIn(wizard->GetHwnd(), page);
    EXPECT_EQ(r.right - r.left, 700 - 43);
    EXPECT_EQ(r.bottom - r.top, 500 - 89);
    RECT barRect = RectIn(wizard->GetHwnd(), wizard->Bar()->GetHwnd());
    EXPECT_EQ(barRect.top, 500 - 9 - 48);
    EXPECT_EQ(barRect.bottom, 500 - 9);
    RECT full = {0, 0, 776, 532};
    wizard->SetRect(&full);
    Pump();
    // The bar's background comes from the wizard's layout.
    EXPECT_EQ(PixelOf(wizard->Bar()->GetHwnd(), 400, 3), kWizardColour);
    EXPECT_EQ(wizard->Bar()->ShownMask(), static_cast<DWORD>(WIZ_BTN_HELP | WIZ_BTN_SETTINGS | WIZ_BTN_CANCEL |
                                                             WIZ_BTN_NEXT));

    // Commands reach the page as (id, 0); Finish never does.
    LogPage(page);
    PostMessageA(wizard->GetHwnd(), WM_COMMAND, MAKEWPARAM(ID_WIZ_FINISH, BN_CLICKED), 1);
    Pump();
    EXPECT_TRUE(g_pageLog.empty());
    SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
    ASSERT_TRUE(PumpUntil([] { return !g_pageLog.empty(); }));
    EXPECT_EQ(g_pageLog[0].wParam, static_cast<WPARAM>(ID_WIZ_NEXT));
    EXPECT_EQ(g_pageLog[0].lParam, 0);
    EXPECT_EQ(wizard->Bar()->ShownMask(), static_cast<DWORD>(WIZ_BTN_STOP));

    // Mid-scan: the page's own progress area follows the run, and the bar's
    // display stays off, so the run is shown once.
    CWizProgress& progress = wizard->Bar()->Progress();
    ASSERT_TRUE(PumpUntil([&] { return std::atoi(DlgText(page, kPageChecked).c_str()) >= 206; }));
    EXPECT_NE(DlgText(page, kPageChecked).find(" of 412 files"), std::string::npos);
    EXPECT_EQ(DlgText(page, kPageCurrent).find("C:\\Users\\Public\\Documents\\Folder "), 0u)
        << DlgText(page, kPageCurrent);
    EXPECT_FALSE(progress.IsActive());
    EXPECT_EQ(progress.Text(0), "");
    EXPECT_EQ(progress.Text(1), "");
    PumpUntil([] { return false; }, 200);
    test::SaveWindowShot(host_, "TW_WIZARD_SHOTS", "wizard-mid-scan");

    // A close request is refused while scanning and changes nothing.
    SendMessageA(wizard->GetHwnd(), WM_SHELL_CLOSEPAGE, 0, 0);
    Pump();
    EXPECT_EQ(wizard->GetPageWindow(), page);
    EXPECT_NE(wizard->Library(), nullptr);
    EXPECT_TRUE(IsWindow(page));
    for (const Received& r2 : g_hostLog)
        EXPECT_NE(r2.message, static_cast<UINT>(WM_SHELL_WIZARDCLOSED));

    // A pointer message that was posted, or sent from another thread, is
    // ignored.
    static const char kForeign[] = "foreign";
    const std::string before = progress.Text(0);
    KillTimer(page, 7); // hold the scan still
    PostMessageA(wizard->GetHwnd(), WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(kForeign));
    Pump();
    std::atomic<bool> sent{false};
    std::thread other([&] {
        SendMessageA(wizard->GetHwnd(), WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(kForeign));
        sent = true;
    });
    PumpUntil([&] { return sent.load(); });
    other.join();
    EXPECT_EQ(progress.Text(0), before);
    static const char kOwn[] = "own";
    SendMessageA(wizard->GetHwnd(), WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(kOwn));
    EXPECT_EQ(progress.Text(0), kOwn) << "a send from this thread is read";
    SetTimer(page, 7, 5, nullptr);

    // The scan ends with Done and a summary; its report goes to the viewer
    // through the wizard.
    ASSERT_TRUE(PumpUntil([&] { return wizard->Bar()->ShownMask() & WIZ_BTN_DONE; }));
    EXPECT_FALSE(progress.IsActive());
    EXPECT_EQ(DlgText(page, kPageResultTitle), "The scan is complete");
    EXPECT_EQ(DlgText(page, kPageResultText), "412 files checked. 2 threats found and moved to quarantine.");
    HWND link = GetDlgItem(page, kPageReportLink);
    ASSERT_TRUE(IsWindowVisible(link));
    g_hostLog.clear();
    SendMessageA(link, BM_CLICK, 0, 0);
    ASSERT_EQ(g_hostLog.size(), 1u);
    EXPECT_EQ(g_hostLog[0].message, static_cast<UINT>(WM_SHELL_VIEWFILE));
    const std::string report = reinterpret_cast<const char*>(g_hostLog[0].lParam);
    EXPECT_NE(report.find("\\logs\\Reports\\Quick Scan "), std::string::npos) << report;
    EXPECT_NE(GetFileAttributesA(report.c_str()), INVALID_FILE_ATTRIBUTES) << report;
    // The run is recorded as the home page reads it: the threats in
    // "Malware Treated", the fixed problems in the log's category 7, the
    // day of the scan in "MalwareScan Last Run".
    DWORD treated = 0, lastRun = 0;
    EXPECT_TRUE(CPropertySet(1, "QuickStatus").GetDword("Malware Treated", &treated));
    EXPECT_EQ(treated, 2u);
    SYSTEMTIME today = {};
    GetLocalTime(&today);
    EXPECT_TRUE(CPropertySet(1, "QuickStatus").GetDword("MalwareScan Last Run", &lastRun));
    EXPECT_EQ(lastRun, static_cast<DWORD>(today.wYear | today.wMonth << 20 | today.wDay << 25));
    {
        CLogMasterGeneric log;
        StdString fixed, checked;
        log.SumEventAmount(nullptr, nullptr, 0x0B420000, 7, fixed);
        log.SumEventAmount(nullptr, nullptr, 0x0B000000, 5, checked);
        EXPECT_STREQ(fixed.c_str(), "2");
        EXPECT_STREQ(checked.c_str(), "412");
    }
    g_hostLog.clear();
    SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
    ASSERT_TRUE(PumpUntil([] {
        for (const Received& r2 : g_hostLog)
            if (r2.message == WM_SHELL_WIZARDCLOSED)
                return true;
        return false;
    }));
    EXPECT_EQ(wizard->GetPageWindow(), nullptr);
    EXPECT_EQ(wizard->Library(), nullptr);
    EXPECT_FALSE(IsWindow(page));
    const HMODULE cached = GetModuleHandleA("SampleTool.dll");
    ASSERT_NE(FindCachedToolModule(cached), nullptr);
    EXPECT_NE(FindCachedToolModule(cached)->unloadTick, 0u) << "released to the cache";
}

// Stop ends the run where it is: nothing is being checked any more, and the
// page says so, as it does when a run finishes; the bar's display is never
// used.
TEST_F(WizardTest, StoppedAndFinishedRunsCheckNothingMore)
{
    std::unique_ptr<CWizard> wizard = MakeWizard();
    ASSERT_EQ(wizard->LoadLibraryComponent("Quick Scan", Bin("SampleTool.dll").c_str(),
                                           List({"tick=30", "module=Quick Scan"})),
              0);
    HWND page = wizard->GetPageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(DlgText(page, kPageCurrent), "-");
    CWizBar* bar = wizard->Bar();
    HWND next = bar->Button(8);
    HWND stop = bar->Button(3);
    auto checking = [&] { return DlgText(page, kPageCurrent).find("C:\\") == 0; };

    SendMessageA(next, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil(checking));
    EXPECT_FALSE(bar->Progress().IsActive());
    SendMessageA(stop, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return (bar->ShownMask() & WIZ_BTN_NEXT) != 0; }));
    EXPECT_EQ(DlgText(page, kPageStatus), "Stopped");
    EXPECT_EQ(DlgText(page, kPageCurrent), "-");
    EXPECT_EQ(DlgText(page, kPageResultTitle), "The scan was stopped");
    EXPECT_FALSE(bar->Progress().IsActive());
    // Nothing moves on after the stop.
    const std::string checked = DlgText(page, kPageChecked);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(DlgText(page, kPageChecked), checked);
    EXPECT_EQ(DlgText(page, kPageCurrent), "-");

    // Started again, the run goes to its end and leaves the same.
    SendMessageA(next, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil(checking));
    ASSERT_TRUE(PumpUntil([&] { return (bar->ShownMask() & WIZ_BTN_DONE) != 0; }));
    EXPECT_EQ(DlgText(page, kPageStatus), "Finished");
    EXPECT_EQ(DlgText(page, kPageCurrent), "-");
    EXPECT_FALSE(bar->Progress().IsActive());
    EXPECT_EQ(bar->Progress().Text(0), "");
    EXPECT_EQ(bar->Progress().Text(1), "");
}

// The page's texts stay inside their labels, in Wine's "Arial" at 9 points:
// a word cut at a label's right edge leaves ink in its last column. The
// tools and widths where words were cut: the checks of the security tools
// at the wizard's usual size, and the update check's in a main window 884
// pixels wide (876 inside its frame).
TEST_F(WizardTest, PageTextsEndInsideTheirLabels)
{
    struct Case {
        const char* module;
        int width;
    } cases[] = {
        {"Active Defense", 776}, {"Email Defense", 776}, {"Privacy Shield", 776},
        {"Traffic Guard", 776},  {"Brisklane", 876},
    };
    for (const Case& c : cases) {
        SetWindowPos(host_, nullptr, 0, 0, c.width, 532, SWP_NOMOVE | SWP_NOZORDER);
        std::unique_ptr<CWizard> wizard = MakeWizard();
        const std::string module = std::string("module=") + c.module;
        ASSERT_EQ(wizard->LoadLibraryComponent(c.module, Bin("SampleTool.dll").c_str(),
                                               List({"tick=5", module.c_str()})),
                  0);
        HWND page = wizard->GetPageWindow();
        ASSERT_NE(page, nullptr);
        // Finished, so that the result's text is shown too.
        SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
        ASSERT_TRUE(PumpUntil([&] { return (wizard->Bar()->ShownMask() & WIZ_BTN_DONE) != 0; })) << c.module;
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        for (int id : {kPageExplanation, kPageResultText}) {
            HWND label = GetDlgItem(page, id);
            RECT client;
            GetClientRect(label, &client);
            const std::vector<COLORREF> pixels = test::ClientPixels(label);
            ASSERT_EQ(pixels.size(), static_cast<size_t>(client.right * client.bottom));
            const COLORREF fill = pixels[0];
            int inkRows = 0;
            int lastColumnInk = 0;
            for (int y = 0; y < client.bottom; ++y) {
                bool ink = false;
                for (int x = 0; x < client.right; ++x)
                    ink = ink || pixels[static_cast<size_t>(y * client.right + x)] != fill;
                inkRows += ink ? 1 : 0;
                lastColumnInk += pixels[static_cast<size_t>(y * client.right + client.right - 1)] != fill ? 1 : 0;
            }
            EXPECT_GT(inkRows, 6) << c.module << " " << id << ": the text is drawn";
            EXPECT_EQ(lastColumnInk, 0) << c.module << " at " << c.width << ", label " << id;
        }
        test::SaveWindowShot(host_, "TW_WIZARD_SHOTS", (std::string("texts-") + c.module).c_str());
        wizard->UnloadComponent(TRUE);
    }
    SetWindowPos(host_, nullptr, 0, 0, 776, 532, SWP_NOMOVE | SWP_NOZORDER);
}

TEST_F(WizardTest, ModuleBuildsThatLackSomething)
{
    struct Case {
        const char* library;
        int result;
        bool page;
    } cases[] = {
        {"SampleTool_nodestroy.dll", -1, false},
        {"SampleTool_nullpage.dll", -1, false},
        {"no_such_tool.dll", ERROR_MOD_NOT_FOUND, false},
        {"SampleTool_plain.dll", 0, true},
        {"toolfixture\\SampleTool_dependency.dll", 0, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CWizard> wizard = MakeWizard();
        EXPECT_EQ(wizard->LoadLibraryComponent("Sample Tool", Bin(c.library).c_str(), ""), c.result) << c.library;
        EXPECT_EQ(wizard->GetPageWindow() != nullptr, c.page) << c.library;
        if (c.page) {
            // Without IsChildMessage the dialog manager of the wizard runs.
            MSG msg = {wizard->GetPageWindow(), WM_NULL, 0, 0};
            wizard->PreTranslateMessage(&msg);
        }
        if (std::string(c.library).find("dependency") != std::string::npos) {
            char text[128] = {};
            GetDlgItemTextA(wizard->GetPageWindow(), 101, text, sizeof text);
            EXPECT_NE(std::string(text).find("dependency 42"), std::string::npos) << text;
        }
    }
}

TEST_F(WizardTest, PageThatNeverShowsItselfIsNeitherPlacedNorCommanded)
{
    std::unique_ptr<CWizard> wizard = MakeWizard();
    ASSERT_EQ(wizard->LoadLibraryComponent("Sample Tool", Bin("SampleTool_noshow.dll").c_str(), ""), 0);
    HWND page = wizard->GetPageWindow();
    EXPECT_EQ(wizard->CurrentPage(), nullptr);
    RECT smaller = {0, 0, 700, 500};
    wizard->SetRect(&smaller);
    RECT r = RectIn(wizard->GetHwnd(), page);
    EXPECT_EQ(r.right - r.left, 776 - 43) << "keeps the size it was created with";
    LogPage(page);
    SendMessageA(wizard->GetHwnd(), WM_COMMAND, ID_WIZ_NEXT, 0);
    EXPECT_TRUE(g_pageLog.empty());
    // Once shown it is placed.
    SendMessageA(wizard->GetHwnd(), WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(page));
    r = RectIn(wizard->GetHwnd(), page);
    EXPECT_EQ(r.left, 21);
    EXPECT_EQ(r.right - r.left, 700 - 43);
    EXPECT_EQ(r.bottom - r.top, 500 - 89);
}

TEST_F(WizardTest, ModelDialogHoldsTheSettingsWindow)
{
    // A module with two settings pages shows both in its wizard's settings
    // window, as the properties window does.
    CPropertySet(1, "Modules").SetString("Custom Scan", "0,1,Scan Options:1/Exclusions:2,2,1,x.dll;module=Custom Scan,");
    std::unique_ptr<CWizard> wizard = MakeWizard();
    ASSERT_EQ(wizard->LoadLibraryComponent("Custom Scan", Bin("SampleTool.dll").c_str(), List({"module=Custom Scan"})),
              0);
    SendMessageA(wizard->Bar()->Button(1), BM_CLICK, 0, 0); // Settings
    ASSERT_TRUE(PumpUntil([&] { return wizard->OpenModelDialog() != nullptr; }));
    CModelDialog* dialog = wizard->OpenModelDialog();
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->Hwnd();
    HWND settings = dialog->Page();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(settings), window);
    EXPECT_EQ(GetParent(wizard->SettingsBar()->GetHwnd()), window);
    EXPECT_EQ(wizard->SettingsBar()->ShownMask(), static_cast<DWORD>(WIZ_BTN_HELP | WIZ_BTN_OK | WIZ_BTN_CANCEL));
    EXPECT_FALSE(IsWindowEnabled(host_)) << "the main window is disabled";
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Custom Scan Settings");
    // The program's icon in its caption (this test program carries it as
    // the shell does), not the system's default.
    HICON programIcon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN_WINDOW),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    ASSERT_NE(programIcon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0)), programIcon);
    EXPECT_NE(reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0)), nullptr);
    HWND tabs = FindWindowExA(settings, nullptr, WC_TABCONTROLA, nullptr);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    std::vector<std::string> headings;
    for (int i = 0; i < 2; ++i) {
        char text[64] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        headings.push_back(text);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Scan Options", "Exclusions"}));
    // Each tab shows its own page.
    std::vector<HWND> pages;
    for (HWND child = FindWindowExA(settings, nullptr, "#32770", nullptr); child;
         child = FindWindowExA(settings, child, "#32770", nullptr))
        pages.push_back(child);
    ASSERT_EQ(pages.size(), 2u);
    if (DlgText(pages[0], 200) != "Scan Options")
        std::swap(pages[0], pages[1]);
    EXPECT_EQ(DlgText(pages[0], 200), "Scan Options");
    EXPECT_EQ(DlgText(pages[1], 200), "Exclusions");
    EXPECT_TRUE(IsWindowVisible(pages[0]));
    EXPECT_FALSE(IsWindowVisible(pages[1]));
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR change = {tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(settings, WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
    EXPECT_FALSE(IsWindowVisible(pages[0]));
    EXPECT_TRUE(IsWindowVisible(pages[1]));
    // Help of the settings bar opens the settings topic.
    g_hostLog.clear();
    SendMessageA(wizard->SettingsBar()->Button(0), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !g_hostLog.empty(); }));
    EXPECT_EQ(g_hostLog[0].message, static_cast<UINT>(WM_SHELL_HELP));
    EXPECT_EQ(g_hostLog[0].lParam, static_cast<LPARAM>(kHelpToolSettings));

    // 640 x 460, centred over the main window; no smaller by the mouse.
    RECT d, h;
    GetWindowRect(window, &d);
    GetWindowRect(host_, &h);
    EXPECT_EQ(d.right - d.left, 640);
    EXPECT_EQ(d.bottom - d.top, 460);
    EXPECT_LE(std::abs((d.left + d.right) - (h.left + h.right)), 2);
    EXPECT_LE(std::abs((d.top + d.bottom) - (h.top + h.bottom)), 2);
    MINMAXINFO info = {};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 640);
    EXPECT_EQ(info.ptMinTrackSize.y, 460);
    RECT page = RectIn(window, settings), client;
    GetClientRect(window, &client);
    EXPECT_EQ(page.left, 8);
    EXPECT_EQ(page.right, client.right - 8);
    EXPECT_EQ(page.bottom, client.bottom - 48 - 12);
    PumpUntil([] { return false; }, 200);
    test::SaveWindowShot(window, "TW_WIZARD_SHOTS", "model-dialog");

    // While it is open, messages go to the dialog's page, and the module's
    // IsChildMessage is not asked: a Tab for the wizard's page, which it
    // would take, is left alone.
    MSG msg = {settings, WM_KEYDOWN, VK_TAB, 0};
    EXPECT_TRUE(wizard->PreTranslateMessage(&msg));
    MSG forPage = {wizard->GetPageWindow(), WM_KEYDOWN, VK_TAB, 0};
    EXPECT_FALSE(wizard->PreTranslateMessage(&forPage));

    // The system close with OK and Cancel shown sends Cancel alone; the
    // module then shows its page again, which closes the dialog.
    LogPage(settings);
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_EQ(g_pageLog.size(), 1u);
    EXPECT_EQ(g_pageLog[0].wParam, static_cast<WPARAM>(ID_WIZ_CANCEL));
    EXPECT_EQ(g_pageLog[0].lParam, 0);
    EXPECT_TRUE(IsWindow(window)) << "the page decides";
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(wizard->OpenModelDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_EQ(wizard->CurrentPage(), wizard->GetPageWindow());
    EXPECT_EQ(GetParent(wizard->SettingsBar()->GetHwnd()), wizard->GetHwnd()) << "the bar came back";
    EXPECT_TRUE(wizard->PreTranslateMessage(&forPage)) << "the module's IsChildMessage takes it now";

    // A window without text gets the translated module name; a second
    // opening replaces the first without loading the layout again.
    HWND blank1 = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, wizard->GetHwnd(), nullptr, nullptr, nullptr);
    HWND blank2 = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, wizard->GetHwnd(), nullptr, nullptr, nullptr);
    SendMessageA(wizard->GetHwnd(), WM_SHELL_SHOWPAGE, 1, reinterpret_cast<LPARAM>(blank1));
    ASSERT_NE(wizard->OpenModelDialog(), nullptr);
    HWND first = wizard->OpenModelDialog()->Hwnd();
    CVdkObject* layout = wizard->OpenModelDialog()->Root().GetChild(0);
    ASSERT_NE(layout, nullptr);
    UpdateWindow(first);
    GetWindowTextA(first, caption, sizeof caption);
    EXPECT_STREQ(caption, "Custom Scan Options");
    SendMessageA(wizard->GetHwnd(), WM_SHELL_SHOWPAGE, 1, reinterpret_cast<LPARAM>(blank2));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetParent(blank1), wizard->GetHwnd()) << "the old page was given back";
    ASSERT_NE(wizard->OpenModelDialog(), nullptr);
    EXPECT_EQ(wizard->OpenModelDialog()->Root().GetChild(0), layout);
    EXPECT_FALSE(IsWindowEnabled(host_));
    // Deleting the wizard closes the dialog, enables the main window,
    // destroys the page (force 1, while the dialog shows no scan) and hands
    // the library back to the cache.
    HWND mainPage = wizard->GetPageWindow();
    HMODULE library = wizard->Library();
    wizard.reset();
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_FALSE(IsWindow(mainPage));
    ASSERT_NE(FindCachedToolModule(library), nullptr);
    EXPECT_NE(FindCachedToolModule(library)->unloadTick, 0u);
    PurgeToolLibraries(true);
    EXPECT_EQ(FindCachedToolModule(library), nullptr);
}

TEST_F(WizardTest, WizardPassesServiceMessagesOnToItsParent)
{
    std::unique_ptr<CWizard> wizard = MakeWizard();
    EXPECT_EQ(SendMessageA(wizard->GetHwnd(), WM_SHELL_HELP, 0, 1234), 0);
    ASSERT_EQ(g_hostLog.size(), 1u);
    EXPECT_EQ(g_hostLog[0].lParam, 1234);
    // A pointer message goes on only when sent from this thread.
    static const char kFile[] = "C:\\report.txt";
    PostMessageA(wizard->GetHwnd(), WM_SHELL_VIEWFILE, 0, reinterpret_cast<LPARAM>(kFile));
    Pump();
    EXPECT_EQ(g_hostLog.size(), 1u) << "a posted copy is not passed on";
    SendMessageA(wizard->GetHwnd(), WM_SHELL_VIEWFILE, 1, reinterpret_cast<LPARAM>(kFile));
    ASSERT_EQ(g_hostLog.size(), 2u);
    EXPECT_EQ(g_hostLog[1].message, static_cast<UINT>(WM_SHELL_VIEWFILE));
    // Hiding detaches the bar; showing brings it back.
    wizard->Hide(TRUE);
    EXPECT_FALSE(IsWindowVisible(wizard->GetHwnd()));
    EXPECT_FALSE(IsWindowEnabled(wizard->GetHwnd()));
    wizard->Hide(FALSE);
    EXPECT_TRUE(IsWindowVisible(wizard->Bar()->GetHwnd()));
}

// --- In the main window ----------------------------------------------------------------------

bool AlwaysAdmin()
{
    return true;
}

HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// The help topics the HTML Help control was asked for.
std::vector<DWORD_PTR> g_helpTopics;
HWND WINAPI RecordHelp(HWND, const char*, UINT command, DWORD_PTR data)
{
    if (command == 0x000F) // HH_HELP_CONTEXT
        g_helpTopics.push_back(data);
    return nullptr;
}

TEST_F(WizardTest, MainWindowRunsSampleToolInARealWizard)
{
    CPropertySet(1, "Modules").SetString("Sample Tool",
                                         ("3,1,1,20,1," + Bin("SampleTool.dll") + ";module=Quick Scan,").c_str());
    ShellSeams seams = {AlwaysAdmin, nullptr, NoShellExecute, nullptr};
    SetShellSeams(seams);
    RegisterWizardPane();
    RegisterViewerPane();
    // The file viewer lies in the installation folder.
    ASSERT_TRUE(CopyFileA(Bin("ztviewer.dll").c_str(), (temp_->Path() + "\\ztviewer.dll").c_str(), FALSE));
    g_helpTopics.clear();
    SetHtmlHelpFunction(RecordHelp);
    {
        auto main = ShowMainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(main->RunWizard("Sample Tool", "module=Quick Scan"), 0);
        auto* wizard = static_cast<CWizard*>(main->Wizard());
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(main->ActivePane(), static_cast<CBaseChild*>(wizard));
        HWND page = wizard->GetPageWindow();
        ASSERT_NE(page, nullptr);
        Pump();
        RECT client;
        GetClientRect(wizard->GetHwnd(), &client);
        const RECT r = RectIn(wizard->GetHwnd(), page);
        EXPECT_EQ(r.left, 21);
        EXPECT_EQ(r.top, 18);
        EXPECT_EQ(r.right - r.left, client.right - 43);
        EXPECT_EQ(r.bottom - r.top, client.bottom - 89);

        EXPECT_EQ(wizard->CurrentPage(), page);
        // The bar sits along the bottom even though the pane kept its first size.
        const RECT bar = RectIn(wizard->GetHwnd(), wizard->Bar()->GetHwnd());
        EXPECT_EQ(bar.bottom, client.bottom - 9);
        EXPECT_EQ(bar.right, client.right);
        EXPECT_TRUE(IsWindowVisible(wizard->Bar()->Button(8)));
        EXPECT_TRUE(IsWindowEnabled(wizard->Bar()->Button(8)));
        EXPECT_TRUE(IsWindowEnabled(wizard->GetHwnd()));
        EXPECT_EQ(GetParent(wizard->Bar()->GetHwnd()), wizard->GetHwnd());
        // Help opens the tool's topic of the help file, from the bar's
        // button and from F1 through the main window's keys.
        SendMessageA(wizard->Bar()->Button(0), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([] { return !g_helpTopics.empty(); }));
        EXPECT_EQ(g_helpTopics, std::vector<DWORD_PTR>{kHelpSecurityTools});
        MSG f1 = {page, WM_KEYDOWN, VK_F1, 0x003B0001};
        EXPECT_TRUE(main->PreTranslateMessage(&f1));
        EXPECT_EQ(g_helpTopics, (std::vector<DWORD_PTR>{kHelpSecurityTools, kHelpSecurityTools}));
        LogPage(page);
        SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
        ASSERT_TRUE(PumpUntil([&] { return std::atoi(DlgText(page, kPageChecked).c_str()) >= 154; }))
            << g_pageLog.size() << " mask " << wizard->Bar()->ShownMask() << " checked "
            << DlgText(page, kPageChecked) << " parent " << (GetParent(page) == wizard->GetHwnd());
        PumpUntil([] { return false; }, 200);
        test::SaveWindowShot(main->Hwnd(), "TW_WIZARD_SHOTS", "main-wizard-mid-scan");
        // Refused while scanning: the main window keeps the wizard.
        SendMessageA(wizard->GetHwnd(), WM_SHELL_CLOSEPAGE, 0, 0);
        Pump();
        EXPECT_EQ(main->Wizard(), wizard);

        ASSERT_TRUE(PumpUntil([&] { return wizard->Bar()->ShownMask() & WIZ_BTN_DONE; }));
        // The report opens in the file viewer below the wizard.
        SendMessageA(GetDlgItem(page, kPageReportLink), BM_CLICK, 0, 0);
        Pump();
        ASSERT_NE(main->ViewerPane(), nullptr);
        EXPECT_TRUE(main->ViewerPane()->IsShownBeside());
        HWND viewer = main->ViewerPane()->GetHwnd();
        EXPECT_TRUE(IsWindowVisible(viewer));
        RECT wizardRect, viewerRect;
        GetWindowRect(wizard->GetHwnd(), &wizardRect);
        GetWindowRect(viewer, &viewerRect);
        EXPECT_GE(viewerRect.top, wizardRect.bottom) << "below the wizard";
        char shown[4096] = {};
        GetWindowTextA(GetDlgItem(viewer, 1), shown, sizeof shown);
        EXPECT_NE(std::string(shown).find("Quick Scan report"), std::string::npos) << shown;
        PumpUntil([] { return false; }, 200);
        test::SaveWindowShot(main->Hwnd(), "TW_WIZARD_SHOTS", "main-wizard-report");
        SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
        ASSERT_TRUE(PumpUntil([&] { return main->Wizard() == nullptr; }));
        EXPECT_EQ(main->ActivePane(), static_cast<CBaseChild*>(main->CategoryPane()));
        EXPECT_FALSE(main->ViewerPane()->IsShownBeside()) << "the viewer closes with the wizard";
        DestroyWindow(main->Hwnd());
        Pump();
    }
    SetHtmlHelpFunction(nullptr);
    ResetShellSeams();
    ResetShellPaneFactory();
}

// A tool's wizard opened from the main window and closed again, as often
// as a user likes, gives back all it took from the process's heaps.
TEST_F(WizardTest, OpeningAndClosingAWizardLeavesNothingInTheHeaps)
{
    CPropertySet(1, "Modules").SetString("Sample Tool",
                                         ("3,1,1,20,1," + Bin("SampleTool.dll") + ";module=Quick Scan,").c_str());
    SetShellSeams(ShellSeams{AlwaysAdmin, nullptr, NoShellExecute, nullptr});
    RegisterWizardPane();
    {
        auto main = ShowMainWindow();
        ASSERT_NE(main, nullptr);
        auto round = [&] {
            ASSERT_EQ(main->RunWizard("Sample Tool", "module=Quick Scan"), 0);
            ASSERT_NE(main->Wizard(), nullptr);
            Pump();
            SendMessageA(main->Wizard()->GetHwnd(), WM_SHELL_CLOSEPAGE, 0, 0);
            ASSERT_TRUE(PumpUntil([&] { return main->Wizard() == nullptr; }));
        };
        for (int i = 0; i < 5; ++i)
            ASSERT_NO_FATAL_FAILURE(round());
        constexpr int kRounds = 40;
        const long growth = test::HeapGrowthOver(kRounds, round);
        ASSERT_FALSE(HasFatalFailure());
        // Each wizard still leaves 80 bytes in the system's heap (two zeroed
        // 40-byte blocks that no heap block points to, not yet traced); the
        // link's subclass records made it 144.
        EXPECT_LT(growth, kRounds * 100) << "bytes kept after " << kRounds << " wizards";
        DestroyWindow(main->Hwnd());
        Pump();
    }
    ResetShellSeams();
    ResetShellPaneFactory();
}

DWORD g_clock = 0;
DWORD WINAPI TestClock()
{
    return g_clock;
}

bool LibraryLoaded(const std::string& path)
{
    return GetModuleHandleA(path.c_str()) != nullptr;
}

// The cache of wizard libraries as the program runs it: nothing but the
// main window's timer 101 and its end free a library, on the shell's clock.
TEST_F(WizardTest, MainWindowFreesClosedWizardsLibrariesOnItsTimerAndAllAtItsEnd)
{
    PurgeToolLibraries(true); // libraries earlier tests left in the cache
    const std::string sample = Bin("SampleTool.dll");
    const std::string plain = Bin("SampleTool_plain.dll");
    CPropertySet modules(1, "Modules");
    modules.SetString("Sample Tool", ("3,1,1,20,1," + sample + ",").c_str());
    modules.SetString("Plain Tool", ("3,1,1,21,1," + plain + ",").c_str());
    g_clock = 5000;
    SetShellSeams(ShellSeams{AlwaysAdmin, nullptr, NoShellExecute, TestClock});
    RegisterWizardPane();
    {
        auto main = std::make_unique<CMainWindow>();
        ASSERT_EQ(main->Create(GetModuleHandleA(nullptr)), 0);
        main->ActivatePane(main->GetWizButtons(), TRUE);
        Pump();
        ASSERT_EQ(main->RunWizard("Sample Tool", ""), 0);
        ASSERT_TRUE(LibraryLoaded(sample));
        // The page closes with consent: the wizard goes, the library stays.
        SendMessageA(main->Wizard()->GetHwnd(), WM_SHELL_CLOSEPAGE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return main->Wizard() == nullptr; }));
        EXPECT_TRUE(LibraryLoaded(sample));

        const auto tick = [&] {
            PostMessageA(main->Hwnd(), WM_TIMER, kTimerPurgeLibraries, 0);
            Pump();
        };
        g_clock += kToolLibraryKeepMs - 1;
        tick();
        EXPECT_TRUE(LibraryLoaded(sample)) << "kept until its five minutes are over";
        g_clock += 1;
        tick();
        EXPECT_FALSE(LibraryLoaded(sample)) << "freed by the timer";
        EXPECT_EQ(FindCachedToolLibrary(sample.c_str()), nullptr);

        // One library released and one in use by an open wizard: the main
        // window's end frees both.
        ASSERT_EQ(main->RunWizard("Sample Tool", ""), 0);
        SendMessageA(main->Wizard()->GetHwnd(), WM_SHELL_CLOSEPAGE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return main->Wizard() == nullptr; }));
        ASSERT_EQ(main->RunWizard("Plain Tool", ""), 0);
        EXPECT_TRUE(LibraryLoaded(sample));
        EXPECT_TRUE(LibraryLoaded(plain));
        tick();
        EXPECT_TRUE(LibraryLoaded(sample)) << "not due yet";
        DestroyWindow(main->Hwnd());
        Pump();
        main.reset();
    }
    EXPECT_FALSE(LibraryLoaded(sample));
    EXPECT_FALSE(LibraryLoaded(plain));
    EXPECT_EQ(FindCachedToolLibrary(sample.c_str()), nullptr);
    EXPECT_EQ(FindCachedToolLibrary(plain.c_str()), nullptr);
    ResetShellSeams();
    ResetShellPaneFactory();
}


// A tool whose run has been recorded wrote the product's log with a
// database engine of its own, and so did the logging library it loaded.
// Freed by the main window's timer after its keep period (the logging
// library goes with it), each copy of the two libraries gives back what the
// run took from the process's heaps: the engines' locks used to stay behind
// with every freed copy (576 bytes each).
TEST_F(WizardTest, ToolLibraryFreedAfterARecordedRunLeavesNothingInTheHeaps)
{
    PurgeToolLibraries(true); // libraries earlier tests left in the cache
    const std::string sample = Bin("SampleTool.dll");
    const std::string logging = Bin("VUDazoza.dll");
    CPropertySet(1, "Modules").SetString("Sample Tool", ("3,1,1,20,1," + sample + ";module=Quick Scan,").c_str());
    g_clock = 5000;
    SetShellSeams(ShellSeams{AlwaysAdmin, nullptr, NoShellExecute, TestClock});
    RegisterWizardPane();
    {
        auto main = ShowMainWindow();
        ASSERT_NE(main, nullptr);
        auto round = [&] {
            ASSERT_EQ(main->RunWizard("Sample Tool", "tick=1", "module=Quick Scan"), 0);
            auto* wizard = static_cast<CWizard*>(main->Wizard());
            ASSERT_NE(wizard, nullptr);
            Pump();
            SendMessageA(wizard->Bar()->Button(8), BM_CLICK, 0, 0); // Next
            ASSERT_TRUE(PumpUntil([&] { return wizard->Bar()->ShownMask() & WIZ_BTN_DONE; }));
            ASSERT_EQ(DlgText(wizard->GetPageWindow(), kPageResultTitle), "The scan is complete");
            SendMessageA(wizard->Bar()->Button(12), BM_CLICK, 0, 0); // Done
            ASSERT_TRUE(PumpUntil([&] { return main->Wizard() == nullptr; }));
            ASSERT_TRUE(LibraryLoaded(sample)) << "kept for its keep period";
            g_clock += kToolLibraryKeepMs;
            PostMessageA(main->Hwnd(), WM_TIMER, kTimerPurgeLibraries, 0);
            Pump();
            ASSERT_FALSE(LibraryLoaded(sample)) << "freed by the timer";
            ASSERT_FALSE(LibraryLoaded(logging)) << "the logging library went with the tool";
        };
        // Each copy of either library, loaded and freed without doing
        // anything, still leaves the thread data of the C++ runtime linked
        // into it behind (about 900 bytes on x64, not yet mended); measured
        // alike, it is taken off, so that what is checked is what a run
        // adds.
        auto bareRound = [&] {
            const HMODULE tool = LoadLibraryA(sample.c_str());
            const HMODULE log = LoadLibraryA(logging.c_str());
            ASSERT_TRUE(tool && log);
            FreeLibrary(log);
            FreeLibrary(tool);
            ASSERT_FALSE(LibraryLoaded(sample) || LibraryLoaded(logging));
        };
        // The first rounds fill the caches (layouts, images, the log).
        for (int i = 0; i < 3; ++i) {
            ASSERT_NO_FATAL_FAILURE(round());
            ASSERT_NO_FATAL_FAILURE(bareRound());
        }
        constexpr int kRounds = 20;
        const long bare = test::HeapGrowthOver(kRounds, bareRound);
        const long growth = test::HeapGrowthOver(kRounds, round);
        ASSERT_FALSE(HasFatalFailure());
        // Allowed for beyond that: the 80 bytes every wizard leaves in the
        // system's heap (see the test of opening and closing a wizard) and
        // about 430 bytes (x64) of the runtimes' data for what a run first
        // uses in each copy of the two libraries, not yet traced either.
        // The engines' locks, 576 bytes for each library, are above it.
        EXPECT_LT(growth - bare, kRounds * 600)
            << "bytes kept after " << kRounds << " recorded runs: " << growth << ", of which loading and freeing "
            << bare;
        {
            CLogMasterGeneric log;
            StdString checked;
            log.SumEventAmount(nullptr, nullptr, 0x0B000000, 5, checked);
            EXPECT_GE(std::atol(checked.c_str()), 412L * (3 + kRounds)) << "every run was recorded";
        }
        DestroyWindow(main->Hwnd());
        Pump();
    }
    ResetShellSeams();
    ResetShellPaneFactory();
}

} // namespace
