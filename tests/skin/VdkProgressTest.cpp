// The skinned progress bar under Wine: which image set each slice shows for
// the range and position, the split of the middle, the cached composition,
// the slices' keys, adoption through "subclass", and its messages. Pixels
// are read back from the window.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ControlTestWindows.h"
#include "SkinTestFiles.h"
#include "TestImages.h"
#include "VdkDocument.h"
#include "VdkPackage.h"
#include "VdkProgress.h"

namespace {

// Slice i of the normal set is drawn in kNormal[i], of the hilite set in
// kHilite[i]: two 6 x 6 PNGs of 3 x 3 cells of 2 x 2 pixels.
const COLORREF kNormal[9] = {RGB(200, 0, 0),   RGB(0, 200, 0),   RGB(0, 0, 200),
                             RGB(200, 200, 0), RGB(0, 200, 200), RGB(200, 0, 200),
                             RGB(100, 0, 0),   RGB(0, 100, 0),   RGB(0, 0, 100)};
const COLORREF kHilite[9] = {RGB(255, 128, 0),   RGB(128, 255, 0),   RGB(0, 128, 255),
                             RGB(255, 255, 128), RGB(128, 255, 255), RGB(255, 128, 255),
                             RGB(50, 50, 50),    RGB(90, 90, 90),    RGB(150, 150, 150)};
const COLORREF kWhite = RGB(255, 255, 255);

std::string CellsPng(const COLORREF (&cells)[9])
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const COLORREF c = cells[(y / 2) * 3 + x / 2];
            rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
        }
    }
    return testimg::RgbaPng(6, 6, rgba);
}

// A 12 x 12 BMP, grey everywhere except column 4 in RGB(10, 160, 90).
std::string ColumnBmp()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            if (x == 4)
                rgb.insert(rgb.end(), {10, 160, 90});
            else
                rgb.insert(rgb.end(), {128, 128, 128});
        }
    }
    return testimg::Bmp24(12, 12, rgb);
}

const char* const kSliceNames[9] = {"lt", "top", "rt", "left", "middle", "right", "lb", "bottom", "rb"};

// The keys of one set: every slice from `image`, cell i of the 3 x 3 cells;
// `skip` leaves one slice out (-1: none).
std::string SetKeys(const char* prefix, const char* image, int skip = -1)
{
    std::string keys;
    for (int i = 0; i < 9; ++i) {
        if (i == skip)
            continue;
        keys += std::string(prefix) + "src." + kSliceNames[i] + " = " + image + "\n";
        keys += std::string(prefix) + "bounds." + kSliceNames[i] + " = " + std::to_string((i % 3) * 2) + ", " +
                std::to_string((i / 3) * 2) + ", 2, 2\n";
    }
    return keys;
}

// A pixel of the window as shown, in window coordinates (the bar paints
// its frame too).
COLORREF WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

CVdkProgressCtrl* ObjectOf(HWND window)
{
    return reinterpret_cast<CVdkProgressCtrl*>(
        GetWindowLongPtrA(window, CVdkProgressCtrl::WindowClass().ObjectOffset()));
}

// Counts WM_SIZE reaching the procedure of a plain window class.
int g_sizeMessages = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        ++g_sizeMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

class ProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        packagePath_ = new std::string(MakePackage(*temp_, "Progress.vdk",
                                                   {{"pb/HiColor/normal.png", CellsPng(kNormal)},
                                                    {"pb/HiColor/hilite.png", CellsPng(kHilite)},
                                                    {"pb/HiColor/column.bmp", ColumnBmp()},
                                                    {"pb/HiColor/i.ico", testimg::Ico32({16}, 0xFF00FF00u)}}));
    }
    static void TearDownTestSuite()
    {
        delete packagePath_;
        packagePath_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(packagePath_->empty());
        package_ = VdkOpenPackage(packagePath_->c_str(), kVdkPackageMode);
        ASSERT_TRUE(package_);
        ASSERT_NE(host_.Open(0, 0, 200, 100), nullptr);
    }

    // Builds `layout` in the host with the test package and paints.
    void Load(const std::string& layout)
    {
        doc_.Parse(layout.data(), layout.size());
        host_.root.Build(host_.Hwnd(), doc_, package_.Get(), nullptr);
        host_.root.Layout(SIZE{200, 100});
        host_.Repaint();
    }
    HWND Bar(const char* name = "Bar")
    {
        CVdkControl* control = host_.Control(name);
        return control ? control->GetWindow() : nullptr;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        const LRESULT result = SendMessageA(Bar(), message, wParam, lParam);
        host_.Repaint();
        return result;
    }
    // 'h' or 'n' for the colour at the centre of each slice of a bar of
    // 104 x 20 (slices 2 pixels thick), '?' for anything else.
    std::string Looks(HWND bar)
    {
        const POINT at[9] = {{1, 1}, {52, 1}, {102, 1}, {1, 10}, {52, 10}, {102, 10}, {1, 18}, {52, 18}, {102, 18}};
        std::string looks;
        for (int i = 0; i < 9; ++i) {
            const COLORREF c = WindowPixel(bar, at[i].x, at[i].y);
            looks += c == kHilite[i] ? 'h' : c == kNormal[i] ? 'n' : '?';
        }
        return looks;
    }

    static test::TempDir* temp_;
    static std::string* packagePath_;
    CVdkPackageRef package_;
    CVdkDocument doc_;
    test::TestHost host_;
};

