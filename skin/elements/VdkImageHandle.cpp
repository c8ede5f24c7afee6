/*
 * Measures bitmaps and icons through GDI and wraps an icon in an image record without taking
 * ownership of it.
 */
#include "VdkImageHandle.h"

namespace {

// The two bitmaps that GetIconInfo makes for its caller.
struct IconInfo : ICONINFO {
    // Zeroes both handles, so the destructor deletes nothing when GetIconInfo was not called or
    // failed.
    IconInfo() : ICONINFO() {}
    ~IconInfo()
    {
        if (hbmColor)
            DeleteObject(hbmColor);
        if (hbmMask)
            DeleteObject(hbmMask);
    }
    IconInfo(const IconInfo&) = delete;
    IconInfo& operator=(const IconInfo&) = delete;
};

} // namespace

VdkImageHandle VdkImageHandle::FromIcon(HICON icon)
{
    VdkImageHandle image;
    image.kind = 1;
    image.handle = icon;
    const SIZE size = VdkGetIconSize(icon);
    image.width = size.cx;
    image.height = size.cy;
    return image;
}

bool GetBitmapSize(HBITMAP bitmap, SIZE* size)
{
    size->cx = 0;
    size->cy = 0;
    BITMAP info;
    // GetObjectA returns the number of bytes it stored, so another count means the handle is no
    // bitmap.
    if (!bitmap || GetObjectA(bitmap, sizeof(info), &info) != sizeof(info))
        return false;
    size->cx = info.bmWidth;
    size->cy = info.bmHeight;
    return true;
}

SIZE VdkGetIconSize(HICON icon)
{
    SIZE size = {0, 0};
    IconInfo info;
    if (!icon || !GetIconInfo(icon, &info))
        return size;
    if (info.hbmColor)
        GetBitmapSize(info.hbmColor, &size);
    return size;
}
