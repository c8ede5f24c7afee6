// The image record of the skin engine, copied by value. Copying does not
// transfer ownership: images of the process-wide image cache belong to the
// cache, and images that handlers return are never freed by the engine.
#pragma once

#include <windows.h>

struct VdkImageHandle {
    BYTE kind = 0;             // 0 bitmap, 1 icon
    void* bits = nullptr;      // 32-bit premultiplied bottom-up pixels of a DIB section, or null
    HGDIOBJ handle = nullptr;  // HBITMAP or HICON; null when empty
    int width = 0;
    int height = 0;

    void Clear() { *this = VdkImageHandle(); }
    bool IsEmpty() const { return handle == nullptr; }
    // Kind 1, no bits, the icon and the size of its colour bitmap.
    static VdkImageHandle FromIcon(HICON icon);
    // True for a bitmap with a handle and 32-bit premultiplied pixels.
    bool IsDib() const { return kind == 0 && handle && bits; }
    // Draws cx, cy pixels from sx, sy of a 32-bit DIB record at x, y with
    // its per-pixel alpha (AlphaBlend, same size). False for other records
    // and for an empty size. Defined with the image loader (VdkImage.cpp).
    bool AlphaBlend(HDC dc, int x, int y, int cx, int cy, int sx, int sy) const;
};

// Width and height of a bitmap; 0, 0 and false when the handle is null or
// not a bitmap.
bool GetBitmapSize(HBITMAP bitmap, SIZE* size);

// Size of an icon's colour bitmap; 0, 0 when the handle is null, the icon
// cannot be read or has no colour bitmap.
SIZE VdkGetIconSize(HICON icon);
