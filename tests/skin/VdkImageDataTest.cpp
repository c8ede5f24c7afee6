#include <gtest/gtest.h>

#include <cstring>

#include "TestImages.h"
#include "VdkImageData.h"

namespace {

using testimg::Png;

TEST(VdkImagePath, SplitsTheSubRectangleOff)
{
    struct Case {
        const char* path;
        const char* file;
        VdkIntRect rect;
    } cases[] = {
        {"img/a.png@{1,2,3,4}", "img/a.png", {1, 2, 3, 4}},
        {"img/a.png  @{ 1, 2 ,3,4", "img/a.png", {1, 2, 3, 4}}, // no closing brace needed
        {"a.png@{-5 6 7 8}", "a.png", {-5, 6, 7, 8}},
        {"a.png@{1,2,3}", "a.png", {0, 0, kVdkWholeImage, kVdkWholeImage}},
        {"a.png@{", "a.png", {0, 0, kVdkWholeImage, kVdkWholeImage}},
        {"a.png@{1,x,3,4}", "a.png", {0, 0, kVdkWholeImage, kVdkWholeImage}},
        {"a.png", "a.png", {0, 0, kVdkWholeImage, kVdkWholeImage}},
    };
    for (const Case& c : cases) {
        VdkIntRect rect = {9, 9, 9, 9};
        EXPECT_EQ(VdkSplitImagePath(c.path, &rect), c.file) << c.path;
        EXPECT_EQ(memcmp(&rect, &c.rect, sizeof(rect)), 0) << c.path;
    }
    EXPECT_EQ(VdkSplitImagePath(nullptr, nullptr), "");
}

TEST(VdkImagePath, InsertsTheColourFolderBeforeTheFileName)
{
    EXPECT_EQ(VdkInsertColorFolder("img/a.png", true), "img/HiColor/a.png");
    EXPECT_EQ(VdkInsertColorFolder("a.png", true), "HiColor/a.png");
    EXPECT_EQ(VdkInsertColorFolder("x\\y/z\\a.png", false), "x\\y/z\\LoColor/a.png");
}

TEST(VdkImagePath, ParseRectNeedsFourNumbers)
{
    int n[4] = {0, 0, 0, 0};
    const char* text = "1, 2 3,4 rest";
    EXPECT_TRUE(VdkParseRect(text, n));
    EXPECT_STREQ(text, "rest");
    EXPECT_EQ(n[3], 4);
    const char* shortText = "7, 8";
    int m[4] = {0, 0, 0, 0};
    EXPECT_FALSE(VdkParseRect(shortText, m));
    EXPECT_EQ(m[0], 7); // numbers read before the missing one stay written
    EXPECT_EQ(m[1], 8);
    const char* empty = "";
    EXPECT_FALSE(VdkParseRect(empty, m));
}

TEST(VdkImageClip, ClampsToTheImage)
{
    VdkIntRect whole = {0, 0, kVdkWholeImage, kVdkWholeImage};
    EXPECT_TRUE(VdkClipToSize(10, 5, &whole));
    EXPECT_EQ(whole.right, 10);
    EXPECT_EQ(whole.bottom, 5);
    VdkIntRect outside = {-3, 2, 50, 4};
    EXPECT_TRUE(VdkClipToSize(10, 5, &outside));
    EXPECT_EQ(outside.left, 0);
    EXPECT_EQ(outside.right, 10);
    VdkIntRect beyond = {12, 0, 20, 5};
    EXPECT_FALSE(VdkClipToSize(10, 5, &beyond));
    EXPECT_EQ(beyond.right, 12); // raised to left

    struct Case {
        int x, y, cx, cy;
        bool ok;
        int ox, oy, ocx, ocy;
    } cases[] = {
        {0, 0, 4, 4, true, 0, 0, 4, 4},
        {-2, -1, 4, 4, true, 0, 0, 4, 4},
        {8, 3, 4, 4, true, 8, 3, 2, 2},
        {10, 0, 1, 1, false, 10, 0, 1, 1},
        {0, 5, 1, 1, false, 0, 5, 1, 1},
        {3, 3, 0, 2, false, 3, 3, 0, 2},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y, cx = c.cx, cy = c.cy;
        EXPECT_EQ(VdkClipArea(10, 5, &x, &y, &cx, &cy), c.ok) << c.x << "," << c.y;
        if (c.ok) {
            EXPECT_EQ(x, c.ox);
            EXPECT_EQ(y, c.oy);
            EXPECT_EQ(cx, c.ocx);
            EXPECT_EQ(cy, c.ocy);
        }
    }
}

TEST(VdkNineParts, EdgesDecideTheInnerAreaCornersKeepTheirSize)
{
    // Corners 3 x 2, left edge 2 wide, right 4, top 1 high, bottom 5.
    int size[kVdkNineParts][2] = {{3, 2}, {1, 1}, {3, 2}, {2, 1}, {1, 1}, {4, 1}, {3, 2}, {1, 5}, {3, 2}};
    VdkPartPlace p[kVdkNineParts];
    VdkPlaceNineParts(20, 30, size, p);
    const VdkPartPlace expected[kVdkNineParts] = {
        {0, 0, 3, 2},  {2, 0, 14, 1},  {17, 0, 3, 2},  {0, 1, 2, 24}, {2, 1, 14, 24},
        {16, 1, 4, 24}, {0, 28, 3, 2}, {2, 25, 14, 5}, {17, 28, 3, 2},
    };
    for (int i = 0; i < kVdkNineParts; ++i)
        EXPECT_EQ(memcmp(&p[i], &expected[i], sizeof(VdkPartPlace)), 0) << "part " << i;

    // Smaller than its edges: corners overlap, the inner area goes negative.
    VdkPlaceNineParts(4, 3, size, p);
    EXPECT_EQ(p[VDK_RB].x, 1);
    EXPECT_LT(p[VDK_MIDDLE].width, 0);
    EXPECT_LT(p[VDK_MIDDLE].height, 0);

    // Only a middle: it covers the whole frame.
    int middleOnly[kVdkNineParts][2] = {};
    middleOnly[VDK_MIDDLE][0] = 2;
    middleOnly[VDK_MIDDLE][1] = 2;
    VdkPlaceNineParts(9, 7, middleOnly, p);
    const VdkPartPlace whole = {0, 0, 9, 7};
    EXPECT_EQ(memcmp(&p[VDK_MIDDLE], &whole, sizeof(whole)), 0);
}

// Bytes B, G, R, A of the first pixel of the top row.
std::vector<uint8_t> DecodeTopLeft(const std::string& file, VdkPngPixels& pixels)
{
    if (!pixels.Decode(file.data(), file.size()))
        return {};
    std::vector<uint8_t> dib(size_t(pixels.Width()) * pixels.Height() * 4);
    pixels.ToPremultipliedDib(dib.data());
    const size_t top = size_t(pixels.Width()) * 4 * (pixels.Height() - 1);
    return std::vector<uint8_t>(dib.begin() + top, dib.begin() + top + 4);
}

TEST(VdkPngPixels, DecodesEveryFormatToPremultipliedBgra)
{
    const std::vector<uint8_t> half = {25, 50, 100, 128};
    struct Case {
        const char* name;
        Png png;
        std::vector<uint8_t> bgra;
    };
    std::vector<Case> cases;
    {
        Png p;
        p.rows = {200, 100, 50, 128};
        cases.push_back({"rgba", p, half});
    }
    {
        Png p;
        p.colorType = 2;
        p.rows = {200, 100, 50};
        cases.push_back({"rgb gets alpha 255", p, {50, 100, 200, 255}});
    }
    {
        Png p;
        p.colorType = 6;
        p.bitDepth = 16;
        p.rows = {200, 1, 100, 2, 50, 3, 128, 4};
        cases.push_back({"16-bit rgba", p, half});
    }
    {
        Png p;
        p.colorType = 0;
        p.rows = {90};
        cases.push_back({"grey", p, {90, 90, 90, 255}});
    }
    {
        Png p;
        p.colorType = 4;
        p.rows = {200, 128};
        cases.push_back({"grey and alpha", p, {100, 100, 100, 128}});
    }
    {
        Png p;
        p.colorType = 0;
        p.bitDepth = 2;
        p.rows = {0x80}; // first pixel 2 of 3
        cases.push_back({"2-bit grey", p, {170, 170, 170, 255}});
    }
    {
        Png p;
        p.colorType = 0;
        p.trnsGrey = true;
        p.trnsGreyValue = 90;
        p.rows = {90};
        cases.push_back({"grey with tRNS", p, {0, 0, 0, 0}});
    }
    {
        Png p;
        p.colorType = 3;
        p.palette = {1, 2, 3, 200, 100, 50};
        p.trnsAlpha = {255, 128};
        p.rows = {1};
        cases.push_back({"palette with tRNS", p, half});
    }
    {
        Png p;
        p.colorType = 3;
        p.bitDepth = 4;
        p.palette = {1, 2, 3, 200, 100, 50};
        p.rows = {0x10};
        cases.push_back({"4-bit palette", p, {50, 100, 200, 255}});
    }
    {
        Png p;
        p.colorType = 0;
        p.trnsGrey = true;
        p.trnsGreyValue = 90;
        p.bkgd = true;
        p.bkgdValue = 30;
        p.rows = {90};
        cases.push_back({"background chunk composites and makes opaque", p, {30, 30, 30, 255}});
    }
    {
        Png p;
        p.width = 9;
        p.height = 9;
        p.interlaced = true;
        for (int i = 0; i < 81; ++i)
            p.rows.insert(p.rows.end(), {200, 100, 50, 128});
        cases.push_back({"interlaced", p, half});
    }
    for (const Case& c : cases) {
        const std::string file = testimg::EncodePng(c.png);
        ASSERT_FALSE(file.empty()) << c.name;
        VdkPngPixels pixels;
        EXPECT_EQ(DecodeTopLeft(file, pixels), c.bgra) << c.name;
        EXPECT_EQ(pixels.Width(), uint32_t(c.png.width)) << c.name;
    }
}

TEST(VdkPngPixels, RowsAreFlippedIntoABottomUpDib)
{
    const std::string file = testimg::RgbaPng(2, 2, {255, 0, 0, 255, 0, 255, 0, 255,   //
                                                     0, 0, 255, 255, 10, 20, 30, 0});
    VdkPngPixels pixels;
    ASSERT_TRUE(pixels.Decode(file.data(), file.size()));
    std::vector<uint8_t> dib(16);
    pixels.ToPremultipliedDib(dib.data());
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 0, 0, 0, // bottom row first
                                           0, 0, 255, 255, 0, 255, 0, 255};
    EXPECT_EQ(dib, expected);
}

