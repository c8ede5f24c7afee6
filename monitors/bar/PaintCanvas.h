// A drawing surface kept between paints: a memory DC holding a bitmap of
// the painted window's client size, and a second memory DC for source
// bitmaps. The bar paints through one and all monitor windows (which share
// one size) through another; each is made at its first paint and kept for
// the bar's life, rather than made and deleted at every paint, which for the
// monitors comes every second.
#pragma once

#include <windows.h>

#include "ScopedWin.h"

namespace quillet {

class PaintCanvas {
public:
    PaintCanvas() = default;
    ~PaintCanvas() { Reset(); }
    PaintCanvas(const PaintCanvas&) = delete;
    PaintCanvas& operator=(const PaintCanvas&) = delete;

    // The canvas DC, holding a bitmap of width x height compatible with
    // `target` (made anew when the size changes); null when it cannot be
    // made. What an earlier paint drew is still on it.
    HDC Prepare(HDC target, int width, int height);
    // The DC for the source bitmaps; valid after a successful Prepare. Its
    // users select their bitmap in and back out.
    HDC Source() const { return source_.Get(); }
    // Frees both DCs and the bitmap.
    void Reset();

private:
    ScopedMemoryDC dc_, source_;
    ScopedBitmap bitmap_;
    HGDIOBJ oldBitmap_ = nullptr;
    int width_ = 0, height_ = 0;
};

} // namespace quillet
