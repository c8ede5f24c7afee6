/*
 * Resolves skin image paths to cache keys, turns package streams into GDI objects and draws them.
 * A load takes the cache's lock, looks up the key and, on a miss, reads and decodes the stream and
 * adds the record before the lock is released. PNG pixels land in a DIB section that the decoder
 * requests through a callback; data that yields no PNG is tried as a BMP. Drawing clips against
 * the source image first, then blends, copies rows between DIBs or uses BitBlt, depending on the
 * record and on whether a target is given.
 */
#include "VdkImage.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "StartupTimeline.h"
#include "VdkGdiScope.h"
#include "VdkPackage.h"
#include "VdkText.h"
#include "WindowTemplates.h"

namespace {

// The process-wide image cache. The lock is held across lookup, load and
// insertion, so two threads never decode the same image twice and never
// leave two records for one key.
class ImageCache {
public:
    ~ImageCache() { Free(); }

    // Find, Add and Count do not lock by themselves: the caller holds this across its whole
    // sequence. The mutex is recursive, so a holder may still call Free, which locks again.
    std::recursive_mutex& Lock() { return lock_; }
    // The pointer leads into the map and dies with Free, so callers copy the record while they
    // hold the lock.
    const VdkImageHandle* Find(const std::string& key) const
    {
        auto it = images_.find(key);
        return it == images_.end() ? nullptr : &it->second;
    }
    // Overwrites a record of the same key without freeing its handle, so it is called after Find
    // has missed under the same lock.
    void Add(const std::string& key, const VdkImageHandle& image) { images_[key] = image; }
    size_t Count() const { return images_.size(); }

    void Free()
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        for (auto& entry : images_) {
            // Icons and bitmaps have different release functions: DeleteObject does not free an
            // icon.
            if (entry.second.kind == 1)
                DestroyIcon(static_cast<HICON>(entry.second.handle));
            else
                DeleteObject(entry.second.handle);
        }
        images_.clear();
    }

private:
    std::recursive_mutex lock_;
    std::map<std::string, VdkImageHandle, VdkNoCaseLess> images_;
};

ImageCache& Cache()
{
    // Made at first use and destroyed at process exit, which frees every
    // GDI object the cache holds.
    static ImageCache cache;
    return cache;
}

// Reads a whole stream of the package; false when there is no package, no
// stream or no data.
bool ReadImageStream(CVdkPackage* package, const std::string& path, std::vector<char>& data)
{
    data.clear();
    if (!package)
        return false;
    // Declared before the stream, so it is destroyed after it: opening, reading and closing all
    // happen under the package lock. The loaders already hold the cache lock here, so code that
    // needs both must take them in that order.
    CVdkPackageLock hold;
    CVdkStream stream;
    stream.Reset(package->OpenStream(path.c_str(), kVdkStreamMode));
    if (!stream)
        return false;
    const bool read = VdkReadStream(stream.Get(), data);
    stream.Reset();
    return read && !data.empty();
}

// Cuts a sub-rectangle to the image. For a 32x16 image the whole-image rectangle becomes 0, 0, 32,
// 16. A part starting beyond the edge becomes empty rather than inverted: left 40, right 50 gives
// right 32, which is then raised to 40.
void ClampRect(RECT* rect, int width, int height)
{
    if (!rect)
        return;
    VdkIntRect r{rect->left, rect->top, rect->right, rect->bottom};
    VdkClipToSize(width, height, &r);
    *rect = RECT{r.left, r.top, r.right, r.bottom};
}

// Expects the path without its "@{" suffix: for "a.ico@{0,0,8,8}" the text after the last dot
// would not equal "ico".
bool HasIconExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && VdkCompareNoCase(path.c_str() + dot + 1, "ico") == 0;
}

