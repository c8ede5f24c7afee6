// The skinned button: strips and separate state images, the picture shown
// in each state (read back from the screen), element mode, tab groups,
// clicking by mouse, space and WM_VDK_CLICK, the label messages and the
// tooltip.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlTestWindows.h"
#include "SkinTestFiles.h"
#include "TestHandlers.h"
#include "TestImages.h"
#include "VdkButton.h"
#include "VdkControl.h"
#include "VdkDocument.h"
#include "VdkImage.h"
#include "VdkPackage.h"
#include "VdkTabRegistry.h"

namespace {

// Each state has a colour of its own, used both to make its picture and as the value expected on
// screen, so one pixel read back tells which picture the button drew.
const COLORREF kNormal = RGB(255, 0, 0);
const COLORREF kHot = RGB(0, 255, 0);
const COLORREF kPushed = RGB(0, 0, 255);
const COLORREF kDisabled = RGB(128, 128, 128);
const COLORREF kSelected = RGB(255, 255, 0);
const COLORREF kWhite = RGB(255, 255, 255);

std::string SolidPng(int width, int height, COLORREF colour)
{
    // The alpha is 255 throughout, so what lies under the button cannot mix into the colour the
    // tests compare exactly.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255});
    return testimg::RgbaPng(width, height, rgba);
}

// 120 x 360: rows 0-29 normal, 30-59 hot, 60-89 pushed, 90-119 disabled,
// the rest black.
std::string StripPng()
{
    const COLORREF bands[4] = {kNormal, kHot, kPushed, kDisabled};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 360; ++y) {
        // The limit of 120 keeps the index in range: y = 59 gives 59 / 30 = 1, the hot colour,
        // while y = 120 would give 4, one past the end. The black rows below make a button that
        // draws past its bands stand out.
        const COLORREF colour = y < 120 ? bands[y / 30] : RGB(0, 0, 0);
        for (int x = 0; x < 120; ++x)
            rgba.insert(rgba.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255});
    }
    return testimg::RgbaPng(120, 360, rgba);
}

// Records the WM_COMMAND messages that reach a window it subclasses.
class CommandSpy final : public win::WindowImpl<CommandSpy> {
public:
    // Kept undecoded: the low word of wParam is the control's id, the high word the notification
    // code, and lParam the window that sent it.
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Command> commands;

    TW_MESSAGE_MAP_BEGIN(CommandSpy)
        TW_ON_MESSAGE(WM_COMMAND, OnCommand)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        commands.push_back({wParam, lParam});
        // The message is reported as not handled, so the spy only takes note of it and does not
        // claim it from the host.
        handled = FALSE;
        return 0;
    }
};

