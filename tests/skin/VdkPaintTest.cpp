#include <gtest/gtest.h>

#include <cstring>

#include "VdkDocument.h"
#include "VdkObject.h"

namespace {

// A 20 by 20 top-down 32-bit DIB section selected into a memory DC,
// cleared to white.
class Canvas {
public:
    Canvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        memset(bits_, 0xFF, kSize * kSize * 4);
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    COLORREF Pixel(int x, int y) const
    {
        GdiFlush();
        const DWORD bgra = bits_[y * kSize + x];
        return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }

    static const int kSize = 20;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

class PaintTest : public ::testing::Test {
protected:
    void Paint(const char* text)
    {
        doc_.Parse(text, strlen(text));
        root_.Build(nullptr, doc_, nullptr, nullptr);
        root_.Layout(SIZE{Canvas::kSize, Canvas::kSize});
        root_.Paint(nullptr, canvas_.Dc());
    }

    CVdkDocument doc_;
    CVdkObject root_{VDK_KIND_CONTAINER};
    Canvas canvas_;
};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kBlack = RGB(0, 0, 0);

TEST_F(PaintTest, BackgroundBorderRingsAndVisibleChildren)
{
    Paint("[Box]\nbounds = 2, 2, 12, 12\nbgcolor = 255, 0, 0\n"
          "bordercolor.lt = 0, 255, 0\nbordercolor.rb = 0, 0, 255\nborderthickness = 2\n"
          "[Inner]\nparent = Box\nbounds = 4, 4, 6, 6\nbgcolor = 0, 0, 0\n"
          "[Hidden]\nvisible = 0\nbounds = 14, 14, 18, 18\nbgcolor = 0, 0, 0\n"
          "[HiddenChild]\nparent = Hidden\nbgcolor = 0, 0, 0\n");
    struct Case {
        int x, y;
        COLORREF colour;
    } cases[] = {
        {1, 1, kWhite},   // outside
        {2, 2, kGreen},   // top-left corner
        {10, 2, kGreen},  // top row, all but the last pixel
        {11, 2, kBlue},   // the right column runs the full height
        {2, 10, kGreen},  // left column, all but the last pixel
        {2, 11, kBlue},   // the bottom row runs the full width
        {3, 3, kGreen},   // second ring
        {10, 10, kBlue},
        {4, 4, kRed},     // background inside the rings
        {11, 11, kBlue},
        {12, 12, kWhite}, // right and bottom edges are exclusive
        {6, 6, kBlack},   // the child over its parent
        {7, 7, kBlack},
        {8, 8, kRed},
        {15, 15, kWhite}, // a hidden element paints nothing, its children neither
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas_.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(PaintTest, OneBorderColourServesBothSides)
{
    Paint("[Box]\nbounds = 0, 0, 5, 5\nbordercolor.rb = 0, 0, 255\n");
    EXPECT_EQ(canvas_.Pixel(0, 0), kBlue);
    EXPECT_EQ(canvas_.Pixel(4, 4), kBlue);
    EXPECT_EQ(canvas_.Pixel(2, 2), kWhite); // no background colour, one ring
}

TEST_F(PaintTest, GradientsRunAcrossOrDown)
{
    Paint("[Across]\nbounds = 0, 0, 20, 5\nGradientType = horizontal\n"
          "Gradient1 = 0, 0, 0\nGradient2 = 255, 255, 255\n"
          "[Down]\nbounds = 0, 5, 20, 20\nGradientType = Vertical\n"
          "Gradient1 = 255, 0, 0\nGradient2 = 0, 0, 255\n"
          "[NoColour]\nbounds = 0, 0, 1, 1\nGradientType = Vertical\n");
    // Across: dark on the left, bright on the right, the same down a column.
    EXPECT_LT(GetRValue(canvas_.Pixel(1, 2)), 40);
    EXPECT_GT(GetRValue(canvas_.Pixel(18, 2)), 215);
    EXPECT_EQ(canvas_.Pixel(10, 0), canvas_.Pixel(10, 4));
    // Down: red at the top, blue at the bottom, the same along a row.
    EXPECT_GT(GetRValue(canvas_.Pixel(5, 5)), 215);
    EXPECT_GT(GetBValue(canvas_.Pixel(5, 19)), 215);
    EXPECT_EQ(canvas_.Pixel(0, 12), canvas_.Pixel(19, 12));
    // "GradientType" without a colour paints nothing over "Across".
    EXPECT_LT(GetRValue(canvas_.Pixel(0, 0)), 40);
}

} // namespace
