#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PropertySet.h"
#include "QuickStatusTestSupport.h"
#include "ShellStartup.h"
#include "Splash.h"
#include "StartupRecord.h"
#include "StartupTestSupport.h"
#include "TestSupport.h"
#include "VdkPackWriter.h"
#include "resource.h"

namespace {

constexpr char kGlobals[] = "GlobalProperties";

// The expected texts come from the test program's own resources, so a reworded string needs no
// change here. The zeroed buffer makes an unknown id give an empty string, and a text over 1023
// characters is cut.
std::string LoadString(UINT id)
{
    char text[1024] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

OSVERSIONINFOA Version(DWORD platform, DWORD major, DWORD minor)
{
    OSVERSIONINFOA version = {};
    // OSVERSIONINFOA is five DWORDs and a 128-character array, 20 + 128 = 148 bytes, the size the
    // stored record is checked for below.
    version.dwOSVersionInfoSize = sizeof version;
    version.dwPlatformId = platform;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    return version;
}

TEST(ShellStartup, OsUpgradeNeedsPlatformChangeOrNt6)
{
    struct Case {
        OSVERSIONINFOA stored, current;
        bool upgraded;
    };
    // With the platform unchanged, only crossing from below 6 to 6 or higher counts: 5.1 to 6.0
    // does, while 5.1 to 5.2, 6.0 to 10.0 and the step back from 6.1 to 5.1 do not. The 4.10 to
    // 5.0 row counts because the platform differs, although the major version stays below 6.
    const Case cases[] = {
        {Version(VER_PLATFORM_WIN32_NT, 5, 1), Version(VER_PLATFORM_WIN32_NT, 5, 2), false},
        {Version(VER_PLATFORM_WIN32_NT, 5, 1), Version(VER_PLATFORM_WIN32_NT, 6, 0), true},
        {Version(VER_PLATFORM_WIN32_NT, 6, 0), Version(VER_PLATFORM_WIN32_NT, 10, 0), false},
        {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 10), Version(VER_PLATFORM_WIN32_NT, 5, 0), true},
        {Version(VER_PLATFORM_WIN32_NT, 6, 1), Version(VER_PLATFORM_WIN32_NT, 5, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.upgraded, IsOsUpgraded(c.stored, c.current));
}

TEST(ShellStartup, LastRunVersionIsWrittenOnceAndAdvisesReinstall)
{
    // A "LastRunVersion" left by an earlier run would make the first call below a comparison
    // instead of the first write.
    test::DeletePropertySet(kGlobals);
    test::WriteString(kGlobals, "ProductName", "Tidewell");
    CPropertySet globals(1, kGlobals);
    StartupSeams seams = test::ScriptedSeams();
    const OSVERSIONINFOA xp = Version(VER_PLATFORM_WIN32_NT, 5, 1);
    const OSVERSIONINFOA seven = Version(VER_PLATFORM_WIN32_NT, 6, 1);

    test::MessageScript::Reset();
    // The seams hold a pointer, so both version records must outlive the calls that read them.
    seams.currentVersion = &xp;
    CheckLastRunVersion(globals, seams);
    OSVERSIONINFOA stored = {};
    ASSERT_TRUE(globals.GetBinary("LastRunVersion", &stored, sizeof stored));
    EXPECT_EQ(148u, stored.dwOSVersionInfoSize);
    EXPECT_EQ(5u, stored.dwMajorVersion);
    // The second call finds 5.1 stored and 5.1 running, so neither the first write nor an equal
    // version may show a message.
    CheckLastRunVersion(globals, seams);
    EXPECT_TRUE(test::MessageScript::Get().shown.empty());

    // The advice comes at every start, and the stored value stays.
    seams.currentVersion = &seven;
    for (int run = 0; run < 2; ++run)
        CheckLastRunVersion(globals, seams);
    // The script is not reset between the two phases, so the count of two covers the silent calls
    // as well. It is asserted because the lines below index the first message.
    ASSERT_EQ(2u, test::MessageScript::Get().shown.size());
    EXPECT_EQ(LoadString(IDS_OS_UPGRADED), test::MessageScript::Get().shown[0].text);
    EXPECT_EQ("Tidewell", test::MessageScript::Get().shown[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), test::MessageScript::Get().shown[0].flags);
    ASSERT_TRUE(globals.GetBinary("LastRunVersion", &stored, sizeof stored));
    EXPECT_EQ(5u, stored.dwMajorVersion);
}

TEST(ShellStartup, FirstRunQuestion)
{
    struct Case {
        bool admin;
        const char* line;
        int answer;
        bool asked, updater;
        DWORD firstRunAfter; // 0xDEADBEEF: not written
    };
    // An administrator with an empty line is asked, and either answer stores 1. The "brisklane"
    // line stores 1 without asking. A line naming another tool, or a user without administrator
    // rights, leaves the value unwritten, so the question is still open for a later start.
    const Case cases[] = {
        {true, "", IDYES, true, true, 1},
        {true, "", IDNO, true, false, 1},
        {true, "brisklane", IDYES, false, false, 1},
        {true, "Disk Cleaner", IDYES, false, false, 0xDEADBEEF},
        {false, "", IDYES, false, false, 0xDEADBEEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.admin ? " admin" : " user"));
        // Without this, the 1 stored by one row would suppress the question in the next.
        test::DeletePropertySet(kGlobals);
        test::MessageScript::Reset({c.answer}, c.admin);
        CPropertySet globals(1, kGlobals);
        EXPECT_EQ(c.updater, AskFirstRun(globals, c.line, test::ScriptedSeams()));
        EXPECT_EQ(c.asked ? 1u : 0u, test::MessageScript::Get().shown.size());
        EXPECT_EQ(c.firstRunAfter, test::ReadDword(kGlobals, "FirstRun"));
        if (c.asked) {
            EXPECT_EQ(LoadString(IDS_FIRST_RUN_UPDATE), test::MessageScript::Get().shown[0].text);
            EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), test::MessageScript::Get().shown[0].flags);
            // Asked once only.
            test::MessageScript::Reset({IDYES}, c.admin);
            // The property set is kept from the first call, so the stored 1 alone must prevent the
            // question. The scripted answer is now IDYES, so asking again would return true and
            // fail here.
            EXPECT_FALSE(AskFirstRun(globals, c.line, test::ScriptedSeams()));
            EXPECT_TRUE(test::MessageScript::Get().shown.empty());
        }
    }
}