// The order of the members matters because they are destroyed in reverse: the host and its element
// tree go first, while the spy, the document and the package still exist, and the temporary folder
// goes last.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by all tests of the program, so it is emptied before and after each
        // one; the tests count its events from zero.
        TestLog().Clear();
        // The files lie in a "HiColor" folder that the layouts leave out: "btn/HiColor/n.png" is
        // asked for as "btn/n.png". The separate state images are 40 x 20 and the strip's bands
        // 120 x 30, so a button's size also shows which source it took.
        packagePath_ = MakePackage(temp_, "Buttons.vdk",
                                   {{"btn/HiColor/strip.png", StripPng()},
                                    {"btn/HiColor/n.png", SolidPng(40, 20, kNormal)},
                                    {"btn/HiColor/p.png", SolidPng(40, 20, kPushed)},
                                    {"btn/HiColor/h.png", SolidPng(40, 20, kHot)},
                                    {"btn/HiColor/d.png", SolidPng(40, 20, kDisabled)},
                                    {"btn/HiColor/s.png", SolidPng(40, 20, kSelected)},
                                    {"btn/HiColor/w.png", SolidPng(100, 30, kWhite)}});
        ASSERT_FALSE(packagePath_.empty());
        package_ = VdkOpenPackage(packagePath_.c_str(), kVdkPackageMode);
        ASSERT_TRUE(package_);
        ASSERT_NE(host_.Open(0, 0, 240, 160), nullptr);
        // The buttons send WM_COMMAND to their parent, which for those tested with the spy is the
        // host window, so it must be open before the spy can attach to it.
        ASSERT_TRUE(spy_.Subclass(host_.Hwnd()));
        // The mouse stays away from the buttons unless a test moves it there.
        SetCursorPos(1000, 1000);
        // Messages caused by opening the host and moving the cursor are worked off here, before
        // there is a button they could reach.
        test::Pump();
    }
    void TearDown() override
    {
        // The spy lets go while the host window still exists; later messages of the window's
        // destruction no longer pass through it.
        spy_.Unsubclass();
        TestLog().Clear();
    }

    void Load(const std::string& layout)
    {
        // The steps build on each other: Build creates the elements and windows from the parsed
        // text, Layout places them in the host's client area, and Repaint shows them before the
        // test reads pixels. The package is passed to Build so that the image keys can be
        // resolved. A test that loads twice empties the tree in between.
        document_.Parse(layout.data(), layout.size());
        host_.root.Build(host_.Hwnd(), document_, package_.Get(), nullptr);
        RECT client;
        GetClientRect(host_.Hwnd(), &client);
        host_.root.Layout(SIZE{client.right, client.bottom});
        host_.Repaint();
    }
    HWND Window(const char* name)
    {
        CVdkControl* control = host_.Control(name);
        // A function that returns a value cannot use ASSERT, so a missing control is recorded as a
        // failure and null is returned; most callers then stop at their own IsWindow check.
        EXPECT_NE(control, nullptr) << name;
        return control ? control->GetWindow() : nullptr;
    }
    static CVdkButtonWnd* Button(HWND window)
    {
        // The window answers this message with the address of its object. A window that does not
        // know the message returns 0, which becomes a null pointer here.
        return reinterpret_cast<CVdkButtonWnd*>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0));
    }
    // Puts the cursor over the window's centre and moves the mouse there.
    static void Hover(HWND window)
    {
        RECT rect;
        GetWindowRect(window, &rect);
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // Sent rather than posted, so the button has dealt with the move when this returns. The
        // real cursor was put there first, so its position agrees with the message if the button
        // asks for it.
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    }

    test::TempDir temp_;
    std::string packagePath_;
    CVdkPackageRef package_;
    CVdkDocument document_;
    CommandSpy spy_;
    test::TestHost host_;
};

// There is no section header in this text: the keys belong to whatever section ends just before
// it. Appending it after several sections gives the images to the last one only.
const char kFiveImages[] = "image.normal = btn/n.png\nimage.pushed = btn/p.png\n"
                           "image.focusorhover = btn/h.png\nImage.Disabled = btn/d.png\n"
                           "Image.Selected = btn/s.png\n";

TEST_F(ButtonTest, StripSizesTheButtonAndShowsEachState)
{
    // The four numbers are x, y, width and height: "0, 30, 120, 30" is the band from row 30 up to
    // row 60. The uneven spaces are part of the test, and no size is given because it has to come
    // from the strip.
    Load("[Strip]\ntype = BitmapButton\npos = 0, 0\nImage = btn/strip.png\nNormal = 0,0,120,30\n"
         "Hot = 0, 30, 120, 30\nPushed = 0 ,60, 120,30\nDisabled = 0, 90, 120, 30\n");
    HWND strip = Window("Strip");
    ASSERT_TRUE(IsWindow(strip));
    EXPECT_EQ(host_.Control("Strip")->GetWidth(), 120);
    EXPECT_EQ(host_.Control("Strip")->GetHeight(), 30);
    RECT client;
    GetClientRect(strip, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 30);
    CVdkButtonWnd* button = Button(strip);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsElementMode());
    EXPECT_EQ(GetWindowLongA(strip, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kNormal);
    // The last pixel of the 120 x 30 button is row 29 of the strip; one row further would already
    // be the hot colour.
    EXPECT_EQ(test::ShownPixel(strip, 119, 29), kNormal); // nothing of the hot band below
    EXPECT_EQ(SendMessageA(strip, WM_VDK_SETPUSHED, 1, 0), 1);
    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kPushed);
    SendMessageA(strip, WM_VDK_SETPUSHED, 0, 0);
    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kNormal);
    EnableWindow(strip, FALSE);
    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kDisabled);
    EnableWindow(strip, TRUE);
    // The strip's selected picture is its normal one.
    SendMessageA(strip, WM_VDK_SETSTATE, 1, 0);
    UpdateWindow(strip);
    // The picture chosen is checked apart from the pixel, since the selected and the normal
    // picture of a strip have the same colour and the screen alone could not tell them apart.
    EXPECT_EQ(button->ChoosePicture(), VDK_PICTURE_SELECTED);
    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kNormal);
}

