// Image files made at test time: PNGs written with libpng's writer, BMP and
// icon files written byte by byte, and the chunk-level edits that turn them
// into hostile files. No windows.h, so native tests use them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testimg {

// One PNG to write: `rows` holds height rows of libpng's row format for the
// colour type and bit depth (16-bit samples big-endian).
struct Png {
    int width = 1;
    int height = 1;
    int colorType = 6; // PNG_COLOR_TYPE_RGB_ALPHA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;   // r, g, b per entry
    std::vector<uint8_t> trnsAlpha; // palette transparency
    bool trnsGrey = false;          // grey images: one transparent grey value
    int trnsGreyValue = 0;
    bool bkgd = false;              // background: a grey value or a palette index
    int bkgdValue = 0;
    int filters = 0;                // PNG_FILTER_* flags the writer may use; 0: its own choice
    int idatBytes = 0;              // most image data per IDAT chunk; 0: the writer's own
};
std::string EncodePng(const Png& png);

// An 8-bit RGBA PNG of the given pixels (r, g, b, a per pixel, top row first).
std::string RgbaPng(int width, int height, const std::vector<uint8_t>& rgba);

// A 24-bit bottom-up BMP file; `rgb` holds r, g, b per pixel, top row first.
std::string Bmp24(int width, int height, const std::vector<uint8_t>& rgb);

// An ".ico" file with one 32-bit image per size, every pixel `bgra`.
std::string Ico32(const std::vector<int>& sizes, uint32_t bgra);

// Little-endian and big-endian number writers for editing files in place.
void PutLe32(std::string& data, size_t at, uint32_t value);
void PutLe16(std::string& data, size_t at, uint16_t value);
void PutBe32(std::string& data, size_t at, uint32_t value);

// The chunk of a PNG file with a valid CRC: length, type, data, CRC.
std::string PngChunk(const char type[4], const std::string& data);
// Recomputes the CRC of the chunk at `at` (its length field) after an edit.
void FixChunkCrc(std::string& png, size_t at);

struct Hostile {
    const char* name;
    std::string data;
};
// Corrupt and crafted PNG, BMP and icon files that must load nothing:
// truncated files, huge dimensions, bad CRCs, chunks longer than the file,
// lengths that disagree with the data.
std::vector<Hostile> HostileImages();

} // namespace testimg
