// The file viewer: the ztviewer stand-in on its own, CViewer and
// CViewWindow, and the main window's viewer messages with a placeholder
// pane and below a real wizard.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "MainWindow.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "Viewer.h"
#include "ViewerTestSupport.h"
#include "Wizard.h"
#include "CategoryPane.h"
#include "ZtViewer.h"

using viewertest::Pump;
using viewertest::PumpUntil;
using viewertest::ReadFileText;
using viewertest::RectIn;
using viewertest::TextOf;

namespace {

// Tests the viewer at three levels: the DLL's exported functions through Library, CViewWindow
// through ProbeView, and the main window's WM_SHELL messages through ViewerTest. The last fixture
// prepares properties, seams and the pane factory first, then MakeMain builds the window, View and
// Send pass requests to it, and Shown reads the result back from the Rich Edit control. Failures
// come back as codes in the message answer; the few that are also shown to the user are read from
// a log file by Boxes.
bool TestAdmin()
{
    return true;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    // ShellExecute reports success with a value above 32, so callers see a launch that worked
    // although nothing is started.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// The Rich Edit control inside a viewer window.
HWND EditOf(HWND viewer)
{
    // FindWindowExA looks at direct children only. A null viewer would make it search the
    // top-level windows instead, so callers need a live handle.
    return FindWindowExA(viewer, nullptr, "RichEdit20A", nullptr);
}

// --- The library on its own -------------------------------------------------------------------

struct Library {
    HMODULE module = nullptr;
    PFN_InitializeViewer initialize = nullptr;
    PFN_UninitializeViewer uninitialize = nullptr;
    PFN_ViewFile viewFile = nullptr;
    PFN_ViewText viewText = nullptr;
    PFN_CloseCurrentFile close = nullptr;
    PFN_GetErrorText errorText = nullptr;
    explicit Library(const std::string& path)
    {
        // When loading fails, the function pointers stay null and the fixture's assertions report
        // it.
        module = LoadLibraryA(path.c_str());
        if (!module)
            return;
        // The step through void* converts between unrelated function types without a compiler
        // warning.
        initialize = reinterpret_cast<PFN_InitializeViewer>(
            reinterpret_cast<void*>(GetProcAddress(module, "InitializeViewer")));
        uninitialize = reinterpret_cast<PFN_UninitializeViewer>(
            reinterpret_cast<void*>(GetProcAddress(module, "UninitializeViewer")));
        viewFile = reinterpret_cast<PFN_ViewFile>(reinterpret_cast<void*>(GetProcAddress(module, "ViewFile")));
        viewText = reinterpret_cast<PFN_ViewText>(reinterpret_cast<void*>(GetProcAddress(module, "ViewText")));
        close = reinterpret_cast<PFN_CloseCurrentFile>(
            reinterpret_cast<void*>(GetProcAddress(module, "CloseCurrentFile")));
        errorText = reinterpret_cast<PFN_GetErrorText>(
            reinterpret_cast<void*>(GetProcAddress(module, "GetErrorText")));
    }
    // This gives back one reference; the function pointers must not be called after it, as the DLL
    // may be unloaded.
    ~Library()
    {
        if (module)
            FreeLibrary(module);
    }
};

class ZtViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 500, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        lib_.reset(new Library(test::BinDir() + "\\ztviewer.dll"));
        ASSERT_NE(lib_->module, nullptr);
        ASSERT_TRUE(lib_->initialize && lib_->uninitialize && lib_->viewFile && lib_->viewText && lib_->close &&
                    lib_->errorText);
    }
    void TearDown() override
    {
        // Destroying the parent also destroys a viewer that a failed test left behind. That has to
        // happen while the DLL that made the viewer is still loaded.
        DestroyWindow(parent_);
        lib_.reset();
    }
    std::unique_ptr<test::TempDir> temp_;
    std::unique_ptr<Library> lib_;
    HWND parent_ = nullptr;
};