// A button hidden when its layout is built decodes its pictures when it
// first paints: until then the image cache holds none of them, yet the
// button is sized from them as a shown one is; shown, it draws each state.
TEST_F(ButtonTest, HiddenButtonDecodesItsPicturesAtItsFirstPaint)
{
    // Images of their own, which no other test has put in the cache.
    const std::string path = MakePackage(temp_, "Hidden.vdk",
                                         {{"late/HiColor/strip.png", StripPng()},
                                          {"late/HiColor/n.png", SolidPng(40, 20, kNormal)},
                                          {"late/HiColor/p.png", SolidPng(40, 20, kPushed)}});
    ASSERT_FALSE(path.empty());
    // This replaces the fixture's package, so the Load below resolves its image keys here and not
    // in "Buttons.vdk".
    package_ = VdkOpenPackage(path.c_str(), kVdkPackageMode);
    ASSERT_TRUE(package_);
    // The cache outlives a single test, so only the difference from this count means anything, not
    // the count itself.
    const size_t cached = VdkGetImageCacheCount();
    // Two ways of being hidden: "Strip" by its own key, "Pair" only through its parent "Area".
    // Both must put off decoding.
    Load("[Strip]\ntype = BitmapButton\npos = 0, 0\nvisible = 0\nImage = late/strip.png\nNormal = 0,0,120,30\n"
         "Hot = 0, 30, 120, 30\nPushed = 0 ,60, 120,30\nDisabled = 0, 90, 120, 30\n"
         "[Area]\npos = 0, 40\nsize = 100, 40\nvisible = 0\n"
         "[Pair]\nparent = Area\ntype = BitmapButton\npos = 0, 0\nimage.normal = late/n.png\nimage.pushed = late/p.png\n");
    EXPECT_EQ(VdkGetImageCacheCount(), cached) << "nothing decoded for hidden buttons";
    // The sizes must be known although nothing was decoded: 120 x 30 from the strip's rectangle,
    // 40 x 20 from the image file itself.
    EXPECT_EQ(host_.Control("Strip")->GetWidth(), 120);
    EXPECT_EQ(host_.Control("Strip")->GetHeight(), 30);
    EXPECT_EQ(host_.Control("Pair")->GetWidth(), 40);
    EXPECT_EQ(host_.Control("Pair")->GetHeight(), 20);
    HWND strip = Window("Strip");
    HWND pair = Window("Pair");
    ASSERT_TRUE(IsWindow(strip) && IsWindow(pair));
    EXPECT_FALSE(IsWindowVisible(strip));
    EXPECT_FALSE(Button(strip)->IsElementMode());
    EXPECT_FALSE(Button(pair)->IsElementMode());

    host_.Control("Strip")->SetVisible(TRUE);
    // "Pair" is never shown directly; making its parent visible has to be enough to bring up its
    // window and its pictures.
    host_.root.FindByName("Area")->SetVisible(TRUE);
    host_.Repaint();
    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kNormal);
    EXPECT_EQ(test::ShownPixel(strip, 119, 29), kNormal);
    SendMessageA(strip, WM_VDK_SETPUSHED, 1, 0);
    EXPECT_EQ(test::ShownPixel(strip, 60, 15), kPushed);
    EXPECT_EQ(test::ShownPixel(pair, 20, 10), kNormal);
    SendMessageA(pair, WM_VDK_SETPUSHED, 1, 0);
    EXPECT_EQ(test::ShownPixel(pair, 20, 10), kPushed);
    // Three files make three entries: "strip.png", "n.png" and "p.png". The strip counts once
    // although several of its states were drawn.
    EXPECT_EQ(VdkGetImageCacheCount(), cached + 3) << "the strip once, each separate image once";
}