test::TempDir* ProgressTest::temp_ = new test::TempDir;
std::string* ProgressTest::packagePath_ = nullptr;

const std::string kBarHeader = "[Bar]\ntype = Progress\nid = 101\nbounds = 10, 10, 114, 30\n";

TEST_F(ProgressTest, SlicesFollowRangeAndPosition)
{
    Load(kBarHeader + SetKeys("", "pb/normal.png") + SetKeys("hilite.", "pb/hilite.png"));
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(101, GetDlgCtrlID(bar));
    Send(PBM_SETRANGE32, 0, 100);
    EXPECT_EQ("nnnnnnnnn", Looks(bar));
    // Position 1: the left and middle columns take the filled look, the
    // right column not; the middle (100 pixels from x 2) is split at 1 %,
    // so its centre is still normal.
    Send(PBM_SETPOS, 1);
    EXPECT_EQ("hhnhnnhhn", Looks(bar));
    EXPECT_EQ(kHilite[4], WindowPixel(bar, 2, 10));
    EXPECT_EQ(kNormal[4], WindowPixel(bar, 2 + 1, 10));
    Send(PBM_SETPOS, 50);
    EXPECT_EQ(kHilite[4], WindowPixel(bar, 2 + 49, 10));
    EXPECT_EQ(kNormal[4], WindowPixel(bar, 2 + 50, 10));
    // Top and bottom edges are not split: the whole edge is filled.
    EXPECT_EQ(kHilite[1], WindowPixel(bar, 100, 1));
    Send(PBM_SETPOS, 100);
    EXPECT_EQ("hhhhhhhhh", Looks(bar));
    EXPECT_EQ(kHilite[4], WindowPixel(bar, 101, 10));

    // The split is measured from 0: 50..150 at 100 fills 67 of 100 pixels.
    Send(PBM_SETRANGE32, 50, 150);
    Send(PBM_SETPOS, 100);
    EXPECT_EQ("hhnhhnhhn", Looks(bar));
    EXPECT_EQ(kHilite[4], WindowPixel(bar, 2 + 66, 10));
    EXPECT_EQ(kNormal[4], WindowPixel(bar, 2 + 67, 10));

    // A negative lower limit and a negative position: the split stays at 0
    // and the right column keeps its own look.
    Send(PBM_SETRANGE32, static_cast<WPARAM>(-100), 100);
    Send(PBM_SETPOS, static_cast<WPARAM>(-50));
    EXPECT_EQ("hhnhnnhhn", Looks(bar));
    for (int x = 2; x < 102; x += 10)
        EXPECT_EQ(kNormal[4], WindowPixel(bar, x, 10)) << x;
    EXPECT_EQ(kNormal[5], WindowPixel(bar, 103, 10));
}

TEST_F(ProgressTest, InvalidRangeStaysNormal)
{
    Load(kBarHeader + SetKeys("", "pb/normal.png") + SetKeys("hilite.", "pb/hilite.png"));
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    Send(PBM_SETRANGE32, static_cast<WPARAM>(-10), 0); // high 0
    Send(PBM_SETPOS, static_cast<WPARAM>(-5));
    EXPECT_EQ(-5, static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)));
    EXPECT_EQ("nnnnnnnnn", Looks(bar));
}

