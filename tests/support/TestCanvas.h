// A top-down 32-bit DIB section selected into a memory DC, for tests that
// read back what was drawn. Text tests compare pixels by presence, place and
// colour, never by glyph shape: the fonts differ between prefixes.
#pragma once

#include <windows.h>

#include <climits>
#include <functional>

namespace test {

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        Fill(fill);
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT Whole() const { return RECT{0, 0, width_, height_}; }

    void Fill(COLORREF colour)
    {
        GdiFlush();
        const DWORD bgra = (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8) | GetBValue(colour);
        for (int i = 0; i < width_ * height_; ++i)
            bits_[i] = bgra;
    }

    COLORREF Pixel(int x, int y) const
    {
        GdiFlush();
        const DWORD bgra = bits_[y * width_ + x];
        return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }

    // How many pixels of `area` (clipped to the canvas) satisfy `test`.
    int Count(const std::function<bool(COLORREF)>& test, RECT area) const
    {
        int count = 0;
        ForEach(area, [&](int, int, COLORREF c) {
            if (test(c))
                ++count;
        });
        return count;
    }
    int Count(const std::function<bool(COLORREF)>& test) const { return Count(test, Whole()); }

    // Smallest rectangle holding every pixel that is not `background`;
    // empty (all zero) when there is none.
    RECT InkBounds(COLORREF background, RECT area) const
    {
        RECT r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        ForEach(area, [&](int x, int y, COLORREF c) {
            if (c == background)
                return;
            if (x < r.left) r.left = x;
            if (y < r.top) r.top = y;
            if (x + 1 > r.right) r.right = x + 1;
            if (y + 1 > r.bottom) r.bottom = y + 1;
        });
        if (r.right == INT_MIN)
            return RECT{0, 0, 0, 0};
        return r;
    }
    RECT InkBounds(COLORREF background) const { return InkBounds(background, Whole()); }

    // Pixels that differ between two canvases of the same size.
    int Difference(const Canvas& other) const
    {
        GdiFlush();
        int count = 0;
        for (int i = 0; i < width_ * height_; ++i)
            count += bits_[i] != other.bits_[i];
        return count;
    }

private:
    template <typename Fn> void ForEach(RECT area, Fn fn) const
    {
        GdiFlush();
        const LONG left = area.left < 0 ? 0 : area.left, top = area.top < 0 ? 0 : area.top;
        const LONG right = area.right > width_ ? width_ : area.right;
        const LONG bottom = area.bottom > height_ ? height_ : area.bottom;
        for (LONG y = top; y < bottom; ++y) {
            for (LONG x = left; x < right; ++x) {
                const DWORD bgra = bits_[y * width_ + x];
                fn(int(x), int(y), RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
            }
        }
    }

    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

// Colour tests for antialiased text: a channel counts as high above 160 and
// as low below 96.
inline bool IsDark(COLORREF c)
{
    return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
}
inline bool IsReddish(COLORREF c)
{
    return GetRValue(c) > 160 && GetGValue(c) < 96 && GetBValue(c) < 96;
}
inline bool IsGreenish(COLORREF c)
{
    return GetGValue(c) > 160 && GetRValue(c) < 96 && GetBValue(c) < 96;
}
inline bool IsBluish(COLORREF c)
{
    return GetBValue(c) > 160 && GetRValue(c) < 96 && GetGValue(c) < 96;
}

} // namespace test