TEST_F(ButtonTest, IncompleteStripFallsBackToTheSeparateKeys)
{
    // The five image keys go to "Outside" alone, as the last section. Its "Disabled" band starts
    // at row 400 of an image 360 rows high. "NoDisabled" has three good bands, which do not count
    // without the fourth.
    Load(std::string("[NoDisabled]\ntype = BitmapButton\npos = 100, 0\nsize = 40, 20\nImage = btn/strip.png\n"
                     "Normal = 0,0,120,30\nHot = 0,30,120,30\nPushed = 0,60,120,30\n"
                     "[Outside]\ntype = BitmapButton\npos = 0, 40\nImage = btn/strip.png\n"
                     "Normal = 0,0,120,30\nHot = 0,30,120,30\nPushed = 0,60,120,30\n"
                     "Disabled = 0, 400, 120, 30\n") +
         kFiveImages);
    // Without "Disabled" and any "image.normal": element mode.
    CVdkButtonWnd* noDisabled = Button(Window("NoDisabled"));
    ASSERT_NE(noDisabled, nullptr);
    EXPECT_TRUE(noDisabled->IsElementMode());
    // "Disabled" outside the image: the separate images (40 x 20) are used.
    HWND outside = Window("Outside");
    ASSERT_FALSE(Button(outside)->IsElementMode());
    // A width of 40 proves that the separate images were taken; the strip would have given 120.
    EXPECT_EQ(host_.Control("Outside")->GetWidth(), 40);
    EXPECT_EQ(test::ShownPixel(outside, 20, 10), kNormal);
    SendMessageA(outside, WM_VDK_SETSTATE, 1, 0);
    UpdateWindow(outside);
    // Only the separate images have a selected picture of their own; a strip would show its normal
    // band here.
    EXPECT_EQ(test::ShownPixel(outside, 20, 10), kSelected);
}

TEST_F(ButtonTest, StatePicturesInImageMode)
{
    Load(std::string("[B]\ntype = BitmapButton\npos = 10, 10\n") + kFiveImages +
         "[OnlyNormal]\ntype = BitmapButton\npos = 10, 60\nimage.normal = btn/n.png\n");
    HWND window = Window("B");
    ASSERT_TRUE(IsWindow(window));
    CVdkButtonWnd* button = Button(window);
    // This paints what is pending but invalidates nothing itself, unlike its counterpart in the
    // element mode test, so a state change has to mark the button for repainting on its own.
    auto shown = [&] {
        UpdateWindow(window);
        return test::ShownPixel(window, 20, 10);
    };
    EXPECT_EQ(shown(), kNormal);
    Hover(window);
    EXPECT_TRUE(button->GetState() & VDK_BUTTON_HOVER);
    EXPECT_EQ(shown(), kHot);
    // Selected with no hover highlight wins over the mouse.
    SendMessageA(window, WM_VDK_SETSTATE, 1, 1);
    // The mask holds two bits, 0x80 and 0x20. Comparing with the whole mask requires both, where a
    // plain truth test would pass with either one.
    EXPECT_EQ(button->GetState() & 0xA0u, 0xA0u);
    EXPECT_EQ(shown(), kSelected);
    // Without the lParam the hover picture wins again.
    SendMessageA(window, WM_VDK_SETSTATE, 1, 0);
    EXPECT_EQ(shown(), kHot);
    // With the mouse gone but the selection kept, the selected picture returns: hover had only
    // covered it, not cleared it.
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button->GetState() & VDK_BUTTON_HOVER);
    EXPECT_EQ(shown(), kSelected);
    // The button is still selected here, so this also shows that pushed comes before selected.
    SendMessageA(window, WM_VDK_SETPUSHED, 1, 0);
    EXPECT_EQ(shown(), kPushed);
    // Pushed and selected are both cleared first, so that the disabled picture is not tested on
    // top of another state.
    SendMessageA(window, WM_VDK_SETPUSHED, 0, 0);
    SendMessageA(window, WM_VDK_SETSTATE, 0, 0);
    EnableWindow(window, FALSE);
    EXPECT_EQ(shown(), kDisabled);
    EnableWindow(window, TRUE);
    EXPECT_EQ(shown(), kNormal);

    // A state without an image shows the normal one.
    HWND only = Window("OnlyNormal");
    // The pushed state is left set when the button is disabled below, so the fallback to the
    // normal picture is tried with one state and then with two.
    SendMessageA(only, WM_VDK_SETPUSHED, 1, 0);
    EXPECT_EQ(test::ShownPixel(only, 20, 10), kNormal);
    EnableWindow(only, FALSE);
    EXPECT_EQ(test::ShownPixel(only, 20, 10), kNormal);
}

