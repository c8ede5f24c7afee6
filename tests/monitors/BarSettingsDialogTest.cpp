// The bar's settings dialog under Wine: options read and written in
// "System Monitors", the bar flags they set, the panel buttons, and the
// start-up shortcut made and removed in the user's real Startup folder, under
// a name of this run's own.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "BarSettingsDialog.h"
#include "BarState.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "ScopedWin.h"

namespace {

using namespace quillet;

// Drives the settings dialog by messages and compares three places after each step: the stored
// options, the flags in Bar() and the shortcut file. SetUp stores the options and names two panels
// before a test calls Open, since the dialog fills its controls from them. Changes take effect
// when IDOK is sent, so tests set the boxes first and then send the command. TearDown closes the
// dialog, deletes the shortcut and resets the bar, also after a failed test.
class BarSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        ResetBarState(GetModuleHandleA(nullptr));
        CPropertySet set(kBarSettingsSet);
        // 2 tells apart two readings of the option: the box is ticked for exactly 1, so this one
        // shows as off.
        set.SetDword("EdgeSnap", 2);
        set.SetDword("Always On Top", 1);
        set.SetDword("Auto Hide", 1);
        set.SetDword("Show Tab Text", 0);
        set.SetDword("Show Grip Glow", 1);
        set.SetDword("Full Window Drag", 1);
        BarState& g = Bar();
        g.panelCount = 2;
        lstrcpyA(g.panels[0].fields.name, "Resources");
        lstrcpyA(g.panels[1].fields.name, "Hardware");
        // The shortcut's name holds the product name: one of this run's
        // own keeps the file apart from another run's in the same Startup
        // folder (a prefix shared by two checkouts).
        const std::string product = "Peldra " + std::to_string(GetCurrentProcessId()) + "-" +
                                    std::to_string(GetTickCount());
        CPropertySet(1, "GlobalProperties").SetString("ProductName", product.c_str());
        // The path contains the product name, so it can be asked for only after the name has been
        // set.
        DeleteFileA(StartupShortcutPath().c_str());
    }
    void TearDown() override
    {
        if (dialog_ != nullptr) {
            // If the dialog is already gone, DestroyWindow merely fails.
            DestroyWindow(dialog_);
        }
        DeleteFileA(StartupShortcutPath().c_str());
        ResetBarState(GetModuleHandleA(nullptr));
        CoUninitialize();
    }
    HWND Open()
    {
        // Creates a modeless dialog, which returns at once and lets the test send it messages. A
        // modal one would hold the test in its own loop.
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_BARSETTINGS), nullptr,
                                     SettingsDlgProc, 1);
        return dialog_;
    }
    bool Checked(UINT id) const { return IsDlgButtonChecked(dialog_, static_cast<int>(id)) == BST_CHECKED; }
    DWORD Stored(const char* name) const
    {
        // No test expects 99, so a read that leaves it in place shows up as a failure.
        DWORD value = 99;
        CPropertySet(kBarSettingsSet).GetDword(name, &value);
        return value;
    }

    HWND dialog_ = nullptr;
};

TEST_F(BarSettingsDialogTest, BoxesShowValuesOfExactlyOneAndOkStoresEveryBox)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Checked(IDC_SET_EDGESNAP)) << "2 is on for the bar but is not 1";
    EXPECT_TRUE(Checked(IDC_SET_ONTOP));
    EXPECT_TRUE(Checked(IDC_SET_AUTOHIDE));
    EXPECT_FALSE(Checked(IDC_SET_TABTEXT));
    EXPECT_FALSE(Checked(IDC_SET_STARTUP)) << "no shortcut yet";
    EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_PANEL_LIST, LB_GETCOUNT, 0, 0), 2);

    CheckDlgButton(dialog_, IDC_SET_TABTEXT, BST_CHECKED);
    CheckDlgButton(dialog_, IDC_SET_AUTOHIDE, BST_UNCHECKED);
    SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
    // The stored 2 becomes 0 although nobody touched this box: it was shown unticked, and OK
    // writes what the boxes show.
    EXPECT_EQ(Stored("EdgeSnap"), 0u);
    EXPECT_EQ(Stored("Show Tab Text"), 1u);
    EXPECT_EQ(Stored("Auto Hide"), 0u);
    EXPECT_EQ(Stored("Always On Top"), 1u);
    EXPECT_FALSE(Bar().edgeSnap);
    EXPECT_TRUE(Bar().showTabText);
    EXPECT_FALSE(Bar().autoHide);
}