// Gives each test a known tool list and clears the state that the recording window and the
// start-up record share between tests. RunShellOrder builds on it.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DeletePropertySet("Modules");
        // "Locked Tool" and "Open Tool" differ in the fifth number, 0 against 1, and the
        // command-line rows expect a user without administrator rights to be refused the first and
        // let into the second.
        test::WriteString("Modules", "Locked Tool", "1,1,0,1,0,locked.dll,Visible");
        test::WriteString("Modules", "Open Tool", "1,1,0,1,1,open.dll,Visible");
        // This value ends before the fifth number; such a tool is expected to be refused like a
        // locked one.
        test::WriteString("Modules", "Short Value", "1,1");
        test::RecordingMainWindow::Calls().clear();
        test::RecordingMainWindow::PageResult() = 0;
        StartupRecord().settingsMode = 0;
    }
    void TearDown() override { test::DeletePropertySet("Modules"); }
};

TEST_F(Dispatch, EachCommandLineForm)
{
    test::TempDir dir;
    // The file has to exist, and its name contains a hyphen. Its row expects the home page, not a
    // page named after the path or a switch read out of it.
    const std::string file = dir.WriteFile("a-b.txt", "x");
    struct Case {
        std::string line;
        bool admin;
        int pageResult;
        bool goesOn;
        std::string call; // "what|name|settings|argument", "" for none
        UINT message;     // string id of the one message shown, 0 for none
        BYTE settingsMode;
    };
    // The text after /A becomes the argument, so "Disk Cleaner /A deep scan" gives the name "Disk
    // Cleaner" and the argument "deep scan"; with nothing before the switch, "-A foo" keeps the
    // whole line as the name. "locked tool/" must still match "Locked Tool", so case and a
    // trailing slash may not get round the refusal. A name that is not listed is let through, and
    // one of 120 characters falls back to the home page.
    const Case cases[] = {
        {"", true, 0, true, "tool| |0|(none)", 0, 0},
        {file, true, 0, true, "tool| |0|(none)", 0, 0},
        {"Disk Cleaner", true, 0, true, "page|Disk Cleaner|0|(none)", 0, 0},
        {"Disk Cleaner /A deep scan", true, 0, true, "page|Disk Cleaner|0|deep scan", 0, 0},
        {"-A foo", true, 0, true, "page|-A foo|0|foo", 0, 0},
        {"/W", true, 0, true, "page| |0|(none)", 0, 0},
        {"/P Disk Cleaner", true, 0, true, "page|Disk Cleaner|1|(none)", 0, 1},
        {"/P Disk Cleaner", false, 0, false, "", IDS_ADMIN_REQUIRED_SETTINGS, 0},
        {"Locked Tool", false, 0, false, "", IDS_ADMIN_REQUIRED_TOOL, 0},
        {"locked tool/", false, 0, false, "", IDS_ADMIN_REQUIRED_TOOL, 0},
        {"Short Value", false, 0, false, "", IDS_ADMIN_REQUIRED_TOOL, 0},
        {"Locked Tool", true, 0, true, "page|Locked Tool|0|(none)", 0, 0},
        {"Open Tool", false, 0, true, "page|Open Tool|0|(none)", 0, 0},
        {"Not Listed", false, 0, true, "page|Not Listed|0|(none)", 0, 0},
        // A page that cannot be opened leaves the home page.
        {"Broken Tool", true, -1, true, "page|Broken Tool|0|(none)+tool| |0|(none)", 0, 0},
        {std::string(120, 'z'), true, 0, true, "tool| |0|(none)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.admin ? " admin" : " user"));
        // Runs again for each row, since a row such as "/P Disk Cleaner" leaves settingsMode at 1
        // and the next expects 0. It must come before PageResult is set, because it resets that to
        // 0.
        SetUp();
        test::MessageScript::Reset({}, c.admin);
        test::RecordingMainWindow::PageResult() = c.pageResult;
        test::RecordingMainWindow window;
        EXPECT_EQ(c.goesOn, DispatchCommandLine(GetModuleHandleA(nullptr), c.line.c_str(), false,
                                                StartupRecord(), window, test::ScriptedSeams()));
        // Joining the calls with "+" checks their order and number in one comparison: the broken
        // tool must give its page attempt first and the home page second.
        std::string calls;
        for (const auto& call : test::RecordingMainWindow::Calls()) {
            if (!calls.empty())
                calls += "+";
            calls += call.what + "|" + call.name + "|" + (call.settings ? "1" : "0") + "|" + call.argument;
        }
        EXPECT_EQ(c.call, calls);
        const auto& shown = test::MessageScript::Get().shown;
        ASSERT_EQ(c.message ? 1u : 0u, shown.size());
        if (c.message) {
            EXPECT_EQ(LoadString(c.message), shown[0].text);
            EXPECT_EQ(LoadString(IDS_ADMIN_REQUIRED_CAPTION), shown[0].caption);
            EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), shown[0].flags);
        }
        // A refused "/P" must leave the mode at 0, so the right is checked before the record
        // changes.
        EXPECT_EQ(c.settingsMode, StartupRecord().settingsMode);
    }
}

