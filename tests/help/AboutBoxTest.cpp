// The About box: its texts, credit lines, window skin, placement, links,
// the layout added over it and how it ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AboutBox.h"
#include "Fennic.h"
#include "HelpAbout.h"
#include "HelpTestSupport.h"
#include "PropertySet.h"
#include "TestSupport.h"
#include "VdkHyperLink.h"
#include "VdkMessages.h"
#include "VdkObject.h"

namespace {

// Opens the modal About dialog for real and examines it from within its own message loop. While
// DoModal blocks, a timer on the owner window finds the dialog by its caption and hands it to the
// action a test stored beforehand; the action checks or records what it sees and posts the message
// that ends the dialog. The test then compares the returned answer. The settings, the opener hook
// and the g_ variables outlive a single test, so the fixture sets or clears them around each one.
const char kCaption[] = "Tidewell Utilities 10 Kelvane";
const char kSecurityClsid[] = "{56C67BA1-5941-11D2-AA02-006008C1C093}";
const char kHardwareClsid[] = "{3AE33F8E-6D6D-11D2-8B2E-006008C1C073}";

std::string g_openVerb, g_openFile;
// Keeps what a link asked to open instead of opening it. A null verb or file becomes an empty
// string, since std::string cannot take a null pointer; 42 reads as success because ShellExecute
// reports failure with values up to 32.
HINSTANCE FakeOpen(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    g_openVerb = verb ? verb : "";
    g_openFile = file ? file : "";
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

std::function<void(HWND dialog)> g_onDialog;
int g_ticks = 0;

void CALLBACK DialogTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
    HWND dialog = FindWindowA("#32770", kCaption);
    if (dialog && IsWindowVisible(dialog) && g_onDialog) {
        // Copied out and cleared before the call: an action may pump messages, which can let this
        // timer in again, and it must not run twice.
        auto action = g_onDialog;
        g_onDialog = nullptr;
        action(dialog);
    } else if (dialog && g_ticks > 60) {
        // At 100 ms a tick, the 61st comes about six seconds in and cancels a dialog that is still
        // open, so a failed action cannot leave DoModal blocking.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// A null or missing control gives an empty string, so a comparison fails instead of the test
// crashing.
std::string Text(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

class AboutBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The product's skin package, built beside the test program.
        CPropertySet global;
        ASSERT_TRUE(global.SetString("ProductName", "Tidewell"));
    }
    void SetUp() override
    {
        temp_.reset(new test::TempDir());
        temp_->WriteFile("dialog.inf", "[dialog]\n");
        empty_ = temp_->MakeDir("empty");
        CPropertySet global;
        ASSERT_TRUE(global.SetString("InstallDir", test::BinDir().c_str()));
        ASSERT_TRUE(global.SetString("OverridesDir", temp_->Path().c_str()));
        // The security component is installed, the hardware one is not.
        CPropertySet components(1, "CLSID");
        ASSERT_TRUE(components.SetString(kSecurityClsid, (test::BinDir() + "\\ZTDlgSup.dll").c_str()));
        ASSERT_TRUE(components.SetString(kHardwareClsid, (temp_->Path() + "\\missing.dll").c_str()));
        VdkSetShellOpen(FakeOpen);
        g_openVerb.clear();
        g_openFile.clear();
        g_ticks = 0;
        owner_ = helptest::MakeTopWindow("About owner", 40, 30, 720, 540);
    }
    void TearDown() override
    {
        // Actions capture locals of the test body by reference, and those are gone by now.
        g_onDialog = nullptr;
        DestroyWindow(owner_);
        helptest::Pump();
        VdkSetShellOpen(nullptr);
        CPropertySet global;
        global.SetString("OverridesDir", "");
    }
    // The timer has to run before DoModal, which returns once the dialog has ended. `support`
    // stays with the caller, who can look at its module afterwards.
    INT_PTR Run(CDialogSupport& support)
    {
        SetTimer(owner_, 1, 100, DialogTimer);
        CAboutDlg dialog(support);
        const INT_PTR result = dialog.DoModal(owner_, 0, GetModuleHandleA(nullptr));
        KillTimer(owner_, 1);
        return result;
    }

    std::unique_ptr<test::TempDir> temp_;
    std::string empty_;
    HWND owner_ = nullptr;
};

TEST_F(AboutBoxTest, ShowsVersionCreditsSkinLinksAndLayout)
{
    bool ran = false;
    g_onDialog = [&](HWND dialog) {
        ran = true;
        // Painting is forced now because the pixel checks below read the screen.
        UpdateWindow(dialog);
        helptest::Pump();
        EXPECT_EQ(Text(dialog), kCaption);
        // The test program's file version is 10.3.20.0.
        EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ABOUT_VERSION)), "Version 10.3.20");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_ABOUT_SECURITY)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_ABOUT_HARDWARE)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_ABOUT_MORE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ABOUT_ICON)));

        char skin[MAX_PATH] = {};
        fenGetWindowSkinFile(dialog, skin, sizeof skin);
        EXPECT_EQ(std::string(skin), temp_->Path() + "\\dialog.inf");

        // Centred over its owner.
        RECT box, owner;
        GetWindowRect(dialog, &box);
        GetWindowRect(owner_, &owner);
        // Halving whole pixels drops the fraction, hence the tolerance of 1: edges 100 and 201
        // give 150, not 150.5.
        EXPECT_NEAR((box.left + box.right) / 2, (owner.left + owner.right) / 2, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, (owner.top + owner.bottom) / 2, 1);

        // The layout's elements hang under the dialog's root and paint
        // under the controls: the accent rule along the top.
        auto* root = reinterpret_cast<CVdkObject*>(SendMessageA(dialog, WM_VDK_GETROOT, 0, 0));
        // A failed ASSERT leaves just this lambda, so the IDOK at its end is not posted and the
        // timer's cancel ends the dialog.
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->FindByName("About.Accent"));
        EXPECT_TRUE(root->FindByName("About.Logo"));
        HDC dc = GetDC(dialog);
        // Row 1 must carry the accent colour and row 8 the background again, so the rule has to
        // end between them.
        EXPECT_EQ(GetPixel(dc, 20, 1), RGB(0x1B, 0x7F, 0xA3));
        EXPECT_EQ(GetPixel(dc, 20, 8), ZTGetBackgroundColor());
        ReleaseDC(dialog, dc);

        // A link paints the dialog's background under its label.
        HWND link = GetDlgItem(dialog, IDC_ABOUT_PRODUCT_LINK);
        RECT linkRect;
        GetClientRect(link, &linkRect);
        HDC linkDc = GetDC(link);
        EXPECT_EQ(GetPixel(linkDc, linkRect.right - 2, linkRect.bottom / 2), ZTGetBackgroundColor());
        ReleaseDC(link, linkDc);

        RECT shot = box;
        InflateRect(&shot, 12, 12);
        helptest::SaveShot(shot, "about-box");

        // A click opens the program folder's "product.url".
        SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
        // Sent, not posted: the click is handled in full before the dialog is told to end.
        SendMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    CDialogSupport support;
    EXPECT_EQ(Run(support), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(g_openVerb, "open");
    EXPECT_EQ(g_openFile, test::BinDir() + "\\product.url");
}

