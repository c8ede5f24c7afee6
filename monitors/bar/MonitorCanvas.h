// The drawing surface that every monitor window paints through: a memory DC
// holding a bitmap of the monitor's client size, and a second memory DC for
// the meter bitmaps. All monitors have one size, so both are made once, at
// the first paint, and kept for the bar's life rather than made and deleted
// at every paint of every monitor.
#pragma once

#include <windows.h>

#include "ScopedWin.h"

namespace quillet {

class MonitorCanvas {
public:
    MonitorCanvas() = default;
    ~MonitorCanvas() { Reset(); }
    MonitorCanvas(const MonitorCanvas&) = delete;
    MonitorCanvas& operator=(const MonitorCanvas&) = delete;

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
