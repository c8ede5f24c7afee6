// The sender rule against another program on the desktop: the real main
// window with the product's own panes (category pane and quick status,
// wizard with the sample tool, properties window, file viewer) on the
// default skin package, and ShellMessageSender.exe delivering every message
// the rule covers in each of the five ways a program can: SendMessage,
// SendMessageTimeout, SendNotifyMessage, SendMessageCallback and
// PostMessage. Its parameters are real addresses of this process (a name,
// a message filter, a window-handle variable, a link object), so that a
// message honoured by mistake shows in the shell's state, and numbers that
// are no address anywhere, so that one read by mistake ends the test
// program. Nothing another program delivers may be honoured, nothing may
// crash and nothing may restart Windows; the same messages sent from the
// windows' own thread are honoured (the restart only through the seam).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CategoryPane.h"
#include "HelpPanes.h"
#include "MainWindow.h"
#include "Properties.h"
#include "PropertySet.h"
#include "PropertySetTestSupport.h"
#include "QuickStatus.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "ShellTrust.h"
#include "TestSupport.h"
#include "ToolModuleHost.h"
#include "VdkControl.h"
#include "VdkMessages.h"
#include "Viewer.h"
#include "WindowTemplates.h"
#include "Wizard.h"

namespace {

using test::Pump;
using test::PumpUntil;

int g_reboots = 0;
BOOL WINAPI CountReboot(UINT flags, DWORD)
{
    if (flags == EWX_REBOOT)
        ++g_reboots;
    return TRUE;
}
bool Admin()
{
    return true;
}
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

class NullFilter final : public win::MessageFilter {
public:
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
};

// Objects of this process whose addresses the messages carry.
NullFilter g_filter;
HWND g_viewerOut = nullptr;
// Never a valid address in any process: read by mistake, it ends the test.
constexpr UINT_PTR kJunk = 0x10;

enum class Stage {
    Home,   // the category pane on the home page
    Wizard, // the sample tool in a wizard, the properties window open
};
enum class Target { Main, Pane, Wizard, Properties };
enum class Value {
    Zero,
    One,
    Item,       // an item dialog's first button id
    PlainText,  // the viewer's mode for a plain text
    Junk,       // kJunk
    Text,       // the address of the row's text
    Filter,     // the address of g_filter as a message filter
    ViewerOut,  // the address of g_viewerOut
    Link,       // the window object of the home page's problems link
    OwnWindow,  // a window of the sending program
};

struct Row {
    const char* name;
    Stage stage;
    Target target;
    UINT message;
    Value wParam;
    Value lParam;
    const char* text;
    // The state that a send from the windows' own thread changes; null for
    // rows that only another program can deliver (its own window) or whose
    // honouring would read junk.
    const char* effect;
};

// Every message the rule covers, at every window that handles one.
const Row kRows[] = {
    {"restart", Stage::Home, Target::Main, WM_SHELL_REBOOT, Value::Zero, Value::Zero, nullptr, "reboots"},
    {"message filter", Stage::Home, Target::Main, WM_SHELL_MESSAGEFILTER, Value::One, Value::Filter, nullptr,
     "filter"},
    {"junk message filter", Stage::Home, Target::Main, WM_SHELL_MESSAGEFILTER, Value::One, Value::Junk, nullptr,
     nullptr},
    {"pending module", Stage::Home, Target::Main, WM_SHELL_SETPENDINGMODULE, Value::Text, Value::Zero, "Disks",
     "pending"},
    {"junk pending module", Stage::Home, Target::Main, WM_SHELL_SETPENDINGMODULE, Value::Junk, Value::Zero, nullptr,
     nullptr},
    {"refresh element", Stage::Home, Target::Main, WM_SHELL_REFRESHELEMENT, Value::Text, Value::Zero, "Disks",
     "category"},
    {"junk refresh element", Stage::Home, Target::Main, WM_SHELL_REFRESHELEMENT, Value::Junk, Value::Zero, nullptr,
     nullptr},
    {"show settings", Stage::Home, Target::Main, WM_SHELL_SHOWSETTINGS, Value::Text, Value::Zero, "Sample Tool",
     "properties"},
    {"junk show settings", Stage::Home, Target::Main, WM_SHELL_SHOWSETTINGS, Value::Junk, Value::Junk, nullptr,
     nullptr},
    {"view text", Stage::Home, Target::Main, WM_SHELL_VIEWFILE, Value::PlainText, Value::Text, "Foreign text",
     "viewer"},
    {"junk view file", Stage::Home, Target::Main, WM_SHELL_VIEWFILE, Value::Zero, Value::Junk, nullptr, nullptr},
    {"get viewer", Stage::Home, Target::Main, WM_SHELL_GETVIEWER, Value::Zero, Value::ViewerOut, nullptr,
     "viewer out"},
    {"junk get viewer", Stage::Home, Target::Main, WM_SHELL_GETVIEWER, Value::Zero, Value::Junk, nullptr, nullptr},
    {"settings link", Stage::Home, Target::Main, WM_VDK_LINKCLICKED, Value::Zero, Value::Text, "Settings",
     "properties"},
    {"junk link at main", Stage::Home, Target::Main, WM_VDK_LINKCLICKED, Value::Junk, Value::Junk, nullptr, nullptr},
    {"select category", Stage::Home, Target::Pane, WM_SHELL_SELECTCATEGORY, Value::One, Value::Text, "Disks",
     "category"},
    {"junk select category", Stage::Home, Target::Pane, WM_SHELL_SELECTCATEGORY, Value::One, Value::Junk, nullptr,
     nullptr},
    {"problems link", Stage::Home, Target::Pane, WM_VDK_LINKCLICKED, Value::Link, Value::Text, "Top.Problems.Link",
     "page"},
    {"junk link at pane", Stage::Home, Target::Pane, WM_VDK_LINKCLICKED, Value::Junk, Value::Junk, nullptr,
     nullptr},
    {"junk status item", Stage::Home, Target::Pane, WM_SHELL_STATUSITEMCLICK, Value::Zero, Value::Junk, nullptr,
     nullptr},
    {"junk item button", Stage::Home, Target::Pane, WM_SHELL_ITEMBUTTON, Value::Item, Value::Junk, nullptr, nullptr},
    {"view text through the wizard", Stage::Wizard, Target::Wizard, WM_SHELL_VIEWFILE, Value::PlainText,
     Value::Text, "Foreign text", "viewer"},
    {"get viewer through the wizard", Stage::Wizard, Target::Wizard, WM_SHELL_GETVIEWER, Value::Zero,
     Value::ViewerOut, nullptr, "viewer out"},
    {"show settings through the wizard", Stage::Wizard, Target::Wizard, WM_SHELL_SHOWSETTINGS, Value::Text,
     Value::Zero, "Second Tool", "properties page"},
    {"junk through the wizard", Stage::Wizard, Target::Wizard, WM_SHELL_VIEWFILE, Value::Zero, Value::Junk, nullptr,
     nullptr},
    {"progress text", Stage::Wizard, Target::Wizard, WM_SHELL_PROGRESSTEXT, Value::Zero, Value::Text,
     "Foreign progress", "progress"},
    {"junk progress text", Stage::Wizard, Target::Wizard, WM_SHELL_PROGRESSTEXT, Value::Zero, Value::Junk, nullptr,
     nullptr},
    {"foreign window as page", Stage::Wizard, Target::Wizard, WM_SHELL_SHOWPAGE, Value::Zero, Value::OwnWindow,
     nullptr, nullptr},
    {"properties category", Stage::Wizard, Target::Properties, WM_SHELL_SELECTCATEGORY, Value::One, Value::Text,
     "Utilities", "properties category"},
    {"junk properties category", Stage::Wizard, Target::Properties, WM_SHELL_SELECTCATEGORY, Value::One,
     Value::Junk, nullptr, nullptr},
    {"foreign window as settings page", Stage::Wizard, Target::Properties, WM_SHELL_SHOWPAGE, Value::Zero,
     Value::OwnWindow, nullptr, nullptr},
    {"close page with follow-up", Stage::Wizard, Target::Wizard, WM_SHELL_CLOSEPAGE, Value::Zero, Value::One,
     nullptr, "wizard"},
    {"wizard closed with follow-up", Stage::Wizard, Target::Main, WM_SHELL_WIZARDCLOSED, Value::Junk, Value::One,
     nullptr, nullptr},
    {"wizard closed", Stage::Wizard, Target::Main, WM_SHELL_WIZARDCLOSED, Value::Zero, Value::Zero, nullptr,
     nullptr},
};

const char* const kKinds[] = {"send", "timeout", "notify", "callback", "post"};

class ShellTrustTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
        ASSERT_TRUE(global.SetString("InstallDir", test::BinDir().c_str()));
    }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        boxes_.reset(new test::ScopedEnv("TW_DLGSUP_LOG", (temp_->Path() + "\\boxes.log").c_str()));
        CPropertySet modules(1, "Modules");
        test::ClearPropertySet(modules);
        const std::string tool = test::BinDir() + "\\SampleTool.dll,";
        modules.SetString("Sample Tool", ("3,1,1,1,1," + tool).c_str());
        modules.SetString("Second Tool", ("7,1,1,1,1," + tool).c_str());
        modules.SetString("Revoca", ("6,1,0,1,1," + tool).c_str());
        // The status monitor's settings module lists the Problems category,
        // as in the installation, so the problems page is a category of its
        // own that activating the window does not turn back into the
        // overview.
        modules.SetString("GaugewellUI", "12,1,1,1,1,Gaugewell.dll,Invisible");
        // The settings that the main layout's "Settings" link opens on the
        // home page.
        modules.SetString("Global Properties", ("0,0,1,0,1," + test::BinDir() + "\\SampleTool.dll;global,").c_str());
        g_reboots = 0;
        g_viewerOut = nullptr;
        SetShellSeams(ShellSeams{Admin, CountReboot, NoShellExecute, nullptr});
        // The panes the program registers.
        RegisterWizardPane();
        RegisterCategoryPane();
        RegisterHelpPanes();
        RegisterViewerPane();
        RegisterPropertiesWindow();
    }
    void TearDown() override
    {
        EndMain();
        ResetShellSeams();
        ResetShellPaneFactory();
        PurgeToolLibraries(true);
        boxes_.reset();
    }

    void EndMain()
    {
        if (!main_)
            return;
        if (win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop())
            loop->RemoveMessageFilter(&g_filter);
        DestroyWindow(main_->Hwnd());
        Pump();
        main_.reset();
    }

    // A fresh main window in the given stage.
    void MakeStage(Stage stage)
    {
        EndMain();
        g_viewerOut = nullptr;
        main_.reset(new CMainWindow());
        ASSERT_EQ(0, main_->Create(GetModuleHandleA(nullptr)));
        ShowWindow(main_->Hwnd(), SW_SHOW);
        ASSERT_NE(nullptr, main_->GetWizButtons());
        main_->ActivatePane(main_->GetWizButtons(), TRUE);
        Pump();
        // The problems link shows a count.
        Pane()->QuickStatus().SetProblemCount("2", "");
        if (stage == Stage::Wizard) {
            ASSERT_EQ(0, main_->RunWizard("Sample Tool", ""));
            Pump();
            ASSERT_GE(main_->ShowPropertiesPage("Sample Tool", TRUE, "", FALSE), 0);
            Pump();
            ASSERT_NE(nullptr, main_->Properties());
        }
        stage_ = stage;
    }

    CWizButtons* Pane() const { return static_cast<CWizButtons*>(main_->CategoryPane()); }
    CWizard* Wizard() const { return static_cast<CWizard*>(main_->Wizard()); }
    CProperties* PropertiesWindow() const { return static_cast<CProperties*>(main_->Properties()); }

    HWND TargetWindow(Target target) const
    {
        switch (target) {
        case Target::Main:
            return main_->Hwnd();
        case Target::Pane:
            return Pane()->GetHwnd();
        case Target::Wizard:
            return Wizard() ? Wizard()->GetHwnd() : nullptr;
        case Target::Properties:
            return PropertiesWindow() ? PropertiesWindow()->GetHwnd() : nullptr;
        }
        return nullptr;
    }

    // The parameter value in this process, or "own" for the sender's
    // window.
    std::string ValueText(Value value, const Row& row) const
    {
        UINT_PTR number = 0;
        switch (value) {
        case Value::Zero:
            break;
        case Value::One:
            number = 1;
            break;
        case Value::Item:
            number = 1005;
            break;
        case Value::PlainText:
            number = 8;
            break;
        case Value::Junk:
            number = kJunk;
            break;
        case Value::Text:
            number = reinterpret_cast<UINT_PTR>(row.text);
            break;
        case Value::Filter:
            number = reinterpret_cast<UINT_PTR>(static_cast<win::MessageFilter*>(&g_filter));
            break;
        case Value::ViewerOut:
            number = reinterpret_cast<UINT_PTR>(&g_viewerOut);
            break;
        case Value::Link:
            number = HomeLink();
            break;
        case Value::OwnWindow:
            return "own";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(number));
        return text;
    }
    UINT_PTR ValueNumber(Value value, const Row& row) const
    {
        return static_cast<UINT_PTR>(std::strtoull(ValueText(value, row).c_str(), nullptr, 16));
    }

    // The window object of the problems link of the home page.
    UINT_PTR HomeLink() const
    {
        CVdkObject* page = Pane()->QuickStatus().ShownPage();
        CVdkObject* link = page ? page->FindByName("Top.Problems.Link") : nullptr;
        HWND window = link && link->GetKind() == VDK_KIND_CONTROL ? static_cast<CVdkControl*>(link)->GetWindow()
                                                                   : nullptr;
        return window ? static_cast<UINT_PTR>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0)) : 0;
    }

    // What a message honoured by mistake would change.
    std::map<std::string, std::string> State() const
    {
        std::map<std::string, std::string> state;
        win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop();
        state["reboots"] = std::to_string(g_reboots);
        state["pending"] = main_->PendingName();
        state["filter"] = loop && loop->HasMessageFilter(&g_filter) ? "added" : "";
        state["junk filter"] =
            loop && loop->HasMessageFilter(reinterpret_cast<win::MessageFilter*>(kJunk)) ? "added" : "";
        state["category"] = std::to_string(Pane()->GetCurrentCategory());
        CQuickStatus& quick = Pane()->QuickStatus();
        state["page"] = quick.layout + "|" + quick.section;
        state["properties"] = main_->Properties() ? "open" : "";
        state["properties page"] = PropertiesWindow() ? std::to_string(PropertiesWindow()->CurrentPage()) : "";
        state["properties category"] =
            PropertiesWindow() ? std::to_string(PropertiesWindow()->CurrentCategory()) : "";
        state["settings page window"] =
            PropertiesWindow() ? std::to_string(reinterpret_cast<UINT_PTR>(PropertiesWindow()->GetPageWindow()))
                               : "";
        state["viewer"] = main_->ViewerPane() && main_->ViewerPane()->IsShownBeside() ? "shown" : "";
        state["viewer out"] = std::to_string(reinterpret_cast<UINT_PTR>(g_viewerOut));
        state["wizard"] = Wizard() ? Wizard()->ModuleName() : "";
        state["wizard page"] = Wizard() ? std::to_string(reinterpret_cast<UINT_PTR>(Wizard()->CurrentPage())) : "";
        state["progress"] = Wizard() ? Wizard()->Bar()->Progress().Text(0) : "";
        state["main"] = IsWindow(main_->Hwnd()) ? "alive" : "gone";
        return state;
    }

    // Runs the sender with `kind` over the rows of the current stage (only
    // the row named `only` when given), answering its sends meanwhile; its
    // exit code.
    DWORD RunSender(const char* kind, const char* only = nullptr)
    {
        const std::string script = temp_->Path() + "\\script.txt";
        {
            FILE* file = std::fopen(script.c_str(), "w");
            if (!file)
                return 99;
            for (const Row& row : kRows) {
                if (row.stage != stage_ || (only && std::strcmp(only, row.name) != 0))
                    continue;
                std::fprintf(file, "%llx %x %s %s\n",
                             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(TargetWindow(row.target))),
                             row.message, ValueText(row.wParam, row).c_str(), ValueText(row.lParam, row).c_str());
            }
            std::fclose(file);
        }
        const std::string program = test::BinDir() + "\\ShellMessageSender.exe";
        std::string line = "\"" + program + "\" " + kind + " \"" + script + "\"";
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return 98;
        // Answer its sends while it runs.
        const DWORD start = GetTickCount();
        while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 500, QS_ALLINPUT) != WAIT_OBJECT_0 &&
               GetTickCount() - start < 60000)
            Pump();
        DWORD code = 97;
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 96);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // Its posts, and anything they would have started.
        PumpUntil([] { return false; }, 200);
        return code;
    }

    std::unique_ptr<test::TempDir> temp_;
    std::unique_ptr<test::ScopedEnv> boxes_;
    std::unique_ptr<CMainWindow> main_;
    Stage stage_ = Stage::Home;
};