TEST_F(AboutBoxTest, ClosingAnswersTwoAndShowAboutBoxZero)
{
    g_onDialog = [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); };
    CDialogSupport support;
    EXPECT_EQ(Run(support), 2);

    g_onDialog = [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };
    // ShowAboutBox makes its own dialog and bypasses Run, so the timer is started by hand.
    SetTimer(owner_, 1, 100, DialogTimer);
    EXPECT_EQ(ShowAboutBox(support, owner_), 0);
    KillTimer(owner_, 1);
    EXPECT_FALSE(FindWindowA("#32770", kCaption));
}

TEST_F(AboutBoxTest, WithoutTheDialogSupportLibraryNoLayoutIsAdded)
{
    CPropertySet global;
    ASSERT_TRUE(global.SetString("InstallDir", empty_.c_str()));
    // Starts at 1 so that the 0 expected later must come from the dialog's answer.
    LRESULT root = 1;
    std::string version;
    g_onDialog = [&](HWND dialog) {
        root = SendMessageA(dialog, WM_VDK_GETROOT, 0, 0);
        version = Text(GetDlgItem(dialog, IDC_ABOUT_VERSION));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    CDialogSupport support;
    EXPECT_EQ(Run(support), 1);
    EXPECT_EQ(root, 0);
    EXPECT_EQ(version, "Version 10.3.20");
    EXPECT_FALSE(support.module);
}

} // namespace
