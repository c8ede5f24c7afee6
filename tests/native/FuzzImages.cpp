// libFuzzer target: feeds the input to the image loader's own entry points
// as a PNG, a BMP file and an icon file, and checks what each promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VdkImageData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t headerWidth = 0, headerHeight = 0;
    const bool header = VdkReadPngSize(data, size, &headerWidth, &headerHeight);
    VdkPngPixels pixels;
    if (pixels.Decode(data, size)) {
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

    std::string text(reinterpret_cast<const char*>(data), size);
    VdkIntRect rect;
    VdkSplitImagePath(text.c_str(), &rect);
    return 0;
}