TEST_F(Dispatch, UpdaterChosenAtFirstRunOpensForAnEmptyLine)
{
    test::MessageScript::Reset();
    test::RecordingMainWindow window;
    // The true stands for a yes to the first-run question. The same empty line with false opens
    // the home page in the table above.
    EXPECT_TRUE(DispatchCommandLine(GetModuleHandleA(nullptr), "", true, StartupRecord(), window,
                                    test::ScriptedSeams()));
    ASSERT_EQ(1u, test::RecordingMainWindow::Calls().size());
    EXPECT_EQ("Brisklane", test::RecordingMainWindow::Calls()[0].name);
}

// The whole sequence against the engine stand-in, whose log also holds the
// recording main window's lines.
class RunShellOrder : public Dispatch {
protected:
    void SetUp() override
    {
        // The base set-up is not run by itself once overridden, and the refusal rows here need its
        // cleared state.
        Dispatch::SetUp();
        test::DeletePropertySet(kGlobals);
        test::RecordingMainWindow::CreateResult() = 0;
        log_ = dir_.Path() + "\\startup.log";
        programPath_ = dir_.Path() + "\\Tidewell.exe";
    }
    // Runs one complete start and returns the log lines in order. Each call begins with a new log
    // and a new message script, so a test may call it repeatedly and check only the latest start.
    std::vector<std::string> Run(const char* line, bool admin, std::deque<int> answers = {})
    {
        test::ScopedEnv logEnv("TW_BOOTWARDEN_LOG", log_.c_str());
        DeleteFileA(log_.c_str());
        StartupSeams seams = test::ScriptedSeams();
        // The seams keep a bare pointer into this member string, which must stay unchanged until
        // RunShell returns.
        seams.programPath = programPath_.c_str();
        seams.makeMainWindow = [] { return std::unique_ptr<IShellMainWindow>(new test::RecordingMainWindow); };
        // Neither lambda may capture: the two have different types, and only their conversion to a
        // plain function pointer gives the conditional a common type.
        seams.isSkinUsable = skinUsable_ ? [] { return true; } : [] { return false; };
        test::MessageScript::Reset(std::move(answers), admin);
        // Zero is expected even when the window cannot be created, the command line is refused or
        // the skin is unusable.
        EXPECT_EQ(0, RunShell(GetModuleHandleA(nullptr), nullptr, line, SW_SHOWNORMAL, seams));
        return test::ReadLines(log_);
    }

