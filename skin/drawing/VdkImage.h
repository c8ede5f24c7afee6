// Skin images: loading PNG, BMP and icon streams of skin packages through
// the process-wide image cache, and the drawing functions every image-drawing
// part of the engine uses (clipped blitting, alpha blending, copying between
// 32-bit DIBs, tiling).
//
// The image cache holds one record per resolved path ("HiColor/" or
// "LoColor/" inserted, "@{" suffix removed; compared without regard to case;
// no package name, so the same path in two packages shares the entry loaded
// first). It owns every GDI object it holds and frees them at process exit;
// records handed out are copies whose handles their users must not free.
// Lookups, loads and insertions are serialised, so the splash thread and the
// main thread may load images at the same time.
#pragma once

#include <windows.h>

#include <cstddef>

#include "VdkImageData.h"
#include "VdkImageHandle.h"

class CVdkPackage;

// An image and the part of it that is drawn or tiled.
struct VdkImagePart {
    VdkImageHandle image;
    RECT source = {0, 0, 0, 0};
    BYTE present = 0;
};

// The cache key of an image path: the path before "@{" with, when asked,
// the colour folder of the screen inserted before the file name. `rect`,
// when given, receives the sub-rectangle after "@{" when it holds four
// numbers, else 0, 0, INT_MAX, INT_MAX (the whole image). Null gives "".
std::string VdkResolveImagePath(const char* path, RECT* rect, bool addColorFolder);

// A bitmap of `package` (a PNG as a premultiplied 32-bit DIB section, a BMP
// as a device-dependent bitmap), from the cache or loaded into it; `rect`
// receives the "@{" sub-rectangle clamped to the image. An empty record when
// nothing could be loaded (nothing is cached then, so a later call tries
// again). Loading from the cache needs no package.
VdkImageHandle VdkLoadImage(CVdkPackage* package, const char* path, RECT* rect);

// The size that VdkLoadImage would give the image, and `rect` as it would
// give it, read from the image's header without decoding its pixels (from
// the cache when the image is loaded already). False when the stream cannot
// be read or holds no PNG or BMP header; a true answer does not promise that
// the image decodes.
bool VdkPeekImageSize(CVdkPackage* package, const char* path, RECT* rect, SIZE* size);

// An icon of `package` at `size` pixels (16 for 0), from the cache or loaded
// into it. A cached icon is returned at whatever size it was loaded. Null
// when nothing could be loaded.
HICON VdkLoadIcon(CVdkPackage* package, const char* path, int size);

// Opens the package by name, loads an icon (extension "ico") or an image
// from it and releases the package. Empty for an empty path or a package
// that cannot be opened.
VdkImageHandle VdkLoadImageFile(const char* packageName, const char* path, int iconSize, RECT* rect);

// An icon made from the bytes of an ".ico" file, at size x size pixels (16
// for 0); null for data that is no icon file. Made in memory: no file is
// written. The caller owns the icon.
HICON VdkLoadIconData(const void* data, size_t length, int size);

// A device-dependent bitmap of the screen made from a packed DIB that holds
// `length` bytes (header, colour table, pixels); null when the data does not
// pass the checks of VdkCheckPackedDib or there is no screen DC.
HBITMAP VdkCreateBitmapFromDib(const BITMAPINFO* info, size_t length);

// True when the screen has more than 8 bits per pixel. The answer is read
// from the screen at the first call and kept until VdkForgetScreenFormat:
// every image path asks it, and each read fetches and releases a screen DC
// (a quarter of a millisecond under Wine, with a hundred image loads in one
// start-up).
bool VdkIsHiColorScreen();

// Drops the kept answers of VdkIsHiColorScreen and win::CreateScreenBitmap,
// so the next call reads the screen again: for a display change
// (WM_DISPLAYCHANGE).
void VdkForgetScreenFormat();

// A bottom-up 32-bit DIB section of the given size made on `dc` (may be
// null); `bits` receives its pixels. Null when the size is not
// positive or too large.
HBITMAP Create32BitDib(SIZE size, void** bits, HDC dc);

// Decoder of one PNG image into a premultiplied 32-bit DIB section. The
// DIB section is made when the image's size is known and libpng writes its
// rows straight into it, so it is the decoded pixel buffer.
class CVdkPngImage {
public:
    CVdkPngImage() = default;
    ~CVdkPngImage() { Clear(); }
    CVdkPngImage(const CVdkPngImage&) = delete;
    CVdkPngImage& operator=(const CVdkPngImage&) = delete;

    // Decodes PNG data held in memory; false (and the object cleared) when
    // the data is no PNG or libpng rejects it.
    bool LoadFromMemory(const void* data, size_t length);
    // The DIB section of the decoded image, owned by the object; null when
    // nothing is decoded. The DC is not needed: the section holds RGB
    // pixels, not palette indices.
    HBITMAP GetDib(void** bits, HDC dc);
    // The DIB section, which the caller then owns.
    HBITMAP DetachDib(void** bits);
    // Frees the DIB section it owns.
    void Clear();

    int GetWidth() const { return static_cast<int>(pixels_.Width()); }
    int GetHeight() const { return static_cast<int>(pixels_.Height()); }
    // 4 when the image had an alpha channel, else 3.
    int GetChannels() const { return pixels_.Channels(); }

private:
    static uint8_t* MakeDib(void* context, uint32_t width, uint32_t height);

    VdkPngPixels pixels_;
    HBITMAP dib_ = nullptr;
    void* bits_ = nullptr;
};

// Draws `image` at x, y: cx, cy pixels from sx, sy of the image, clipped to
// the image. A 32-bit DIB is alpha-blended onto the DC, or copied unblended
// into `target` (a 32-bit DIB record) when one is given; other bitmaps are
// drawn with BitBlt and `rop`. Icons are not drawn. False when nothing was
// drawn.
bool VdkBlitImage(HDC dc, int x, int y, int cx, int cy, const VdkImageHandle& image, int sx, int sy,
                  DWORD rop, const VdkImageHandle* target);

// Copies cx, cy pixels from sx, sy of `source` to x, y of `target`, both
// 32-bit DIB records, clipped to the target (callers clip the source).
bool VdkCopyDibRect(const VdkImageHandle& target, int x, int y, int cx, int cy, const VdkImageHandle& source,
                    int sx, int sy);

// Repeats `part` over the rectangle from its top-left corner, onto the DC or
// into `target`. A one-pixel part of a device-dependent bitmap fills the
// rectangle with that pixel's colour.
void VdkTileImage(HDC dc, int x, int y, int cx, int cy, const VdkImagePart& part, const VdkImageHandle* target);

// The clipping rules of the drawing functions (see VdkImageData.h).
bool VdkClipToImage(SIZE size, RECT* rect);
bool VdkClipBlit(SIZE size, int* x, int* y, int* cx, int* cy);

// Number of records in the image cache (for tests and diagnostics).
size_t VdkGetImageCacheCount();

// Frees every GDI object of the image cache and empties it; run once at
// process exit by the cache itself.
void VdkFreeImageCache();