TEST_F(ZtViewerTest, OneReadOnlyRichEditViewerPerParent)
{
    HWND viewer = nullptr;
    ASSERT_EQ(lib_->initialize(parent_, 1, &viewer), 0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(GetParent(viewer), parent_);
    HWND edit = EditOf(viewer);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    // Starting from a value that is not null proves that a refused call clears the caller's handle
    // and does not merely leave it alone.
    HWND second = reinterpret_cast<HWND>(1);
    EXPECT_EQ(lib_->initialize(parent_, 1, &second), ZTV_E_ALREADY);
    EXPECT_EQ(second, nullptr) << "no second window";
    EXPECT_EQ(lib_->initialize(nullptr, 1, &second), ZTV_E_NO_PARENT);
    EXPECT_EQ(lib_->initialize(parent_, 1, nullptr), ZTV_E_ARGUMENT);
    // Besides destroying the window, this must free the parent's place, or the next initialize
    // would still answer ZTV_E_ALREADY.
    lib_->uninitialize(viewer);
    EXPECT_FALSE(IsWindow(viewer));
    // The parent may have a viewer again.
    ASSERT_EQ(lib_->initialize(parent_, 1, &viewer), 0);
    lib_->uninitialize(viewer);
}

TEST_F(ZtViewerTest, ShowsFilesAndTextsAndAnswersCodesForFailures)
{
    HWND viewer = nullptr;
    ASSERT_EQ(lib_->initialize(parent_, 1, &viewer), 0);
    HWND edit = EditOf(viewer);
    // The count 24 covers the whole text: 10 characters with the first line end, then bell, the
    // 0x07 byte, a space, tab, the tab character and here.
    const std::string text = temp_->WriteFile("notes.txt", std::string("line one\r\nbell\x07 tab\there", 24));
    const std::string rtf = temp_->WriteFile("report.rtf", "{\\rtf1\\ansi {\\b Bold} report}");

    EXPECT_EQ(lib_->close(viewer), ZTV_E_NOTHING_OPEN) << "nothing shown yet";
    struct Case {
        const char* what;
        int answer;
        std::string shown;
    };
    // The library call is an argument, so it has run before the body reads the control. The shown
    // text is compared for answer 0 only; for failures the third member of the case is not looked
    // at.
    auto check = [&](const Case& c, int answer) {
        EXPECT_EQ(answer, c.answer) << c.what;
        if (answer == 0) {
            std::string got = TextOf(edit);
            // Rich Edit may end a document with its own paragraph mark.
            while (!got.empty() && (got.back() == '\r' || got.back() == '\n'))
                got.pop_back();
            EXPECT_EQ(got, c.shown) << c.what;
        }
    };
    // Control characters appear as a caret and the character 0x40 higher: 0x07 becomes ^G and,
    // below, 0x01 becomes ^A. Tabs and line ends stay as they are.
    check({"text file", 0, "line one\r\nbell^G tab\there"}, lib_->viewFile(viewer, text.c_str(), 0));
    check({"rtf file", 0, "Bold report"}, lib_->viewFile(viewer, rtf.c_str(), 0));
    check({"missing file", ZTV_E_OPEN, ""}, lib_->viewFile(viewer, (temp_->Path() + "\\none.txt").c_str(), 0));
    check({"no name", ZTV_E_ARGUMENT, ""}, lib_->viewFile(viewer, nullptr, 0));
    // Mode 1 shows RTF markup literally, even when the text begins like an RTF document.
    check({"plain text", 0, "{\\rtf1 kept as typed}^A"}, lib_->viewText(viewer, "{\\rtf1 kept as typed}\x01", 1));
    check({"rtf text", 0, "rich"}, lib_->viewText(viewer, "{\\rtf1\\ansi rich}", 2));
    // Mode 2 insists on RTF, with the empty text as the one exception tested here.
    check({"rtf mode, not rtf", ZTV_E_NOT_RTF, ""}, lib_->viewText(viewer, "plain", 2));
    check({"empty rtf", 0, ""}, lib_->viewText(viewer, "", 2));
    check({"unknown mode", ZTV_E_MODE, ""}, lib_->viewText(viewer, "x", 3));
    // The parent is a real window but no viewer, so the library has to check more than whether the
    // handle exists.
    check({"not a viewer", ZTV_E_BAD_VIEWER, ""}, lib_->viewText(parent_, "x", 1));

    // Over the size limit: refused with its own code.
    const std::string big = temp_->Path() + "\\big.log";
    {
        HANDLE file = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        // One byte over the limit is the smallest size to be refused. Moving the end of the file
        // sets that size without writing the contents.
        size.QuadPart = ZTV_MAX_FILE_BYTES + 1;
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        // The file was opened with share mode 0, so the viewer could not open it while this handle
        // exists, and the answer would not be about the size.
        CloseHandle(file);
    }
    check({"too large", ZTV_E_TOO_LARGE, ""}, lib_->viewFile(viewer, big.c_str(), 0));

    ASSERT_EQ(lib_->viewFile(viewer, text.c_str(), 0), 0);
    // Closing empties the control and clears the open state, so the second close has nothing left
    // to act on.
    EXPECT_EQ(lib_->close(viewer), 0);
    EXPECT_EQ(TextOf(edit), "");
    EXPECT_EQ(lib_->close(viewer), ZTV_E_NOTHING_OPEN);
    lib_->uninitialize(viewer);
}

TEST_F(ZtViewerTest, ErrorTextsCoverTheShellsCodesAndStayTerminated)
{
    for (int code : {ZTV_E_BUSY, ZTV_E_NO_LIBRARY, ZTV_E_NO_WINDOW, ZTV_E_TOO_LARGE, ZTV_E_NOTHING_OPEN, 12345}) {
        char buffer[512];
        // With the buffer full of x, a missing terminator makes strnlen return 512 and fails the
        // check below. The unknown code 12345 must produce a text too.
        std::memset(buffer, 'x', sizeof buffer);
        lib_->errorText(code, buffer, sizeof buffer);
        const size_t length = strnlen(buffer, sizeof buffer);
        EXPECT_LT(length, sizeof buffer) << code;
        EXPECT_GT(length, 10u) << code;
    }
    char small[8];
    std::memset(small, 'x', sizeof small);
    lib_->errorText(ZTV_E_NO_LIBRARY, small, sizeof small);
    // Eight bytes hold seven characters and the terminator, so a longer text is cut and still
    // terminated.
    EXPECT_EQ(strnlen(small, sizeof small), 7u);
    char untouched = 'x';
    lib_->errorText(ZTV_E_NO_LIBRARY, &untouched, 0);
    EXPECT_EQ(untouched, 'x');
    // There is no result to compare: the call passes by returning without writing through the null
    // pointer.
    lib_->errorText(ZTV_E_NO_LIBRARY, nullptr, 10);
}

// --- CViewer and the main window --------------------------------------------------------------

// Counts the error hook's calls and, when asked, calls into the library
// again from inside the hook.
class ProbeView : public CViewWindow {
public:
    // The answer to the nested call made from inside the error hook.
    int reentered = 0;
    int errors = 0;
    int lastError = 0;
    bool reenter = false;

protected:
    // While reenter is set, the nested ViewText is made on every run of the hook. Its busy refusal
    // must therefore not run the hook again, or the two would call each other without end.
    void OnViewerError(int code) override
    {
        ++errors;
        lastError = code;
        if (reenter)
            reentered = ViewText("again", ZTV_TEXT_PLAIN);
    }
};

class ViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WatchPostedShellMessages(); }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        log_ = temp_->Path() + "\\boxes.log";
        // The log path lies in the temporary folder, so that folder has to be made first. Boxes
        // reads the same path.
        env_.reset(new test::ScopedEnv("TW_DLGSUP_LOG", log_.c_str()));
        SetInstallDir(test::BinDir());
        CPropertySet global;
        global.SetString("ProductName", "Tidewell");
        CPropertySet modules(1, "Modules");
        // Entries stored earlier would otherwise remain beside the one module this fixture
        // defines.
        test::ClearPropertySet(modules);
        const std::string tool = test::BinDir() + "\\SampleTool.dll";
        modules.SetString("Sample Tool", ("1,1,1,1,1," + tool + ",").c_str());
        SetShellSeams(ShellSeams{TestAdmin, nullptr, NoShellExecute, nullptr});
        RegisterViewerPane();
    }
    void TearDown() override
    {
        // The main window closes before the seams and the pane factory are reset, so its shutdown
        // still runs with the ones it was made with.
        CloseMain();
        ResetShellSeams();
        ResetShellPaneFactory();
        env_.reset();
        SetInstallDir(test::BinDir());
    }
    static void SetInstallDir(const std::string& folder)
    {
        // A temporary object is enough because the value goes to a store shared by CPropertySet
        // objects. It outlives the test, which is why TearDown sets the folder back.
        CPropertySet().SetString("InstallDir", folder.c_str());
    }
    void MakeMain()
    {
        main_.reset(new CMainWindow());
        ASSERT_EQ(main_->Create(GetModuleHandleA(nullptr)), 0);
        ShowWindow(main_->Hwnd(), SW_SHOW);
        ASSERT_NE(main_->GetWizButtons(), nullptr);
        // The button pane becomes the active one, standing in for a wizard, so the viewer has a
        // pane to be shown below.
        main_->ActivatePane(main_->GetWizButtons(), TRUE);
        Pump();
    }
    void CloseMain()
    {
        // Tests may close the window themselves and TearDown calls this again, so a missing window
        // is normal.
        if (!main_)
            return;
        // The window is destroyed and its remaining messages are handled while the C++ object
        // behind it still exists.
        DestroyWindow(main_->Hwnd());
        Pump();
        main_.reset();
    }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return SendMessageA(main_->Hwnd(), message, wParam, lParam);
    }
    // The text travels as a bare address. It stays valid because SendMessageA returns only after
    // the message has been handled.
    LRESULT View(WPARAM mode, const char* text) { return Send(WM_SHELL_VIEWFILE, mode, reinterpret_cast<LPARAM>(text)); }
    CViewerPane* Pane() const { return static_cast<CViewerPane*>(main_->ViewerPane()); }
    // Null covers both a pane that was not made yet and a view that was discarded after a failed
    // start.
    HWND ViewerWindow() const { return Pane() && Pane()->View() ? Pane()->View()->ViewerWindow() : nullptr; }
    std::string Shown() const
    {
        std::string text = TextOf(EditOf(ViewerWindow()));
        // Trailing line ends are dropped, since Rich Edit may add its own; expected texts must
        // therefore not end in one.
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.pop_back();
        return text;
    }
    std::string Boxes() const { return ReadFileText(log_); }
    // A folder with the dialog-support library and, when given, a build of
    // the viewer as "ztviewer.dll".
    std::string Install(const char* viewerBuild)
    {
        // The folder is named after the build, so a null build gives install-none, a name used
        // again when the retry is tested.
        const std::string folder = temp_->MakeDir(std::string("install-") + (viewerBuild ? viewerBuild : "none"));
        // CopyFromBin gets its target relative to the temporary folder; substr cuts off that
        // folder's path and the backslash after it.
        temp_->CopyFromBin("ZTDlgSup.dll", folder.substr(temp_->Path().size() + 1) + "\\ZTDlgSup.dll");
        if (viewerBuild)
            temp_->CopyFromBin(viewerBuild, folder.substr(temp_->Path().size() + 1) + "\\ztviewer.dll");
        return folder;
    }

    std::unique_ptr<test::TempDir> temp_;
    std::string log_;
    std::unique_ptr<test::ScopedEnv> env_;
    std::unique_ptr<CMainWindow> main_;
};

