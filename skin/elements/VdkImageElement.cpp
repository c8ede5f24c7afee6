/*
 * Loads, places and paints single images and nine-part frames. Loading fills the image record or
 * the part table, layout then fixes the rectangle through SetRect, and Paint draws into it. The
 * frame uses the inherited image_ as a cache: SetRect and SetPart drop the composed bitmap when
 * the size or a part changes, and the next Paint rebuilds it through Compose. Ownership differs
 * between the two classes: the single image borrows image_, while the frame deletes its own, so a
 * borrowed image must not end up in a frame's image_.
 */
#include "VdkImageElement.h"

#include <climits>
#include <cstring>

#include "VdkGdiScope.h"
#include "VdkProperties.h"
#include "VdkText.h"

namespace {

// Part image keys and bounds keys, in part order.
const char* const kPartKeys[kVdkNineParts] = {"src.lt",    "src.top",    "src.rt",
                                              "src.left",  "src.middle", "src.right",
                                              "src.lb",    "src.bottom", "src.rb"};
// One index serves this table, kPartKeys and parts_, and Compose picks parts by the VDK_ part
// constants, so all of them must keep the same order.
const char* const kBoundsKeys[kVdkNineParts] = {"bounds.lt",    "bounds.top",    "bounds.rt",
                                                "bounds.left",  "bounds.middle", "bounds.right",
                                                "bounds.lb",    "bounds.bottom", "bounds.rb"};

bool IsCorner(int part)
{
    return part == VDK_LT || part == VDK_RT || part == VDK_LB || part == VDK_RB;
}

// Plain int parameters let an int image size be compared with a LONG rectangle difference, a mix
// for which std::min cannot deduce a type.
int Smaller(int a, int b)
{
    return a < b ? a : b;
}

} // namespace

CVdkImage::CVdkImage(BYTE kind) : CVdkObject(kind) {}

bool CVdkImage::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                               CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    // An icon is asked for at the element's width, as a square, or at 16 by 16 when no width is
    // set.
    const int iconSize = placement_.width > 0 ? placement_.width : 16;
    VdkGetImageProperty(section_, "src", &image_, package, &source_, SIZE{iconSize, iconSize});
    if (image_.handle && image_.width > 0 && image_.height > 0) {
        // source_ starts out practically unbounded, so without a sub-rectangle the image size
        // wins: a 48 pixel image gives min(48, 2147483647) = 48, while a 16 pixel wide
        // sub-rectangle of it gives 16.
        if (placement_.width == 0)
            placement_.width = VdkLow16(Smaller(image_.width, source_.right - source_.left));
        if (placement_.height == 0)
            placement_.height = VdkLow16(Smaller(image_.height, source_.bottom - source_.top));
    }
    // An image that could not be loaded is no failure: the element stays in the layout and paints
    // only what the base class draws.
    return true;
}

void CVdkImage::SetRect(const RECT& rect)
{
    RECT r = rect;
    // A set size only caps the rectangle. With width 32, a rectangle from 100 to 200 ends at 132,
    // but one from 100 to 120 stays 20 wide.
    if (placement_.width > 0 && placement_.width < r.right - r.left)
        r.right = r.left + placement_.width;
    if (placement_.height > 0 && placement_.height < r.bottom - r.top)
        r.bottom = r.top + placement_.height;
    CVdkObject::SetRect(r);
}

void CVdkImage::Paint(HWND window, HDC dc)
{
    if (!visible_)
        return;
    if (image_.handle) {
        if (image_.kind == 1) {
            // Icons are scaled to the placement size, whereas bitmaps below are drawn from the
            // corner of source_ over the size of rect_.
            DrawIconEx(dc, rect_.left, rect_.top, static_cast<HICON>(image_.handle), placement_.width,
                       placement_.height, 0, nullptr, DI_NORMAL);
        } else {
            VdkBlitImage(dc, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, image_,
                         source_.left, source_.top, SRCCOPY, nullptr);
        }
    }
    CVdkObject::Paint(window, dc);
}

