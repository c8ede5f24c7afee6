/*
 * Builds PNG, BMP and ICO files in memory, both well-formed ones and a set of damaged ones for
 * testing image readers. PNGs come from libpng, while BMPs and ICOs are laid out byte by byte with
 * the little-endian writers. The damaged samples start from a small good file and are then cut
 * short or have header fields overwritten in place. After a PNG header field is changed, the
 * chunk's CRC has to be computed again if the reader is to get as far as the changed value.
 */
#include "TestImages.h"

#include <png.h>

#include <cstring>

namespace testimg {

namespace {

void AppendToString(png_structp png, png_bytep bytes, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), length);
}

// Given to libpng because a null flush callback selects its stdio default, which would take the io
// pointer for a FILE*.
void FlushNothing(png_structp) {}

// Bitwise CRC-32 as PNG uses it, without the final inversion, which the caller applies. When the
// low bit is set, 0u - 1u gives a mask of all ones and the polynomial is mixed in; otherwise the
// mask is 0.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

} // namespace

// The spec's rows hold the image's packed rows one after another, and the height must not be 0,
// since the row size is found by dividing by it. A libpng error gives an empty string.
std::string EncodePng(const Png& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, AppendToString, FlushNothing);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete last triple is dropped: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 grey = {};
    if (!spec.trnsAlpha.empty())
        png_set_tRNS(png, info, spec.trnsAlpha.data(), static_cast<int>(spec.trnsAlpha.size()), nullptr);
    if (spec.trnsGrey) {
        grey.gray = static_cast<png_uint_16>(spec.trnsGreyValue);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_color_16 background = {};
    if (spec.bkgd) {
        // libpng picks the field by colour type, the index for palette images and gray for grey
        // ones, so both are filled.
        background.index = static_cast<png_byte>(spec.bkgdValue);
        background.gray = static_cast<png_uint_16>(spec.bkgdValue);
        png_set_bKGD(png, info, &background);
    }
    if (spec.filters)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
    // Limits how much compressed data goes into one IDAT chunk, so a small value splits the image
    // over several chunks.
    if (spec.idatBytes)
        png_set_compression_buffer_size(png, static_cast<size_t>(spec.idatBytes));
    png_write_info(png, info);
    const size_t rowBytes = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows(spec.height);
    // libpng takes pointers to non-const rows, so they point into a copy and the spec stays
    // untouched.
    std::vector<uint8_t> copy = spec.rows;
    for (int y = 0; y < spec.height; ++y)
        rows[y] = copy.data() + rowBytes * y;
    if (spec.interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string RgbaPng(int width, int height, const std::vector<uint8_t>& rgba)
{
    Png png;
    png.width = width;
    png.height = height;
    png.rows = rgba;
    return EncodePng(png);
}

// Overwrites bytes in place, so the string must already reach at + 4. The value 54 is stored as 36
// 00 00 00 in hex.
void PutLe32(std::string& data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutLe16(std::string& data, size_t at, uint16_t value)
{
    data[at] = static_cast<char>(value & 0xFF);
    data[at + 1] = static_cast<char>(value >> 8);
}

void PutBe32(std::string& data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
}

// Reserves 8 bytes for length and type, then appends the data and 4 bytes for the CRC. FixChunkCrc
// needs that room in place; empty data gives a 12-byte chunk.
std::string PngChunk(const char type[4], const std::string& data)
{
    std::string chunk(8, '\0');
    PutBe32(chunk, 0, static_cast<uint32_t>(data.size()));
    memcpy(&chunk[4], type, 4);
    chunk += data;
    chunk.append(4, '\0');
    FixChunkCrc(chunk, 0);
    return chunk;
}

// `at` is the offset of the chunk's length field, and that length must be true, as it decides what
// is read and where the CRC goes. The CRC covers type and data but not the length: for IHDR at 8
// with 13 data bytes it covers bytes 12 to 28 and is stored at 29.
void FixChunkCrc(std::string& png, size_t at)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(png.data()) + at;
    const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    const uint32_t crc = Crc32(p + 4, 4 + size_t(length)) ^ 0xFFFFFFFFu;
    PutBe32(png, at + 8 + length, crc);
}

std::string Bmp24(int width, int height, const std::vector<uint8_t>& rgb)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    std::string out(54 + stride * height, '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, static_cast<uint32_t>(out.size()));
    PutLe32(out, 10, 54);
    PutLe32(out, 14, 40);
    PutLe32(out, 18, width);
    PutLe32(out, 22, height);
    PutLe16(out, 26, 1);
    PutLe16(out, 28, 24);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom up, so the top row of a 4 by 4 image lands last, at 54 + 12 * 3 =
        // 90.
        const size_t row = 54 + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &rgb[(size_t(y) * width + x) * 3];
            out[row + x * 3] = static_cast<char>(s[2]);
            out[row + x * 3 + 1] = static_cast<char>(s[1]);
            out[row + x * 3 + 2] = static_cast<char>(s[0]);
        }
    }
    return out;
}

