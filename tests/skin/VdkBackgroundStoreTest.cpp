// The skin messages between a host and its skinned control windows, the
// background store answering with the host's pixels, the store's message
// handling and the focus rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ControlTestWindows.h"
#include "PropertySet.h"
#include "SkinTestFiles.h"
#include "TestCanvas.h"
#include "VdkPackage.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kBlack = RGB(0, 0, 0);

// A red left half, a blue right half and a green band across, then the
// control over the middle, then a yellow box painted over the control's
// top edge after it: the control's copy must not hold the yellow.
const char kLayout[] =
    "[Left]\nbounds = 0, 0, 100, 100\nbgcolor = 255, 0, 0\n"
    "[Right]\nbounds = 100, 0, 200, 100\nbgcolor = 0, 0, 255\n"
    "[Band]\nbounds = 0, 40, 200, 60\nbgcolor = 0, 255, 0\n"
    "[Control]\ntype = static\nbounds = 80, 30, 120, 70\n"
    "[Later]\nbounds = 90, 0, 110, 35\nbgcolor = 255, 255, 0\n";

class BackgroundStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host_.Open(0, 0, 200, 100), nullptr); }

    test::SkinnedTestWnd* Object() { return test::SkinnedTestWnd::Of(Window()); }
    HWND Window() { return host_.Control("Control")->GetWindow(); }

    test::ScopedCreators creators_{test::CreateSkinnedTestWnd};
    test::TestHost host_;
};

// The bitmap of the store as 32-bit pixels: the colour at x, y.
COLORREF StoredPixel(const CVdkBackgroundStore& store, int x, int y)
{
    test::Canvas canvas(store.Image().width, store.Image().height, RGB(1, 2, 3));
    HDC memory = CreateCompatibleDC(canvas.Dc());
    HGDIOBJ old = SelectObject(memory, store.Image().handle);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return canvas.Pixel(x, y);
}

TEST_F(BackgroundStoreTest, ControlCopiesWhatTheHostPaintedUnderIt)
{
    host_.Load(kLayout);
    test::SkinnedTestWnd* object = Object();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->store.Image().IsEmpty());
    host_.Repaint();

    // The host's paint sent WM_VDK_SAVEBKGND with itself and its DC; the
    // store asked the host whether it paints backgrounds itself (no).
    EXPECT_GE(object->saves, 1);
    EXPECT_EQ(object->lastPainted, host_.Hwnd());
    EXPECT_GE(host_.questions, 1);

    // The copy: what the layout painted before the control, in the
    // window's size.
    const VdkImageHandle& image = object->store.Image();
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 40);
    struct Point {
        int x, y;
        COLORREF colour;
    } points[] = {
        {2, 2, kRed}, {35, 2, kBlue}, {5, 15, kGreen}, {35, 25, kGreen}, {5, 35, kRed}, {35, 35, kBlue},
        {15, 2, kRed}, // the yellow box came later
    };
    for (const Point& p : points)
        EXPECT_EQ(StoredPixel(object->store, p.x, p.y), p.colour) << p.x << "," << p.y;

    // The window painted that copy as its background (it asked the host
    // first, which declined), then its own black corner.
    EXPECT_GE(host_.requests, 1);
    EXPECT_EQ(host_.lastRequester, Window());
    for (const Point& p : points)
        EXPECT_EQ(test::ShownPixel(Window(), p.x, p.y), p.colour) << p.x << "," << p.y;
    EXPECT_EQ(test::ShownPixel(Window(), 38, 38), kBlack);
    // Around the window the host shows its layout, the yellow box included.
    EXPECT_EQ(test::ShownPixel(host_.Hwnd(), 95, 10), kYellow);
    EXPECT_EQ(test::ShownPixel(host_.Hwnd(), 70, 10), kRed);
}

TEST_F(BackgroundStoreTest, HostThatPaintsOnDemandGetsNoCopy)
{
    host_.paintsOnDemand = true;
    host_.Load(kLayout);
    host_.Repaint();
    test::SkinnedTestWnd* object = Object();
    ASSERT_NE(object, nullptr);
    EXPECT_GE(object->saves, 1);
    EXPECT_GE(host_.questions, 1);
    EXPECT_TRUE(object->store.Image().IsEmpty());
    // The background is what the host painted on request.
    EXPECT_GE(host_.requests, 1);
    EXPECT_EQ(test::ShownPixel(Window(), 2, 2), kYellow);
    EXPECT_EQ(test::ShownPixel(Window(), 35, 25), kYellow);
    EXPECT_EQ(test::ShownPixel(Window(), 38, 38), kBlack);
}

TEST_F(BackgroundStoreTest, ResizeDropsTheCopyAndTheNextPaintRefillsIt)
{
    host_.Load(kLayout);
    host_.Repaint();
    test::SkinnedTestWnd* object = Object();
    ASSERT_FALSE(object->store.Image().IsEmpty());
    CVdkControl* control = host_.Control("Control");
    control->SetRect(RECT{10, 30, 190, 50});
    EXPECT_TRUE(object->store.Image().IsEmpty());
    host_.Repaint();
    ASSERT_FALSE(object->store.Image().IsEmpty());
    EXPECT_EQ(object->store.Image().width, 180);
    EXPECT_EQ(object->store.Image().height, 20);
    EXPECT_EQ(StoredPixel(object->store, 5, 5), kRed);
    EXPECT_EQ(StoredPixel(object->store, 175, 5), kBlue);
    EXPECT_EQ(StoredPixel(object->store, 5, 15), kGreen);
    EXPECT_EQ(test::ShownPixel(Window(), 175, 5), kBlue);
}

