/*
 * Checks the helpers that reach out to Windows: the crash handler library, HTML Help, message
 * boxes, installed manuals, the install folder and marker files. The tests steer them through the
 * "GlobalProperties" store, environment variables and replaceable functions, whose fakes note
 * their calls in globals. These settings outlive a single test, so GlobalValues deletes the stored
 * values and the tests that replace a function set it back to null at the end.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <htmlhelp.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Dozuvade.h"
#include "PropertySet.h"
#include "SystemServices.h"
#include "TestSupport.h"
#include "ZTDlgSup.h"

namespace {

// Binary mode keeps line ends as written, for exact comparison. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// "GlobalProperties" values set for one test and removed after it.
class GlobalValues {
public:
    // Needed because declaring the deleted copy constructor suppresses the implicit default one.
    GlobalValues() = default;
    // Values are deleted, not set back to what they held before the test.
    ~GlobalValues()
    {
        CPropertySet global(0, "GlobalProperties");
        for (const std::string& name : names_)
            global.DeleteValue(name.c_str());
    }
    GlobalValues(const GlobalValues&) = delete;
    GlobalValues& operator=(const GlobalValues&) = delete;
    void Set(const char* name, const std::string& value)
    {
        CPropertySet global(0, "GlobalProperties");
        // A failed ASSERT returns from Set alone, not from the test, so a name is noted for
        // deletion only once its value is stored.
        ASSERT_TRUE(global.SetString(name, value.c_str()));
        names_.push_back(name);
    }

private:
    std::vector<std::string> names_;
};

TEST(CrashHandlerHook, LoadsTheLibraryFromTheInstallFolderAndRegisters)
{
    test::TempDir temp;
    // The copy lies outside the program folder, so the module path later proves which of the two
    // was loaded.
    const std::string library = temp.CopyFromBin("dozuvade.dll", "install\\dozuvade.dll");
    GlobalValues values;
    // The trailing backslash is deliberate: the folder must be joined to the file name without
    // doubling it.
    values.Set("InstallDir", temp.Path() + "\\install\\");
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    {
        // The hook and the later ScopedModule both end before temp does, since Windows cannot
        // delete the file of a library that is still loaded.
        CCrashHandlerHook hook(GetModuleHandleA(nullptr));
        ASSERT_NE(hook.Library(), nullptr);
        EXPECT_EQ(test::ModuleFileName(hook.Library()), library) << "one backslash between folder and name";
        ASSERT_NE(hook.Cookie(), 0u);
        auto registration = reinterpret_cast<PFN_dozGetRegistration>(
            reinterpret_cast<void*>(GetProcAddress(hook.Library(), "dozGetRegistration")));
        ASSERT_NE(registration, nullptr);
        char name[32] = {};
        // The result is the length of the name, 9 for "ZTUIShell", without its terminator.
        EXPECT_EQ(registration(hook.Cookie(), name, sizeof name), 9);
        EXPECT_STREQ(name, "ZTUIShell");
        char during[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, during);
        EXPECT_STREQ(during, before) << "the current directory is restored after the load";

        // Release sets the hook's cookie to 0, so the value is kept for the question to the
        // reloaded library.
        const DWORD cookie = hook.Cookie();
        hook.Release();
        hook.Release(); // harmless twice
        EXPECT_EQ(hook.Cookie(), 0u);
        // A null handle means that the last reference is gone, so Release gave up everything the
        // hook had loaded.
        EXPECT_EQ(GetModuleHandleA(library.c_str()), nullptr) << "freed";
        ScopedModule again(LoadLibraryA(library.c_str()));
        auto fresh = again.Proc<PFN_dozGetRegistration>("dozGetRegistration");
        // The freshly loaded library does not know the old cookie and answers -1; no name buffer
        // is needed to ask.
        EXPECT_EQ(fresh(cookie, nullptr, 0), -1);
    }
}

TEST(CrashHandlerHook, WithoutTheLibraryThereIsNoHandler)
{
    test::TempDir temp;
    temp.MakeDir("empty");
    GlobalValues values;
    // The folder exists but has no library. Since InstallDir is set, the copy in the program
    // folder must not be used instead.
    values.Set("InstallDir", temp.Path() + "\\empty");
    CCrashHandlerHook hook(GetModuleHandleA(nullptr));
    EXPECT_EQ(hook.Library(), nullptr);
    EXPECT_EQ(hook.Cookie(), 0u);
}

TEST(CrashHandlerHook, FallsBackToTheProgramFolder)
{
    // InstallDir is not set here, so this relies on earlier tests having removed theirs.
    CCrashHandlerHook hook(GetModuleHandleA(nullptr));
    EXPECT_EQ(test::ModuleFileName(hook.Library()), test::BinDir() + "\\dozuvade.dll");
    EXPECT_NE(hook.Cookie(), 0u);
}

// The HTML Help calls made through the replaceable function.
struct HelpCall {
    std::string file;
    UINT command;
    DWORD_PTR data;
};
std::vector<HelpCall> g_helpCalls;
// The one topic id that the fake help file contains.
DWORD_PTR g_knownContext = 0;

// Notes the call and answers as HtmlHelp would: a window when something opens, null when it does
// not. The desktop window serves as a handle that is sure to be valid.
HWND WINAPI FakeHtmlHelp(HWND owner, const char* file, UINT command, DWORD_PTR data)
{
    g_helpCalls.push_back({file ? file : "", command, data});
    const bool opens = command == HH_DISPLAY_TOC || (command == HH_HELP_CONTEXT && data == g_knownContext);
    return opens ? GetDesktopWindow() : nullptr;
}

HWND WINAPI NoHelpWindow(HWND, const char*, UINT command, DWORD_PTR)
{
    g_helpCalls.push_back({"", command, 0});
    return nullptr;
}

TEST(Help, ContextTopicsFallBackToTheTableOfContents)
{
    GlobalValues values;
    values.Set("HelpFile", "C:\\Tidewell\\Tidewell.chm");
    SetHtmlHelpFunction(FakeHtmlHelp);
    g_knownContext = 40;
    struct Case {
        DWORD context;
        std::vector<UINT> commands;
    };
    // Topic 77 is not the known 40, so the first call returns null and the contents page is asked
    // for next. Context 0 names no topic and goes there directly.
    const Case cases[] = {
        {40, {HH_HELP_CONTEXT}},
        {77, {HH_HELP_CONTEXT, HH_DISPLAY_TOC}}, // a topic the file lacks
        {0, {HH_DISPLAY_TOC}},
    };
    for (const Case& c : cases) {
        g_helpCalls.clear();
        EXPECT_TRUE(OpenHelpTopic(nullptr, c.context)) << c.context;
        std::vector<UINT> commands;
        for (const HelpCall& call : g_helpCalls) {
            commands.push_back(call.command);
            EXPECT_EQ(call.file, "C:\\Tidewell\\Tidewell.chm");
        }
        EXPECT_EQ(commands, c.commands) << c.context;
    }
    g_helpCalls.clear();
    // The successful opens above left a help window on record, so closing sends one HH_CLOSE_ALL.
    CloseHelpWindows();
    ASSERT_EQ(g_helpCalls.size(), 1u);
    EXPECT_EQ(g_helpCalls[0].command, static_cast<UINT>(HH_CLOSE_ALL));

    // Without a help window, closing asks nothing.
    SetHtmlHelpFunction(NoHelpWindow);
    EXPECT_FALSE(OpenHelpTopic(nullptr, 5));
    // Drops the failed open attempts, so that anything found afterwards comes from closing.
    g_helpCalls.clear();
    CloseHelpWindows();
    EXPECT_TRUE(g_helpCalls.empty());
    // The function pointer is shared by the whole process, so it must not stay on a fake.
    SetHtmlHelpFunction(nullptr);
}

// What the shell was asked to open ("verb|file"), and its answer.
std::vector<std::string> g_opened;
// ShellExecute reports success with a value above 32, which 42 satisfies; smaller values are error
// codes.
INT_PTR g_openAnswer = 42;

HINSTANCE WINAPI RecordOpen(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    g_opened.push_back(std::string(verb ? verb : "") + "|" + (file ? file : ""));
    return reinterpret_cast<HINSTANCE>(g_openAnswer);
}

// Message boxes go to a log instead of the screen.
class ScriptedBoxes : public ::testing::Test {
protected:
    std::string Log() const { return ReadFile(log_); }

    // The order of these members matters: log_ is built from temp_ and logEnv_ from log_. In
    // reverse, the environment is restored before the folder goes.
    test::TempDir temp_;
    std::string log_ = temp_.Path() + "\\boxes.log";
    test::ScopedEnv logEnv_{"TW_DLGSUP_LOG", log_.c_str()};
};

TEST_F(ScriptedBoxes, MessageBoxLogsAndAnswersAsScripted)
{
    // The numbers are button ids, used up one per box: 7 is IDNO and 2 is IDCANCEL.
    test::ScopedEnv answers("TW_DLGSUP_ANSWERS", "7,2");
    EXPECT_EQ(ZTMessageBox(nullptr, "Line one\nLine two", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ZTMessageBox(nullptr, "a\\b", "C2", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(ZTMessageBox(nullptr, "again", "C3", MB_OKCANCEL), IDCANCEL) << "past the end: the last";
    // The first field is the flags: MB_YESNO 4 plus MB_ICONQUESTION 0x20 gives 0x24. Line breaks
    // and backslashes are escaped, so each box takes one line.
    EXPECT_EQ(Log(), "0x00000024|Caption|Line one\\nLine two\n"
                     "0x00000001|C2|a\\\\b\n"
                     "0x00000001|C3|again\n");
    test::ScopedEnv none("TW_DLGSUP_ANSWERS", nullptr);
    EXPECT_EQ(ZTMessageBox(nullptr, "t", "c", MB_YESNOCANCEL), IDYES) << "unscripted: the first button";
}

TEST_F(ScriptedBoxes, InstalledDocuments)
{
    test::TempDir install;
    // An extension that no program is registered for, needed by the last check.
    install.WriteFile("Guide.twnoassoc", "not a real manual");
    GlobalValues values;
    values.Set("InstallDir", install.Path());

    CPath path;
    ASSERT_TRUE(GetInstallDirPath(path));
    EXPECT_EQ(path.GetFullPath(), install.Path());

    // A missing file: named with the folder, false, and nothing is opened.
    g_opened.clear();
    SetDocumentOpenFunction(RecordOpen);
    EXPECT_FALSE(OpenInstalledDocument("Missing.pdf"));
    EXPECT_TRUE(g_opened.empty());
    std::string logged = install.Path(); // the log doubles each backslash
    // After each insertion the search skips the pair: "C:\a" becomes "C:\\a" and goes on at index
    // 4. Going on at the next index would double the same backslash forever.
    for (size_t at = logged.find('\\'); at != std::string::npos; at = logged.find('\\', at + 2))
        logged.insert(at, 1, '\\');
    EXPECT_EQ(Log(), "0x00000030|Manual not found|The manual Missing.pdf is missing from the folder Tidewell is "
                     "installed in (" + logged + "). Please re-install Tidewell to restore it.\n");
    // A file that is there goes to the shell with its full path: true,
    // nothing shown; a shell that then cannot find it gets the same message.
    install.WriteFile("Manual.pdf", "%PDF-1.5");
    EXPECT_TRUE(OpenInstalledDocument("Manual.pdf"));
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "open|" + install.Path() + "\\Manual.pdf");
    // The file exists, but the shell's answer of 3 counts as failure, so the result is still
    // false.
    g_openAnswer = ERROR_PATH_NOT_FOUND;
    EXPECT_FALSE(OpenInstalledDocument("Manual.pdf"));
    g_openAnswer = 42;
    // The log still holds the message about Missing.pdf, so this one is searched for, not compared
    // whole.
    EXPECT_NE(Log().find("|Manual not found|The manual Manual.pdf is missing"), std::string::npos);
    SetDocumentOpenFunction(nullptr);
    // With the old log gone, the comparison below sees only the last message.
    std::remove(log_.c_str());
    // No program for the file type: the reader message, false.
    EXPECT_FALSE(OpenInstalledDocument("Guide.twnoassoc"));
    EXPECT_EQ(Log(), "0x00000030|Acrobat Reader not found|A PDF reader is needed to view this manual. You can get "
                     "Adobe Acrobat Reader free of charge from https://get.adobe.com/reader/ and then open the "
                     "manual again.\n");
}

TEST(InstallDir, FallsBackToTheProgramFolder)
{
    CPropertySet(0, "GlobalProperties").DeleteValue("InstallDir");
    CPath path;
    // The old content must be replaced by the folder, not have the folder added to it.
    path.Append("stale");
    ASSERT_TRUE(GetInstallDirPath(path));
    EXPECT_EQ(path.GetFullPath(), test::BinDir());
}

TEST(MarkerFiles, AreOpenedOnlyWhenTheyExist)
{
    // Both calls come before the checks, which presume that neither file exists on the machine.
    TouchOffMarker();
    TouchOnMarker();
    EXPECT_EQ(GetFileAttributesA("C:\\VZOFFXX"), INVALID_FILE_ATTRIBUTES) << "nothing is created";
    EXPECT_EQ(GetFileAttributesA("C:\\VZONXXX"), INVALID_FILE_ATTRIBUTES);
}

} // namespace