TEST_F(ViewerTest, ViewFileModesChooseTheEntryPointAndAnswerTheViewersCode)
{
    MakeMain();
    const std::string file = temp_->WriteFile("scan.log", "Scan started\r\nScan finished\x1b");
    struct Case {
        WPARAM mode;
        const char* text;
        LRESULT answer;
        std::string shown;
    };
    const Case cases[] = {
        {8, "{\\rtf1 as typed}", 0, "{\\rtf1 as typed}"}, // ViewText mode 1
        {9, "{\\rtf1\\ansi {\\i rich} text}", 0, "rich text"}, // ViewText mode 2
        {9, nullptr, 0, ""},                                // ViewText "", mode 2
        {0, file.c_str(), 0, "Scan started\r\nScan finished^["}, // ViewFile
        {3, file.c_str(), 0, "Scan started\r\nScan finished^["},
        {9, "not rich", ZTV_E_NOT_RTF, ""},                 // the viewer's code, answered
        {0, nullptr, ZTV_E_ARGUMENT, ""},                   // ViewFile with ""
        {0, "C:\\no\\such\\file.txt", ZTV_E_OPEN, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View(c.mode, c.text), c.answer) << c.mode << " " << (c.text ? c.text : "(null)");
        // After a failure the viewer may be missing or show something else, so its text is not
        // compared.
        if (c.answer == 0) {
            EXPECT_EQ(Shown(), c.shown) << c.mode;
        }
    }
    // The file-open flag follows the last call.
    ASSERT_EQ(View(0, file.c_str()), 0);
    // The flag is set by ViewFile alone: text shown with mode 8 clears it although the viewer has
    // contents.
    EXPECT_TRUE(Pane()->View()->FileOpen());
    ASSERT_EQ(View(8, "text"), 0);
    EXPECT_FALSE(Pane()->View()->FileOpen());
    // Failures of these calls reach the page, never the user.
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(SendMessageA(ViewerWindow(), WM_SHELL_VIEWERPING, 0, 0), 1234);
}