TEST_F(BackgroundStoreTest, StoreHandlesItsShareOfTheMessages)
{
    host_.Load(kLayout);
    HWND window = Window();
    EXPECT_EQ(SendMessageA(window, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0), 0);
    // WM_SETTEXT reaches the STATIC procedure and invalidates the window.
    ValidateRect(window, nullptr);
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new text")), TRUE);
    EXPECT_EQ(test::WindowText(window), "new text");
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    // Not a skin message of the store: left to the STATIC procedure.
    EXPECT_EQ(SendMessageA(window, WM_VDK_SETSTATE, 1, 1), 0);
}

// The focus colour comes from the "DlgSkin" set, else the default package's
// "/config.txt", else red.
class FocusRectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPropertySet global(1, "GlobalProperties");
        char old[MAX_PATH] = {};
        hadInstallDir_ = global.GetString("InstallDir", old, sizeof old);
        oldInstallDir_ = old;
        SetDlgSkin(nullptr);
    }
    void TearDown() override
    {
        SetDlgSkin(nullptr);
        CPropertySet global(1, "GlobalProperties");
        global.SetString("InstallDir", hadInstallDir_ ? oldInstallDir_.c_str() : "");
    }

    static void SetDlgSkin(const DWORD* colour)
    {
        CPropertySet set(1, "DlgSkin");
        if (colour)
            ASSERT_TRUE(set.SetDword("DlgSkin.FocusRect.Color", *colour));
        else
            set.DeleteValue("DlgSkin.FocusRect.Color");
    }
    // Makes the default package in a new install folder with this
    // "/config.txt" (none for null).
    void UsePackage(const char* config)
    {
        FileList files = {{"other.txt", "x"}};
        if (config)
            files.push_back({"config.txt", config});
        const std::string folder = "install" + std::to_string(++packages_);
        const std::string installDir = temp_.MakeDir(folder);
        ASSERT_FALSE(MakePackage(temp_, folder + "\\" + VdkGetPackageName(), files).empty());
        CPropertySet global(1, "GlobalProperties");
        ASSERT_TRUE(global.SetString("InstallDir", installDir.c_str()));
    }

    test::TempDir temp_;
    int packages_ = 0;
    bool hadInstallDir_ = false;
    std::string oldInstallDir_;
};

// Draws a focus rectangle around (10, 10, 50, 30) on white.
struct FocusPicture {
    test::Canvas canvas{60, 40};
    FocusPicture() { VdkDrawFocusRect(canvas.Dc(), RECT{10, 10, 50, 30}); }

    int OnOutline(COLORREF colour) const
    {
        auto is = [colour](COLORREF c) { return c == colour; };
        return canvas.Count(is, RECT{10, 10, 50, 11}) + canvas.Count(is, RECT{10, 29, 50, 30}) +
               canvas.Count(is, RECT{10, 11, 11, 29}) + canvas.Count(is, RECT{49, 11, 50, 29});
    }
    int Drawn() const
    {
        return canvas.Count([](COLORREF c) { return c != RGB(255, 255, 255); });
    }
};

TEST_F(FocusRectTest, ColourFromTheSetThenConfigThenRed)
{
    const DWORD blue = kBlue;
    struct Case {
        const char* name;
        const DWORD* stored;
        const char* config;
        COLORREF expected;
    } cases[] = {
        {"set", &blue, "[DlgSkin.FocusRect.Color]\nvalue = 0x00FF00\n", kBlue},
        {"config", nullptr, "[DlgSkin.FocusRect.Color]\nvalue = 0x00FF00\n", kGreen},
        {"config without value", nullptr, "[DlgSkin.FocusRect.Color]\nother = 1\n", kRed},
        {"no config", nullptr, nullptr, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDlgSkin(c.stored);
        UsePackage(c.config);
        FocusPicture picture;
        const int outline = picture.OnOutline(c.expected);
        // A dotted outline: some of its 116 pixels, and nothing elsewhere.
        EXPECT_GT(outline, 20);
        EXPECT_LT(outline, 116);
        EXPECT_EQ(picture.Drawn(), outline);
    }
}

TEST_F(FocusRectTest, ColourMinusOneTurnsThemOffForTheRun)
{
    // The switch stays set for the rest of the process: run in a child.
    if (!getenv("TW_TEST_FOCUS_CHILD")) {
        test::ScopedEnv child("TW_TEST_FOCUS_CHILD", "1");
        EXPECT_EQ(test::RunCurrentTestInChild(), 0u);
        return;
    }
    const DWORD blue = kBlue;
    SetDlgSkin(&blue);
    EXPECT_GT(FocusPicture().Drawn(), 0);
    EXPECT_FALSE(VdkFocusRectsOff());
    const DWORD off = 0xFFFFFFFF;
    SetDlgSkin(&off);
    EXPECT_EQ(FocusPicture().Drawn(), 0);
    EXPECT_TRUE(VdkFocusRectsOff());
    SetDlgSkin(&blue);
    EXPECT_EQ(FocusPicture().Drawn(), 0);
}

} // namespace