    test::TempDir dir_;
    std::string log_;
    std::string programPath_;
    bool skinUsable_ = true;
};

TEST_F(RunShellOrder, ShutDownReversesStartUp)
{
    StartupRecord().switchV = 0; // no splash in this test
    // The window has to be gone before the engine shuts down, the reverse of the order in which
    // they came up.
    const std::vector<std::string> expected = {
        "BW_InitKX|1", "main window created", "run hidden", "main window destroyed", "BW_ShutdownKX|0",
    };
    EXPECT_EQ(expected, Run("", true, {IDNO}));
    // The first-run question came once, and "LastRunVersion" now exists.
    EXPECT_EQ(1u, test::MessageScript::Get().shown.size());
    EXPECT_EQ(1u, test::ReadDword(kGlobals, "FirstRun"));
    // The record is shared by the whole test program, and the unusable-skin test counts on a
    // splash thread being started.
    StartupRecord().switchV = 1;
}

TEST_F(RunShellOrder, FailuresStillShutDownInFull)
{
    StartupRecord().switchV = 0;
    // A nonzero result makes creation fail. The run line then drops out of the log, but the window
    // is still destroyed and the engine still shut down.
    test::RecordingMainWindow::CreateResult() = 1;
    const std::vector<std::string> noWindow = {
        "BW_InitKX|1", "main window created", "main window destroyed", "BW_ShutdownKX|0",
    };
    EXPECT_EQ(noWindow, Run("", true));

    test::RecordingMainWindow::CreateResult() = 0;
    const std::vector<std::string> refused = {
        "BW_InitKX|1", "main window created", "main window destroyed", "BW_ShutdownKX|0",
    };
    // Here the window is created, and the refused command line stops the start before the run. A
    // user without administrator rights gets no first-run question, so the refusal is the single
    // message.
    EXPECT_EQ(refused, Run("/P Disk Cleaner", false));
    ASSERT_EQ(1u, test::MessageScript::Get().shown.size());
    EXPECT_EQ(LoadString(IDS_ADMIN_REQUIRED_SETTINGS), test::MessageScript::Get().shown[0].text);
    StartupRecord().switchV = 1;
}