// Every pixel of images with and without alpha, plain and interlaced, in
// its place: rows without alpha are spread over the row they were read
// into, and the passes of an interlaced image are merged in the DIB's rows.
TEST(VdkPngPixels, EveryPixelLandsInItsPlace)
{
    struct Case {
        const char* name;
        int colorType, width, height;
        bool interlaced;
    } cases[] = {
        {"rgb", 2, 7, 3, false},
        {"rgba", 6, 7, 3, false},
        {"rgb interlaced", 2, 9, 10, true},
        {"rgba interlaced", 6, 9, 10, true},
    };
    for (const Case& c : cases) {
        const int channels = c.colorType == 6 ? 4 : 3;
        testimg::Png png;
        png.colorType = c.colorType;
        png.width = c.width;
        png.height = c.height;
        png.interlaced = c.interlaced;
        std::vector<uint8_t> expected(size_t(c.width) * c.height * 4);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int r = (x * 31 + y * 7) & 0xFF, g = (x * 5 + y * 41) & 0xFF, b = (x * y * 13 + 3) & 0xFF;
                const int a = channels == 4 ? (x * 37 + y * 19) & 0xFF : 255;
                png.rows.insert(png.rows.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
                if (channels == 4)
                    png.rows.push_back(uint8_t(a));
                uint8_t* px = &expected[(size_t(c.height - 1 - y) * c.width + x) * 4];
                px[0] = uint8_t(b * a / 255);
                px[1] = uint8_t(g * a / 255);
                px[2] = uint8_t(r * a / 255);
                px[3] = uint8_t(a);
            }
        }
        const std::string file = testimg::EncodePng(png);
        ASSERT_FALSE(file.empty()) << c.name;
        VdkPngPixels pixels;
        ASSERT_TRUE(pixels.Decode(file.data(), file.size())) << c.name;
        std::vector<uint8_t> dib(expected.size());
        pixels.ToPremultipliedDib(dib.data());
        EXPECT_EQ(dib, expected) << c.name;
    }
}

