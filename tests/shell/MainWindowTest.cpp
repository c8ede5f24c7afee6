/*
 * Drives a CMainWindow through window messages and direct calls while its panes, the restart
 * function and the program launcher are replaced by fakes. The fixture clears the stored property
 * sets, installs the seams and the pane factory and points g_seen at its own record, all before a
 * window is created. The fakes write what they are asked to do into that record, and read from it
 * whether to fail or to call back into the main window. The tests then compare the recorded calls,
 * the window's state and the values left in the property sets. A sent message has acted when
 * SendMessageA returns; a posted one waits for Pump or another message loop.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "HelpMenu.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "QuickStatusTestSupport.h"
#include "ShellMessages.h"
#include "ShellPanes.h"
#include "ShellSeams.h"
#include "ShellTestPackage.h"
#include "StartupRecord.h"
#include "SystemServices.h"
#include "TestSupport.h"
#include "VdkControl.h"
#include "WindowTemplates.h"
#include "resource.h"

namespace {

using Calls = std::vector<std::string>;

// --- What the seams and the fake panes saw -------------------------------------------------

struct Seen {
    // Kept in order of arrival, so a test can compare the whole sequence as well as ask for one
    // entry.
    Calls calls;
    int reboots = 0;
    UINT rebootFlags = 0;
    std::vector<std::string> executed; // "file|parameters|directory|show"
    // ShellExecute reports success with a value above 32, so 42 means the program was started; a
    // test sets 2 for a failed start.
    INT_PTR executeAnswer = 42;
    // Makes the launched registration take effect: the fake deletes "Factory Result", so later
    // creation attempts no longer find the failure code there.
    bool clearFactoryResultOnExecute = false;
    // Answer of the fake wizard's LoadComponent. Anything but 0 is a failed load, after which
    // RunWizard must not keep the wizard.
    int loadResult = 0;
    // Answer of the fake wizard's UnloadComponent: 0 lets the wizard go, 1 refuses.
    int unloadResult = 0;
    bool reenterRunWizard = false;
    // Starts at a value that is not the expected refusal of -1, so a nested call that did not take
    // place cannot pass for a refused one.
    int reenterResult = 99;
    int propertiesMade = 0;
    // Compares whole entries with their case and arguments: "launch Spindal()" does not match
    // "launch Spindal(x)".
    bool has(const std::string& call) const
    {
        for (const auto& c : calls)
            if (c == call)
                return true;
        return false;
    }
};
// The fakes are plain functions or are made by the factory, so they have no other way to reach the
// running test's record. It is set from SetUp to TearDown, and they use it without a null check.
Seen* g_seen = nullptr;

// Counts the request, keeps its flags and answers success, so a restart can be tested without one
// happening.
BOOL WINAPI FakeExitWindowsEx(UINT flags, DWORD)
{
    ++g_seen->reboots;
    g_seen->rebootFlags = flags;
    return TRUE;
}

HINSTANCE WINAPI FakeShellExecute(HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show)
{
    // A null string is written as an empty one, because std::string must not be built from null.
    // The show value is added as a decimal number, so a hidden start ends in "|0".
    g_seen->executed.push_back(std::string(file ? file : "") + "|" + (parameters ? parameters : "") + "|" +
                               (directory ? directory : "") + "|" + std::to_string(show));
    // Done before returning, so the caller's first retry after the launch can already succeed.
    if (g_seen->clearFactoryResultOnExecute)
        CPropertySet(1, test::kEngineSet).DeleteValue("Factory Result");
    return reinterpret_cast<HINSTANCE>(g_seen->executeAnswer);
}

// Answers yes whatever account runs the tests. The settings state test depends on it, since there
// the flag follows wParam for an administrator.
bool FakeAdmin()
{
    return true;
}

HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

HWND MakeChild(HWND parent, DWORD style = WS_CHILD)
{
    // The parent is handed on for child styles alone; with another style the window becomes a
    // top-level one without an owner.
    return CreateWindowExA(0, "STATIC", "", style, 0, 0, 10, 10, (style & WS_CHILD) ? parent : nullptr,
                           nullptr, Instance(), nullptr);
}

// Has a real window, so that layout, hiding and hit tests work on a true handle, while requests
// about its contents are just recorded.
class FakeCategoryPane final : public CBaseWindow, public ICategoryPane {
public:
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources*) override
    {
        // Kept for LaunchModule, which calls back into the main window.
        main_ = main;
        SetClassName("ZTHWND_TestCategoryPane");
        SetStyle(WS_CHILD);
        SetBackground(CreateSolidBrush(RGB(0, 200, 0)));
        // The base class answers 0 for success; any other value is turned into -1.
        return CBaseWindow::Create(instance, main->Hwnd(), 0, 0, 0, 0, 0) ? -1 : 0;
    }
    HWND GetHwnd() override { return CBaseWindow::Hwnd(); }
    int Hide(BOOL hide) override
    {
        g_seen->calls.push_back(hide ? "pane hide" : "pane show");
        // The base class still does the hiding or showing, so the window's real state agrees with
        // the record.
        return CBaseChild::Hide(hide);
    }
    void OnActivate(WPARAM, LPARAM) override {}
    int GetCurrentCategory() override { return current_; }
    void SelectCategory(int index) override
    {
        current_ = index;
        g_seen->calls.push_back("select " + std::to_string(index));
    }
    // Knows one category, "Disk" at 3, whatever its case. A pending "Disk" therefore has to appear
    // later as "select 3".
    int FindCategory(const char* name) override { return lstrcmpiA(name, "Disk") == 0 ? 3 : -1; }
    int LaunchModule(const char* name, const char* argument) override
    {
        g_seen->calls.push_back(std::string("launch ") + name + "(" + argument + ")");
        // An empty name or a single blank starts nothing. The attempt has already been recorded by
        // then, for a blank as "launch  ()" with two blanks.
        if (!name[0] || lstrcmpA(name, " ") == 0)
            return -1;
        // Closes the circle: LaunchTool on the main window comes here, and RunWizard then makes
        // the fake wizard and loads the named module into it.
        return main_->RunWizard(name, argument);
    }
    bool HasModuleButtons() override { return false; }
    bool ShowOverview() override
    {
        g_seen->calls.push_back("overview");
        return true;
    }
    void UpdateProblemsButton() override { g_seen->calls.push_back("problems"); }
    void RefreshCurrentCategory() override { g_seen->calls.push_back("refresh category"); }
    void RefreshElement(const char* name) override { g_seen->calls.push_back(std::string("refresh ") + name); }
    void OnCategoryCommand(UINT command) override
    {
        g_seen->calls.push_back("category command " + std::to_string(command));
    }

private:
    CMainWindow* main_ = nullptr;
    // -1 means no category is selected.
    int current_ = -1;
};

// Records loading and unloading, and gives the answers set in the test's record instead of opening
// a tool library.
class FakeWizard final : public CBaseWindow, public IWizardPane {
public:
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources*) override
    {
        main_ = main;
        SetClassName("ZTHWND_TestWizard");
        SetStyle(WS_CHILD);
        return static_cast<int>(CBaseWindow::Create(instance, main->Hwnd(), 0, 0, 0, 0, 0));
    }
    HWND GetHwnd() override { return CBaseWindow::Hwnd(); }
    int LoadComponent(const char* module, const char* argument, const char* parameters) override
    {
        g_seen->calls.push_back(std::string("load ") + module);
        if (g_seen->reenterRunWizard) {
            // Cleared before the nested call; otherwise a nested start that was let through would
            // start yet another one, without end.
            g_seen->reenterRunWizard = false;
            g_seen->reenterResult = main_->RunWizard("Other", "");
        }
        // Stored even when the load is about to be reported as failed; whether the wizard is kept
        // is for the main window to decide from the answer.
        module_ = module;
        return g_seen->loadResult;
    }
    int UnloadComponent(BOOL) override
    {
        // The name is recorded but not cleared, so a wizard that refuses to unload still knows its
        // module.
        g_seen->calls.push_back("unload " + module_);
        return g_seen->unloadResult;
    }
    // Null until something has been loaded. The pointer leads into module_, so it holds until the
    // next load or the end of the wizard.
    const char* GetModuleName() override { return module_.empty() ? nullptr : module_.c_str(); }
    HWND GetPageWindow() override { return nullptr; }

private:
    CMainWindow* main_ = nullptr;
    std::string module_;
};

// Records the page asked for and always reports success, so the tests concern how the main window
// opens and closes it.
class FakeProperties final : public CBaseWindow, public IPropertiesWindow {
public:
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources*) override
    {
        ++g_seen->propertiesMade;
        SetClassName("ZTHWND_TestProperties");
        // A popup with a size of its own, unlike the two child panes that are created empty.
        SetStyle(WS_POPUP);
        return static_cast<int>(CBaseWindow::Create(instance, main->Hwnd(), 0, 0, 0, 100, 100));
    }
    HWND GetHwnd() override { return CBaseWindow::Hwnd(); }
    int SelectPage(const char* name, const char*) override
    {
        g_seen->calls.push_back(std::string("page ") + name);
        return 0;
    }
    void SetCategory(int) override {}
    void OnContextCommand(UINT command) override
    {
        g_seen->calls.push_back("context command " + std::to_string(command));
    }
    HWND GetPageWindow() override { return nullptr; }
};

std::unique_ptr<ICategoryPane> MakeFakeCategoryPane()
{
    return std::unique_ptr<ICategoryPane>(new FakeCategoryPane);
}
std::unique_ptr<IWizardPane> MakeFakeWizard()
{
    return std::unique_ptr<IWizardPane>(new FakeWizard);
}
std::unique_ptr<IPropertiesWindow> MakeFakeProperties()
{
    return std::unique_ptr<IPropertiesWindow>(new FakeProperties);
}
// Records the request without opening a menu, so the test is not held up waiting for a choice. The
// test of the manuals puts ShowHelpMenu back in its place.
void RecordHelpMenu(HWND, BOOL administrator)
{
    g_seen->calls.push_back("help menu");
}
// A nonzero argument asks for every library to be freed, zero for the idle ones.
void RecordPurge(BOOL all)
{
    g_seen->calls.push_back(all ? "purge all" : "purge idle");
}

// Records the main window's commands ahead of it.
class CommandProbe final : public CSubclassWindow {
public:
    std::vector<UINT> commands;
    // The low word of wParam holds the command identifier. The message is then reported as not
    // handled, so the main window still carries the command out and its effects can be checked
    // too.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& handled) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return NotHandled(handled);
    }
};

// Handles messages until the queue is empty, including those posted by the handlers on the way,
// and then returns without waiting.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit request is dropped here, so a test that has to notice one reads the queue itself.
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Takes the WM_QUIT out of the queue when it finds one, so a second question is answered with
// false and no later loop on this thread is ended by it.
bool QuitPosted()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// A file that cannot be opened gives an empty text. The test of the manuals uses this: no log file
// means that no box was shown.
std::string ReadTextFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// Keeps a help request from opening a help window during the tests.
HWND WINAPI NoHelp(HWND, const char*, UINT, DWORD_PTR)
{
    return nullptr;
}

StoredWindowPos ReadPos()
{
    // Filled first, so that the fields have a known value even if nothing is read; -1 is not a
    // width or height a saved window could have.
    StoredWindowPos pos = {-1, -1, -1, -1, -1};
    CPropertySet(0, kMainSetName).GetBinary(kPosValueName, &pos, sizeof pos);
    return pos;
}

// The order of the fields is maximized, left, top, width, height. A test has to write them before
// Create, which is when the window takes its position from them.
void WritePos(const StoredWindowPos& pos)
{
    CPropertySet(0, kMainSetName).SetBinary(kPosValueName, &pos, sizeof pos);
}

// Each test gets a fresh Seen and freshly installed fakes, but the window itself is made by the
// test, so that stored values can be written first.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen = &seen;
        // Property sets outlast a window and a test. A "Pos" or "Tooltips" left by an earlier test
        // would change how the next window starts.
        for (const char* set : {"Main", "Modules", test::kEngineSet})
            test::DeletePropertySet(set);
        test::WriteString("GlobalProperties", "ProductName", "ShellTest");
        test::WriteString("GlobalProperties", "InstallDir", TestInstallDir().c_str());
        ShellSeams seams = {FakeAdmin, FakeExitWindowsEx, FakeShellExecute, nullptr};
        SetShellSeams(seams);
        ShellPaneFactory factory = {};
        factory.makeCategoryPane = MakeFakeCategoryPane;
        factory.makeWizard = MakeFakeWizard;
        factory.makePropertiesWindow = MakeFakeProperties;
        factory.showHelpMenu = RecordHelpMenu;
        factory.purgeToolLibraries = RecordPurge;
        SetShellPaneFactory(factory);
        // These two values belong to the process and not to the fixture, so they are put back by
        // hand before each test.
        StartupRecord().settingsMode = 0;
        RepairBeforeDefragFlag = false;
        SetHtmlHelpFunction(NoHelp);
    }
    void TearDown() override
    {
        // Runs while the fakes and the record are still in place, because a message left in the
        // queue may yet call them. For the same reason g_seen is cleared last.
        Pump();
        QuitPosted();
        ResetShellSeams();
        ResetShellPaneFactory();
        SetHtmlHelpFunction(nullptr);
        g_seen = nullptr;
    }

    // A created main window with its category pane active.
    std::unique_ptr<CMainWindow> MakeMain()
    {
        auto main = std::make_unique<CMainWindow>();
        EXPECT_EQ(main->Create(Instance()), 0);
        main->ActivatePane(main->GetWizButtons(), TRUE);
        Pump();
        // Calls made while starting are dropped, so a test sees what it caused itself.
        seen.calls.clear();
        return main;
    }

    Seen seen;
};

// --- Creation and position -----------------------------------------------------------------

TEST_F(MainWindowTest, CreatesTheWindowCentredWithTheClassTitleAndPropertyOfTheShell)
{
    auto main = MakeMain();
    HWND hwnd = main->Hwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    EXPECT_STREQ(name, "ZTHWND_Generic");
    GetWindowTextA(hwnd, name, sizeof name);
    EXPECT_STREQ(name, "Tidewell Utilities 10 Kelvane");
    // The property holds the address of the CBaseWindow part. With several base classes this can
    // differ from the address of the whole object, so the pointer is converted before comparing.
    EXPECT_EQ(GetPropA(hwnd, kWindowObjectProperty), static_cast<CBaseWindow*>(main.get()));
    EXPECT_EQ(GetPropA(hwnd, kTopLevelPopupProperty), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(MainAppWindow(StartupRecord()), hwnd);
    EXPECT_EQ(GetMainWindow(), main.get());
    EXPECT_EQ(MinWindowSize.width, 776);
    EXPECT_EQ(MinWindowSize.height, 532);

    // Without "Pos": centred on the work area at 776 by 532, then grown so
    // the client area is at least that.
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // On a work area 1280 pixels wide, for example, the left edge is (1280 - 776) / 2 = 252.
    // Growing the window afterwards must not move this corner.
    EXPECT_EQ(window.left, (work.right - work.left - 776) / 2);
    EXPECT_EQ(window.top, (work.bottom - work.top - 532) / 2);
    EXPECT_GE(client.right, 776);
    EXPECT_GE(client.bottom, 532);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    // The layout band and the pane below it.
    EXPECT_EQ(main->GetClientAreaY(), 60);
    RECT pane;
    GetWindowRect(main->CategoryPane()->GetHwnd(), &pane);
    // GetWindowRect answers in screen coordinates. A RECT is laid out as two points, so mapping 2
    // points from the screen converts both corners to client coordinates.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&pane), 2);
    EXPECT_EQ(pane.top, 60);
    EXPECT_EQ(pane.right, client.right);
    EXPECT_EQ(pane.bottom, client.bottom);
    // "zthc.dll" stays loaded while the window object lives.
    EXPECT_NE(GetModuleHandleA("zthc.dll"), nullptr);
    // With nothing stored, tooltips are on.
    EXPECT_EQ(main->GetTooltips(), 1);

    // Destroying the object has to undo what its creation set up: the pointer to the main window,
    // the handle in the startup record and the loaded library.
    main.reset();
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(MainAppWindow(StartupRecord()), nullptr);
    EXPECT_EQ(GetModuleHandleA("zthc.dll"), nullptr);
}

TEST_F(MainWindowTest, StoredPositionIsFittedIntoTheWorkAreaAndSavedAtOnce)
{
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Left of the work area and too small.
    WritePos({0, work.left - 300, work.top + 10, 200, 100});
    auto main = MakeMain();
    RECT window;
    GetWindowRect(main->Hwnd(), &window);
    EXPECT_EQ(window.left, work.left);
    EXPECT_EQ(window.top, work.top + 10);
    // Read while the window is still open, which shows that the corrected position is stored
    // during creation and not just on closing. The size of 200 by 100 has been raised to the
    // minimum of 776 by 532.
    const StoredWindowPos saved = ReadPos();
    EXPECT_EQ(saved.left, work.left);
    EXPECT_EQ(saved.width, 776);
    EXPECT_EQ(saved.height, 532);
}

TEST_F(MainWindowTest, MaximizedCloseKeepsTheRestoredSizeAndMinimizedCloseKeepsEverything)
{
    {
        WritePos({0, 40, 30, 800, 560});
        auto main = MakeMain();
        ShowWindow(main->Hwnd(), SW_SHOWNORMAL);
        SetWindowPos(main->Hwnd(), nullptr, 50, 40, 820, 580, SWP_NOZORDER);
        // Without a window manager, Wine's X11 driver restores a maximized
        // window once the X server's events are read: close it at once.
        ShowWindow(main->Hwnd(), SW_MAXIMIZE);
        ASSERT_TRUE(IsZoomed(main->Hwnd()));
        DestroyWindow(main->Hwnd());
        main.reset();
        const StoredWindowPos pos = ReadPos();
        // The maximized state is saved together with the size the window had before, 820 by 580,
        // so that it can be restored to that size in a later run.
        EXPECT_NE(pos.maximized, 0);
        EXPECT_EQ(pos.width, 820);
        EXPECT_EQ(pos.height, 580);
    }
    {
        // The second part starts from what the first one stored, so "Pos" says maximized here.
        const StoredWindowPos before = ReadPos();
        auto main = std::make_unique<CMainWindow>();
        ASSERT_EQ(main->Create(Instance()), 0);
        EXPECT_TRUE(IsZoomed(main->Hwnd())); // created maximized from "Pos"
        ShowWindow(main->Hwnd(), SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(main->Hwnd()));
        // A minimized window has no useful rectangle of its own, so closing it has to leave all
        // five stored fields alone.
        main.reset();
        const StoredWindowPos after = ReadPos();
        EXPECT_EQ(after.maximized, before.maximized);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
    }
}

TEST_F(MainWindowTest, MinimumTrackingSizeAndMaximumComeFromTheMinimumAndTheWorkArea)
{
    auto main = MakeMain();
    MINMAXINFO info = {};
    SendMessageA(main->Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    RECT window, client, work;
    GetWindowRect(main->Hwnd(), &window);
    GetClientRect(main->Hwnd(), &client);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The minimum applies to the client area, so the frame is added. A window 792 wide with a
    // client width of 776 has 16 pixels of frame, and the smallest width is 776 + 16 = 792.
    EXPECT_EQ(info.ptMinTrackSize.x, 776 + (window.right - window.left) - client.right);
    EXPECT_EQ(info.ptMinTrackSize.y, 532 + (window.bottom - window.top) - client.bottom);
    EXPECT_EQ(info.ptMaxSize.x, work.right - work.left);
    EXPECT_EQ(info.ptMaxPosition.y, work.top);
}

TEST_F(MainWindowTest, CloseEndsRunWithoutQuitAndResetsTheStartupRecord)
{
    auto main = MakeMain();
    // Posted because the loop is not running yet: the message waits in the queue until Run takes
    // it out.
    PostMessageA(main->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(main->Run(FALSE), 0);
    EXPECT_FALSE(IsWindow(main->Hwnd()));
    EXPECT_EQ(MainAppWindow(StartupRecord()), nullptr);
    // Run has to end by noticing that the window is gone. A WM_QUIT left behind would end the next
    // message loop on this thread.
    EXPECT_FALSE(QuitPosted());
    // The idle-library timer was started and the libraries go with the
    // window object.
    main.reset();
    EXPECT_TRUE(seen.has("purge all"));
}

TEST_F(MainWindowTest, PurgeTimerFreesIdleLibraries)
{
    auto main = MakeMain();
    SendMessageA(main->Hwnd(), WM_TIMER, kTimerPurgeLibraries, 0);
    // A timer with another number must not purge, so the list holds a single entry.
    SendMessageA(main->Hwnd(), WM_TIMER, 7, 0);
    EXPECT_EQ(seen.calls, Calls({"purge idle"}));
}

TEST_F(MainWindowTest, PaintWithADeviceContextAndNoChildPaintsNothing)
{
    auto main = MakeMain();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 50, 50};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Here wParam carries a device context and lParam the child whose background is wanted.
    // Without a child the white pixels have to stay.
    EXPECT_EQ(SendMessageA(main->Hwnd(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0), 0);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
    // With the pane as the child: the band's part under the pane (nothing
    // below 60 pixels) leaves the pixels alone, and a child at the top gets
    // the band's colour.
    HWND top = MakeChild(main->Hwnd(), WS_CHILD);
    // The child covers 5 to 25 from the top, which lies wholly within the band of 60 pixels, so
    // pixel 10,10 of its background is band.
    SetWindowPos(top, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
    SendMessageA(main->Hwnd(), WM_PAINT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(top));
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0x1B, 0x7F, 0xA3));
    DestroyWindow(top);
    // A bitmap has to be taken out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// --- Accelerators ------------------------------------------------------------------------------

TEST_F(MainWindowTest, AcceleratorTablesFollowTheMode)
{
    auto main = MakeMain();
    CommandProbe probe;
    // Attached after creation, so the probe sits in front of the window's own procedure and sees
    // each command first.
    ASSERT_EQ(probe.Attach(main->Hwnd(), FALSE), 0);
    struct Key {
        const char* name;
        BYTE modifier; // 0, VK_MENU or VK_CONTROL
        WORD key;
        UINT normal; // command in stored mode 0, 0 = none
        UINT wizard; // command while a wizard runs
    } keys[] = {
        {"F1", 0, VK_F1, IDM_HELP_TOPIC, IDM_HELP_TOPIC}, // table 132 is asked first
        {"Alt+S", VK_MENU, 'S', IDM_CATEGORY_S, 0},
        {"Alt+H", VK_MENU, 'H', IDM_CATEGORY_H, IDM_CATEGORY_H},
        {"Up", 0, VK_UP, IDM_CATEGORY_UP, 0},
        {"Alt+T", VK_MENU, 'T', IDM_PROPERTIES_T, 0},
        {"Ctrl+P", VK_CONTROL, 'P', 0, IDM_WIZARD_PRINT},
        {"Ctrl+Alt+L", VK_CONTROL, 'L', 0, 0}, // needs Alt as well
        {"X", 0, 'X', 0, 0},
    };
    auto press = [&](const Key& k) -> UINT {
        // The message itself does not say which modifiers are held; they come from the thread's
        // keyboard state, where 0x80 marks a key as down.
        BYTE state[256] = {};
        if (k.modifier)
            state[k.modifier] = 0x80;
        SetKeyboardState(state);
        // Windows reports a key pressed with Alt as WM_SYSKEYDOWN with bit 29 of lParam set, and
        // other keys as WM_KEYDOWN.
        MSG msg = {main->Hwnd(), k.modifier == VK_MENU ? UINT(WM_SYSKEYDOWN) : UINT(WM_KEYDOWN), k.key,
                   k.modifier == VK_MENU ? LPARAM(1) << 29 : 0};
        probe.commands.clear();
        const BOOL taken = main->PreTranslateMessage(&msg);
        // All keys are released again, or the modifier would still count for the next key in the
        // table.
        BYTE none[256] = {};
        SetKeyboardState(none);
        // Taking the key and sending a command must go together. A key swallowed without a command
        // fails here, and so does a command whose key is passed on as well.
        EXPECT_EQ(taken != 0, !probe.commands.empty()) << k.name;
        return probe.commands.empty() ? 0 : probe.commands.front();
    };
    for (const Key& k : keys)
        EXPECT_EQ(press(k), k.normal) << k.name << " normal";
    // A running tool switches the window to wizard mode. The same keys are then pressed again:
    // Alt+S loses its command, Ctrl+P gains one, and F1 and Alt+H keep theirs.
    ASSERT_EQ(main->LaunchTool("Sweep", ""), 0);
    ASSERT_EQ(main->GetStoredMode(), kModeWizard);
    for (const Key& k : keys)
        EXPECT_EQ(press(k), k.wizard) << k.name << " wizard";
    probe.Detach();
}

// --- Commands, wizards and follow-ups ------------------------------------------------------

TEST_F(MainWindowTest, LaunchToolOfTheHomePageNameShowsTheCategoryPane)
{
    auto main = MakeMain();
    SendMessageA(main->Hwnd(), WM_SHELL_SETPENDINGMODULE, reinterpret_cast<WPARAM>("Disk"), 0);
    ASSERT_EQ(main->PendingName(), "Disk");
    seen.calls.clear();
    // A single blank is the name of the home page. The pane's own answer of -1 is passed on, yet
    // the pane is shown and the pending name is dropped.
    EXPECT_EQ(main->LaunchTool(" ", ""), -1);
    // A pane has several base classes, so both pointers are compared as CBaseChild.
    EXPECT_EQ(main->ActivePane(), static_cast<CBaseChild*>(main->CategoryPane()));
    EXPECT_TRUE(main->PendingName().empty());
    EXPECT_EQ(seen.calls.front(), "launch  ()");
    EXPECT_EQ(main->Wizard(), nullptr);
}

TEST_F(MainWindowTest, RunWizardActivatesTheWizardAndRefusesASecondStart)
{
    auto main = MakeMain();
    // The wizard calls RunWizard again from inside its own loading. The inner call has to give -1
    // while the outer one still finishes with 0.
    seen.reenterRunWizard = true;
    EXPECT_EQ(main->RunWizard("Sweep", "p"), 0);
    EXPECT_EQ(seen.reenterResult, -1);
    ASSERT_NE(main->Wizard(), nullptr);
    EXPECT_EQ(main->ActivePane(), static_cast<CBaseChild*>(main->Wizard()));
    EXPECT_EQ(main->GetStoredMode(), kModeWizard);
    // The message filter goes with the active pane, so the category pane has lost its own by now.
    EXPECT_TRUE(main->FindFilter(main->Wizard()) != nullptr);
    EXPECT_TRUE(main->FindFilter(main->CategoryPane()) == nullptr);

    // A wizard whose library cannot be loaded is not kept.
    seen.loadResult = 5;
    // The load error is handed to the caller as it is, and the wizard from before is gone as well.
    EXPECT_EQ(main->RunWizard("Broken", ""), 5);
    EXPECT_EQ(main->Wizard(), nullptr);
}

TEST_F(MainWindowTest, WizardClosedReturnsToTheHomePageWithThePendingCategory)
{
    auto main = MakeMain();
    ASSERT_EQ(main->LaunchTool("Sweep", ""), 0);
    const char* pending = "Disk";
    SendMessageA(main->Hwnd(), WM_SHELL_SETPENDINGMODULE, reinterpret_cast<WPARAM>(pending), 0);
    EXPECT_EQ(main->PendingName(), "Disk");
    seen.calls.clear();
    // An lParam of 0 asks for no follow-up, so the window goes back to the home page.
    PostMessageA(main->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(main->Wizard()), 0);
    Pump();
    EXPECT_EQ(main->Wizard(), nullptr);
    EXPECT_EQ(main->ActivePane(), static_cast<CBaseChild*>(main->CategoryPane()));
    EXPECT_EQ(main->GetStoredMode(), kModeAfterWizard);
    // The pending name "Disk" has been looked up in the pane, which gives 3, and that category has
    // been selected.
    EXPECT_TRUE(seen.has("select 3"));
    EXPECT_TRUE(seen.has("pane show"));
    EXPECT_TRUE(seen.has("overview"));
    EXPECT_TRUE(seen.has("problems"));
    EXPECT_FALSE(QuitPosted());
}

TEST_F(MainWindowTest, WizardOpenedFromTheCommandLineEndsTheProgramWhenClosed)
{
    auto main = MakeMain();
    // The last argument marks a start from the command line, which ties the end of the program to
    // the end of this tool.
    ASSERT_EQ(main->ShowPropertiesPage("Sweep", FALSE, "", TRUE), 0);
    EXPECT_TRUE(main->QuitAfter());
    PostMessageA(main->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(main->Wizard()), 0);
    MSG msg;
    bool quit = false;
    // Reads the queue itself, because Pump would drop the WM_QUIT that this test looks for.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            quit = true;
        else
            DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit);
    EXPECT_NE(main->Wizard(), nullptr); // nothing else happens

    // A tool that cannot be started clears the flag again.
    auto second = std::make_unique<CMainWindow>();
    // The first window has to be gone before the second is created, although both objects exist
    // for a moment.
    main.reset();
    ASSERT_EQ(second->Create(Instance()), 0);
    EXPECT_EQ(second->ShowPropertiesPage(" ", FALSE, "", TRUE), -1);
    EXPECT_FALSE(second->QuitAfter());
}

TEST_F(MainWindowTest, FollowUpStartsTheUninstallerWithoutShowingTheHomePage)
{
    auto main = MakeMain();
    ASSERT_EQ(main->LaunchTool("Sweep", ""), 0);
    seen.calls.clear();
    // An lParam of 1 asks for the uninstaller, which gets the name of the tool just closed as its
    // argument.
    PostMessageA(main->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(main->Wizard()), 1);
    Pump();
    // The category pane must not appear between the two tools.
    EXPECT_FALSE(seen.has("pane show"));
    EXPECT_TRUE(seen.has("launch Revoca(Sweep)"));
    ASSERT_NE(main->Wizard(), nullptr);
    EXPECT_STREQ(main->Wizard()->GetModuleName(), "Revoca");
}

TEST_F(MainWindowTest, DefragWarningRunsTheRepairToolFirstOnYes)
{
    auto main = MakeMain();
    test::TempDir temp;
    const std::string log = temp.Path() + "\\boxes.log";
    // Message boxes are written to this log and answered from TW_DLGSUP_ANSWERS, so none waits for
    // a user.
    test::ScopedEnv logEnv("TW_DLGSUP_LOG", log.c_str());
    {
        test::ScopedEnv answers("TW_DLGSUP_ANSWERS", "7"); // No
        EXPECT_EQ(main->OpenToolSettings("Spindal", FALSE, ""), 0);
        // After No the tool starts at once: the pane launches it, the wizard loads it, and then
        // the pane is hidden.
        EXPECT_EQ(seen.calls, Calls({"launch Spindal()", "load Spindal", "pane hide"}));
        EXPECT_FALSE(RepairBeforeDefragFlag);
    }
    // The first run is closed, so that the second request begins from the home page.
    PostMessageA(main->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(main->Wizard()), 0);
    Pump();
    seen.calls.clear();
    {
        test::ScopedEnv answers("TW_DLGSUP_ANSWERS", "6"); // Yes
        // Written in lower case this time: the warning must not depend on the case of the tool's
        // name.
        EXPECT_EQ(main->OpenToolSettings("spindal", FALSE, ""), 0);
        EXPECT_TRUE(seen.has("launch Platterly()"));
        // The flag remembers that the tool first asked for is still to come once the repair tool
        // closes.
        EXPECT_TRUE(RepairBeforeDefragFlag);
    }
    seen.calls.clear();
    // Closing the repair tool starts the postponed one and clears the flag, so closing that one
    // does not start it again.
    PostMessageA(main->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(main->Wizard()), 0);
    Pump();
    EXPECT_TRUE(seen.has("launch Spindal()"));
    EXPECT_FALSE(RepairBeforeDefragFlag);
    ASSERT_NE(main->Wizard(), nullptr);
    EXPECT_STREQ(main->Wizard()->GetModuleName(), "Spindal");
    const std::string boxes = ReadTextFile(log);
    EXPECT_NE(boxes.find("Spindal Warning"), std::string::npos);
}

TEST_F(MainWindowTest, ClosingThePropertiesWindowFromItselfLeavesTheWizard)
{
    auto main = MakeMain();
    ASSERT_EQ(main->LaunchTool("Sweep", ""), 0);
    ASSERT_GE(main->ShowPropertiesPage("Sweep settings", TRUE, "", FALSE), 0);
    EXPECT_EQ(main->GetMode(), kModeProperties);
    HWND properties = main->Properties()->GetHwnd();
    seen.calls.clear();
    // lParam tells who is asking. When it is the properties window itself, that window alone is
    // closed, and neither the wizard nor the selected category is touched.
    EXPECT_EQ(SendMessageA(main->Hwnd(), WM_COMMAND, IDM_CLOSE_PROPERTIES, reinterpret_cast<LPARAM>(properties)), 0);
    EXPECT_EQ(main->Properties(), nullptr);
    EXPECT_NE(main->Wizard(), nullptr);
    EXPECT_FALSE(seen.has("unload Sweep"));
    EXPECT_FALSE(seen.has("select -1"));

    // From elsewhere: the wizard is asked first; a refusal keeps everything.
    ASSERT_GE(main->ShowPropertiesPage("Sweep settings", TRUE, "", FALSE), 0);
    seen.unloadResult = 1;
    // The wizard's refusal has to come before anything is taken down, since both windows must
    // still be there after the -1.
    EXPECT_EQ(SendMessageA(main->Hwnd(), WM_COMMAND, IDM_CLOSE_PROPERTIES, 0), -1);
    EXPECT_NE(main->Properties(), nullptr);
    EXPECT_NE(main->Wizard(), nullptr);
    seen.unloadResult = 0;
    // Once the wizard agrees, both go, the selection is cleared with -1 and the category pane
    // becomes active again.
    EXPECT_EQ(SendMessageA(main->Hwnd(), WM_COMMAND, IDM_CLOSE_PROPERTIES, 0), 0);
    EXPECT_EQ(main->Properties(), nullptr);
    EXPECT_EQ(main->Wizard(), nullptr);
    EXPECT_TRUE(seen.has("select -1"));
    EXPECT_EQ(main->ActivePane(), static_cast<CBaseChild*>(main->CategoryPane()));
}

TEST_F(MainWindowTest, UpdaterCommandRemembersTheNavigationStateOnce)
{
    auto main = MakeMain();
    SendMessageA(main->Hwnd(), WM_COMMAND, IDM_UPDATER, 0);
    EXPECT_TRUE(main->UpdaterRunning());
    EXPECT_TRUE(seen.has("launch Brisklane()"));
    seen.calls.clear();
    // While the updater is running, a second command does nothing at all, so the remembered
    // navigation state is not overwritten.
    SendMessageA(main->Hwnd(), WM_COMMAND, IDM_UPDATER, 0);
    EXPECT_TRUE(seen.calls.empty());
    PostMessageA(main->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(main->Wizard()), 0);
    Pump();
    EXPECT_FALSE(main->UpdaterRunning());
}

TEST_F(MainWindowTest, ShellMessagesAnsweredByTheMainWindow)
{
    auto main = MakeMain();
    HWND hwnd = main->Hwnd();
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_GETBOLDFONT, 0, 0), reinterpret_cast<LRESULT>(main->Resources().boldFont));
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_GETTITLEFONT, 0, 0), reinterpret_cast<LRESULT>(main->Resources().titleFont));
    EXPECT_NE(main->Resources().titleFont, nullptr);
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_GETTOOLTIPS, 0, 0), 1);
    // The answer is the setting before the change. Just the low byte of the new value counts:
    // 0x300 is not zero, but its low byte is, so tooltips are now off.
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_SETTOOLTIPS, 0, 0x300), 1);
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_GETTOOLTIPS, 0, 0), 0);
    SendMessageA(hwnd, WM_SHELL_NAVSTATE, 0, 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_QUERYNAVSTATE, 0, 0), 0);
    SendMessageA(hwnd, WM_SHELL_NAVSTATE, 1, 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_SHELL_QUERYNAVSTATE, 0, 0), 1);
    SendMessageA(hwnd, WM_SHELL_REFRESHCATEGORY, 0, 0);
    SendMessageA(hwnd, WM_SHELL_REFRESHPROBLEMS, 0, 0);
    SendMessageA(hwnd, WM_SHELL_REFRESHELEMENT, reinterpret_cast<WPARAM>("Status"), 0);
    // Each of the three refresh messages leads to its own call on the pane, in the order sent.
    EXPECT_EQ(seen.calls, Calls({"refresh category", "problems", "refresh Status"}));
    // "Tooltips" is saved with the window object.
    main.reset();
    BYTE tooltips = 9;
    // The value is a single byte. The variable starts at 9, so a value that was not stored cannot
    // be taken for the expected 0.
    CPropertySet(0, kMainSetName).GetBinary(kTooltipsValueName, &tooltips, 1);
    EXPECT_EQ(tooltips, 0);
}

TEST_F(MainWindowTest, SettingsStateEnablesTheSettingsControl)
{
    auto main = MakeMain();
    CVdkObject* settings = main->Root().FindByName("Settings");
    ASSERT_NE(settings, nullptr);
    // static_cast does not check the type, so the object's kind has to be confirmed before it is
    // treated as a control.
    ASSERT_EQ(settings->GetKind(), VDK_KIND_CONTROL);
    HWND window = static_cast<CVdkControl*>(settings)->GetWindow();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), main->Hwnd());
    SendMessageA(main->Hwnd(), WM_SHELL_SETTINGSSTATE, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_FALSE(main->IsAdministrator()); // an administrator's flag follows wParam
    SendMessageA(main->Hwnd(), WM_SHELL_SETTINGSSTATE, 1, 0);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_TRUE(main->IsAdministrator());
}

TEST_F(MainWindowTest, SkinCallbacksSendHelpAndSettingsCommandsOnRealCallsOnly)
{
    auto main = MakeMain();
    CommandProbe probe;
    ASSERT_EQ(probe.Attach(main->Hwnd(), FALSE), 0);
    typedef int(TW_CALL * Callback)(VdkCallArgs*);
    struct Case {
        const char* name;
        UINT command;
    } cases[] = {{"KXLaunchHelp", IDM_HELP_MENU}, {"KXLaunchSettings", IDM_PROPERTIES}};
    for (const Case& c : cases) {
        // The callbacks are looked up by their exported names in the running program, so renaming
        // one or dropping its export fails here.
        auto callback = reinterpret_cast<Callback>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), c.name)));
        ASSERT_NE(callback, nullptr) << c.name;
        EXPECT_EQ(callback(nullptr), 0);
        VdkCallArgs args = {};
        // With empty arguments the call is a question: the callback writes the modes it supports
        // and answers 1. Asked again with the modes filled in, it answers 0, and neither call may
        // send a command.
        EXPECT_EQ(callback(&args), 1) << c.name;
        EXPECT_EQ(args.modes, UINT_PTR(VDK_CALL_EVENT));
        EXPECT_EQ(callback(&args), 0) << "modes already set";
        EXPECT_TRUE(probe.commands.empty());
        VdkCallArgs real = {};
        // Arguments that are not zero make this a real call, which sends the command.
        real.args = reinterpret_cast<UINT_PTR>("x");
        EXPECT_EQ(callback(&real), 1);
        EXPECT_EQ(probe.commands, std::vector<UINT>({c.command})) << c.name;
        probe.commands.clear();
    }
    // The probe lets commands through, so their effects on the main window can be seen as well.
    EXPECT_TRUE(seen.has("help menu"));
    // Settings on the home page opens the global settings page.
    EXPECT_TRUE(seen.has("page Global Properties"));
    probe.Detach();
}

// --- The Help menu's manuals ---------------------------------------------------------------

std::vector<std::string> g_documentsOpened;
// Keeps the verb and the file, and answers with a value above 32, which means success to callers
// of ShellExecute.
HINSTANCE WINAPI RecordDocumentOpen(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    g_documentsOpened.push_back(std::string(verb ? verb : "") + "|" + (file ? file : ""));
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// Types the chosen item's mnemonic into the Help menu once it is open.
char g_menuKey = 0;
// An open menu runs its own message loop and holds up the test's code, but timers are still served
// there. The key stays set until a visible menu is found, and is then cleared so that it is typed
// once.
void CALLBACK TypeIntoMenu(HWND, UINT, UINT_PTR, DWORD)
{
    // "#32768" is the window class Windows uses for menus.
    HWND menu = FindWindowA("#32768", nullptr);
    if (menu && IsWindowVisible(menu) && g_menuKey) {
        PostMessageA(menu, WM_CHAR, static_cast<WPARAM>(g_menuKey), 0);
        g_menuKey = 0;
    }
}

// Product Manual and Emergency Response Manual chosen in the real Help
// menu, which the Help control opens: the installed manual goes to the
// shell with its path; a missing one is named to the user with the folder,
// where the menu used to do nothing and say nothing.
TEST_F(MainWindowTest, HelpMenuManualsOpenOrAreReportedMissing)
{
    test::TempDir install;
    const std::string guide = install.Path() + "\\Tidewell_Guide.pdf";
    // The guide is the one manual copied into this folder, so the other is missing from it.
    ASSERT_TRUE(CopyFileA((test::BinDir() + "\\Tidewell_Guide.pdf").c_str(), guide.c_str(), FALSE));
    test::WriteString("GlobalProperties", "InstallDir", install.Path().c_str());
    const std::string log = install.Path() + "\\boxes.log";
    test::ScopedEnv logEnv("TW_DLGSUP_LOG", log.c_str());
    g_documentsOpened.clear();
    SetDocumentOpenFunction(RecordDocumentOpen);
    // Begins with the factory already installed, so the fake panes stay in use and just the Help
    // menu is replaced.
    ShellPaneFactory factory = GetShellPaneFactory();
    factory.showHelpMenu = ShowHelpMenu; // the real menu
    SetShellPaneFactory(factory);
    auto main = MakeMain();

    auto choose = [&](char key) {
        g_menuKey = key;
        // The timer has to be started first, because the SendMessageA below does not return until
        // the menu has closed.
        const UINT_PTR timer = SetTimer(main->Hwnd(), 77, 100, TypeIntoMenu);
        SendMessageA(main->Hwnd(), WM_COMMAND, IDM_HELP_MENU, 0); // what the Help control sends
        KillTimer(main->Hwnd(), timer);
        Pump(); // the menu posts the chosen command
    };
    choose('p');
    EXPECT_EQ(g_documentsOpened, std::vector<std::string>({"open|" + guide}));
    EXPECT_EQ(ReadTextFile(log), "");

    choose('m');
    // The list is not cleared between the two choices, so the one entry is still that of the
    // guide.
    EXPECT_EQ(g_documentsOpened.size(), 1u) << "nothing is opened for a missing manual";
    const std::string shown = ReadTextFile(log);
    EXPECT_EQ(shown.find("0x00000030|Manual not found|The manual ERM.pdf is missing"), 0u) << shown;
    SetDocumentOpenFunction(nullptr);
}

// --- Message filters and restarts (other programs: ShellTrustTest.cpp) ---------------------

class NullFilter final : public win::MessageFilter {
public:
    // FALSE lets each message go on to the window.
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
};

TEST_F(MainWindowTest, MessageFilterAddedTwiceIsKeptOnce)
{
    auto main = MakeMain();
    win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop();
    ASSERT_NE(loop, nullptr);
    NullFilter filter;
    // The receiver gets a bare number and takes it for a MessageFilter pointer, so the conversion
    // to that base has to be made here.
    const LPARAM address = reinterpret_cast<LPARAM>(static_cast<win::MessageFilter*>(&filter));
    SendMessageA(main->Hwnd(), WM_SHELL_MESSAGEFILTER, 1, address);
    SendMessageA(main->Hwnd(), WM_SHELL_MESSAGEFILTER, 1, address);
    EXPECT_TRUE(loop->HasMessageFilter(&filter));
    // One removal must be enough; a filter held twice would still be found. It also has to be out
    // of the loop before this local object is destroyed.
    SendMessageA(main->Hwnd(), WM_SHELL_MESSAGEFILTER, 0, address);
    EXPECT_FALSE(loop->HasMessageFilter(&filter));
}

TEST_F(MainWindowTest, RebootAndPointerMessagesAreHonouredOnlyWhenSentFromTheWindowsThread)
{
    auto main = MakeMain();
    HWND hwnd = main->Hwnd();
    // Posted, even from this thread: refused (a post tells nothing of its
    // sender).
    static const char kPosted[] = "Posted";
    PostMessageA(hwnd, WM_SHELL_REBOOT, 0, 0);
    PostMessageA(hwnd, WM_SHELL_SETPENDINGMODULE, reinterpret_cast<WPARAM>(kPosted), 0);
    Pump();
    EXPECT_EQ(seen.reboots, 0);
    EXPECT_TRUE(main->PendingName().empty());
    // Sent from another thread of this process: refused.
    static const char kOther[] = "Other";
    std::atomic<bool> done{false};
    // Both messages are sent, not posted, so the thread they come from is the one difference from
    // the case that is honoured below.
    std::thread other([hwnd, &done] {
        SendMessageA(hwnd, WM_SHELL_REBOOT, 0, 0);
        SendMessageA(hwnd, WM_SHELL_SETPENDINGMODULE, reinterpret_cast<WPARAM>(kOther), 0);
        done = true;
    });
    // The other thread's SendMessageA returns only after this thread has handled the message,
    // which happens while it looks into its queue. Waiting in join without pumping would block
    // both threads for good.
    while (!done) {
        Pump();
        Sleep(5);
    }
    other.join();
    EXPECT_EQ(seen.reboots, 0);
    EXPECT_TRUE(main->PendingName().empty());
    // Sent from this thread: honoured; the restart goes through the seam.
    SendMessageA(hwnd, WM_SHELL_REBOOT, 0, 0);
    EXPECT_EQ(seen.reboots, 1);
    EXPECT_EQ(seen.rebootFlags, UINT(EWX_REBOOT));
    SendMessageA(hwnd, WM_SHELL_SETPENDINGMODULE, reinterpret_cast<WPARAM>("Disk"), 0);
    EXPECT_EQ(main->PendingName(), "Disk");
    // A null name clears the pending one.
    SendMessageA(hwnd, WM_SHELL_SETPENDINGMODULE, 0, 0);
    EXPECT_TRUE(main->PendingName().empty());
}

// --- Quick scan ----------------------------------------------------------------------------------

DWORD InitializeCalls()
{
    return test::ReadDword(test::kEngineSet, "Initialize Calls", 0);
}

// How often the engine's creation was tried (the stand-in counts each).
DWORD CreationTries()
{
    return test::ReadDword(test::kEngineSet, "Factory Calls", 0);
}

TEST_F(MainWindowTest, QuickScanIsMadeOnlyWhenItsModuleIsListed)
{
    // COM has to be started on this thread before an object can be created, and the engine is
    // released before COM is shut down again.
    CoInitialize(nullptr);
    EXPECT_EQ(CMainWindow::CreateQuickScan(), nullptr);
    EXPECT_TRUE(seen.executed.empty());

    test::WriteString("Modules", "Quick Scan", "1,1,0,1,1,qscan.dll,");
    ISecurityEngine* engine = CMainWindow::CreateQuickScan();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(InitializeCalls(), 1u);
    // The component could be created at once, so its library was not registered again.
    EXPECT_TRUE(seen.executed.empty());
    // The caller owns the reference it was given.
    engine->Release();
    CoUninitialize();
}

TEST_F(MainWindowTest, QuickScanRegistersItsLibraryAndRetriesWhenCreationFails)
{
    CoInitialize(nullptr);
    test::WriteString("Modules", "Quick Scan", "1,1,0,1,1,qscan.dll,");
    test::WriteDword(test::kEngineSet, "Factory Result", static_cast<DWORD>(REGDB_E_CLASSNOTREG));

    // regsvr32 cannot be started: no retries.
    seen.executeAnswer = 2;
    EXPECT_EQ(CMainWindow::CreateQuickScan(), nullptr);
    // A value of 2 is a failed start, so the first attempt at creation remains the only one.
    EXPECT_EQ(CreationTries(), 1u);
    ASSERT_EQ(seen.executed.size(), 1u);
    const std::string folder = test::BinDir();
    std::string expectedFolder = folder;
    // The folder may be given with forward slashes, while the command line is expected to have
    // backslashes.
    for (char& c : expectedFolder)
        if (c == '/')
            c = '\\';
    // The path is in quotes because it may hold blanks. The final 0 is the show value that keeps
    // the window hidden.
    EXPECT_EQ(seen.executed[0], "regsvr32.exe|/s \"" + expectedFolder + "\\Tarvel.dll\"|" + expectedFolder + "|0");

    // Registered, but the component stays unavailable: five more tries,
    // 500 ms apart, then nothing.
    seen.executed.clear();
    seen.executeAnswer = 42;
    // The counter is kept in the property set and still holds the try from above, so it starts
    // again from zero.
    test::WriteDword(test::kEngineSet, "Factory Calls", 0);
    const DWORD start = GetTickCount();
    EXPECT_EQ(CMainWindow::CreateQuickScan(), nullptr);
    // Five waits of 500 ms make 2500; the limit is a little lower because GetTickCount moves in
    // coarse steps.
    EXPECT_GE(GetTickCount() - start, 2400u);
    // The first attempt and five more make six, with a single registration for all of them.
    EXPECT_EQ(CreationTries(), 6u);
    EXPECT_EQ(seen.executed.size(), 1u);

    // The registration makes it available: the first retry succeeds.
    seen.clearFactoryResultOnExecute = true;
    ISecurityEngine* engine = CMainWindow::CreateQuickScan();
    ASSERT_NE(engine, nullptr);
    // The failed attempts never got as far as initializing an engine, so this is the first call
    // counted.
    EXPECT_EQ(InitializeCalls(), 1u);
    engine->Release();
    CoUninitialize();
}

// --- The pane subclass ---------------------------------------------------------------------------

class PopupPane final : public CBaseWindow, public CBaseChild {
public:
    HWND GetHwnd() override { return CBaseWindow::Hwnd(); }
};

TEST_F(MainWindowTest, ActivePaneCannotBeMovedOrSizedUnlessItIsAPopup)
{
    auto main = MakeMain();
    HWND pane = main->CategoryPane()->GetHwnd();
    // A framed child pane: its border answers nothing, its inside stays client.
    SetWindowLongA(pane, GWL_STYLE, GetWindowLongA(pane, GWL_STYLE) | WS_THICKFRAME);
    // A changed frame style takes effect once the frame is worked out again, which
    // SWP_FRAMECHANGED asks for; position, size and order stay as they are.
    SetWindowPos(pane, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT rect;
    GetWindowRect(pane, &rect);
    // One pixel from the left edge lies in the sizing border, 40 pixels from it lies inside. The
    // message takes screen coordinates, as GetWindowRect gives them.
    EXPECT_EQ(SendMessageA(pane, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 40)), HTNOWHERE);
    EXPECT_EQ(SendMessageA(pane, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 40, rect.top + 40)), HTCLIENT);

    PopupPane popup;
    popup.SetStyle(WS_POPUP | WS_THICKFRAME);
    popup.SetClassName("ZTHWND_TestPopupPane");
    ASSERT_EQ(popup.Create(Instance(), main->Hwnd(), 0, 0, 0, 200, 200), 0u);
    main->ActivatePane(&popup, FALSE);
    GetWindowRect(popup.Hwnd(), &rect);
    // The popup is the active pane now, and its border still answers as a sizing border.
    EXPECT_EQ(SendMessageA(popup.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 40)), HTLEFT);
    // The category pane's own procedure is back: its border sizes again.
    GetWindowRect(pane, &rect);
    EXPECT_EQ(SendMessageA(pane, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 40)), HTLEFT);
    // The popup is a local object and is destroyed before the main window, so another pane has to
    // be active by then.
    main->ActivatePane(main->CategoryPane(), TRUE);
}

} // namespace
