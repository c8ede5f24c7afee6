// A drawing surface kept between paints: a memory DC holding a bitmap of
// the painted window's client size, and a memory DC for each source bitmap
// drawn from, with that bitmap selected for good. The bar paints through one
// canvas and all monitor windows (which share one size) through two, one for
// each of their fonts; each is made at its first paint and kept for the
// bar's life, rather than made and deleted at every paint, which for the
// monitors comes every second. Selecting a bitmap or a font into a DC is not
// free either (under Wine selecting a font into a DC of the display reads
// the X resource files anew whenever the X server holds no resources, as a
// bare Xvfb does), so the source DCs keep their bitmaps and a canvas keeps
// the font it was given.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ScopedWin.h"

namespace quillet {

class PaintCanvas {
public:
    PaintCanvas() = default;
    ~PaintCanvas() { Reset(); }
    PaintCanvas(const PaintCanvas&) = delete;
    PaintCanvas& operator=(const PaintCanvas&) = delete;

    // The canvas DC, holding a bitmap of width x height compatible with
    // `target` (made anew when the size changes) and, when given, `font`
    // (selected only when it is not the one in already); null when it
    // cannot be made. What an earlier paint drew is still on it, and so are
    // the colours it left set.
    HDC Prepare(HDC target, int width, int height, HFONT font = nullptr);
    // A DC holding `bitmap`, to draw from; made at its first use after a
    // successful Prepare, null when it cannot be made. The bitmap stays
    // selected in it until Reset, which must come before the bitmap goes.
    HDC Source(HBITMAP bitmap);
    // Frees the DCs and the canvas bitmap.
    void Reset();

private:
    bool Make(HDC target, int width, int height);

    struct SourceDC {
        HBITMAP bitmap;
        ScopedMemoryDC dc;
        HGDIOBJ old;
    };
    ScopedMemoryDC dc_;
    ScopedBitmap bitmap_;
    HGDIOBJ oldBitmap_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    std::vector<std::unique_ptr<SourceDC>> sources_;
    int width_ = 0, height_ = 0;
};

} // namespace quillet