TEST_F(ProgressTest, MissingHilitePartsFallBack)
{
    // No hilite top edge: it stays normal. No hilite middle: no split, the
    // middle stays normal as a whole.
    Load(kBarHeader + SetKeys("", "pb/normal.png") + SetKeys("hilite.", "pb/hilite.png", 1) +
         "[Bar2]\ntype = Progress\nbounds = 10, 50, 114, 70\n" + SetKeys("", "pb/normal.png") +
         SetKeys("hilite.", "pb/hilite.png", 4));
    ASSERT_NE(Bar(), nullptr);
    ASSERT_NE(Bar("Bar2"), nullptr);
    for (const char* name : {"Bar", "Bar2"}) {
        SendMessageA(Bar(name), PBM_SETRANGE32, 0, 100);
        SendMessageA(Bar(name), PBM_SETPOS, 100, 0);
    }
    host_.Repaint();
    EXPECT_EQ("hnhhhhhhh", Looks(Bar()));
    EXPECT_EQ("hhhhnhhhh", Looks(Bar("Bar2")));
    SendMessageA(Bar("Bar2"), PBM_SETPOS, 50, 0);
    host_.Repaint();
    EXPECT_EQ(kNormal[4], WindowPixel(Bar("Bar2"), 3, 10));
}

TEST_F(ProgressTest, OnePixelMiddleOfABitmapFillsOneColour)
{
    Load("[Bar]\ntype = Progress\nbounds = 10, 10, 110, 22\nsrc.middle = pb/column.bmp\n"
         "bounds.middle = 4, 0, 1, 12\n");
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    for (int x : {0, 37, 99})
        for (int y : {0, 6, 11})
            EXPECT_EQ(RGB(10, 160, 90), WindowPixel(bar, x, y)) << x << "," << y;
}

