// libFuzzer target: feeds the input to the image loader's own entry points
// as a PNG, a BMP file and an icon file, and checks what each promises.
//
// The PNG is decoded with its chunks' checksums made right first: libpng
// refuses a chunk whose checksum does not match, so nearly every change the
// fuzzer makes to a header or a palette would end at that check, and the
// decoder's handling of other sizes, depths and colour types would go
// untried.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VdkImageData.h"

namespace {

uint32_t Read32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The input with every whole chunk after the signature given the checksum
// of its type and data; the bytes after the last whole chunk stay as they are.
std::vector<uint8_t> WithChunkChecksums(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(data, data + size);
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = Read32(&out[at]);
        if (length > size - at - 12)
            break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &out[at + 4], length + 4));
        uint8_t* stored = &out[at + 8 + length];
        stored[0] = static_cast<uint8_t>(crc >> 24);
        stored[1] = static_cast<uint8_t>(crc >> 16);
        stored[2] = static_cast<uint8_t>(crc >> 8);
        stored[3] = static_cast<uint8_t>(crc);
        at += 12 + size_t(length);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> png = WithChunkChecksums(data, size);
    uint32_t headerWidth = 0, headerHeight = 0;
    const bool header = VdkReadPngSize(png.data(), png.size(), &headerWidth, &headerHeight);
    VdkPngPixels pixels;
    if (pixels.Decode(png.data(), png.size())) {
        // What the header promised is what decoding gave.
        if (!header || headerWidth != pixels.Width() || headerHeight != pixels.Height())
            __builtin_trap();
        if (pixels.Width() == 0 || pixels.Height() == 0 || pixels.Width() > kVdkMaxImageSide ||
            pixels.Height() > kVdkMaxImageSide || (pixels.Channels() != 3 && pixels.Channels() != 4))
            __builtin_trap();
        std::vector<uint8_t> dib(size_t(pixels.Width()) * pixels.Height() * 4);
        pixels.ToPremultipliedDib(dib.data());
        for (size_t i = 0; i < dib.size(); i += 4) {
            // Premultiplied: no colour exceeds its alpha.
            if (dib[i] > dib[i + 3] || dib[i + 1] > dib[i + 3] || dib[i + 2] > dib[i + 3])
                __builtin_trap();
        }
    } else if (pixels.Width() != 0) {
        __builtin_trap(); // a failed decoding leaves the object cleared
    }

    VdkBmpLayout layout;
    if (VdkCheckBmpData(data, size, &layout)) {
        if (layout.dibOffset + layout.pixelOffset > size || layout.width <= 0 || layout.height == 0)
            __builtin_trap();
        // Touch the last byte the system would read for an uncompressed image.
        volatile uint8_t last = data[size - 1];
        (void)last;
    }

    VdkIconEntry entry;
    if (VdkFindIconImage(data, size, size ? data[0] : 16, &entry)) {
        if (entry.offset > size || entry.length > size - entry.offset)
            __builtin_trap();
    }

    // The input as an image path with an "@{" sub-rectangle, clipped to the
    // decoded image (or to an image of 120 x 360 pixels) as the loader
    // clips it: what is left lies inside the image.
    std::string text(reinterpret_cast<const char*>(data), size);
    VdkIntRect rect;
    VdkSplitImagePath(text.c_str(), &rect);
    const int width = pixels.Width() ? static_cast<int>(pixels.Width()) : 120;
    const int height = pixels.Height() ? static_cast<int>(pixels.Height()) : 360;
    if (VdkClipToSize(width, height, &rect) &&
        (rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height || rect.left >= rect.right ||
         rect.top >= rect.bottom))
        __builtin_trap();
    return 0;
}