TEST(VdkPngPixels, PremultipliesWithTruncatingDivision)
{
    for (int a : {0, 1, 127, 128, 254, 255}) {
        for (int v : {0, 1, 128, 254, 255}) {
            const std::string file = testimg::RgbaPng(1, 1, {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(a)});
            VdkPngPixels pixels;
            const std::vector<uint8_t> px = DecodeTopLeft(file, pixels);
            ASSERT_EQ(px.size(), 4u);
            EXPECT_EQ(px[0], v * a / 255) << v << " " << a;
            EXPECT_EQ(px[3], a);
        }
    }
}

TEST(VdkImageChecks, RecognisesPngBmpAndIcons)
{
    const std::string png = testimg::RgbaPng(1, 1, {1, 2, 3, 4});
    EXPECT_TRUE(VdkIsPngData(png.data(), png.size()));
    EXPECT_FALSE(VdkIsPngData(png.data(), 8)); // 8 bytes are never a PNG
    EXPECT_FALSE(VdkIsPngData(nullptr, 100));

    const std::string bmp = testimg::Bmp24(3, 2, std::vector<uint8_t>(18, 7));
    VdkBmpLayout layout = {};
    ASSERT_TRUE(VdkCheckBmpData(bmp.data(), bmp.size(), &layout));
    EXPECT_EQ(layout.dibOffset, 14u);
    EXPECT_EQ(layout.pixelOffset, 40u);
    EXPECT_EQ(layout.width, 3);
    EXPECT_EQ(layout.height, 2);

    const std::string ico = testimg::Ico32({16, 32, 48}, 0xFF00FF00u);
    VdkIconEntry entry = {};
    struct Case {
        int size;
        int width;
    } cases[] = {{0, 16}, {16, 16}, {32, 32}, {24, 32}, {64, 48}};
    for (const Case& c : cases) {
        ASSERT_TRUE(VdkFindIconImage(ico.data(), ico.size(), c.size, &entry)) << c.size;
        EXPECT_EQ(entry.width, c.width) << c.size;
        EXPECT_FALSE(entry.png);
    }
}