// Makes square 32-bit images with one colour throughout and a mask of zeros. The colour is written
// low byte first, so 0xFF0000FF is stored as blue 255, green 0, red 0, alpha 255.
std::string Ico32(const std::vector<int>& sizes, uint32_t bgra)
{
    std::string out(6 + 16 * sizes.size(), '\0');
    PutLe16(out, 2, 1);
    PutLe16(out, 4, static_cast<uint16_t>(sizes.size()));
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int n = sizes[i];
        // The mask has one bit per pixel in rows padded to 32 bits, so a size of 16 takes 4 bytes
        // per row and the image 40 + 1024 + 64 = 1128 bytes.
        const size_t maskStride = (size_t(n) + 31) / 32 * 4;
        std::string image(40 + size_t(n) * n * 4 + maskStride * n, '\0');
        PutLe32(image, 0, 40);
        PutLe32(image, 4, n);
        // The height in an icon's bitmap header counts the colour rows and the mask rows together.
        PutLe32(image, 8, 2 * n);
        PutLe16(image, 12, 1);
        PutLe16(image, 14, 32);
        for (int p = 0; p < n * n; ++p)
            PutLe32(image, 40 + size_t(p) * 4, bgra);
        const size_t entry = 6 + 16 * i;
        // A size of 256 becomes 0, which is how the ICO format writes 256 in one byte.
        out[entry] = static_cast<char>(n & 0xFF);
        out[entry + 1] = static_cast<char>(n & 0xFF);
        PutLe16(out, entry + 4, 1);
        PutLe16(out, entry + 6, 32);
        PutLe32(out, entry + 8, static_cast<uint32_t>(image.size()));
        // The image will start at the current end of the file, so the offset must be taken before
        // the image is appended.
        PutLe32(out, entry + 12, static_cast<uint32_t>(out.size()));
        out += image;
    }
    return out;
}