// A memory DC compatible with `dc` that holds one bitmap while it lives.
class MemoryDC {
public:
    // SelectObject gives null on failure, for example when the bitmap is already selected into
    // another DC. `old_` then stays null and Holds() is false, which callers test before they
    // draw.
    MemoryDC(HDC dc, HGDIOBJ bitmap) : dc_(CreateCompatibleDC(dc))
    {
        if (dc_ && bitmap)
            old_ = SelectObject(dc_, bitmap);
    }
    ~MemoryDC()
    {
        // The bitmap has to leave the DC before the DC goes: the cache owns it, and it must stay
        // free to be selected elsewhere or deleted.
        if (old_)
            SelectObject(dc_, old_);
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Get() const { return dc_; }
    bool Holds() const { return old_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

} // namespace

// With a screen of more than 8 bits, "skin/a.bmp @{0,0,8,8}" gives the key "skin/HiColor/a.bmp"
// and the rectangle 0, 0, 8, 8.
std::string VdkResolveImagePath(const char* path, RECT* rect, bool addColorFolder)
{
    VdkIntRect r;
    std::string key = VdkSplitImagePath(path, rect ? &r : nullptr);
    if (rect)
        *rect = RECT{r.left, r.top, r.right, r.bottom};
    // A null path must leave with the empty key that the loaders test for; inserting the folder
    // would turn it into "HiColor/".
    if (!path)
        return key;
    if (addColorFolder)
        key = VdkInsertColorFolder(key, VdkIsHiColorScreen());
    return key;
}

namespace {

// -1 until the screen was read; then 0 or 1.
std::atomic<int> g_hiColorScreen{-1};

} // namespace

bool VdkIsHiColorScreen()
{
    // No lock is needed: two threads that both find -1 merely both ask the screen.
    const int kept = g_hiColorScreen.load();
    if (kept >= 0)
        return kept != 0;
    VdkWindowDC screen(nullptr);
    // Without a screen DC the answer is false, and the screen is asked
    // again next time.
    if (!screen.Get())
        return false;
    // A 256-colour screen (8 bits) counts as low colour, a 16-bit one as high.
    const bool hiColor = GetDeviceCaps(screen.Get(), BITSPIXEL) > 8;
    g_hiColorScreen.store(hiColor ? 1 : 0);
    return hiColor;
}

void VdkForgetScreenFormat()
{
    // Cached images stay. If the new answer differs, the same paths resolve to keys in the other
    // colour folder and load afresh beside the old records.
    g_hiColorScreen.store(-1);
    win::ForgetScreenFormat();
}

HBITMAP Create32BitDib(SIZE size, void** bits, HDC dc)
{
    // Cleared before the checks, so a caller never sees a stale pointer after a failure.
    if (bits)
        *bits = nullptr;
    // The signs are tested first because a negative side would become a huge unsigned number; the
    // product is formed in 64 bits so it cannot wrap before the comparison.
    if (size.cx <= 0 || size.cy <= 0 || uint64_t(size.cx) * uint64_t(size.cy) * 4 > kVdkMaxImageBytes)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // A positive height makes the section bottom-up. The decoder and the row copies below rely on
    // that when they place row y at height - 1 - y.
    info.bmiHeader.biHeight = size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(size.cx * size.cy * 4);
    // With DIB_RGB_COLORS the DC is not used (only a palette DIB reads
    // the DC's palette), so no screen DC is fetched for a DC of null:
    // fetching and releasing one costs more than decoding a small image.
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap && !pixels) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (bits)
        *bits = pixels;
    return bitmap;
}

// Called by the decoder once the size is known. The section is stored in the object before any row
// is written, so Clear can free it if a later row fails. A null return makes the decoder give up.
uint8_t* CVdkPngImage::MakeDib(void* context, uint32_t width, uint32_t height)
{
    CVdkPngImage* self = static_cast<CVdkPngImage*>(context);
    self->dib_ = Create32BitDib(SIZE{LONG(width), LONG(height)}, &self->bits_, nullptr);
    return static_cast<uint8_t*>(self->bits_);
}

bool CVdkPngImage::LoadFromMemory(const void* data, size_t length)
{
    // Decode resets only `pixels_`; a section left from an earlier image would otherwise be
    // overwritten by MakeDib and leak.
    Clear();
    if (pixels_.Decode(data, length, MakeDib, this))
        return true;
    Clear();
    return false;
}

HBITMAP CVdkPngImage::GetDib(void** bits, HDC)
{
    if (bits)
        *bits = bits_;
    return dib_;
}

// Width and height stay readable afterwards because `pixels_` is not cleared; VdkLoadImage depends
// on this. Nulling the members keeps the destructor from deleting the section the caller now owns.
HBITMAP CVdkPngImage::DetachDib(void** bits)
{
    HBITMAP dib = GetDib(bits, nullptr);
    dib_ = nullptr;
    bits_ = nullptr;
    return dib;
}

void CVdkPngImage::Clear()
{
    if (dib_)
        DeleteObject(dib_);
    dib_ = nullptr;
    bits_ = nullptr;
    pixels_.Clear();
}

HBITMAP VdkCreateBitmapFromDib(const BITMAPINFO* info, size_t length)
{
    VdkBmpLayout layout;
    // Must come before any use of the header: CreateDIBitmap gets no length, so this check is what
    // keeps it inside the data.
    if (!info || !VdkCheckPackedDib(info, length, &layout))
        return nullptr;
    VdkWindowDC screen(nullptr);
    if (!screen.Get())
        return nullptr;
    // The offset counts from the header's start: an 8-bit image with a 40-byte header and a full
    // table of 256 colours has its pixels at 40 + 256 * 4 = 1064.
    const BYTE* pixels = reinterpret_cast<const BYTE*>(info) + layout.pixelOffset;
    return CreateDIBitmap(screen.Get(), &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
}

VdkImageHandle VdkLoadImage(CVdkPackage* package, const char* path, RECT* rect)
{
    VdkImageHandle image;
    if (rect)
        *rect = RECT{0, 0, INT_MAX, INT_MAX};
    const std::string key = VdkResolveImagePath(path, rect, true);
    if (key.empty())
        return image;

    ImageCache& cache = Cache();
    // Held until return, decoding included, so a second thread wanting the same key waits and then
    // finds the record.
    std::lock_guard<std::recursive_mutex> hold(cache.Lock());
    if (const VdkImageHandle* cached = cache.Find(key)) {
        ClampRect(rect, cached->width, cached->height);
        return *cached;
    }
    std::vector<char> data;
    if (!ReadImageStream(package, key, data))
        return image;

    // The content decides, not the file extension.
    if (VdkIsPngData(data.data(), data.size())) {
        CVdkPngImage png;
        if (png.LoadFromMemory(data.data(), data.size())) {
            void* bits = nullptr;
            HBITMAP dib = png.DetachDib(&bits);
            if (dib) {
                image.kind = 0;
                image.bits = bits;
                image.handle = dib;
                image.width = png.GetWidth();
                image.height = png.GetHeight();
            }
        }
    }
    if (!image.handle && data.size() > 14) {
        // Not a PNG, or one libpng rejected: the data may be a BMP file,
        // whose packed DIB follows the 14-byte file header.
        HBITMAP bitmap = VdkCreateBitmapFromDib(reinterpret_cast<const BITMAPINFO*>(data.data() + 14),
                                                data.size() - 14);
        if (bitmap) {
            // The size is asked of the finished bitmap, because the height in a BMP header may be
            // negative.
            SIZE size;
            GetBitmapSize(bitmap, &size);
            image.kind = 0;
            image.handle = bitmap;
            image.width = size.cx;
            image.height = size.cy;
        }
    }
    if (image.handle) {
        ClampRect(rect, image.width, image.height);
        cache.Add(key, image);
        if (TimelineOn())
            TimelineMark("image decoded", key + " " + std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    return image;
}

bool VdkPeekImageSize(CVdkPackage* package, const char* path, RECT* rect, SIZE* size)
{
    if (rect)
        *rect = RECT{0, 0, INT_MAX, INT_MAX};
    const std::string key = VdkResolveImagePath(path, rect, true);
    if (key.empty())
        return false;
    {
        ImageCache& cache = Cache();
        // Released before the stream is read, unlike in VdkLoadImage: nothing is inserted here, so
        // no other thread need wait.
        std::lock_guard<std::recursive_mutex> hold(cache.Lock());
        if (const VdkImageHandle* cached = cache.Find(key)) {
            ClampRect(rect, cached->width, cached->height);
            *size = SIZE{cached->width, cached->height};
            return true;
        }
    }
    std::vector<char> data;
    if (!ReadImageStream(package, key, data))
        return false;
    uint32_t width = 0, height = 0;
    VdkBmpLayout layout;
    // Only header fields are interpreted. A top-down BMP with height -16 is reported as 16 rows.
    // When neither format fits, `size` is left untouched and `rect` unclamped.
    if (VdkReadPngSize(data.data(), data.size(), &width, &height)) {
        *size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    } else if (data.size() > 14 && VdkCheckPackedDib(data.data() + 14, data.size() - 14, &layout)) {
        *size = SIZE{layout.width, layout.height < 0 ? -layout.height : layout.height};
    } else {
        return false;
    }
    ClampRect(rect, size->cx, size->cy);
    return true;
}

HICON VdkLoadIconData(const void* data, size_t length, int size)
{
    if (size <= 0)
        size = 16;
    VdkIconEntry entry;
    // An exact width wins, then the smallest larger one, then the largest. With entries of 16, 32
    // and 48 pixels, a size of 24 picks 32 and a size of 64 picks 48; the system then scales the
    // image to the requested size.
    if (!VdkFindIconImage(data, length, size, &entry) || entry.length > 0x7FFFFFFF)
        return nullptr;
    // The system reads the entry's image from memory: no temporary file, so
    // two threads or two processes cannot meet in one file name.
    BYTE* bytes = const_cast<BYTE*>(static_cast<const BYTE*>(data)) + entry.offset;
    return CreateIconFromResourceEx(bytes, static_cast<DWORD>(entry.length), TRUE, 0x00030000, size, size,
                                    LR_DEFAULTCOLOR);
}

HICON VdkLoadIcon(CVdkPackage* package, const char* path, int size)
{
    const std::string key = VdkResolveImagePath(path, nullptr, true);
    if (key.empty())
        return nullptr;
    ImageCache& cache = Cache();
    std::lock_guard<std::recursive_mutex> hold(cache.Lock());
    // An image stored under the same key is no icon, so its handle must not be returned as one.
    if (const VdkImageHandle* cached = cache.Find(key))
        return cached->kind == 1 ? static_cast<HICON>(cached->handle) : nullptr;
    std::vector<char> data;
    if (!ReadImageStream(package, key, data))
        return nullptr;
    HICON icon = VdkLoadIconData(data.data(), data.size(), size);
    if (icon)
        cache.Add(key, VdkImageHandle::FromIcon(icon));
    return icon;
}

VdkImageHandle VdkLoadImageFile(const char* packageName, const char* path, int iconSize, RECT* rect)
{
    VdkImageHandle image;
    if (!path || !*path)
        return image;
    CVdkPackageRef package = VdkOpenPackage(packageName, kVdkPackageMode);
    if (!package)
        return image;
    // The suffix is removed just for the extension test; the loaders get the full path and split
    // it themselves. For an icon, `rect` is not written.
    const std::string file = VdkSplitImagePath(path, nullptr);
    if (HasIconExtension(file)) {
        if (HICON icon = VdkLoadIcon(package.Get(), path, iconSize))
            image = VdkImageHandle::FromIcon(icon);
    } else {
        image = VdkLoadImage(package.Get(), path, rect);
    }
    return image;
}

size_t VdkGetImageCacheCount()
{
    ImageCache& cache = Cache();
    std::lock_guard<std::recursive_mutex> hold(cache.Lock());
    return cache.Count();
}

// Every record handed out earlier holds a dead handle after this, so nothing may draw from one
// afterwards.
void VdkFreeImageCache()
{
    Cache().Free();
}

bool VdkImageHandle::AlphaBlend(HDC dc, int x, int y, int cx, int cy, int sx, int sy) const
{
    if (!IsDib() || cx < 1 || cy < 1)
        return false;
    MemoryDC memory(dc, handle);
    if (!memory.Holds())
        return false;
    // A constant alpha of 255 leaves the blending to each pixel's own alpha. AC_SRC_ALPHA expects
    // premultiplied colours, which is how the decoder writes them.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return ::AlphaBlend(dc, x, y, cx, cy, memory.Get(), sx, sy, cx, cy, blend) != FALSE;
}

bool VdkClipToImage(SIZE size, RECT* rect)
{
    VdkIntRect r{rect->left, rect->top, rect->right, rect->bottom};
    const bool any = VdkClipToSize(size.cx, size.cy, &r);
    *rect = RECT{r.left, r.top, r.right, r.bottom};
    return any;
}

bool VdkClipBlit(SIZE size, int* x, int* y, int* cx, int* cy)
{
    return VdkClipArea(size.cx, size.cy, x, y, cx, cy);
}

bool VdkBlitImage(HDC dc, int x, int y, int cx, int cy, const VdkImageHandle& image, int sx, int sy,
                  DWORD rop, const VdkImageHandle* target)
{
    // A negative source position moves to 0 without shifting the destination. For an image 32
    // wide, sx -4 and cx 40 become 0 and 32, still drawn at x.
    if (!VdkClipArea(image.width, image.height, &sx, &sy, &cx, &cy))
        return false;
    if (image.IsDib()) {
        if (target)
            return VdkCopyDibRect(*target, x, y, cx, cy, image, sx, sy);
        return image.AlphaBlend(dc, x, y, cx, cy, sx, sy);
    }
    // Device-dependent bitmaps have no pixels to copy from, so they go to the DC even when
    // `target` is given.
    if (!image.handle || image.kind != 0)
        return false;
    MemoryDC memory(dc, image.handle);
    if (!memory.Holds())
        return false;
    return BitBlt(dc, x, y, cx, cy, memory.Get(), sx, sy, rop) != FALSE;
}

bool VdkCopyDibRect(const VdkImageHandle& target, int x, int y, int cx, int cy, const VdkImageHandle& source,
                    int sx, int sy)
{
    if (!target.bits || !source.bits)
        return false;
    // Clips the target only; sx and sy do not move along when a negative x or y is raised to 0.
    if (!VdkClipArea(target.width, target.height, &x, &y, &cx, &cy))
        return false;
    // Callers clip the source; a source that still reaches outside is cut
    // here rather than read past its pixels.
    if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height)
        return false;
    if (cx > source.width - sx)
        cx = source.width - sx;
    if (cy > source.height - sy)
        cy = source.height - sy;
    // GDI may still have batched drawing pending for either section; it has to finish before the
    // memory is touched directly.
    GdiFlush();
    const size_t targetStride = size_t(target.width) * 4;
    const size_t sourceStride = size_t(source.width) * 4;
    // Both sections are bottom-up, so the top row lies last in memory: with height 10, y 0 is
    // memory row 9. Going down the image therefore means stepping back by one stride.
    BYTE* to = static_cast<BYTE*>(target.bits) + targetStride * (target.height - y - 1) + size_t(x) * 4;
    const BYTE* from = static_cast<const BYTE*>(source.bits) + sourceStride * (source.height - sy - 1) + size_t(sx) * 4;
    for (int row = 0; row < cy; ++row) {
        memcpy(to, from, size_t(cx) * 4);
        to -= targetStride;
        from -= sourceStride;
    }
    return true;
}

namespace {

// Fills an area with the one pixel of a device-dependent bitmap's part.
void FillWithPixel(HDC dc, int x, int y, int cx, int cy, const VdkImagePart& part, const VdkImageHandle* target)
{
    // Asks for a 1x1 area, so the clip only tells whether the pixel lies inside the image. If it
    // does not, or it cannot be read, the colour stays black.
    int px = part.source.left, py = part.source.top, one = 1, alsoOne = 1;
    COLORREF colour = 0;
    if (VdkClipArea(part.image.width, part.image.height, &px, &py, &one, &alsoOne)) {
        MemoryDC memory(dc, part.image.handle);
        if (memory.Holds())
            colour = GetPixel(memory.Get(), px, py);
        if (colour == CLR_INVALID)
            colour = 0;
    }
    if (target) {
        if (!target->bits || !VdkClipArea(target->width, target->height, &x, &y, &cx, &cy))
            return;
        GdiFlush();
        // COLORREF keeps red in the low byte, the DIB keeps blue there, so the channels are
        // rebuilt. RGB(255, 128, 0) is 0x000080FF as a COLORREF and becomes 0xFFFF8000, fully
        // opaque.
        const DWORD pixel = 0xFF000000u | (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8) |
                            GetBValue(colour);
        for (int row = y; row < y + cy; ++row) {
            DWORD* line = static_cast<DWORD*>(target->bits) + size_t(target->height - row - 1) * target->width;
            for (int column = x; column < x + cx; ++column)
                line[column] = pixel;
        }
        return;
    }
    const RECT area = {x, y, x + cx, y + cy};
    const COLORREF old = SetBkColor(dc, colour);
    // An opaque text call without text fills the rectangle with the background colour, so no brush
    // has to be made and freed.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

} // namespace

void VdkTileImage(HDC dc, int x, int y, int cx, int cy, const VdkImagePart& part, const VdkImageHandle* target)
{
    const VdkImageHandle& image = part.image;
    const int tileWidth = part.source.right - part.source.left;
    const int tileHeight = part.source.bottom - part.source.top;
    if (!image.handle || tileWidth <= 0 || tileHeight <= 0 || cx <= 0 || cy <= 0)
        return;
    // A 32-bit DIB is left out because its pixel has an alpha value, which a plain colour fill
    // would lose.
    if (tileWidth == 1 && tileHeight == 1 && !image.IsDib()) {
        FillWithPixel(dc, x, y, cx, cy, part, target);
        return;
    }
    // A tile never reaches beyond the image.
    const int stepX = tileWidth < image.width - part.source.left ? tileWidth : image.width - part.source.left;
    const int stepY = tileHeight < image.height - part.source.top ? tileHeight : image.height - part.source.top;
    // A part that starts outside the image gives a step of zero or less, with which the loops
    // below would never advance.
    if (stepX <= 0 || stepY <= 0)
        return;
    if (target) {
        // Each tile is copied separately and the last is cut to fit: 100 pixels with a step of 30
        // take widths 30, 30, 30 and 10.
        for (int ty = 0; ty < cy; ty += stepY) {
            const int h = stepY < cy - ty ? stepY : cy - ty;
            for (int tx = 0; tx < cx; tx += stepX) {
                const int w = stepX < cx - tx ? stepX : cx - tx;
                VdkBlitImage(dc, x + tx, y + ty, w, h, image, part.source.left, part.source.top, SRCCOPY, target);
            }
        }
        return;
    }
    // On a DC the image is drawn once; the rest of the first row and then
    // the rows below are copies of what is already drawn, doubling each
    // time, so a long edge takes a logarithmic number of blits.
    const int firstWidth = stepX < cx ? stepX : cx;
    const int firstHeight = stepY < cy ? stepY : cy;
    // If the first tile fails there is nothing to multiply, and the copies below would only spread
    // the old background.
    if (!VdkBlitImage(dc, x, y, firstWidth, firstHeight, image, part.source.left, part.source.top, SRCCOPY,
                      nullptr))
        return;
    int drawn = firstWidth;
    // With cx 100 and a first tile of 30, the blits add 30 and then 40. What is drawn before each
    // copy is a whole number of tiles, so the pattern stays in step, and `w` never exceeds it, so
    // source and destination do not overlap.
    while (drawn < cx) {
        const int w = drawn < cx - drawn ? drawn : cx - drawn;
        BitBlt(dc, x + drawn, y, w, firstHeight, dc, x, y, SRCCOPY);
        drawn += w;
    }
    drawn = firstHeight;
    // The first row now spans the full width, so each copy takes complete rows, doubling downwards
    // in the same way.
    while (drawn < cy) {
        const int h = drawn < cy - drawn ? drawn : cy - drawn;
        BitBlt(dc, x, y + drawn, cx, h, dc, x, y, SRCCOPY);
        drawn += h;
    }
}