TEST_F(BarSettingsDialogTest, CancelStoresNothing)
{
    ASSERT_NE(Open(), nullptr);
    CheckDlgButton(dialog_, IDC_SET_TABTEXT, BST_CHECKED);
    SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Stored("Show Tab Text"), 0u);
    // Cancel keeps even the 2 that the box cannot show, which OK would have turned into 0.
    EXPECT_EQ(Stored("EdgeSnap"), 2u);
}

TEST_F(BarSettingsDialogTest, PanelButtonsNeedASelection)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SET_REMOVEPANEL)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SET_RENAMEPANEL)));
    // LB_SETCURSEL sends the dialog no selection notice, so the buttons stay as they are until
    // another message arrives.
    SendDlgItemMessageA(dialog_, IDC_PANEL_LIST, LB_SETCURSEL, 1, 0);
    SendMessageA(dialog_, WM_NULL, 0, 0); // every message updates the buttons
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SET_REMOVEPANEL)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SET_RENAMEPANEL)));
}

TEST_F(BarSettingsDialogTest, LoadAtStartupMakesAndRemovesTheShortcut)
{
    const std::string path = StartupShortcutPath();
    ASSERT_FALSE(path.empty());
    const std::string file = path.substr(path.rfind('\\') + 1);
    EXPECT_EQ(file, "System Monitors " + ProductName() + ".lnk");

    ASSERT_NE(Open(), nullptr);
    CheckDlgButton(dialog_, IDC_SET_STARTUP, BST_CHECKED);
    SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
    ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    // The link points at this program's own file.
    ScopedComPtr<IShellLinkA> link;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               link.ReceiveVoid()),
              S_OK);
    ScopedComPtr<IPersistFile> persist;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, persist.ReceiveVoid()), S_OK);
    wchar_t widePath[MAX_PATH] = {};
    // IPersistFile takes wide strings only, so the ANSI path is converted first; -1 includes the
    // terminator.
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
    ASSERT_EQ(persist->Load(widePath, STGM_READ), S_OK);
    char target[MAX_PATH] = {}, program[MAX_PATH] = {};
    link->GetPath(target, MAX_PATH, nullptr, 0);
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // Windows paths ignore case, and the link may spell the path differently from the module name.
    EXPECT_EQ(lstrcmpiA(target, program), 0) << target;
    int show = 0;
    link->GetShowCmd(&show);
    EXPECT_EQ(show, SW_SHOWNORMAL);
    // Both pointers are released before the second half of the test, which has the dialog delete
    // the file they loaded.
    persist.Reset();
    link.Reset();

    DestroyWindow(dialog_);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Checked(IDC_SET_STARTUP)) << "the box shows the file's existence";
    CheckDlgButton(dialog_, IDC_SET_STARTUP, BST_UNCHECKED);
    SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
    // Clearing the box and pressing OK must delete the file, not just store a setting.
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(CreateShortcut, RefusesAPathThatWouldBeCut)
{
    // 300 characters exceed MAX_PATH, which is 260. The call must fail rather than save the link
    // under a shortened name.
    const std::string longName(300, 'n');
    EXPECT_FALSE(CreateShortcut("C:\\", longName.c_str(), "C:\\x.exe", nullptr, nullptr, SW_SHOWNORMAL,
                                nullptr, 0));
}

} // namespace