std::vector<Hostile> HostileImages()
{
    std::vector<Hostile> files;
    std::vector<uint8_t> rgba(8 * 8 * 4, 0x80);
    const std::string good = RgbaPng(8, 8, rgba);
    const size_t ihdr = 8;                 // the IHDR chunk's length field
    const size_t afterIhdr = 8 + 12 + 13; // the chunk after IHDR

    files.push_back({"empty", std::string()});
    files.push_back({"png signature only", good.substr(0, 8)});
    files.push_back({"png truncated in IHDR", good.substr(0, 20)});
    files.push_back({"png without image data", good.substr(0, afterIhdr)});
    // The last 12 bytes are the IEND chunk, so cutting 20 also removes the IDAT chunk's CRC and
    // the end of its data.
    files.push_back({"png truncated in IDAT", good.substr(0, good.size() - 20)});
    {
        std::string png = good;
        png[ihdr + 8] ^= 0x01; // width changed, CRC left
        files.push_back({"png bad IHDR CRC", png});
    }
    {
        std::string png = good;
        PutBe32(png, ihdr + 8, 0x7FFFFFFF);
        PutBe32(png, ihdr + 12, 0x7FFFFFFF);
        FixChunkCrc(png, ihdr);
        files.push_back({"png huge dimensions", png});
    }
    {
        std::string png = good;
        // 65536 * 65536 is 2^32, which wraps to 0 in a 32-bit pixel count.
        PutBe32(png, ihdr + 8, 65536);
        PutBe32(png, ihdr + 12, 65536);
        FixChunkCrc(png, ihdr);
        files.push_back({"png 65536 x 65536", png});
    }
    {
        std::string png = good;
        PutBe32(png, ihdr + 8, 0);
        FixChunkCrc(png, ihdr);
        files.push_back({"png zero width", png});
    }
    // Ancillary chunks that claim more data than the file holds (libpng
    // 1.6's crasher samples): the reader must fail, not loop.
    for (const char* type : {"bKGD", "gAMA", "tEXt", "iCCP", "zTXt"}) {
        std::string chunk = PngChunk(type, std::string(4, 'x'));
        // Claims 1 MiB where 4 bytes follow. The CRC is left alone, because FixChunkCrc would
        // trust this length and run past the chunk.
        PutBe32(chunk, 0, 0x00100000);
        files.push_back({type, good.substr(0, afterIhdr) + chunk});
    }
    {
        // Both chunks carry correct CRCs, so the damage lies in the compressed data itself.
        std::string png = good.substr(0, afterIhdr) + PngChunk("IDAT", std::string(40, '\x55')) +
                          PngChunk("IEND", std::string());
        files.push_back({"png garbage image data", png});
    }

    std::vector<uint8_t> rgb(4 * 4 * 3, 0x40);
    const std::string bmp = Bmp24(4, 4, rgb);
    files.push_back({"bmp header only", bmp.substr(0, 54)});
    files.push_back({"bmp truncated pixels", bmp.substr(0, bmp.size() - 1)});
    files.push_back({"bmp short info header", bmp.substr(0, 30)});
    {
        std::string b = bmp;
        // At 24 bits per pixel this width makes a row of 6 * 2^32 bits, which is 0 in 32-bit
        // arithmetic.
        PutLe32(b, 18, 0x40000000);
        files.push_back({"bmp huge width", b});
    }
    {
        std::string b = bmp;
        // Negative heights mean top-down rows, but this one has no positive counterpart in 32
        // bits.
        PutLe32(b, 22, 0x80000000u);
        files.push_back({"bmp height INT_MIN", b});
    }
    {
        std::string b = bmp;
        PutLe32(b, 14, 0x7FFFFFFF);
        files.push_back({"bmp info header longer than the file", b});
    }
    {
        std::string b = bmp;
        PutLe16(b, 28, 8);
        // Offset 46 holds the number of palette colours, and 8-bit pixels can use no more than
        // 256.
        PutLe32(b, 46, 0x10000000);
        files.push_back({"bmp colour count too large", b});
    }
    {
        std::string b = bmp;
        PutLe16(b, 28, 7);
        files.push_back({"bmp 7 bits per pixel", b});
    }
    {
        std::string b = bmp;
        PutLe32(b, 30, 1); // run-length coded, but 24 bits
        files.push_back({"bmp bad compression", b});
    }

    const std::string ico = Ico32({16}, 0xFF0000FFu);
    files.push_back({"ico directory only", ico.substr(0, 6)});
    files.push_back({"ico truncated image", ico.substr(0, ico.size() - 10)});
    {
        std::string i = ico;
        PutLe16(i, 4, 0xFFFF);
        files.push_back({"ico entry count larger than the file", i});
    }
    {
        std::string i = ico;
        // Adding the image's 1128 bytes to this offset in 32 bits wraps to 1112, which lies inside
        // the 1150-byte file.
        PutLe32(i, 6 + 12, 0xFFFFFFF0u);
        files.push_back({"ico offset past the end", i});
    }
    {
        std::string i = ico;
        PutLe32(i, 6 + 8, 0x7FFFFFFF);
        files.push_back({"ico length past the end", i});
    }
    {
        std::string i = ico;
        // The first image starts at 22, after the 6-byte header and one 16-byte entry; its width
        // is 4 bytes in.
        PutLe32(i, 22 + 4, 10000);
        files.push_back({"ico image width 10000", i});
    }
    {
        std::string i = ico.substr(0, 22) + good.substr(0, 40);
        // The entry's length matches the 40 bytes kept, so the directory is consistent and the PNG
        // inside it is what ends early, 7 bytes after IHDR.
        PutLe32(i, 6 + 8, 40);
        files.push_back({"ico with a truncated png", i});
    }
    return files;
}

} // namespace testimg