TEST_F(RunShellOrder, UnusableSkinSaysSoBeforeAnyWindow)
{
    skinUsable_ = false;
    // With the first run already recorded no question appears, which leaves the skin error as the
    // one message to count.
    test::WriteDword(kGlobals, "FirstRun", 1);
    test::WriteString(kGlobals, "ProductName", "Tidewell");
    // The counter is a running total over the whole test program, so only its growth can be
    // checked.
    const long splashThreads = SplashThreadsStarted();
    EXPECT_TRUE(Run("", true).empty()); // neither the engine nor a main window
    // The splash thread started at the entry ended with start-up, before
    // its splash was due.
    EXPECT_EQ(splashThreads + 1, SplashThreadsStarted());
    EXPECT_FALSE(IsSplashThreadRunning());
    ASSERT_EQ(1u, test::MessageScript::Get().shown.size());
    EXPECT_THAT(test::MessageScript::Get().shown[0].text, ::testing::HasSubstr("is missing or damaged"));
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), test::MessageScript::Get().shown[0].flags);
}

// Tidewell.exe itself on an installation whose skin package is missing,
// not a package at all, or a package without the main layout: one clear
// message (written by the dialog-support stand-in's log) and a prompt end.
TEST(TidewellProgram, BrokenOrMissingSkinPackageEndsWithAMessage)
{
    struct Case {
        const char* name;
        const char* packageFolder; // packed into Tidewell.vdk; null: see `contents`
        const char* contents;      // written as Tidewell.vdk; null: no package
    };
    // A null in both columns leaves the install folder empty; otherwise one column decides how
    // Tidewell.vdk is made.
    const Case cases[] = {
        {"missing", nullptr, nullptr},
        {"not a package", nullptr, "this is not a compound file"},
        {"no main layout", "pkg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string install = dir.MakeDir("install");
        if (c.contents)
            dir.WriteFile("install\\Tidewell.vdk", c.contents);
        if (c.packageFolder) {
            dir.WriteFile("pkg\\settings.ini", "[Global]\nClientArea.y = 80\n");
            // Packing must succeed, so that this row fails for the absent layout and not for a
            // damaged file.
            ASSERT_EQ(S_OK, VdkPackFolder((dir.Path() + "\\pkg").c_str(), (install + "\\Tidewell.vdk").c_str()));
        }
        test::DeletePropertySet(kGlobals);
        test::WriteString(kGlobals, "ProductName", "Tidewell");
        test::WriteString(kGlobals, "InstallDir", install.c_str());
        // Keeps the first-run question from adding a second line to the message log.
        test::WriteDword(kGlobals, "FirstRun", 1);
        const std::string log = dir.Path() + "\\messages.log";
        // The seams cannot reach another process. The child inherits this variable, so it must be
        // set before the process is created.
        test::ScopedEnv logEnv("TW_DLGSUP_LOG", log.c_str());

        std::string commandLine = "\"" + test::BinDir() + "\\Tidewell.exe\"";
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   test::BinDir().c_str(), &startup, &process));
        const DWORD waited = WaitForSingleObject(process.hProcess, 30000);
        // A program that hangs is ended so that it does not outlive the test; the wait result is
        // kept and reported after the handles are closed.
        if (waited != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 99);
        // Starts at a nonzero value so that a failed query cannot pass for a successful exit.
        DWORD exitCode = 99;
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), waited);
        EXPECT_EQ(0u, exitCode);
        const std::vector<std::string> lines = test::ReadLines(log);
        ASSERT_EQ(1u, lines.size());
        EXPECT_THAT(lines[0], ::testing::HasSubstr("skin package \"Tidewell.vdk\" is missing or damaged"));
    }
    test::DeletePropertySet(kGlobals);
}

} // namespace
