// The text and arithmetic side of the "OnSize" handlers that arrange named
// elements of a layout (HorizontalAlignObjects, FitToPage), free of
// windows.h. An "OnSize" value such as
//     call FitToPage List,Ok,Cancel,Note 4,6,10,8,10
// names the function, then a comma-separated list of element names, then a
// list of integers separated by commas and/or blanks.
#pragma once

#include <string>
#include <vector>

// Appends the pieces of `text` between commas, in order. White space at
// the start of a piece is skipped; a piece runs from there to the next
// comma (trailing blanks included). An empty piece between two commas is
// appended too; a comma at the very end adds nothing.
void SplitCommaList(std::vector<std::string>& out, const char* text);

// Finds `function` in an "OnSize" value (first occurrence, byte-wise) and
// reads the two tokens after it: the name list and the integer text (either
// may come out empty). False when the function is not named.
bool ScanOnSizeCall(const char* value, const char* function, std::string& names, std::string& integers);

// Reads `count` integers separated by commas and/or blanks. False for an
// empty text or when an integer is missing.
bool ParseIntegerList(const char* text, int* out, int count);

// Left margin, spacing, right margin.
bool ParseHorizontalAlignArgs(const char* text, int& left, int& spacing, int& right);
// Gap below the first element, gap above the fourth, left margin, spacing,
// right margin.
bool ParseFitToPageArgs(const char* text, int (&values)[5]);

// Where `count` elements spread side by side over a container from
// `containerLeft` to `containerRight` go: the first starts at `firstLeft`,
// each is `width` wide and the next starts `width` + spacing further. The
// width is (container width - margins - spacings) / count, truncated, and
// never below 0.
struct SpreadPlan {
    int firstLeft;
    int width;
    int step;
};
bool PlanSpread(int containerLeft, int containerRight, int count, int left, int spacing, int right,
                SpreadPlan& plan);
