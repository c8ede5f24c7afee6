// Times the skin engine's PNG loading path (libpng decoding and premultiplying
// straight into a 32-bit DIB section: CVdkPngImage::LoadFromMemory +
// DetachDib) against what any PNG-to-DIB path must pay here: plain libpng
// decoding of the same file into a buffer of its own plus an empty DIB
// section of the same size, made and deleted (under Wine making the section
// alone costs tens to hundreds of microseconds). Plain libpng alone is the
// second column. Side by side in one run: rounds alternate between the
// paths, and the best round of each counts. Goal: at most 1.1x the
// reference for every image. A last column shows what writing a fresh DIB
// section once costs (its pages are new memory), which the engine pays as
// it decodes into the section and the reference does not. The reference
// asks libpng for less than the engine gives: rows as the file holds them
// (R, G, B order, no premultiplying, no alpha for RGB) in a buffer that the
// heap hands back warm (all but the largest image), and a section whose
// pages are never touched.
#include <windows.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VdkImage.h"

namespace {

void Append(png_structp png, png_bytep bytes, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), length);
}

void NoFlush(png_structp) {}

// A skin-like image: smooth gradients with some noise, an alpha ramp at the
// edges (colour type 6) or none (colour type 2).
std::string MakePng(int width, int height, int colorType)
{
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
            p[0] = static_cast<uint8_t>(x * 255 / width + ((seed >> 16) & 7));
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = static_cast<uint8_t>((x + y) & 0xFF);
            if (channels == 4) {
                const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
                p[3] = static_cast<uint8_t>(edge >= 8 ? 255 : edge * 32);
            }
        }
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, &pixels[size_t(y) * width * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Reader {
    const uint8_t* data;
    size_t left;
};

void ReadMemory(png_structp png, png_bytep out, png_size_t length)
{
    Reader* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > reader->left)
        png_error(png, "short");
    memcpy(out, reader->data, length);
    reader->data += length;
    reader->left -= length;
}

// Plain libpng: decode to 8-bit RGB(A) rows in a buffer of its own, as
// every loaded image needs fresh memory.
bool PlainDecode(const std::string& file)
{
    std::vector<uint8_t> pixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{reinterpret_cast<const uint8_t*>(file.data()), file.size()};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadMemory);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels.assign(rowBytes * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EngineDecode(const std::string& file)
{
    CVdkPngImage image;
    if (!image.LoadFromMemory(file.data(), file.size()))
        return false;
    void* bits = nullptr;
    HBITMAP dib = image.DetachDib(&bits);
    if (!dib)
        return false;
    DeleteObject(dib);
    return true;
}

// A DIB section of the image's size with every pixel written once: what
// filling a fresh section costs beyond making it (its pages are new memory,
// and every path that fills one pays for touching them).
bool FilledDib(int width, int height)
{
    void* bits = nullptr;
    HBITMAP dib = Create32BitDib(SIZE{width, height}, &bits, nullptr);
    if (!dib)
        return false;
    memset(bits, 0, size_t(width) * height * 4);
    DeleteObject(dib);
    return true;
}

// An empty DIB section of the image's size: made and deleted.
bool EmptyDib(int width, int height)
{
    void* bits = nullptr;
    HBITMAP dib = Create32BitDib(SIZE{width, height}, &bits, nullptr);
    if (!dib)
        return false;
    DeleteObject(dib);
    return true;
}

double Now()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

} // namespace

int main()
{
    // Many rounds: the machines are shared, and the best round is the one
    // least disturbed.
    const int kRounds = 15;
    struct Image {
        const char* name;
        int width, height, colorType;
    } images[] = {
        {"icon 32x32 RGBA", 32, 32, PNG_COLOR_TYPE_RGB_ALPHA},
        {"button 120x40 RGBA", 120, 40, PNG_COLOR_TYPE_RGB_ALPHA},
        {"panel 256x256 RGBA", 256, 256, PNG_COLOR_TYPE_RGB_ALPHA},
        {"banner 800x120 RGB", 800, 120, PNG_COLOR_TYPE_RGB},
        {"backdrop 1024x768 RGBA", 1024, 768, PNG_COLOR_TYPE_RGB_ALPHA},
    };
    printf("PNG to premultiplied DIB: the engine against libpng + an empty DIB section, best of %d rounds\n",
           kRounds);
    printf("(filled DIB: a fresh section of the same size written once, for what touching its memory costs)\n");
    printf("%-24s %14s %10s %7s %11s %7s %12s\n", "image", "libpng+DIB us", "engine us", "ratio", "libpng us",
           "ratio", "filled DIB us");
    double referenceTotal = 0, plainTotal = 0, engineTotal = 0, worst = 0;
    for (const Image& image : images) {
        const std::string file = MakePng(image.width, image.height, image.colorType);
        // Enough repetitions per round for about 20 MB of pixels.
        const int reps = std::max(5, int(20000000 / (size_t(image.width) * image.height * 4)));
        double bestPlain = 1e9, bestEngine = 1e9, bestReference = 1e9, bestFilled = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            double t = Now();
            for (int i = 0; i < reps; ++i) {
                PlainDecode(file);
                EmptyDib(image.width, image.height);
            }
            bestReference = std::min(bestReference, (Now() - t) / reps);
            t = Now();
            for (int i = 0; i < reps; ++i)
                EngineDecode(file);
            bestEngine = std::min(bestEngine, (Now() - t) / reps);
            t = Now();
            for (int i = 0; i < reps; ++i)
                PlainDecode(file);
            bestPlain = std::min(bestPlain, (Now() - t) / reps);
            t = Now();
            for (int i = 0; i < reps; ++i)
                FilledDib(image.width, image.height);
            bestFilled = std::min(bestFilled, (Now() - t) / reps);
        }
        referenceTotal += bestReference;
        plainTotal += bestPlain;
        engineTotal += bestEngine;
        worst = std::max(worst, bestEngine / bestReference);
        printf("%-24s %14.1f %10.1f %6.2fx %11.1f %6.2fx %12.1f\n", image.name, bestReference * 1e6,
               bestEngine * 1e6, bestEngine / bestReference, bestPlain * 1e6, bestEngine / bestPlain,
               bestFilled * 1e6);
    }
    printf("%-24s %14.1f %10.1f %6.2fx %11.1f %6.2fx\n", "all images", referenceTotal * 1e6, engineTotal * 1e6,
           engineTotal / referenceTotal, plainTotal * 1e6, engineTotal / plainTotal);
    printf("worst image: %.2fx libpng + DIB (goal <= 1.1x for every image)\n", worst);
    return 0;
}
