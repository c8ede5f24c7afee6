// The dialog-support library's dialogs as hosts of skin elements.
#include <gtest/gtest.h>

#include "HelpAbout.h"
#include "HelpTestSupport.h"
#include "TestCanvas.h"
#include "TestSupport.h"
#include "VdkMessages.h"
#include "VdkObject.h"
#include "ZTDlgSup.h"

namespace {

// Hosts skin elements in a bare modeless dialog made from the About template, so that a root,
// layout or background seen here comes from ZTSubclassDialog and not from the dialog's own code. A
// test subclasses the dialog, asks it for its root, hangs counted bands under that root and then
// checks rectangles, painted pixels or the number of elements left. Subclassing has to come first,
// since the dialog answers with no root until then. The message box test stands apart and inspects
// a modal box from a timer.
int g_alive = 0;

// An element that counts its living copies.
class CountedElement : public CVdkObject {
public:
    CountedElement() : CVdkObject(VDK_KIND_CONTAINER) { ++g_alive; }
    ~CountedElement() override { --g_alive; }
};

// Returns TRUE for WM_INITDIALOG to accept the default focus and FALSE otherwise, which leaves the
// message to the system's default handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

class DialogHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_alive = 0;
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), nullptr, PlainDialogProc, 0);
        ASSERT_TRUE(dialog_);
        SetWindowPos(dialog_, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(dialog_, SW_SHOW);
        helptest::Pump();
    }
    void TearDown() override
    {
        // A test may already have destroyed the dialog itself.
        if (IsWindow(dialog_))
            DestroyWindow(dialog_);
        helptest::Pump();
    }
    CVdkObject* Root() { return reinterpret_cast<CVdkObject*>(SendMessageA(dialog_, WM_VDK_GETROOT, 0, 0)); }

    // A band element 20 pixels high in `colour` along the top.
    void AddBand(CVdkObject* root, const char* colour)
    {
        // Not deleted here: once it has its parent, the band goes when the dialog is destroyed.
        auto* band = new CountedElement;
        CVdkSection section("Band");
        section.SetValue("height", "20");
        // The text reads red, green, blue: "0xC03020" paints RGB(0xC0, 0x30, 0x20), whereas a
        // COLORREF holds the same colour as 0x002030C0.
        section.SetValue("bgcolor", colour);
        VdkElementMap elements;
        ASSERT_TRUE(band->LoadProperties(dialog_, section, elements, nullptr));
        band->SetParent(root);
    }

    HWND dialog_ = nullptr;
};

TEST_F(DialogHostTest, SubclassedDialogAnswersRootAndPaintsOnDemand)
{
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(SendMessageA(dialog_, WM_VDK_PAINTBKGND, 0, 0), 0);
    ASSERT_TRUE(ZTSubclassDialog(dialog_));
    CVdkObject* root = Root();
    ASSERT_TRUE(root);
    // Even without a device context the answer is 1, so a caller can tell a hosting dialog from a
    // plain one, which gave 0 above.
    EXPECT_EQ(SendMessageA(dialog_, WM_VDK_PAINTBKGND, 0, 0), 1);
    ASSERT_TRUE(ZTSubclassDialog(dialog_));
    EXPECT_EQ(Root(), root) << "a second subclass keeps the first root";
}