// Takes the horizontal position from CalcRect and replaces the vertical one. In a band from 0 to
// 40, a height of 16 gives top (40 - 16) / 2 = 12 and bottom 28.
void CVdkImage::CenterVertically(const RECT& rect)
{
    RECT placed;
    CalcRect(&placed, SIZE{0, 0});
    const int height = placement_.height;
    placed.top = rect.top + (rect.bottom - rect.top - height) / 2;
    placed.bottom = placed.top + height;
    // The qualified call bypasses virtual dispatch, so an override of SetRect in a derived class
    // does not run here.
    CVdkImage::SetRect(placed);
}

CVdkDynamicImage::CVdkDynamicImage() : CVdkImage(VDK_KIND_NINEPART)
{
    source_ = RECT{0, 0, 0, 0};
}

CVdkDynamicImage::~CVdkDynamicImage()
{
    // The base class leaves image_ alone because it normally borrows it, so the composed bitmap
    // has to be released here.
    FreeComposed();
}

// Clearing the record after the delete makes repeated calls harmless and tells Paint to compose
// again.
void CVdkDynamicImage::FreeComposed()
{
    if (image_.handle) {
        if (image_.kind == 1)
            DestroyIcon(static_cast<HICON>(image_.handle));
        else
            DeleteObject(image_.handle);
    }
    image_.Clear();
}

bool CVdkDynamicImage::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                      CVdkPackage* package)
{
    // Reset first, so that Compose draws nothing if the base class fails to load.
    loaded_ = 0;
    // Skips CVdkImage::LoadProperties on purpose: its "src" key would put a borrowed image into
    // image_, which FreeComposed would later delete.
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    int actual = 0;
    useActualSize_ = VdkGetIntProperty(section_, "useActualSize", &actual) && actual != 0 ? 1 : 0;

    for (int i = 0; i < kVdkNineParts; ++i) {
        VdkImagePart& part = parts_[i];
        part.present = 0;
        part.source = RECT{0, 0, 0, 0};
        // Stands for the whole image until a sub-rectangle narrows it; VdkClipToImage below cuts
        // it to the real size.
        RECT local = {0, 0, INT_MAX, INT_MAX};
        VdkImageHandle image;
        if (!VdkGetImageProperty(section_, kPartKeys[i], &image, package, &local, SIZE{0, 0}))
            continue;
        // Only bitmaps can be parts; an icon leaves the part absent.
        if (image.kind != 0 || !image.handle)
            continue;
        part.image = image;
        const std::string bounds = section_.Get(kBoundsKeys[i]);
        if (!bounds.empty()) {
            int n[4];
            const char* cursor = bounds.c_str();
            // Bounds give an origin and a size, while source holds edges: 4, 0, 8, 16 becomes left
            // 4, top 0, right 12, bottom 16. A negative origin or an empty size leaves the part
            // absent.
            if (VdkParseRect(cursor, n) && n[2] > 0 && n[3] > 0 && n[0] >= 0 && n[1] >= 0) {
                part.source = RECT{n[0], n[1], n[0] + n[2], n[1] + n[3]};
                part.present = 1;
            }
        } else {
            VdkClipToImage(SIZE{image.width, image.height}, &local);
            if (!IsRectEmpty(&local)) {
                part.source = local;
                part.present = 1;
            }
        }
    }
    loaded_ = 1;
    return true;
}

void CVdkDynamicImage::SetRect(const RECT& rect)
{
    RECT r = rect;
    if (useActualSize_) {
        if (placement_.width != 0)
            r.right = r.left + placement_.width;
        if (placement_.height != 0)
            r.bottom = r.top + placement_.height;
    }
    // Calls the root class directly, since CVdkImage::SetRect would stop the frame from stretching
    // beyond a set width or height.
    CVdkObject::SetRect(r);
    if (image_.handle && (image_.width != r.right - r.left || image_.height != r.bottom - r.top))
        FreeComposed();
}

void CVdkDynamicImage::Paint(HWND window, HDC dc)
{
    if (!visible_)
        return;
    // If composing yields no bitmap, the handle stays null, the base painting still happens and
    // the next paint tries again.
    if (!image_.handle)
        Compose(&image_, rect_, dc);
    if (image_.handle) {
        VdkBlitImage(dc, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, image_, 0, 0,
                     SRCCOPY, nullptr);
    }
    CVdkObject::Paint(window, dc);
}

