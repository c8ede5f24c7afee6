#include "PaintCanvas.h"

namespace quillet {

HDC PaintCanvas::Prepare(HDC target, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (dc_ && bitmap_ && width == width_ && height == height_)
        return dc_;
    Reset();
    dc_.Reset(CreateCompatibleDC(target));
    bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
    if (!dc_ || !bitmap_) {
        Reset();
        return nullptr;
    }
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return dc_;
}

HDC PaintCanvas::Source(HBITMAP bitmap)
{
    if (!dc_ || !bitmap)
        return nullptr;
    for (const auto& source : sources_) {
        if (source->bitmap == bitmap)
            return source->dc;
    }
    auto source = std::make_unique<SourceDC>();
    source->bitmap = bitmap;
    source->dc.Reset(CreateCompatibleDC(dc_));
    source->old = source->dc ? SelectObject(source->dc, bitmap) : nullptr;
    if (!source->old)
        return nullptr;
    sources_.push_back(std::move(source));
    return sources_.back()->dc;
}

void PaintCanvas::Reset()
{
    // Every bitmap leaves its DC before the DC, and later the bitmap, goes.
    for (const auto& source : sources_)
        SelectObject(source->dc, source->old);
    sources_.clear();
    if (dc_ && oldBitmap_)
        SelectObject(dc_, oldBitmap_);
    oldBitmap_ = nullptr;
    dc_.Reset();
    bitmap_.Reset();
    width_ = height_ = 0;
}

} // namespace quillet
