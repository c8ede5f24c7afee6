/*
 * Encodes a small RGBA image to PNG in memory, decodes it again and compares the pixels, so that
 * one test runs both the write and the read side of libpng. The callbacks move bytes between
 * libpng and vectors reached through its io pointer. A libpng error jumps back to the setjmp of
 * the side that is running, so both sides set that point before they install their callbacks.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "SkinVersion.h"

namespace {

struct Reader {
    const std::vector<uint8_t>* data;
    size_t pos;
};

void WriteToVector(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

void ReadFromVector(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* in = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the reader's setjmp, so the copy below never runs
    // with too few bytes left.
    if (in->pos + length > in->data->size())
        png_error(png, "read past end");
    memcpy(bytes, in->data->data() + in->pos, length);
    in->pos += length;
}

std::vector<uint8_t> EncodeRgba(int w, int h, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, WriteToVector, nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + y * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngLink, EncodesThenDecodesTheSamePixels)
{
    EXPECT_STREQ(SkinPngVersion(), PNG_LIBPNG_VER_STRING);
    const int w = 5, h = 3;
    std::vector<uint8_t> pixels(w * h * 4);
    // 37 is odd, so the 60 bytes all differ and a swapped channel or row would show; byte 7 is 7 *
    // 37 + 11 = 270, stored as 14.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::vector<uint8_t> file = EncodeRgba(w, h, pixels);
    // A failed encode gives an empty vector; stopping here keeps the signature check from reading
    // 8 bytes that do not exist.
    ASSERT_GT(file.size(), 8u);
    ASSERT_EQ(png_sig_cmp(file.data(), 0, 8), 0);

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> decoded(w * h * 4);
    Reader reader{&file, 0};
    // Changed after setjmp and read after a possible longjmp, so without volatile its value could
    // be indeterminate.
    volatile bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_set_read_fn(png, &reader, ReadFromVector);
        png_read_info(png, info);
        EXPECT_EQ(png_get_image_width(png, info), png_uint_32(w));
        EXPECT_EQ(png_get_image_height(png, info), png_uint_32(h));
        std::vector<png_bytep> rows(h);
        for (int y = 0; y < h; ++y)
            rows[y] = decoded.data() + y * w * 4;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(decoded, pixels);
}

} // namespace