// The size a PNG's header gives, read without decoding: the same as the
// decoder's for a whole image, refused for a cut or forged header.
TEST(VdkImageChecks, PngSizeComesFromTheHeaderAlone)
{
    const std::string png = testimg::RgbaPng(37, 5, std::vector<uint8_t>(37 * 5 * 4, 9));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(VdkReadPngSize(png.data(), png.size(), &width, &height));
    EXPECT_EQ(width, 37u);
    EXPECT_EQ(height, 5u);
    // The header alone is enough; the rest of the file is not looked at.
    EXPECT_TRUE(VdkReadPngSize(png.data(), 24, &width, &height));

    auto withSize = [&png](uint32_t w, uint32_t h) {
        std::string forged = png;
        for (int i = 0; i < 4; ++i) {
            forged[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            forged[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        return forged;
    };
    std::string otherChunk = png;
    otherChunk[12] = 'X';
    const struct {
        const char* name;
        std::string data;
        size_t length;
    } refused[] = {
        {"cut inside the height", png, 23},
        {"no IHDR first", otherChunk, otherChunk.size()},
        {"zero width", withSize(0, 5), png.size()},
        {"zero height", withSize(37, 0), png.size()},
        {"wider than the decoder takes", withSize(kVdkMaxImageSide + 1, 5), png.size()},
        {"a BMP", testimg::Bmp24(3, 2, std::vector<uint8_t>(18, 7)), 0},
    };
    for (const auto& c : refused) {
        width = height = 77;
        EXPECT_FALSE(VdkReadPngSize(c.data.data(), c.length ? c.length : c.data.size(), &width, &height)) << c.name;
        EXPECT_EQ(width, 77u) << c.name;
    }
    EXPECT_TRUE(VdkReadPngSize(withSize(kVdkMaxImageSide, 1).data(), png.size(), &width, &height));
}

TEST(VdkImageChecks, HostileFilesLoadNothing)
{
    for (const testimg::Hostile& h : testimg::HostileImages()) {
        VdkPngPixels pixels;
        EXPECT_FALSE(pixels.Decode(h.data.data(), h.data.size())) << h.name;
        EXPECT_EQ(pixels.Width(), 0u) << h.name;
        EXPECT_FALSE(VdkCheckBmpData(h.data.data(), h.data.size(), nullptr)) << h.name;
        EXPECT_FALSE(VdkFindIconImage(h.data.data(), h.data.size(), 16, nullptr)) << h.name;
    }
}

} // namespace