TEST_F(ProgressTest, PartKeys)
{
    struct Case {
        const char* keys;
        bool present;
        RECT source;
    } cases[] = {
        {"src.middle = pb/normal.png\nbounds.middle = 2, 2, 2, 2\n", true, {2, 2, 4, 4}},
        // Bounds are not clamped to the image.
        {"src.middle = pb/normal.png\nbounds.middle = 4, 4, 10, 10\n", true, {4, 4, 14, 14}},
        // No bounds: the "@{" part, else the whole image.
        {"src.middle = pb/normal.png@{1, 1, 3, 5}\n", true, {1, 1, 3, 5}},
        {"src.middle = pb/normal.png\n", true, {0, 0, 6, 6}},
        {"src.middle = pb/normal.png\nbounds.middle = 4, 0, 0, 12\n", false, {}},
        {"src.middle = pb/normal.png\nbounds.middle = -1, 0, 1, 12\n", false, {}},
        {"src.middle = pb/normal.png\nbounds.middle = 4, 0, 1\n", false, {}},
        {"src.middle = pb/normal.png\nbounds.middle = 2147483647, 0, 1, 1\n", false, {}},
        {"src.middle = pb/i.ico\n", false, {}},
        {"src.middle = pb/missing.png\n", false, {}},
        {"bounds.middle = 0, 0, 2, 2\n", false, {}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[S]\n") + c.keys;
        CVdkDocument doc;
        doc.Parse(text.data(), text.size());
        const CVdkSection* section = doc.FindSection("S");
        ASSERT_NE(section, nullptr);
        VdkImagePart part;
        part.present = 1;
        EXPECT_EQ(c.present, VdkLoadImagePart(part, *section, "src.middle", "bounds.middle", package_.Get()))
            << c.keys;
        EXPECT_EQ(c.present ? 1 : 0, part.present) << c.keys;
        if (c.present) {
            EXPECT_TRUE(EqualRect(&part.source, &c.source)) << c.keys << " " << part.source.left << ","
                                                            << part.source.top << "," << part.source.right << ","
                                                            << part.source.bottom;
        }
    }
}

TEST_F(ProgressTest, WithoutSlicesOnlyBackgroundAndText)
{
    Load("[Back]\nbounds = 0, 0, 200, 100\nbgcolor = 0, 0, 255\n"
         "[Bar]\ntype = Progress\nbounds = 10, 10, 110, 30\ntext = MMMM\ntext.color = 255, 255, 0\n"
         "[Empty]\ntype = Progress\nbounds = 10, 50, 110, 70\ntext =\n");
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ("MMMM", test::WindowText(bar));
    EXPECT_TRUE(ObjectOf(bar)->Composition().IsEmpty());
    int blue = 0, yellow = 0, other = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 100; ++x) {
            const COLORREF c = WindowPixel(bar, x, y);
            (c == RGB(0, 0, 255) ? blue : c == RGB(255, 255, 0) ? yellow : other)++;
        }
    }
    EXPECT_GT(blue, 1000);
    // The whole window, frame included, shows what lies under it.
    for (POINT p : {POINT{0, 0}, POINT{99, 0}, POINT{0, 19}, POINT{99, 19}})
        EXPECT_EQ(RGB(0, 0, 255), WindowPixel(bar, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(0, GetWindowLongA(bar, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    EXPECT_GT(yellow, 10);
    // An empty "text" gives no window text.
    ASSERT_NE(Bar("Empty"), nullptr);
    EXPECT_EQ("", test::WindowText(Bar("Empty")));
    EXPECT_EQ(RGB(0, 0, 255), WindowPixel(Bar("Empty"), 50, 10));
}

TEST_F(ProgressTest, CompositionIsKeptForTextAndRebuiltForPosition)
{
    Load(kBarHeader + SetKeys("", "pb/normal.png") + SetKeys("hilite.", "pb/hilite.png"));
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    CVdkProgressCtrl* object = ObjectOf(bar);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Element(), host_.Control("Bar"));
    const HGDIOBJ first = object->Composition().handle;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(object->Composition().IsDib()); // PNG slices: a 32-bit picture
    EXPECT_EQ(104, object->Composition().width);

    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(first, object->Composition().handle);
    host_.Repaint();
    EXPECT_EQ(first, object->Composition().handle);

    // A change of step drops the picture; the next paint builds it again.
    SendMessageA(bar, PBM_SETSTEP, 5, 0);
    EXPECT_TRUE(object->Composition().IsEmpty());
    host_.Repaint();
    EXPECT_FALSE(object->Composition().IsEmpty());

    // PBM_SETPOS answers the previous position and shows the new one.
    EXPECT_EQ(0, SendMessageA(bar, PBM_SETPOS, 30, 0));
    EXPECT_EQ(30, SendMessageA(bar, PBM_SETPOS, 40, 0));
    host_.Repaint();
    EXPECT_FALSE(object->Composition().IsEmpty());
    EXPECT_EQ(kHilite[4], WindowPixel(bar, 2 + 39, 10));
    EXPECT_EQ(kNormal[4], WindowPixel(bar, 2 + 40, 10));

    // A resize drops it too, and the next paint composes the new size.
    SetWindowPos(bar, nullptr, 0, 0, 60, 20, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(object->Composition().IsEmpty());
    host_.Repaint();
    EXPECT_EQ(60, object->Composition().width);
    EXPECT_EQ(kNormal[2], WindowPixel(bar, 59, 0));
}

TEST_F(ProgressTest, AdoptsTheHandlersWindowAndKeepsWmSizeFromIt)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TwCountingSize";
    RegisterClassA(&wc);
    HWND child = CreateWindowExA(0, "TwCountingSize", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host_.Hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(555)), GetModuleHandleA(nullptr),
                                 nullptr);
    ASSERT_NE(child, nullptr);
    g_sizeMessages = 0;
    Load(kBarHeader + "subclass = call TwTestWindow 555\ntext = adopted\n" + SetKeys("", "pb/normal.png"));
    ASSERT_EQ(child, Bar());
    EXPECT_TRUE(host_.Control("Bar")->IsBorrowed());
    EXPECT_EQ("adopted", test::WindowText(child));
    SetWindowPos(child, nullptr, 0, 0, 104, 20, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(child, WM_SIZE, 0, MAKELPARAM(104, 20));
    EXPECT_EQ(0, g_sizeMessages);
    host_.Repaint();
    // Not a progress bar: no range, so the normal look.
    EXPECT_EQ(kNormal[0], WindowPixel(child, 0, 0));

    // A handler that gives no window drops the element.
    CVdkDocument doc;
    const std::string text = "[None]\ntype = Progress\nsubclass = call TwTestWindow none\n";
    doc.Parse(text.data(), text.size());
    host_.root.Build(host_.Hwnd(), doc, package_.Get(), nullptr);
    EXPECT_EQ(nullptr, host_.Control("None"));
}

TEST_F(ProgressTest, TinyBarsPaintSafely)
{
    // Smaller than its edges, and 0 x 0.
    Load("[Bar]\ntype = Progress\nbounds = 10, 10, 13, 13\n" + SetKeys("", "pb/normal.png") +
         SetKeys("hilite.", "pb/hilite.png") + "[Zero]\ntype = Progress\nbounds = 30, 30, 30, 30\n" +
         SetKeys("", "pb/normal.png"));
    ASSERT_NE(Bar(), nullptr);
    Send(PBM_SETRANGE32, 0, 10);
    Send(PBM_SETPOS, 5);
    EXPECT_EQ(kHilite[0], WindowPixel(Bar(), 0, 0));
    EXPECT_EQ(kNormal[8], WindowPixel(Bar(), 2, 2));
    ASSERT_NE(Bar("Zero"), nullptr);
}

} // namespace
