// The mark-up text of the renderer, parsed into paragraphs of attributed
// runs. Free of windows.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MarkupAlign : uint8_t { Left, Centre };

// Sizes run from 1 to 7; colours index a 16-entry palette, 0 being the
// control's own text colour.
constexpr int kMarkupDefaultSize = 2;
constexpr int kMarkupMinSize = 1;
constexpr int kMarkupMaxSize = 7;
constexpr int kMarkupPaletteSize = 16;

struct MarkupRun {
    std::string text;
    int size = kMarkupDefaultSize;
    bool bold = false;
    int colour = 0;
};

struct MarkupParagraph {
    MarkupAlign align = MarkupAlign::Left;
    std::vector<MarkupRun> runs; // neighbouring runs differ in some attribute
};

// Parses `text` (null reads as empty). There is always at least one
// paragraph; each "\n" starts another, which keeps the alignment in force.
// An alignment code sets the alignment of the paragraph it stands in.
// Malformed codes (an unknown letter, a missing number, a backslash at the
// end) are shown as they stand; sizes are clamped to 1..7 and colours
// outside the palette fall back to 0.
std::vector<MarkupParagraph> ParseMarkup(const char* text);

// Point size of a mark-up size (1..7): 8, 10, 12, 14, 18, 24, 36.
int MarkupPointSize(int size);
// Colour n of the palette as 0x00BBGGRR; 0 for the default colour.
uint32_t MarkupPaletteColour(int index);