TEST_F(ShellTrustTest, NothingThatAnotherProgramDeliversIsHonoured)
{
    for (Stage stage : {Stage::Home, Stage::Wizard}) {
        for (const char* kind : kKinds) {
            SCOPED_TRACE(std::string(stage == Stage::Home ? "home page, " : "wizard, ") + kind);
            MakeStage(stage);
            const std::map<std::string, std::string> before = State();
            ASSERT_EQ(0u, RunSender(kind));
            EXPECT_EQ(before, State());
            EXPECT_EQ(0, g_reboots);

            // The record of a foreign post does not outlive it: the same
            // message with the same parameters, sent from this thread right
            // after, is honoured.
            if (stage == Stage::Home && std::strcmp(kind, "post") == 0) {
                const Row& pending = kRows[3];
                ASSERT_STREQ("pending module", pending.name);
                ASSERT_EQ(0u, RunSender(kind, pending.name));
                EXPECT_EQ("", main_->PendingName());
                SendMessageA(main_->Hwnd(), pending.message, ValueNumber(pending.wParam, pending), 0);
                EXPECT_EQ("Disks", main_->PendingName());
            }
        }
    }
}

TEST_F(ShellTrustTest, TheSameMessagesSentFromTheWindowsThreadAreHonoured)
{
    for (const Row& row : kRows) {
        if (!row.effect)
            continue;
        SCOPED_TRACE(row.name);
        MakeStage(row.stage);
        const std::map<std::string, std::string> before = State();
        SendMessageA(TargetWindow(row.target), row.message, ValueNumber(row.wParam, row),
                     static_cast<LPARAM>(ValueNumber(row.lParam, row)));
        Pump();
        const std::map<std::string, std::string> after = State();
        EXPECT_NE(before.at(row.effect), after.at(row.effect)) << row.effect;
    }
    // The restart went through the seam, once.
    EXPECT_EQ(1, g_reboots);
}

TEST_F(ShellTrustTest, OnlyTheOpenWizardClosesItself)
{
    MakeStage(Stage::Wizard);
    IWizardPane* wizard = main_->Wizard();
    // Another value than the open wizard, posted as the wizard posts it:
    // nothing closes, no uninstaller starts.
    PostMessageA(main_->Hwnd(), WM_SHELL_WIZARDCLOSED, reinterpret_cast<WPARAM>(wizard) + 8, 1);
    Pump();
    ASSERT_EQ(wizard, main_->Wizard());
    EXPECT_EQ("Sample Tool", Wizard()->ModuleName());
    // The wizard's own close request: its page agrees, and the follow-up
    // starts the uninstaller with the closed module's name.
    SendMessageA(Wizard()->GetHwnd(), WM_SHELL_CLOSEPAGE, 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return main_->Wizard() && Wizard()->ModuleName() == "Revoca"; }));
}

} // namespace