TEST_F(DialogHostTest, ElementsAreLaidOutOnSizeAndPaintedUnderChildren)
{
    ASSERT_TRUE(ZTSubclassDialog(dialog_));
    CVdkObject* root = Root();
    ASSERT_TRUE(root);
    AddBand(root, "0xC03020");
    // SetWindowPos delivers WM_SIZE before it returns, so the band's rectangle is current without
    // pumping. 420 by 360 is the outer size, which is why the client width is read back.
    SetWindowPos(dialog_, nullptr, 0, 0, 420, 360, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(dialog_, &client);
    const RECT band = root->GetChild(0)->GetRect();
    EXPECT_EQ(band.right - band.left, client.right);
    EXPECT_EQ(band.bottom - band.top, 20);

    // The dialog's whole background: the band over the dialog colour.
    test::Canvas whole(client.right, client.bottom, RGB(1, 2, 3));
    EXPECT_EQ(SendMessageA(dialog_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(whole.Dc()), 0), 1);
    // The band covers rows 0 to 19, so row 5 lies in it and row 40 below it.
    EXPECT_EQ(whole.Pixel(5, 5), RGB(0xC0, 0x30, 0x20));
    EXPECT_EQ(whole.Pixel(5, 40), ZTGetBackgroundColor());

    // What lies under a child 10 pixels down: ten rows of band, then the
    // dialog colour, in the child's own coordinates.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 30, 10, 40, 30, dialog_, nullptr, nullptr,
                                 nullptr);
    // RGB(1, 2, 3) is neither the band's nor the dialog's colour, so a pixel left unpainted with
    // it would fail the checks.
    test::Canvas under(40, 30, RGB(1, 2, 3));
    EXPECT_EQ(SendMessageA(dialog_, WM_VDK_PAINTBKGND, reinterpret_cast<WPARAM>(under.Dc()),
                           reinterpret_cast<LPARAM>(child)),
              1);
    EXPECT_EQ(under.Pixel(0, 0), RGB(0xC0, 0x30, 0x20));
    // Child row 9 is dialog row 19, the band's last; child row 10 is dialog row 20, the first
    // below it.
    EXPECT_EQ(under.Pixel(39, 9), RGB(0xC0, 0x30, 0x20));
    EXPECT_EQ(under.Pixel(0, 10), ZTGetBackgroundColor());
    EXPECT_EQ(under.Pixel(39, 29), ZTGetBackgroundColor());
}

TEST_F(DialogHostTest, ElementsGoWithTheDialogThroughTheirDestructors)
{
    ASSERT_TRUE(ZTSubclassDialog(dialog_));
    AddBand(Root(), "0x102030");
    AddBand(Root(), "0x203040");
    EXPECT_EQ(g_alive, 2);
    DestroyWindow(dialog_);
    // Checked without pumping, because DestroyWindow sends its destroy messages before it returns.
    // A count of 0 shows that both elements ran their derived destructors.
    EXPECT_EQ(g_alive, 0);
}

// A real message box of the suite (no log asked for): it wears the suite's
// dialog skin, the background every dialog of the suite has, and answers
// as the user clicks.
struct BoxSeen {
    bool found = false;
    bool hostsElements = false;
    COLORREF background = CLR_INVALID;
};
BoxSeen g_box;

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowA("#32770", "Skinned box");
    if (!box || !IsWindowVisible(box) || g_box.found)
        return;
    // Set before anything else so that a later tick, while the box is still closing, neither
    // samples nor answers it again.
    g_box.found = true;
    g_box.hostsElements = SendMessageA(box, WM_VDK_GETROOT, 0, 0) != 0;
    UpdateWindow(box);
    g_box.background = test::PixelOf(box, 3, 3);
    PostMessageA(box, WM_COMMAND, IDNO, 0);
}

TEST(SkinnedMessageBox, RealBoxesWearTheSuitesDialogSkin)
{
    test::ScopedEnv noLog("TW_DLGSUP_LOG", nullptr);
    g_box = BoxSeen{};
    // With no window the system picks the timer's id, so the returned one is needed to stop it.
    // The message box's own loop dispatches the ticks, as ZTMessageBox does not return until the
    // box is answered.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtTheBox);
    const int answer = ZTMessageBox(nullptr, "Run the updater now?", "Skinned box", MB_YESNO | MB_ICONQUESTION);
    KillTimer(nullptr, timer);
    EXPECT_EQ(answer, IDNO);
    ASSERT_TRUE(g_box.found);
    EXPECT_TRUE(g_box.hostsElements);
    EXPECT_EQ(g_box.background, ZTGetBackgroundColor());
    // The literal pins the colour itself: the check above would still pass if the box and
    // ZTGetBackgroundColor changed together.
    EXPECT_EQ(g_box.background, RGB(0xF4, 0xF6, 0xF8));
}

} // namespace
