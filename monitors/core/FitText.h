// How many leading characters of a text fit a width, over a measuring
// function (a device context's text extent in the program, a fixed-width
// measure in tests).
#pragma once

#include <functional>

namespace quillet {

// Measures the first `count` characters of `text` into `*extent`; false
// when measuring fails.
using TextMeasure = std::function<bool(const char* text, int count, int* extent)>;

int FitText(const TextMeasure& measure, const char* text, int width);

} // namespace quillet
