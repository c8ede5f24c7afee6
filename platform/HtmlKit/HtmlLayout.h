// Placing parsed HTML into lines of a given width: words wrap at blanks,
// paragraphs are set off by one blank line of their own text height, br ends
// a line, and each line is aligned as its paragraph says. How wide a text is
// and how tall a font stands come from an HtmlMeasure, so the placing itself
// needs no windows.h (the kit measures with GDI, tests with a fixed pitch).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "HtmlParser.h"

namespace htmlkit {

struct HtmlFontMetrics {
    int ascent = 0;  // above the baseline
    int descent = 0; // below it
};

class HtmlMeasure {
public:
    virtual ~HtmlMeasure() = default;
    virtual HtmlFontMetrics Metrics(const HtmlStyle& style) = 0;
    // Advance width of `length` bytes of `text` drawn in `style`.
    virtual int Width(const HtmlStyle& style, const char* text, size_t length) = 0;
};

// One piece of text in one style, placed relative to the top-left corner of
// the area.
struct HtmlFragment {
    int x = 0;
    int baseline = 0;
    int width = 0;
    std::string text;
    HtmlStyle style;
};

struct HtmlLayoutResult {
    std::vector<HtmlFragment> fragments;
    int width = 0;  // of the widest line
    int height = 0; // of all lines and paragraph gaps
};

// Places `items` into lines at most `maxWidth` wide (0 or less: no wrapping).
// A word wider than the line gets a line of its own and sticks out; the
// renderer clips it.
HtmlLayoutResult HtmlLayout(const std::vector<HtmlItem>& items, int maxWidth, HtmlMeasure& measure);

} // namespace htmlkit
