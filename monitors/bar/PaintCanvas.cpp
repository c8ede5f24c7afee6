#include "PaintCanvas.h"

namespace quillet {

HDC PaintCanvas::Prepare(HDC target, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (dc_ && source_ && bitmap_ && width == width_ && height == height_)
        return dc_;
    Reset();
    dc_.Reset(CreateCompatibleDC(target));
    source_.Reset(CreateCompatibleDC(target));
    bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
    if (!dc_ || !source_ || !bitmap_) {
        Reset();
        return nullptr;
    }
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return dc_;
}

void PaintCanvas::Reset()
{
    // The bitmap leaves its DC before it is deleted.
    if (dc_ && oldBitmap_)
        SelectObject(dc_, oldBitmap_);
    oldBitmap_ = nullptr;
    dc_.Reset();
    source_.Reset();
    bitmap_.Reset();
    width_ = height_ = 0;
}

} // namespace quillet