TEST_F(ViewerTest, ViewerIsShownBelowThePaneAndClosedOrHidden)
{
    MakeMain();
    HWND pane = main_->GetWizButtons()->GetHwnd();
    RECT area;
    main_->GetPaneArea(&area);
    ASSERT_EQ(View(8, "hello"), 0);
    HWND viewer = ViewerWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(GetParent(viewer), main_->Hwnd());
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_TRUE(Pane()->IsShownBeside());
    // The bar takes 5 rows and the rest is halved, rounded down. In an area 405 rows high the pane
    // gets 200 and the viewer starts 205 below the top.
    const int usable = area.bottom - area.top - 5;
    EXPECT_EQ(RectIn(main_->Hwnd(), pane).top, area.top);
    EXPECT_EQ(RectIn(main_->Hwnd(), pane).bottom, area.top + usable / 2);
    EXPECT_EQ(RectIn(main_->Hwnd(), viewer).top, area.top + usable / 2 + 5);
    EXPECT_EQ(RectIn(main_->Hwnd(), viewer).bottom, area.bottom);

    // A size change of the main window keeps both in the pane area.
    RECT frame;
    GetWindowRect(main_->Hwnd(), &frame);
    SetWindowPos(main_->Hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + 40,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The area grew with the window, so it is read again before the comparison.
    main_->GetPaneArea(&area);
    EXPECT_EQ(RectIn(main_->Hwnd(), viewer).bottom, area.bottom);

    // Close without hiding: answers 0, stays shown.
    EXPECT_EQ(Send(WM_SHELL_CLOSEVIEWER, 0, 0), 0);
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_EQ(Shown(), "");
    // Close and hide: CloseCurrentFile's answer (nothing open now), and
    // the pane takes the whole area.
    EXPECT_EQ(Send(WM_SHELL_CLOSEVIEWER, 1, 0), ZTV_E_NOTHING_OPEN);
    EXPECT_FALSE(IsWindowVisible(viewer));
    EXPECT_FALSE(Pane()->IsShownBeside());
    EXPECT_EQ(RectIn(main_->Hwnd(), pane).bottom, area.bottom);
    EXPECT_EQ(Boxes(), "") << "-12 is never shown";

    // Another file: shown again with the same library and window.
    ASSERT_EQ(View(8, "again"), 0);
    // The same handle shows that hiding kept the viewer and did not build a new one.
    EXPECT_EQ(ViewerWindow(), viewer);
    EXPECT_TRUE(IsWindowVisible(viewer));

    // A page takes the window and gives it back.
    HWND taken = nullptr;
    EXPECT_EQ(Send(WM_SHELL_GETVIEWER, 0, 0), ERROR_INVALID_PARAMETER);
    // The handle comes back through the address in lParam; the message's own answer is just the
    // code.
    ASSERT_EQ(Send(WM_SHELL_GETVIEWER, 0, reinterpret_cast<LPARAM>(&taken)), 0);
    EXPECT_EQ(taken, viewer);
    EXPECT_FALSE(IsWindowVisible(viewer)) << "closed and hidden first";
    // The test acts as a page here: it moves the viewer into its own window and shows it.
    // WM_SHELL_HIDEVIEWER has to undo both.
    SetParent(taken, pane);
    ShowWindow(taken, SW_SHOW);
    EXPECT_EQ(Send(WM_SHELL_HIDEVIEWER, 0, 0), 0);
    EXPECT_EQ(GetParent(viewer), main_->Hwnd());
    EXPECT_FALSE(IsWindowVisible(viewer));

    // A page that took the window and ended without giving it back: the
    // next request makes a new viewer instead of failing for ever.
    ASSERT_EQ(Send(WM_SHELL_GETVIEWER, 0, reinterpret_cast<LPARAM>(&taken)), 0);
    HWND holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetParent(taken, holder);
    // Destroying a window destroys its children, so the viewer dies here without the shell having
    // asked for it.
    DestroyWindow(holder);
    EXPECT_FALSE(IsWindow(viewer));
    ASSERT_EQ(View(8, "new viewer"), 0);
    EXPECT_NE(ViewerWindow(), viewer);
    EXPECT_TRUE(IsWindowVisible(ViewerWindow()));
    EXPECT_EQ(Shown(), "new viewer");

    // The main window's end frees the library.
    CloseMain();
    // The module handle is null only when the last reference to the DLL is gone, so this catches
    // an unbalanced load.
    EXPECT_EQ(GetModuleHandleA("ztviewer.dll"), nullptr);
}

TEST_F(ViewerTest, GetViewerWithoutAnAddressMakesNothing)
{
    MakeMain();
    EXPECT_EQ(Send(WM_SHELL_GETVIEWER, 0, 0), ERROR_INVALID_PARAMETER);
    ASSERT_NE(Pane(), nullptr);
    // The pane exists but has no view, and the DLL is not loaded: the null address is refused
    // before any work is done.
    EXPECT_EQ(Pane()->View(), nullptr);
    EXPECT_EQ(GetModuleHandleA("ztviewer.dll"), nullptr);
    // Close and hide without a viewer: nothing to do.
    EXPECT_EQ(Send(WM_SHELL_CLOSEVIEWER, 1, 0), 0);
    EXPECT_EQ(Send(WM_SHELL_HIDEVIEWER, 0, 0), 0);
    EXPECT_EQ(Pane()->View(), nullptr);
}

TEST_F(ViewerTest, MissingOrIncompleteLibraryIsReportedAndRetriedNextTime)
{
    struct Case {
        const char* build; // null: no ztviewer.dll at all
        std::string message;
    };
    const Case cases[] = {
        {nullptr, "The viewer could not be initialised.  Please re-install Tidewell."},
        {"ztviewer_noerrortext.dll", "The viewer could not be initialised.  Please re-install Tidewell."},
        {"ztviewer_noviewtext.dll",
         "The viewer library ztviewer.dll is missing or incomplete. Please re-install the program."},
    };
    for (const Case& c : cases) {
        // The old log is removed so that the exact comparison below sees just this case's box.
        DeleteFileA(log_.c_str());
        SetInstallDir(Install(c.build));
        MakeMain();
        EXPECT_EQ(View(8, "text"), ZTV_E_NO_LIBRARY) << (c.build ? c.build : "none");
        EXPECT_EQ(Pane()->View(), nullptr) << "discarded";
        char line[64];
        // A log line holds the flags, the title and the text, separated by bars. MB_ICONHAND is
        // 0x10, which gives 0x00000010.
        std::snprintf(line, sizeof line, "0x%08X|", static_cast<unsigned>(MB_ICONHAND));
        EXPECT_EQ(Boxes(), std::string(line) + "Tidewell Utilities 10 Kelvane|" + c.message + "\n")
            << (c.build ? c.build : "none");
        HWND taken = nullptr;
        EXPECT_EQ(Send(WM_SHELL_GETVIEWER, 0, reinterpret_cast<LPARAM>(&taken)), ZTV_E_NO_LIBRARY);
        EXPECT_EQ(taken, nullptr);
        // The window must be closed here, because MakeMain replaces main_ and would otherwise
        // delete the object of a living window.
        CloseMain();
    }
    // The next request tries again and finds the library.
    const std::string folder = Install("ztviewer.dll");
    SetInstallDir(folder);
    DeleteFileA(log_.c_str());
    MakeMain();
    // The folder changes after the main window was made, so it has to be read at each request.
    // This folder comes from the first case above and has no viewer library.
    SetInstallDir(temp_->Path() + "\\install-none");
    EXPECT_EQ(View(8, "text"), ZTV_E_NO_LIBRARY);
    SetInstallDir(folder);
    // The failure just before must leave nothing behind that would block this attempt.
    EXPECT_EQ(View(8, "found"), 0);
    EXPECT_EQ(Shown(), "found");
}

TEST_F(ViewerTest, SecondViewerOnTheMainWindowIsRefusedSilently)
{
    MakeMain();
    // Someone else holds the main window's one viewer of the library.
    Library other(test::BinDir() + "\\ztviewer.dll");
    HWND foreign = nullptr;
    // Loading the same DLL again in one process gives the same module, so its rule of one viewer
    // per parent also counts this foreign one.
    ASSERT_EQ(other.initialize(main_->Hwnd(), 1, &foreign), 0);
    // The library's own refusal reaches the sender as ZTV_E_NO_LIBRARY, and the half-made view is
    // dropped.
    EXPECT_EQ(View(8, "text"), ZTV_E_NO_LIBRARY);
    EXPECT_EQ(Pane()->View(), nullptr);
    EXPECT_EQ(Boxes(), "") << "-20 is not shown";
    other.uninitialize(foreign);
    // Once the foreign viewer is gone the same request works, as the refusal was not remembered.
    EXPECT_EQ(View(8, "text"), 0);
}

TEST_F(ViewerTest, CallsWhileBusyOrWithoutWindowAnswerTheShellsCodes)
{
    MakeMain();
    // This view is separate from the main window's pane and gets its own parent, so the rule of
    // one viewer per parent does not interfere.
    ProbeView view;
    EXPECT_EQ(view.ViewText("x", 1), ZTV_E_NO_WINDOW) << "not opened";
    EXPECT_EQ(view.lastError, ZTV_E_NO_WINDOW);
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(view.Open(host, 1), 0);
    EXPECT_EQ(SendMessageA(view.ViewerWindow(), WM_SHELL_VIEWERPING, 0, 0), 1234);
    view.reenter = true;
    // The missing file makes the call fail, which runs the hook and with it the nested call. The
    // outer call still answers its own code, not that of the nested one.
    EXPECT_EQ(view.ViewFile("C:\\no\\such.txt", 0), ZTV_E_OPEN);
    EXPECT_EQ(view.reentered, ZTV_E_BUSY) << "the hook ran while the call was under way";
    // The busy state must end after a failed call too, or the later ViewText would be refused.
    EXPECT_FALSE(view.Busy());
    view.reenter = false;
    EXPECT_EQ(view.ViewText("fine", 1), 0);
    // Opening again keeps the loaded library.
    EXPECT_EQ(view.LoadLibrary(host, 1), 1);
    // The viewer is a child of the host and is destroyed with it, without a call to the view.
    // CloseFile must notice that its window is gone.
    DestroyWindow(host);
    EXPECT_EQ(view.CloseFile(), ZTV_E_NO_WINDOW);
}

TEST_F(ViewerTest, PointerMessagesFromAnotherThreadAreRefused)
{
    MakeMain();
    HWND main = main_->Hwnd();
    // These are written by the sender thread and read here, hence atomic.
    std::atomic<LRESULT> viewAnswer{0}, getAnswer{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        // Addresses that mean nothing here: they must never be read.
        viewAnswer = SendMessageA(main, WM_SHELL_VIEWFILE, 8, static_cast<LPARAM>(0x1234));
        getAnswer = SendMessageA(main, WM_SHELL_GETVIEWER, 0, static_cast<LPARAM>(0x5678));
        done = true;
    });
    // A message from another thread is handled only while this one takes messages. Joining at once
    // would leave both threads waiting for each other.
    PumpUntil([&] { return done.load(); });
    sender.join();
    EXPECT_EQ(viewAnswer.load(), -1);
    EXPECT_EQ(getAnswer.load(), -1);
    // A refused request must not create a viewer on the way; having no pane at all is equally
    // fine.
    EXPECT_TRUE(Pane() == nullptr || Pane()->View() == nullptr);
    // Posted copies are refused too.
    PostMessageA(main, WM_SHELL_VIEWFILE, 8, static_cast<LPARAM>(0x1234));
    PostMessageA(main, WM_SHELL_GETVIEWER, 0, static_cast<LPARAM>(0x5678));
    // Posted messages wait in the queue, so the refusal happens here. Reading the made-up
    // addresses would most likely crash the test.
    Pump();
    EXPECT_TRUE(Pane() == nullptr || Pane()->View() == nullptr);
}