// The real pointer moved straight across a button and out of the host, as
// a quick move of the mouse does: the hover picture goes when it leaves.
TEST_F(ButtonTest, HoverPictureGoesWhenTheRealPointerLeavesQuickly)
{
    Load(std::string("[B]\ntype = BitmapButton\npos = 10, 10\n") + kFiveImages);
    // Above every other program's window, so the pointer's moves reach it.
    SetWindowPos(host_.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND window = Window("B");
    ASSERT_TRUE(IsWindow(window));
    CVdkButtonWnd* button = Button(window);
    RECT rect;
    GetWindowRect(window, &rect);
    RECT hostRect;
    GetWindowRect(host_.Hwnd(), &hostRect);
    // Past the host's lower right corner by 150 pixels each way, so the pointer ends up outside
    // the button and the host alike.
    const POINT away = {hostRect.right + 150, hostRect.bottom + 150};
    // Each later round begins after a leave, so the button must notice the pointer going away
    // every time and not just once.
    for (int round = 0; round < 3; ++round) {
        test::MovePointer(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        test::MovePointer(away);
        // The button sees the move onto it after the pointer has gone on.
        ASSERT_TRUE(test::PumpUntil([&] { return (button->GetState() & VDK_BUTTON_HOVER) != 0; })) << round;
        // The state is polled while messages are pumped, because the news that the pointer has
        // left arrives through the queue some time after the move.
        EXPECT_TRUE(test::PumpUntil([&] { return (button->GetState() & VDK_BUTTON_HOVER) == 0; }, 3000)) << round;
        UpdateWindow(window);
        EXPECT_EQ(test::ShownPixel(window, 20, 10), kNormal) << round;
    }
}

TEST_F(ButtonTest, ElementModeShowsOneChildPerStateAndHoverWins)
{
    // "image.normal" names no loadable image but a child's section.
    Load("[E]\ntype = BitmapButton\npos = 10, 10\nsize = 40, 20\nimage.normal = EN\n"
         "image.pushed = EP\nimage.focusorhover = EH\nImage.Selected = ES\n"
         "[EN]\nparent = E\npos = 0, 0\nsize = 40, 20\nbgcolor = 255, 0, 0\n"
         "[EP]\nparent = E\npos = 0, 0\nsize = 40, 20\nbgcolor = 0, 0, 255\n"
         "[EH]\nparent = E\npos = 0, 0\nsize = 40, 20\nbgcolor = 0, 255, 0\n"
         "[ES]\nparent = E\npos = 0, 0\nsize = 40, 20\nbgcolor = 255, 255, 0\n");
    HWND window = Window("E");
    ASSERT_TRUE(IsWindow(window));
    ASSERT_TRUE(Button(window)->IsElementMode());
    auto shown = [&] {
        // The whole window is invalidated before each read, so this test checks which child is
        // drawn, not whether a state change asks for a repaint.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return test::ShownPixel(window, 20, 10);
    };
    EXPECT_EQ(shown(), kNormal);
    // Checked after a paint: the state is shown by making its child visible and hiding the others,
    // not by drawing an image.
    EXPECT_TRUE(host_.root.FindByName("EN")->IsVisible());
    EXPECT_FALSE(host_.root.FindByName("ES")->IsVisible());
    // The same call as in image mode, selected with no hover highlight. There the mouse over the
    // button changed nothing; here the hover child takes over below.
    SendMessageA(window, WM_VDK_SETSTATE, 1, 1);
    EXPECT_EQ(shown(), kSelected);
    Hover(window);
    EXPECT_EQ(shown(), kHot); // the hover element wins, no-hover is not tested here
    EXPECT_FALSE(host_.root.FindByName("ES")->IsVisible());
    // The mouse is still over the button and the selection still set, so pushed is shown to win
    // over both.
    SendMessageA(window, WM_VDK_SETPUSHED, 1, 0);
    EXPECT_EQ(shown(), kPushed);
}

TEST_F(ButtonTest, TabGroupReleasesSiblingsAndStaysPushed)
{
    // "T1" and "T2" share the parent "G", which makes them a group, while "Outer" sits beside "G".
    // The two tabs spell their "tabbehavior" differently, as 1 and yes, and both must count as on.
    Load("[G]\npos = 0, 0\nsize = 200, 40\n"
         "[T1]\ntype = BitmapButton\nparent = G\npos = 0, 0\ntabbehavior = 1\nTabID = 7\n"
         "image.normal = btn/n.png\nimage.pushed = btn/p.png\n"
         "onclick = call TwTestEvent clicked\nonlbuttondown = call TwTestEvent down\n"
         "[T2]\ntype = BitmapButton\nparent = G\npos = 50, 0\ntabbehavior = yes\n"
         "image.normal = btn/n.png\nimage.pushed = btn/p.png\n"
         "[Outer]\ntype = BitmapButton\npos = 0, 60\nimage.normal = btn/n.png\nimage.pushed = btn/p.png\n");
    HWND t1 = Window("T1"), t2 = Window("T2"), outer = Window("Outer");
    ASSERT_TRUE(IsWindow(t1) && IsWindow(t2) && IsWindow(outer));
    EXPECT_GE(VdkTabRegistry::Find(t1), 0);
    // Both other buttons start out pushed, so the click on "T1" shows which of them it releases.
    SendMessageA(t2, WM_VDK_SETPUSHED, 1, 0);
    SendMessageA(outer, WM_VDK_SETPUSHED, 1, 0);

    SendMessageA(t1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_NE(GetCapture(), t1); // a tab lets go of the capture at once
    SendMessageA(t1, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Unlike an ordinary button, a tab is still pushed after the mouse button has come up.
    EXPECT_TRUE(Button(t1)->GetState() & VDK_BUTTON_PUSHED);
    EXPECT_EQ(test::ShownPixel(t1, 20, 10), kPushed);
    EXPECT_FALSE(Button(t2)->GetState() & VDK_BUTTON_PUSHED);
    EXPECT_EQ(test::ShownPixel(t2, 20, 10), kNormal);
    EXPECT_TRUE(Button(outer)->GetState() & VDK_BUTTON_PUSHED); // another parent
    // "onlbuttondown" ran with its own argument text, "onclick" did not run.
    ASSERT_EQ(TestLog().events.size(), 1u);
    EXPECT_EQ(TestLog().events[0].args, "down");
    // The cast to CVdkObject comes before the one to a number: handlers receive the element as
    // that base type, and a pointer to the derived class need not hold the same address.
    EXPECT_EQ(TestLog().events[0].element, reinterpret_cast<UINT_PTR>(static_cast<CVdkObject*>(host_.Control("T1"))));
    EXPECT_EQ(Button(t1)->GetArgText(), "down");
    EXPECT_TRUE(spy_.commands.empty());
}

TEST_F(ButtonTest, DragOutCancelsAndBackInClicks)
{
    Load("[B]\ntype = BitmapButton\npos = 10, 10\nid = 0x51\nimage.normal = btn/n.png\nimage.pushed = btn/p.png\n"
         "[H]\ntype = BitmapButton\npos = 10, 60\nimage.normal = btn/n.png\n"
         "onclick = call TwTestEvent clicked\nonlbuttondown = call TwTestEvent down\n");
    HWND window = Window("B");
    ASSERT_TRUE(IsWindow(window));
    CVdkButtonWnd* button = Button(window);

    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(test::ShownPixel(window, 20, 10), kPushed);
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-30, -4)); // signed: outside
    EXPECT_FALSE(button->GetState() & VDK_BUTTON_PUSHED);
    EXPECT_EQ(test::ShownPixel(window, 20, 10), kNormal);
    // Letting go outside ends the capture without a click, so the host gets no WM_COMMAND.
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(-30, -4));
    EXPECT_NE(GetCapture(), window);
    EXPECT_TRUE(spy_.commands.empty());

    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The button is 40 pixels wide, so x = 500 is outside and x = 5 inside again. The capture
    // lasts through both moves, which is why coming back pushes the button once more.
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(button->GetState() & VDK_BUTTON_PUSHED);
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(spy_.commands.size(), 1u);
    // BN_CLICKED is 0, so the whole value equals the id 0x51 from the layout, which is written in
    // hexadecimal there.
    EXPECT_EQ(spy_.commands[0].wParam, MAKEWPARAM(0x51, BN_CLICKED));
    EXPECT_EQ(spy_.commands[0].lParam, reinterpret_cast<LPARAM>(window));
    EXPECT_FALSE(button->GetState() & VDK_BUTTON_PUSHED); // the capture loss released it
    EXPECT_TRUE(TestLog().events.empty());

    // With handlers: WM_VDK_CLICK runs both, with "onlbuttondown"'s text.
    spy_.commands.clear();
    EXPECT_EQ(SendMessageA(Window("H"), WM_VDK_CLICK, 0, 0), 1);
    // One event for each handler. Both carry "down" although "onclick" was given "clicked",
    // because the button holds a single argument text for the two. Handlers also take the place of
    // WM_COMMAND, so the spy stays empty.
    ASSERT_EQ(TestLog().events.size(), 2u);
    EXPECT_EQ(TestLog().events[0].args, "down");
    EXPECT_EQ(TestLog().events[1].args, "down");
    EXPECT_TRUE(spy_.commands.empty());
}

TEST_F(ButtonTest, SpaceGivesCommandThroughTheStandardProcedure)
{
    Load("[B]\ntype = BitmapButton\npos = 10, 10\nid = 33\nimage.normal = btn/n.png\nimage.pushed = btn/p.png\n"
         "onclick = call TwTestEvent clicked\n");
    HWND window = Window("B");
    ASSERT_TRUE(IsWindow(window));
    SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(Button(window)->GetState() & VDK_BUTTON_PUSHED);
    EXPECT_EQ(test::ShownPixel(window, 20, 10), kPushed);
    // The lParam of a real key release: repeat count 1 in the low bits, and the top two bits set
    // for a key that was down and is now going up.
    SendMessageA(window, WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_FALSE(Button(window)->GetState() & VDK_BUTTON_PUSHED);
    EXPECT_EQ(test::ShownPixel(window, 20, 10), kNormal);
    ASSERT_EQ(spy_.commands.size(), 1u);
    EXPECT_EQ(spy_.commands[0].wParam, MAKEWPARAM(33, BN_CLICKED));
    EXPECT_TRUE(TestLog().events.empty()); // not "onclick"
}

TEST_F(ButtonTest, LabelTextAndColour)
{
    Load("[B]\ntype = BitmapButton\npos = 0, 0\nimage.normal = btn/w.png\ntext = Open\n"
         "text.color = 0, 128, 0\ntext.size = 20\ntext.bold = 1\n");
    HWND window = Window("B");
    ASSERT_TRUE(IsWindow(window));
    char buffer[16];
    // The filler shows exactly which bytes a call writes. With room for 1 character only the
    // terminator is stored and the second byte stays 'x'; with room for 0 nothing is touched.
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], 'x');
    // The size includes the terminator: 3 leaves room for two characters of "Open", and the result
    // counts those two without the terminator.
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_STREQ(buffer, "Op");
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, 16, 0), 0);
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(test::WindowText(window), "Open");

    // The standard result, and the label follows.
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Run now")), TRUE);
    EXPECT_EQ(Button(window)->GetLabel(), "Run now");
    // A null text is accepted and empties the label, with the same result as an ordinary text.
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, 0), TRUE);
    EXPECT_EQ(Button(window)->GetLabel(), "");
    SetWindowTextA(window, "WWW");

    auto countRed = [&] {
        UpdateWindow(window);
        int red = 0;
        HDC dc = GetDC(window);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 100; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                // Limits instead of an exact colour, because smoothed text edges blend with the
                // white picture. White fails on green and blue, and the label's first colour, 0,
                // 128, 0, fails on red.
                if (GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80)
                    ++red;
            }
        }
        ReleaseDC(window, dc);
        return red;
    };
    EXPECT_EQ(countRed(), 0);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(window, WM_VDK_GETVALUE, 0, 0)), RGB(0, 128, 0));
    // Setting returns the colour that was in force before. A COLORREF keeps red in its lowest
    // byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(window, WM_VDK_SETVALUE, 0x0000FF, 0)), RGB(0, 128, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(window, WM_VDK_GETVALUE, 0, 0)), 0x0000FFu);
    EXPECT_GT(countRed(), 20);
}

