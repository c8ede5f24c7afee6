/*
 * Pins down how skin images are found, clipped, placed and decoded. The first tests feed short
 * literal inputs to the path, clipping and nine-part functions and compare the results with values
 * worked out by hand. The decoder tests build PNG files in memory, run Decode and then
 * ToPremultipliedDib, and expect a bottom-up DIB of premultiplied B, G, R, A bytes. For damaged
 * and oddly built files the expected result comes from a second reader based on libpng, and an
 * empty vector stands for a refused file on both sides. The last tests cover the checks that
 * recognise PNG, BMP and icon data, and input that has to be turned down.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "TestImages.h"
#include "VdkImageData.h"

namespace {

using testimg::Png;

// The file name is cut off at "@{" whatever follows, and blanks before the "@" are dropped. The
// rectangle counts only when all four numbers can be read: "{1,2,3}" and "{1,x,3,4}" give the
// whole image rather than a rectangle filled in part.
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
        // Starts with values that no case expects, so a rectangle the function leaves unwritten
        // fails the comparison.
        VdkIntRect rect = {9, 9, 9, 9};
        EXPECT_EQ(VdkSplitImagePath(c.path, &rect), c.file) << c.path;
        // Compares raw bytes, which works only as long as VdkIntRect has no padding between or
        // after its members.
        EXPECT_EQ(memcmp(&rect, &c.rect, sizeof(rect)), 0) << c.path;
    }
    // A null path gives an empty file name, and the rectangle pointer may be null as well.
    EXPECT_EQ(VdkSplitImagePath(nullptr, nullptr), "");
}

// The folder goes in after the last separator, which may be a slash or a backslash. The separator
// added after the folder is a forward slash even when the one before it is a backslash, as the
// third line shows.
TEST(VdkImagePath, InsertsTheColourFolderBeforeTheFileName)
{
    EXPECT_EQ(VdkInsertColorFolder("img/a.png", true), "img/HiColor/a.png");
    EXPECT_EQ(VdkInsertColorFolder("a.png", true), "HiColor/a.png");
    EXPECT_EQ(VdkInsertColorFolder("x\\y/z\\a.png", false), "x\\y/z\\LoColor/a.png");
}

TEST(VdkImagePath, ParseRectNeedsFourNumbers)
{
    int n[4] = {0, 0, 0, 0};
    // Commas and blanks separate the numbers in any mixture. On success the pointer itself is
    // moved past the fourth number and the blanks after it, so a caller can go on reading at
    // "rest".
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
    // kVdkWholeImage as right and bottom is an ordinary large edge to the clipping: it comes down
    // to the image's 10 and 5 with no special case for the caller.
    VdkIntRect whole = {0, 0, kVdkWholeImage, kVdkWholeImage};
    EXPECT_TRUE(VdkClipToSize(10, 5, &whole));
    EXPECT_EQ(whole.right, 10);
    EXPECT_EQ(whole.bottom, 5);
    VdkIntRect outside = {-3, 2, 50, 4};
    EXPECT_TRUE(VdkClipToSize(10, 5, &outside));
    EXPECT_EQ(outside.left, 0);
    EXPECT_EQ(outside.right, 10);
    // The left edge, 12, is already past the width of 10. Lowering only the right edge to 10 would
    // give a width of -2, so right ends level with left and the rectangle is empty, which the
    // false result reports.
    VdkIntRect beyond = {12, 0, 20, 5};
    EXPECT_FALSE(VdkClipToSize(10, 5, &beyond));
    EXPECT_EQ(beyond.right, 12); // raised to left

    // Start and size of an area in a 10 x 5 image, then the expected result. A negative start
    // moves to 0 and the size stays: {-2, -1, 4, 4} becomes {0, 0, 4, 4}, not a 2 x 3 rest. An
    // area running over the far edge is cut, so 4 x 4 at (8, 3) leaves 2 x 2. A start on the width
    // or height itself is already outside, and a zero size is refused.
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
        // The values are compared only after success; what a refusal leaves in them is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(x, c.ox);
            EXPECT_EQ(y, c.oy);
            EXPECT_EQ(cx, c.ocx);
            EXPECT_EQ(cy, c.ocy);
        }
    }
}

// Parts run row by row from the left top corner to the right bottom one. The inner area is what
// the four edges leave: 20 - 2 - 4 = 14 wide and 30 - 1 - 5 = 24 high, starting at (2, 1). Corners
// are set against the corners of the frame at their own size, so the right ones start at 20 - 3 =
// 17 and the bottom ones at 30 - 2 = 28. A corner larger than the edges next to it therefore
// overlaps them.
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
    // The right bottom corner starts at 4 - 3 = 1, on top of the left one. The inner area comes to
    // 4 - 2 - 4 = -2 by 3 - 1 - 5 = -3 and is not raised to zero, so code that draws the parts has
    // to expect negative sizes.
    EXPECT_EQ(p[VDK_RB].x, 1);
    EXPECT_LT(p[VDK_MIDDLE].width, 0);
    EXPECT_LT(p[VDK_MIDDLE].height, 0);

    // Only a middle: it covers the whole frame.
    int middleOnly[kVdkNineParts][2] = {};
    // With all edges zero nothing is taken off the frame, and the middle's own 2 x 2 has no
    // influence on the area it gets.
    middleOnly[VDK_MIDDLE][0] = 2;
    middleOnly[VDK_MIDDLE][1] = 2;
    VdkPlaceNineParts(9, 7, middleOnly, p);
    const VdkPartPlace whole = {0, 0, 9, 7};
    EXPECT_EQ(memcmp(&p[VDK_MIDDLE], &whole, sizeof(whole)), 0);
}

// Bytes B, G, R, A of the first pixel of the top row.
std::vector<uint8_t> DecodeTopLeft(const std::string& file, VdkPngPixels& pixels)
{
    // The empty result differs from any four expected bytes, so a refused file shows up as a
    // failed comparison in the caller.
    if (!pixels.Decode(file.data(), file.size()))
        return {};
    std::vector<uint8_t> dib(size_t(pixels.Width()) * pixels.Height() * 4);
    pixels.ToPremultipliedDib(dib.data());
    // DIB rows run from the bottom up, so the top row of the image is the last one in memory. Rows
    // are width * 4 bytes with no padding.
    const size_t top = size_t(pixels.Width()) * 4 * (pixels.Height() - 1);
    return std::vector<uint8_t>(dib.begin() + top, dib.begin() + top + 4);
}

TEST(VdkPngPixels, DecodesEveryFormatToPremultipliedBgra)
{
    // The pixel 200, 100, 50 with alpha 128, premultiplied and in B, G, R order: 50 * 128 / 255 =
    // 25, 100 * 128 / 255 = 50 and 200 * 128 / 255 = 100, each cut to a whole number. Several
    // formats below encode this same pixel and have to end at the same bytes.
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
        // High byte first in each sample. The low byte has to be dropped, not rounded in: 200 *
        // 256 + 1 scaled to 8 bits would give 199, and red would come out as 99 instead of 100.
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
        // Low depths are stretched to the full range, so 2 of 3 becomes 2 * 255 / 3 = 170.
        cases.push_back({"2-bit grey", p, {170, 170, 170, 255}});
    }
    {
        Png p;
        p.colorType = 0;
        p.trnsGrey = true;
        // The grey value named by tRNS is fully transparent. The only pixel has that value, so its
        // alpha is 0 and premultiplying clears the colour too.
        p.trnsGreyValue = 90;
        p.rows = {90};
        cases.push_back({"grey with tRNS", p, {0, 0, 0, 0}});
    }
    {
        Png p;
        p.colorType = 3;
        p.palette = {1, 2, 3, 200, 100, 50};
        // One alpha for each palette entry from the first on. The pixel uses entry 1, which is
        // 200, 100, 50 with alpha 128.
        p.trnsAlpha = {255, 128};
        p.rows = {1};
        cases.push_back({"palette with tRNS", p, half});
    }
    {
        Png p;
        p.colorType = 3;
        p.bitDepth = 4;
        p.palette = {1, 2, 3, 200, 100, 50};
        // The high four bits are the first pixel, so this is index 1. Without a tRNS chunk the
        // entry is opaque.
        p.rows = {0x10};
        cases.push_back({"4-bit palette", p, {50, 100, 200, 255}});
    }
    {
        Png p;
        p.colorType = 0;
        p.trnsGrey = true;
        p.trnsGreyValue = 90;
        // The pixel is transparent through tRNS, so the background's 30 shows in its place and the
        // result is opaque.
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
        // All 81 pixels are alike because only the top left one is looked at here. Whether the
        // passes put their pixels in the right places is checked in EveryPixelLandsInItsPlace.
        for (int i = 0; i < 81; ++i)
            p.rows.insert(p.rows.end(), {200, 100, 50, 128});
        cases.push_back({"interlaced", p, half});
    }
    for (const Case& c : cases) {
        const std::string file = testimg::EncodePng(c.png);
        // Stops at a file that could not be made, which would otherwise look like a refusal by the
        // decoder.
        ASSERT_FALSE(file.empty()) << c.name;
        VdkPngPixels pixels;
        EXPECT_EQ(DecodeTopLeft(file, pixels), c.bgra) << c.name;
        EXPECT_EQ(pixels.Width(), uint32_t(c.png.width)) << c.name;
    }
}

TEST(VdkPngPixels, RowsAreFlippedIntoABottomUpDib)
{
    // Red and green on top, blue and a fully transparent pixel below. The transparent pixel has a
    // colour of its own, 10, 20, 30, which premultiplying must turn into zeros.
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
// Plain 8-bit images are unfiltered by the decoder itself: each of the five
// row filters alone, image data spread over many chunks, and images taller
// than the rows inflated at a time; 16-bit ones go through libpng's rows,
// three-byte pixels spread in place.
TEST(VdkPngPixels, EveryPixelLandsInItsPlace)
{
    // The PNG_FILTER_ values are bit masks and PNG_FILTER_NONE is not 0, so a 0 in filters is a
    // different request from that for unfiltered rows.
    struct Case {
        const char* name;
        int colorType, width, height;
        bool interlaced;
        int filters;
        int idatBytes;
        int bitDepth = 8;
    } cases[] = {
        {"rgb", 2, 7, 3, false, 0, 0},
        {"rgba", 6, 7, 3, false, 0, 0},
        {"rgb interlaced", 2, 9, 10, true, 0, 0},
        {"rgba interlaced", 6, 9, 10, true, 0, 0},
        {"rgb 1x1", 2, 1, 1, false, 0, 0},
        {"rgba one column", 6, 1, 9, false, PNG_FILTER_PAETH, 0},
        {"rgb no filter", 2, 23, 17, false, PNG_FILTER_NONE, 0},
        {"rgb sub", 2, 23, 17, false, PNG_FILTER_SUB, 0},
        {"rgb up", 2, 23, 17, false, PNG_FILTER_UP, 0},
        {"rgb average", 2, 23, 17, false, PNG_FILTER_AVG, 0},
        {"rgb paeth", 2, 23, 17, false, PNG_FILTER_PAETH, 0},
        {"rgba no filter", 6, 23, 17, false, PNG_FILTER_NONE, 0},
        {"rgba sub", 6, 23, 17, false, PNG_FILTER_SUB, 0},
        {"rgba up", 6, 23, 17, false, PNG_FILTER_UP, 0},
        {"rgba average", 6, 23, 17, false, PNG_FILTER_AVG, 0},
        {"rgba paeth", 6, 23, 17, false, PNG_FILTER_PAETH, 0},
        {"rgba in 64-byte chunks", 6, 23, 17, false, 0, 64},
        {"rgb in 6-byte chunks", 2, 5, 4, false, 0, 6},
        {"rgba taller than a strip", 6, 300, 130, false, 0, 0},
        {"rgb taller than a strip, paeth", 2, 301, 200, false, PNG_FILTER_PAETH, 0},
        {"16-bit rgb", 2, 23, 5, false, 0, 0, 16},
        {"16-bit rgba", 6, 23, 5, false, 0, 0, 16},
    };
    for (const Case& c : cases) {
        const int channels = c.colorType == 6 ? 4 : 3;
        testimg::Png png;
        png.colorType = c.colorType;
        png.width = c.width;
        png.height = c.height;
        png.interlaced = c.interlaced;
        png.filters = c.filters;
        png.idatBytes = c.idatBytes;
        png.bitDepth = c.bitDepth;
        std::vector<uint8_t> expected(size_t(c.width) * c.height * 4);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Each channel depends on x and y in its own way, so neighbouring pixels and the
                // channels of one pixel differ. At x = 1, y = 2 the pixel is r 45, g 87, b 29, a
                // 75.
                const int r = (x * 31 + y * 7) & 0xFF, g = (x * 5 + y * 41) & 0xFF, b = (x * y * 13 + 3) & 0xFF;
                const int a = channels == 4 ? (x * 37 + y * 19) & 0xFF : 255;
                const int samples[4] = {r, g, b, a};
                for (int k = 0; k < channels; ++k) {
                    // Writing the byte twice makes the 16-bit sample exactly 257 times the 8-bit
                    // one, so it comes back unchanged whether the low byte is dropped or the value
                    // is scaled.
                    for (int byte = 0; byte < c.bitDepth / 8; ++byte)
                        png.rows.push_back(uint8_t(samples[k])); // 16-bit: high and low byte alike
                }
                // Image row y is DIB row height - 1 - y. In the 7 x 3 image, pixel (2, 0) starts
                // at byte (2 * 7 + 2) * 4 = 64.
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
        // The decoder keeps three channels for images without alpha, while the DIB has four bytes
        // a pixel in either case.
        EXPECT_EQ(pixels.Channels(), channels) << c.name;
        std::vector<uint8_t> dib(expected.size());
        pixels.ToPremultipliedDib(dib.data());
        EXPECT_EQ(dib, expected) << c.name;
    }
}

// libpng's own row-by-row reading of a file to its IEND chunk (a palette
// expanded to RGB or RGBA), the way the decoder used it for every image: the premultiplied bottom-up DIB, or
// nothing when libpng refuses the file.
struct LibpngSource {
    // The next unread byte. It points into the caller's string, which has to stay alive and
    // unchanged until reading is over.
    const uint8_t* data;
    size_t left;
};

// libpng's read callback has no way to report a short read: it either fills the whole request or
// raises an error. Moving data and left together keeps them describing the same unread rest.
void LibpngRead(png_structp png, png_bytep out, png_size_t length)
{
    LibpngSource* source = static_cast<LibpngSource*>(png_get_io_ptr(png));
    // Has to come before the copy. png_error does not return, so a request past the end of a cut
    // file never reaches memcpy.
    if (length > source->left)
        png_error(png, "end of data");
    memcpy(out, source->data, length);
    source->data += length;
    source->left -= length;
}

// An error handler must not return to libpng. The jump lands at the setjmp in LibpngRows, which
// turns it into a plain false.
void LibpngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings do not count as refusal: a file that libpng only warns about is still expected to
// decode.
void LibpngWarning(png_structp, png_const_charp) {}

// Plain values only between setjmp and the jumps to it.
bool LibpngRows(png_structp png, png_infop info, uint8_t* rows, size_t capacity, png_uint_32* width,
                png_uint_32* height, int* channels)
{
    // Errors raised by the libpng calls below come back here a second time, with a value other
    // than 0. The jump runs no destructors, which is why the row buffer belongs to LibpngDib and
    // the results are written through pointers to the caller's variables.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Asks libpng to overlook a wrong Adler-32 at the end of the zlib data. A file damaged only
    // there then counts as good, and the decoder under test has to take it as well. Set before
    // reading starts, so that it is in force when the zlib stream is set up.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    // Expanding also brings indices of 1, 2 or 4 bits to full bytes. The result has four channels
    // when the file has a tRNS chunk and three when it has none.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
    }
    // Needed after the transformations are chosen and before the questions below, so that depth
    // and channels describe the expanded rows: a 4-bit palette image then reports 8 bits.
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    *channels = png_get_channels(png, info);
    // The buffer has a fixed size, so this has to be settled before the first row is written.
    // Raising an error takes the same way out as a damaged file.
    if (png_get_bit_depth(png, info) != 8 || size_t(*width) * *height * *channels > capacity)
        png_error(png, "not a test image");
    for (png_uint_32 y = 0; y < *height; ++y)
        png_read_row(png, rows + size_t(y) * *width * *channels, nullptr);
    // Reads on from the last row to IEND. Without it, damage behind the pixels would go unnoticed
    // and the file would count as accepted.
    png_read_end(png, nullptr);
    return true;
}

// An empty result means refusal and cannot be mistaken for an image, since libpng turns down a
// width or height of zero.
std::vector<uint8_t> LibpngDib(const std::string& file)
{
    // One MiB is ample for the files made here: the largest, 10000 x 4 in RGB, needs 120,000
    // bytes. LibpngRows refuses what would not fit.
    std::vector<uint8_t> rows(1 << 20);
    LibpngSource source{reinterpret_cast<const uint8_t*>(file.data()), file.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LibpngError, LibpngWarning);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, LibpngRead);
    png_uint_32 width = 0, height = 0;
    int channels = 0;
    const bool ok = LibpngRows(png, info, rows.data(), rows.size(), &width, &height, &channels);
    // Reached after success and failure alike, because LibpngRows turns the error jump into a
    // normal return.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return {};
    std::vector<uint8_t> dib(size_t(width) * height * 4);
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            const uint8_t* in = &rows[(size_t(y) * width + x) * channels];
            // Three-channel pixels get alpha 255, and v * 255 / 255 is v, so the same formula
            // leaves opaque colours as they are.
            const int a = channels == 4 ? in[3] : 255;
            uint8_t* px = &dib[(size_t(height - 1 - y) * width + x) * 4];
            px[0] = uint8_t(in[2] * a / 255);
            px[1] = uint8_t(in[1] * a / 255);
            px[2] = uint8_t(in[0] * a / 255);
            px[3] = uint8_t(a);
        }
    }
    return dib;
}

// Follows the same convention as LibpngDib, empty for a refused file, so the two results can be
// compared directly.
std::vector<uint8_t> EngineDib(const std::string& file)
{
    VdkPngPixels pixels;
    if (!pixels.Decode(file.data(), file.size()))
        return {};
    std::vector<uint8_t> dib(size_t(pixels.Width()) * pixels.Height() * 4);
    pixels.ToPremultipliedDib(dib.data());
    return dib;
}

// A PNG put together chunk by chunk: the signature, IHDR of an 8-bit image
// of the colour type given, then the chunks given.
std::string PngOf(uint32_t width, uint32_t height, int colorType, const std::string& chunks)
{
    // The three bytes not set below, for compression method, filter method and interlacing, stay
    // 0, which means the standard methods and no interlacing.
    std::string ihdr(13, '\0');
    testimg::PutBe32(ihdr, 0, width);
    testimg::PutBe32(ihdr, 4, height);
    ihdr[8] = 8;
    ihdr[9] = static_cast<char>(colorType);
    return std::string("\x89PNG\r\n\x1a\n", 8) + testimg::PngChunk("IHDR", ihdr) + chunks;
}

// Gives a whole zlib stream: two bytes of header, the deflate data and four bytes of Adler-32,
// which the cases below cut at known distances from the end. compressBound leaves room for the
// worst case, and compress2 sets size to the length really used. Level 0 stores the data
// uncompressed.
std::string Deflate(const std::string& raw, int level = 6)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), level);
    out.resize(size);
    return out;
}

// A chunk ends with its CRC, so flipping one bit of the last byte spoils the CRC alone and leaves
// length, type and data as they were. The chunk must not be empty.
std::string WithBadCrc(std::string chunk)
{
    chunk.back() = static_cast<char>(chunk.back() ^ 0x40);
    return chunk;
}

// The decoder reads 8-bit RGB and RGBA image data itself. It must take and
// refuse exactly the files libpng takes and refuses, and give the same
// pixels: checked here against libpng's own reading of every cut of a file,
// of a file with each byte of its chunks' data changed (CRC made right, so
// the damage reaches zlib and the row filters), and of files with image
// data and chunks that are wrong in each way that matters.
TEST(VdkPngPixels, AcceptsAndRefusesWhatLibpngDoes)
{
    testimg::Png spec;
    spec.width = 19;
    spec.height = 11;
    // Splits the image data into small chunks, so cuts and changed bytes also fall near chunk
    // borders and not only inside one long chunk.
    spec.idatBytes = 100;
    for (int i = 0; i < spec.width * spec.height; ++i)
        spec.rows.insert(spec.rows.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i >> 1), uint8_t(i * 29)});
    const std::string good = testimg::EncodePng(spec);
    ASSERT_FALSE(good.empty());
    // The undamaged file has to be readable by libpng. If it were not, both sides could refuse
    // every variant and agree without having tested anything.
    ASSERT_FALSE(LibpngDib(good).empty());

    testimg::Png paletteSpec;
    paletteSpec.width = 23;
    paletteSpec.height = 7;
    paletteSpec.colorType = 3;
    paletteSpec.bitDepth = 4;
    paletteSpec.palette = {10, 20, 30, 200, 100, 50, 0, 255, 0, 90, 90, 90};
    // Shorter than the palette of four entries, so entries 2 and 3 are opaque.
    paletteSpec.trnsAlpha = {0, 128};
    paletteSpec.idatBytes = 20;
    for (int y = 0; y < paletteSpec.height; ++y) {
        // 23 pixels of 4 bits take 12 bytes, and the last half byte is padding. Each byte holds
        // two indices from 0 to 3, the left pixel in the high half: x = 1, y = 2 gives 0x31.
        for (int x = 0; x < (paletteSpec.width + 1) / 2; ++x)
            paletteSpec.rows.push_back(uint8_t(((x + y) % 4) << 4 | ((x * 3 + y) % 4)));
    }
    const std::string paletteFile = testimg::EncodePng(paletteSpec);
    ASSERT_FALSE(paletteFile.empty());
    ASSERT_FALSE(LibpngDib(paletteFile).empty());

    std::vector<std::pair<std::string, std::string>> files;
    const std::pair<std::string, const std::string*> bases[] = {{"", &good}, {"palette ", &paletteFile}};
    for (const auto& base : bases) {
        const std::string& file = *base.second;
        // From the bare 8-byte signature to a file that lacks only its last byte.
        for (size_t length = 8; length < file.size(); ++length)
            files.push_back({base.first + "cut at " + std::to_string(length), file.substr(0, length)});
        // Walks the chunks from behind the signature. Each has a 4-byte big-endian length, a
        // 4-byte type, the data and a 4-byte CRC, so the data starts at at + 8 and the next chunk
        // lies 12 + length further on.
        for (size_t at = 8; at + 12 <= file.size();) {
            const uint32_t length = uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
                                    uint32_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
            for (size_t i = 0; i < length; ++i) {
                // Flips the lowest bit, the highest bit and all bits. The low byte of the width,
                // 19, becomes 18, 147 and 236.
                for (uint8_t flip : {0x01, 0x80, 0xFF}) {
                    std::string png = file;
                    png[at + 8 + i] = static_cast<char>(png[at + 8 + i] ^ flip);
                    testimg::FixChunkCrc(png, at);
                    files.push_back(
                        {base.first + "byte " + std::to_string(at + 8 + i) + " ^ " + std::to_string(flip), png});
                }
            }
            at += 12 + length;
        }
    }

    // Image data made here: 3 rows of 5 RGB pixels, filter byte first.
    std::string raw;
    // Each row is 16 bytes, the filter byte and 15 of data. The middle row uses filter 4, Paeth,
    // and the others filter 1, Sub, so 48 bytes are due in all.
    for (int y = 0; y < 3; ++y) {
        raw += char(y == 1 ? 4 : 1);
        for (int i = 0; i < 15; ++i)
            raw += char(y * 50 + i * 9);
    }
    const std::string stream = Deflate(raw);
    const std::string iend = testimg::PngChunk("IEND", "");
    auto rgb = [&](const std::string& chunks) { return PngOf(5, 3, 2, chunks); };
    auto idat = [](const std::string& data) { return testimg::PngChunk("IDAT", data); };
    std::string badFilter = raw;
    // Byte 16 is the filter byte of the second row. PNG's filters end at 4, so 5 is the first
    // value that has no meaning.
    badFilter[16] = 5;
    files.push_back({"made: whole", rgb(idat(stream) + iend)});
    files.push_back({"made: stored blocks", rgb(idat(Deflate(raw, 0)) + iend)});
    // The stream unpacks to 64 bytes where the header asks for 48.
    files.push_back({"made: a row too many", rgb(idat(Deflate(raw + raw.substr(0, 16))) + iend)});
    files.push_back({"made: a byte short", rgb(idat(Deflate(raw.substr(0, raw.size() - 1))) + iend)});
    files.push_back({"made: bad filter byte", rgb(idat(Deflate(badFilter)) + iend)});
    // Only the four checksum bytes are missing. The rows can be unpacked in full, but the zlib
    // stream has not come to its end when the image data stops.
    files.push_back({"made: no checksum", rgb(idat(stream.substr(0, stream.size() - 4)) + iend)});
    files.push_back({"made: no checksum, text before IEND",
                     rgb(idat(stream.substr(0, stream.size() - 4)) + testimg::PngChunk("tEXt", "k\0v") + iend)});
    // A stored block of the rows (and of more than the rows), then a block
    // of a type that does not exist: a zlib error where rows are due, and
    // one past them.
    auto storedThenBad = [](const std::string& data) {
        // The length is given because the literal ends in a zero byte, which would otherwise be
        // taken for the end of the string. The bytes are a zlib header and the start of a stored
        // block that is not the last. The block's size and its complement follow, low byte first:
        // for the 48 bytes of raw, 30 00 CF FF in hex.
        std::string s("\x78\x01\x00", 3);
        s += char(data.size() & 0xFF);
        s += char(data.size() >> 8);
        s += char(~data.size() & 0xFF);
        s += char((~data.size() >> 8) & 0xFF);
        // The low three bits of 7 are all set: the last-block flag and block type 3, which deflate
        // reserves, so inflate fails right after the stored data.
        return s + data + "\x07";
    };
    files.push_back({"made: zlib error after the rows", rgb(idat(storedThenBad(raw)) + iend)});
    files.push_back({"made: zlib error after more than the rows", rgb(idat(storedThenBad(raw + "extra")) + iend)});
    // Takes off the checksum and the last three bytes of the deflate data before it.
    files.push_back({"made: stream cut short", rgb(idat(stream.substr(0, stream.size() - 7)) + iend)});
    files.push_back({"made: cut stream, rest in a later IDAT",
                     rgb(idat(stream.substr(0, stream.size() - 7)) + testimg::PngChunk("tEXt", "a\0b") +
                         idat(stream.substr(stream.size() - 7)) + iend)});
    // Here the surplus is in the same IDAT as the end of the stream; the next case puts it in a
    // chunk of its own.
    files.push_back({"made: bytes after the stream", rgb(idat(stream + "xyz") + iend)});
    files.push_back({"made: garbage IDAT after the stream", rgb(idat(stream) + idat("garbage") + iend)});
    files.push_back({"made: damaged IDAT after the stream", rgb(idat(stream) + WithBadCrc(idat("x")) + iend)});
    files.push_back({"made: empty IDATs between",
                     rgb(idat("") + idat(stream.substr(0, 5)) + idat("") + idat("") + idat(stream.substr(5)) + iend)});
    // Puts a chunk border between any two bytes of the stream, so inflate has to be resumed even
    // inside the two-byte zlib header.
    files.push_back({"made: one byte per IDAT", [&] {
                         std::string chunks;
                         for (char c : stream)
                             chunks += idat(std::string(1, c));
                         return rgb(chunks + iend);
                     }()});
    files.push_back({"made: damaged IDAT", rgb(WithBadCrc(idat(stream)) + iend)});
    files.push_back({"made: no IEND", rgb(idat(stream))});
    files.push_back({"made: bytes after IEND", rgb(idat(stream) + iend + "junk")});
    files.push_back({"made: IEND with data", rgb(idat(stream) + testimg::PngChunk("IEND", "x"))});
    files.push_back({"made: damaged IEND", rgb(idat(stream) + WithBadCrc(iend))});
    files.push_back({"made: text after", rgb(idat(stream) + testimg::PngChunk("tEXt", "k\0v") + iend)});
    files.push_back({"made: damaged text after",
                     rgb(idat(stream) + WithBadCrc(testimg::PngChunk("tEXt", "k\0v")) + iend)});
    files.push_back({"made: unknown critical after", rgb(idat(stream) + testimg::PngChunk("ABCD", "x") + iend)});
    files.push_back({"made: damaged unknown critical after",
                     rgb(idat(stream) + WithBadCrc(testimg::PngChunk("ABCD", "x")) + iend)});
    files.push_back({"made: IHDR after", rgb(idat(stream) + testimg::PngChunk("IHDR", std::string(13, '\1')) + iend)});
    files.push_back({"made: palette after", rgb(idat(stream) + testimg::PngChunk("PLTE", "abc") + iend)});
    files.push_back({"made: chunk type not letters", rgb(idat(stream) + testimg::PngChunk("AB1D", "") + iend)});
    files.push_back({"made: zlib header asks for a dictionary", [&] {
                         std::string s = stream;
                         s[1] = char(uint8_t(s[1]) | 0x20);
                         while ((uint8_t(s[0]) * 256 + uint8_t(s[1])) % 31)
                             s[1] = char(uint8_t(s[1]) + 1);
                         return rgb(idat(s) + iend);
                     }()});
    // Rows of 30,000 bytes: a stream that ends after whole rows, short of
    // the last, ends where the decoder's inflate calls end.
    for (int rows = 1; rows < 4; ++rows) {
        // Each row is filter byte 0 and 30,000 bytes of one value. The header says four rows, and
        // the data holds one to three.
        std::string wide;
        for (int y = 0; y < rows; ++y)
            wide += '\0' + std::string(30000, char(y + 1));
        files.push_back({"made: wide image, stream ends after row " + std::to_string(rows),
                         PngOf(10000, 4, 2, idat(Deflate(wide)) + iend)});
    }
    // Palette images: indices past the palette and past its transparency.
    {
        std::string indices;
        for (int y = 0; y < 2; ++y) {
            indices += '\0';
            // Indices run from 0 to 6 while the palette has three entries, so 3 to 6 point past
            // it.
            for (int x = 0; x < 6; ++x)
                indices += char(x + y);
        }
        const std::string plte = testimg::PngChunk("PLTE", std::string("\x10\x20\x30\xC8\x64\x32\x01\x02\x03", 9));
        files.push_back({"made: palette, indices past it", PngOf(6, 2, 3, plte + idat(Deflate(indices)) + iend)});
        // The single tRNS byte covers entry 0; entries 1 and 2 have no alpha of their own.
        files.push_back({"made: palette, indices past its transparency",
                         PngOf(6, 2, 3, plte + testimg::PngChunk("tRNS", "\x80") + idat(Deflate(indices)) + iend)});
    }
    // Two rows of 9 bytes, filter byte and two RGBA pixels, the second row with filter 2, Up. The
    // length is given because the first byte is zero.
    files.push_back({"made: rgba", PngOf(2, 2, 6, idat(Deflate(std::string("\0abcdefgh\2ijklmnop", 18))) + iend)});

    for (const auto& f : files) {
        const std::vector<uint8_t> expected = LibpngDib(f.second);
        const std::vector<uint8_t> got = EngineDib(f.second);
        // Checked apart from the pixels, so a failure tells whether the two readers disagree about
        // taking the file or only about its contents.
        EXPECT_EQ(got.empty(), expected.empty()) << f.first;
        EXPECT_EQ(got, expected) << f.first;
    }
}

// Palette images at every index depth, with and without a transparency
// chunk (shorter than the palette: the entries after it are opaque), and
// with each row filter: every pixel premultiplied from its entry, in its
// place.
TEST(VdkPngPixels, EveryPalettePixelLandsInItsPlace)
{
    struct Case {
        const char* name;
        int depth;
        bool transparency;
        int filters;
    } cases[] = {
        {"8-bit", 8, true, 0},       {"8-bit opaque", 8, false, 0},  {"4-bit", 4, true, 0},
        {"2-bit", 2, true, 0},       {"1-bit", 1, true, 0},          {"8-bit sub", 8, true, PNG_FILTER_SUB},
        {"8-bit up", 8, true, PNG_FILTER_UP}, {"8-bit average", 8, true, PNG_FILTER_AVG},
        {"8-bit paeth", 8, true, PNG_FILTER_PAETH}, {"4-bit paeth", 4, false, PNG_FILTER_PAETH},
    };
    for (const Case& c : cases) {
        const int entries = 1 << std::min(c.depth, 5); // 32 entries at most, indices fill them
        testimg::Png png;
        png.colorType = 3;
        png.bitDepth = c.depth;
        png.width = 13;
        png.height = 6;
        png.filters = c.filters;
        for (int i = 0; i < entries; ++i)
            png.palette.insert(png.palette.end(), {uint8_t(i * 37 + 5), uint8_t(i * 11), uint8_t(255 - i * 7)});
        if (c.transparency) {
            // Stops one short of the palette, so the last entry is the one without an alpha. With
            // 1-bit indices that leaves one alpha for two entries.
            for (int i = 0; i < entries - 1; ++i)
                png.trnsAlpha.push_back(uint8_t(i * 53 + 1));
        }
        std::vector<uint8_t> expected(size_t(png.width) * png.height * 4);
        for (int y = 0; y < png.height; ++y) {
            // Rounded up to whole bytes: 13 pixels of 2 bits are 26 bits and take 4 bytes.
            std::vector<uint8_t> row((png.width * c.depth + 7) / 8);
            for (int x = 0; x < png.width; ++x) {
                const int index = (x * 7 + y * 3) % entries;
                const int bit = x * c.depth;
                // Pixels fill a byte from its high end. At depth 2, pixel 5 starts at bit 10,
                // which is byte 1, and is shifted left by 8 - 2 - 2 = 4. The row starts as zeros,
                // so or-ing the indices in is enough.
                row[bit / 8] = uint8_t(row[bit / 8] | index << (8 - c.depth - bit % 8));
                const uint8_t* rgb = &png.palette[index * 3];
                const int a = size_t(index) < png.trnsAlpha.size() ? png.trnsAlpha[index] : 255;
                uint8_t* px = &expected[(size_t(png.height - 1 - y) * png.width + x) * 4];
                px[0] = uint8_t(rgb[2] * a / 255);
                px[1] = uint8_t(rgb[1] * a / 255);
                px[2] = uint8_t(rgb[0] * a / 255);
                px[3] = uint8_t(a);
            }
            png.rows.insert(png.rows.end(), row.begin(), row.end());
        }
        const std::string file = testimg::EncodePng(png);
        ASSERT_FALSE(file.empty()) << c.name;
        VdkPngPixels pixels;
        ASSERT_TRUE(pixels.Decode(file.data(), file.size())) << c.name;
        // A palette image counts as having alpha only when it brings a transparency chunk.
        EXPECT_EQ(pixels.Channels(), c.transparency ? 4 : 3) << c.name;
        std::vector<uint8_t> dib(expected.size());
        pixels.ToPremultipliedDib(dib.data());
        EXPECT_EQ(dib, expected) << c.name;
    }
}

// The division cuts off and does not round: 128 with alpha 127 gives 16256 / 255 = 63.75 and has
// to come out as 63, and 254 with alpha 1 gives 0. A faster formula in the decoder must keep these
// results exactly.
TEST(VdkPngPixels, PremultipliesWithTruncatingDivision)
{
    for (int a : {0, 1, 127, 128, 254, 255}) {
        for (int v : {0, 1, 128, 254, 255}) {
            const std::string file = testimg::RgbaPng(1, 1, {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(a)});
            VdkPngPixels pixels;
            const std::vector<uint8_t> px = DecodeTopLeft(file, pixels);
            // Ends the test here when decoding failed, as the vector is then empty and must not be
            // indexed.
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
    // The file header takes 14 bytes and the info header 40. The pixel offset counts from the
    // start of the DIB, not of the file, where the pixels begin at byte 54.
    EXPECT_EQ(layout.dibOffset, 14u);
    EXPECT_EQ(layout.pixelOffset, 40u);
    EXPECT_EQ(layout.width, 3);
    EXPECT_EQ(layout.height, 2);

    const std::string ico = testimg::Ico32({16, 32, 48}, 0xFF00FF00u);
    VdkIconEntry entry = {};
    // The size asked for and the width of the image chosen from 16, 32 and 48. A size between two
    // images takes the larger, so 24 gives 32; a size above all of them takes the largest, and 0
    // gives 16.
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

    // Writes width and height big-endian at their fixed places, bytes 16 and 20, behind the
    // signature and the chunk's length and type. The CRC is left as it was, so the accepted case
    // at the end also shows that the size is read without checking it.
    auto withSize = [&png](uint32_t w, uint32_t h) {
        std::string forged = png;
        for (int i = 0; i < 4; ++i) {
            forged[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            forged[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        return forged;
    };
    std::string otherChunk = png;
    // Byte 12 is the first letter of the first chunk's type, so the size bytes are intact but no
    // longer belong to an IHDR.
    otherChunk[12] = 'X';
    const struct {
        const char* name;
        std::string data;
        // How many bytes to pass on, with 0 for all of data. The height ends at byte 24, so 23
        // leaves out just its last byte.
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
        // Neither variable may be written on a refusal, and 77 is a value that none of the headers
        // holds.
        width = height = 77;
        EXPECT_FALSE(VdkReadPngSize(c.data.data(), c.length ? c.length : c.data.size(), &width, &height)) << c.name;
        EXPECT_EQ(width, 77u) << c.name;
    }
    // The limit itself is still accepted; one more is refused above.
    EXPECT_TRUE(VdkReadPngSize(withSize(kVdkMaxImageSide, 1).data(), png.size(), &width, &height));
}

TEST(VdkImageChecks, HostileFilesLoadNothing)
{
    // Each file goes through all three readers whatever kind it imitates, so one that the PNG
    // decoder turns down must not pass as a BMP or an icon either.
    for (const testimg::Hostile& h : testimg::HostileImages()) {
        VdkPngPixels pixels;
        EXPECT_FALSE(pixels.Decode(h.data.data(), h.data.size())) << h.name;
        // After a refusal the object reports no size, so a caller that works from the width finds
        // no pixels to use.
        EXPECT_EQ(pixels.Width(), 0u) << h.name;
        EXPECT_FALSE(VdkCheckBmpData(h.data.data(), h.data.size(), nullptr)) << h.name;
        EXPECT_FALSE(VdkFindIconImage(h.data.data(), h.data.size(), 16, nullptr)) << h.name;
    }
}

} // namespace