// --- Below a real wizard ----------------------------------------------------------------------

TEST_F(ViewerTest, FileShownBelowAWizardIsReadBackAndClosedWithTheWizard)
{
    RegisterWizardPane();
    RegisterCategoryPane();
    RegisterViewerPane();
    MakeMain();
    // The name is that of the module entry stored in SetUp.
    ASSERT_EQ(main_->RunWizard("Sample Tool", ""), 0);
    auto* wizard = static_cast<CWizard*>(main_->Wizard());
    ASSERT_NE(wizard, nullptr);
    Pump();
    const std::string contents =
        "Sample Tool scan report\r\n\r\nFolders scanned: 10\r\nFiles scanned: 80\r\nProblems found: 0\r\n";
    const std::string file = temp_->WriteFile("report.txt", contents);
    // The page asks through its wizard, as pages do.
    ASSERT_EQ(SendMessageA(wizard->GetHwnd(), WM_SHELL_VIEWFILE, 0, reinterpret_cast<LPARAM>(file.c_str())), 0);
    HWND viewer = ViewerWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(IsWindowVisible(viewer));
    const RECT above = RectIn(main_->Hwnd(), wizard->GetHwnd());
    const RECT below = RectIn(main_->Hwnd(), viewer);
    // The viewer starts where the wizard ends plus the five rows of the bar.
    EXPECT_EQ(below.top, above.bottom + 5);
    // Shown drops the final line end, so it is put back before the comparison with the file.
    EXPECT_EQ(Shown() + "\r\n", contents);
    // The condition never holds, so this simply handles messages until the time is up and lets the
    // windows settle before the pixel is read.
    PumpUntil([] { return false; }, 300);
    RedrawWindow(main_->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    // The bar begins at above.bottom, so an offset of 2 is the middle of its five rows, away from
    // the edges.
    EXPECT_EQ(viewertest::PixelOf(main_->Hwnd(), (above.left + above.right) / 2, above.bottom + 2),
              RGB(128, 128, 128))
        << "the bar";
    viewertest::SaveShot(main_->Hwnd(), "main-wizard-viewer");

    // The wizard's end closes the viewer.
    SendMessageA(wizard->GetHwnd(), WM_COMMAND, ID_WIZ_CANCEL, 0);
    // The wizard may end some messages after the command, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() == nullptr; }));
    // The viewer is hidden and its file closed, but its view is kept, as the next line still uses
    // it.
    EXPECT_FALSE(IsWindowVisible(viewer));
    EXPECT_FALSE(Pane()->View()->FileOpen());
    RECT area;
    main_->GetPaneArea(&area);
    // With the wizard and the viewer gone, the category pane reaches the bottom of the whole area
    // again.
    EXPECT_EQ(RectIn(main_->Hwnd(), main_->CategoryPane()->GetHwnd()).bottom, area.bottom);
}

} // namespace