void CVdkDynamicImage::Compose(VdkImageHandle* out, const RECT& rect, HDC dc)
{
    if (out->handle) {
        if (out->kind == 1)
            DestroyIcon(static_cast<HICON>(out->handle));
        else
            DeleteObject(out->handle);
    }
    out->Clear();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!loaded_ || width <= 0 || height <= 0)
        return;

    bool anyDib = false;
    const VdkImagePart* firstPresent = nullptr;
    // The DIB test looks at the image of each part, present or not; the format to copy for a plain
    // bitmap comes from the first present part.
    for (const VdkImagePart& part : parts_) {
        if (part.image.IsDib())
            anyDib = true;
        if (part.present && !firstPresent)
            firstPresent = &part;
    }
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (anyDib) {
        bitmap = Create32BitDib(SIZE{width, height}, &bits, nullptr);
    } else if (firstPresent) {
        BITMAP info;
        if (GetObjectA(firstPresent->image.handle, sizeof(info), &info) == sizeof(info))
            bitmap = CreateBitmap(width, height, info.bmPlanes, info.bmBitsPixel, nullptr);
    }
    // Also reached when no part is present and none has a DIB; `out` then stays empty.
    if (!bitmap)
        return;
    out->kind = 0;
    out->handle = bitmap;
    out->bits = bits;
    SIZE size;
    // The size is read back from the bitmap because SetRect compares it with the new rectangle to
    // decide whether the bitmap still fits.
    GetBitmapSize(bitmap, &size);
    out->width = size.cx;
    out->height = size.cy;

    // Parts are drawn into a memory DC holding the new bitmap, or copied
    // into the DIB's pixels (no blending: the composed DIB is blended when
    // painted).
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    {
        VdkSelectObject hold(memory, anyDib ? nullptr : bitmap);
        const VdkImageHandle* target = anyDib ? out : nullptr;

        int partSize[kVdkNineParts][2];
        for (int i = 0; i < kVdkNineParts; ++i) {
            // An absent part counts as 0 by 0 in the placement; a source from 4 to 12 counts as 8
            // wide.
            partSize[i][0] = parts_[i].present ? parts_[i].source.right - parts_[i].source.left : 0;
            partSize[i][1] = parts_[i].present ? parts_[i].source.bottom - parts_[i].source.top : 0;
        }
        VdkPartPlace place[kVdkNineParts];
        VdkPlaceNineParts(width, height, partSize, place);
        // Corners come first, then edges, then the middle, so wherever places overlap the later
        // part ends up on top.
        static const int kOrder[kVdkNineParts] = {VDK_LT, VDK_RT, VDK_LB, VDK_RB, VDK_TOP,
                                                  VDK_BOTTOM, VDK_LEFT, VDK_RIGHT, VDK_MIDDLE};
        for (int i : kOrder) {
            const VdkImagePart& part = parts_[i];
            if (!part.present)
                continue;
            const VdkPartPlace& p = place[i];
            if (IsCorner(i)) {
                VdkBlitImage(memory, p.x, p.y, p.width, p.height, part.image, part.source.left, part.source.top,
                             SRCCOPY, target);
            } else {
                VdkTileImage(memory, p.x, p.y, p.width, p.height, part, target);
            }
        }
    }
    // The block above has ended by now, so `hold` is gone before the DC it refers to is deleted.
    DeleteDC(memory);
}

// Part names compare without regard to case, and the search ends at the first match unless "*" was
// given. Nothing here invalidates the window, so the new look appears with the next paint.
void CVdkDynamicImage::SetPart(const char* name, const char* packageName, const char* path, bool force)
{
    if (!name)
        return;
    const bool all = strcmp(name, "*") == 0;
    for (int i = 0; i < kVdkNineParts; ++i) {
        if (!all && VdkCompareNoCase(name, kPartKeys[i]) != 0)
            continue;
        VdkImagePart& part = parts_[i];
        if (part.present || force) {
            // A failed load keeps the old image. On success only the image is replaced: the source
            // rectangle stays, so the new image is cut at the same coordinates.
            const VdkImageHandle image = VdkLoadImageFile(packageName, path, 0, nullptr);
            if (image.handle) {
                part.image = image;
                part.present = 1;
                FreeComposed();
            }
        }
        if (!all)
            break;
    }
}