TEST_F(ButtonTest, OneTooltipToolWhateverTheClicksAndTexts)
{
    Load("[B]\ntype = BitmapButton\npos = 0, 0\nimage.normal = btn/n.png\ntooltip.text = Opens the tool\n");
    HWND window = Window("B");
    ASSERT_TRUE(IsWindow(window));
    CVdkButtonWnd* button = Button(window);
    HWND tooltip = button->GetTooltip();
    ASSERT_TRUE(IsWindow(tooltip));
    // Owned by the button's top-level window (a child owns nothing).
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), host_.Hwnd());
    auto toolText = [&] {
        char text[80] = {};
        TOOLINFOA tool = {};
        // The size of the structure before its last field was added, which older versions of the
        // common controls accept as well. The tool is looked up by the host window together with
        // the button's window as its id.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = host_.Hwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(window);
        tool.lpszText = text;
        SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
        return std::string(text);
    };
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(toolText(), "Opens the tool");
    // Clicks must not register the button again; a second tool for the same window would show up
    // in the count below.
    for (int i = 0; i < 3; ++i) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_TRUE(button->SetTooltipText("Runs it"));
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(toolText(), "Runs it");
    // Clearing the text leaves the tool registered: after another click the count is still 1, not
    // 0.
    EXPECT_TRUE(button->SetTooltipText(nullptr));
    EXPECT_EQ(button->GetTooltipText(), nullptr);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

    // The tooltip goes with the button.
    host_.root.DeleteChildren();
    // The host owns the tooltip window and is still open, so Windows would not remove it along
    // with the button; the button has to destroy it itself.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(tooltip));

    // A button without a text gets its tooltip window with its first text.
    Load("[Plain]\ntype = BitmapButton\npos = 0, 0\nimage.normal = btn/n.png\n");
    CVdkButtonWnd* plain = Button(Window("Plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTooltip(), nullptr);
    // Clearing a text that was never set succeeds and creates no window.
    EXPECT_TRUE(plain->SetTooltipText(nullptr));
    EXPECT_EQ(plain->GetTooltip(), nullptr);
    EXPECT_TRUE(plain->SetTooltipText("Later"));
    ASSERT_TRUE(IsWindow(plain->GetTooltip()));
    EXPECT_EQ(SendMessageA(plain->GetTooltip(), TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(ButtonTest, KeysEnabledHandCursorAndAdoption)
{
    // Created before the layout is built, because "subclass" needs a window to adopt. For a child
    // window the menu argument is its id, the 77 that the layout passes to the handler.
    HWND existing = CreateWindowExA(0, "BUTTON", "old", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0, 0, 10, 10,
                                    host_.Hwnd(), reinterpret_cast<HMENU>(77), GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(IsWindow(existing));
    Load("[Off]\ntype = BitmapButton\nimage.normal = btn/n.png\nenabled = call TwTestInt 0\n"
         "[On]\ntype = BitmapButton\nimage.normal = btn/n.png\nenabled = call TwTestInt 1\n"
         "[Plain]\ntype = BitmapButton\nimage.normal = btn/n.png\nenabled = 0\nhandcursor = 1\n"
         "transparent = 1\n"
         "[Adopted]\ntype = ImageButton\npos = 100, 100\nimage.normal = btn/n.png\n"
         "subclass = call TwTestWindow 77\n");
    EXPECT_FALSE(IsWindowEnabled(Window("Off")));
    EXPECT_TRUE(IsWindowEnabled(Window("On")));
    // A plain "enabled = 0" does not disable the button, whereas a handler that returns 0 does, as
    // "Off" shows.
    EXPECT_TRUE(IsWindowEnabled(Window("Plain")));
    // Compared as a whole, so no flag may be set beyond the two that the keys ask for.
    EXPECT_EQ(Button(Window("Plain"))->GetState(), DWORD(VDK_BUTTON_HANDCURSOR | VDK_BUTTON_TRANSPARENT));
    EXPECT_EQ(Button(Window("On"))->GetState(), 0u);

    HWND adopted = Window("Adopted");
    ASSERT_EQ(adopted, existing);
    EXPECT_TRUE(host_.Control("Adopted")->IsBorrowed());
    ASSERT_NE(Button(adopted), nullptr);
    // Radio (4) | owner-draw (0xB) would be 0xF: the type is replaced.
    EXPECT_EQ(GetWindowLongA(adopted, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    InvalidateRect(adopted, nullptr, TRUE);
    UpdateWindow(adopted);
    // The window was created 10 x 10, so this point exists only once layout has given the adopted
    // window the picture's 40 x 20.
    EXPECT_EQ(test::ShownPixel(adopted, 20, 10), kNormal);
}

} // namespace
