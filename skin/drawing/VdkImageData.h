// The windows.h-free half of the image loader: image paths with an "@{"
// sub-rectangle, the clipping rules, nine-part geometry, PNG decoding with
// libpng into premultiplied 32-bit pixels, and the checks a BMP file or an
// icon file must pass before the system is handed its data. Built natively
// too, for the sanitizers and the image fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Left, top, right, bottom in an image's pixel coordinates.
struct VdkIntRect {
    int left;
    int top;
    int right;
    int bottom;
};

const int kVdkWholeImage = 0x7FFFFFFF; // right and bottom of "the whole image"

// Largest width or height of a skin image, and the largest decoded image in
// bytes. Skin images are small; the limits keep a crafted header from making
// the decoder allocate gigabytes, and every size below them fits in 32 bits.
const uint32_t kVdkMaxImageSide = 16384;
const uint64_t kVdkMaxImageBytes = 256u * 1024 * 1024;

// Four integers read with VdkParseInt, white space and one comma skipped
// after each. False for an empty text or when a number is missing; the
// numbers read before stay written.
bool VdkParseRect(const char*& cursor, int out[4]);

// The path without its "@{" suffix (and the white space before it). When
// `rect` is given it receives the four numbers after "@{" when all four are
// there, else 0, 0, kVdkWholeImage, kVdkWholeImage. A null path gives "".
std::string VdkSplitImagePath(const char* path, VdkIntRect* rect);

// "HiColor/" or "LoColor/" inserted after the last '/' or '\' of the path
// (byte-wise), or in front of a path without either.
std::string VdkInsertColorFolder(const std::string& path, bool hiColor);

// Left and top raised to 0, right and bottom lowered to the image's size and
// then raised to left and top; true when something is left.
bool VdkClipToSize(int width, int height, VdkIntRect* rect);

// x, y below 0 become 0; x or y at or beyond the size gives false; cx, cy cut
// to what remains; true when both are at least 1.
bool VdkClipArea(int width, int height, int* x, int* y, int* cx, int* cy);

// Nine-part frames. Parts in the order lt, top, rt, left, middle, right, lb,
// bottom, rb.
enum VdkNinePart { VDK_LT, VDK_TOP, VDK_RT, VDK_LEFT, VDK_MIDDLE, VDK_RIGHT, VDK_LB, VDK_BOTTOM, VDK_RB };
const int kVdkNineParts = 9;

// Where each part goes in a W x H frame: x, y, width, height. Corners are
// drawn at their own size, edges and the middle are tiled over their area
// (which may be empty or negative when the frame is smaller than its edges).
// `partSize` holds each part's source width and height, 0, 0 for a part
// that is not present.
struct VdkPartPlace {
    int x;
    int y;
    int width;
    int height;
};
void VdkPlaceNineParts(int width, int height, const int partSize[kVdkNineParts][2],
                       VdkPartPlace out[kVdkNineParts]);

// True when the data is longer than 8 bytes and starts with the PNG
// signature.
bool VdkIsPngData(const void* data, size_t length);

// The width and height that a PNG's header (its first chunk, IHDR) gives,
// without decoding the image. False when the data is no PNG, its first
// chunk is no IHDR or a side is 0 or above kVdkMaxImageSide (the decoder
// refuses those). A header that passes says nothing of the rest of the file.
bool VdkReadPngSize(const void* data, size_t length, uint32_t* width, uint32_t* height);

// A PNG decoded straight into the pixels of a bottom-up 32-bit DIB: bytes
// B, G, R, A per pixel with the colours premultiplied by alpha
// (x * alpha / 255, truncating), alpha 255 for images without an alpha
// channel. libpng reads the header and every chunk before the image data;
// the image data of palette images and of 8-bit RGB and RGBA images, none
// interlaced (the images skins are drawn with), is then inflated many rows
// at a time and unfiltered here, with the checks libpng makes; other images
// go through libpng's rows. Each row is converted while it is still in the cache, so
// the loader's path costs less than plain libpng decoding.
class VdkPngPixels {
public:
    // Called once the size is known; answers width * height * 4 bytes for
    // the pixels, or null to fail the decoding.
    typedef uint8_t* (*Target)(void* context, uint32_t width, uint32_t height);

    VdkPngPixels() = default;
    VdkPngPixels(const VdkPngPixels&) = delete;
    VdkPngPixels& operator=(const VdkPngPixels&) = delete;

    // Decodes a whole PNG file held in memory into the object's own buffer,
    // or into the memory `target` answers. Grey, palette, transparency
    // chunks and 16-bit samples are expanded or reduced to 8-bit colour
    // with alpha, a background chunk composites the image onto its colour
    // and a gamma chunk corrects to a 2.2 screen. False (and the object
    // cleared) for anything libpng rejects, for images beyond the limits
    // above, for data that ends early and when memory runs out; the
    // target's memory may then hold part of an image.
    bool Decode(const void* data, size_t length);
    bool Decode(const void* data, size_t length, Target target, void* context);
    void Clear();

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    // 4 when the decoded image has an alpha channel, else 3.
    int Channels() const { return channels_; }
    // The pixels of the object's own buffer; null when decoding wrote into
    // a target.
    const uint8_t* Dib() const { return own_.empty() ? nullptr : own_.data(); }
    // Copies the object's own buffer (width * height * 4 bytes) to `out`.
    void ToPremultipliedDib(uint8_t* out) const;

private:
    friend struct VdkPngRun;
    static uint8_t* OwnBuffer(void* context, uint32_t width, uint32_t height);

    std::vector<uint8_t> own_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int channels_ = 0;
};

// Pixels of decoded PNG rows to DIB pixels: R, G, B, A to premultiplied
// B, G, R, A (`in` may equal `out`), and R, G, B to B, G, R, 255 (`in` may
// equal `out` + `count` bytes: three-byte pixels at the end of the row they
// are spread over).
void VdkRgbaToPremultipliedBgra(const uint8_t* in, uint8_t* out, size_t count);
void VdkRgbToBgra(const uint8_t* in, uint8_t* out, size_t count);

// Where the packed DIB of a BMP file lies, checked against the data: the
// header, the colour table and every pixel row (or, for a run-length coded
// image, its stated size) lie inside the data, the sizes stay within the
// limits above. False for anything else; the system gets only checked data.
struct VdkBmpLayout {
    size_t dibOffset;    // the info header, after the 14-byte file header
    size_t pixelOffset;  // from the start of the packed DIB
    int width;
    int height;          // negative for a top-down image
};
bool VdkCheckBmpData(const void* data, size_t length, VdkBmpLayout* out);

// The packed-DIB form of the check above: `data` starts at the info header.
bool VdkCheckPackedDib(const void* data, size_t length, VdkBmpLayout* out);

// The image of an ".ico" file best suited to `size` pixels (0 for 16): the
// entry of that width with most colours, else the smallest larger one, else
// the largest. The entry's data is checked to lie in the file and to be a
// PNG or a packed DIB whose colour and mask rows fit in it. False when the
// file is no icon file or no entry passes.
struct VdkIconEntry {
    size_t offset;
    size_t length;
    int width;
    int height;
    bool png;
};
bool VdkFindIconImage(const void* data, size_t length, int size, VdkIconEntry* out);
