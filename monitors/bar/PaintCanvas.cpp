/*
 * Prepare hands out the kept canvas DC and calls Make only when there is none yet or the size
 * differs. Make starts with Reset, so a new size also drops the DCs that Source has gathered, and
 * they are made again on demand. Source needs a successful Prepare first, and answers null without
 * one.
 */
#include "PaintCanvas.h"

namespace quillet {

HDC PaintCanvas::Prepare(HDC target, int width, int height, HFONT font)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (!dc_ || !bitmap_ || width != width_ || height != height_) {
        if (!Make(target, width, height))
            return nullptr;
    }
    if (font && font != font_) {
        HGDIOBJ old = SelectObject(dc_, font);
        // Only the first font replaced, the DC's own, is kept for Reset to put back. After a
        // failed selection font_ is null, so the next Prepare tries again.
        if (old && !oldFont_)
            oldFont_ = old;
        font_ = old ? font : nullptr;
    }
    return dc_;
}

bool PaintCanvas::Make(HDC target, int width, int height)
{
    Reset();
    dc_.Reset(CreateCompatibleDC(target));
    bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
    if (!dc_ || !bitmap_) {
        Reset();
        return false;
    }
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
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
    // A bitmap can be in only one DC at a time, so selecting it may fail. Nothing is stored then,
    // and a later call tries anew.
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
    // The font leaves too: the caller deletes it after the canvas.
    if (dc_ && oldFont_)
        SelectObject(dc_, oldFont_);
    oldBitmap_ = nullptr;
    oldFont_ = nullptr;
    font_ = nullptr;
    dc_.Reset();
    bitmap_.Reset();
    width_ = height_ = 0;
}

} // namespace quillet
