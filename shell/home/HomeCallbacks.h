// Helpers of the home page's "OnSize" handlers (HorizontalAlignObjects,
// FitToPage), which arrange elements named in the calling element's own
// "OnSize" value.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "VdkObject.h"

// Reads the "OnSize" value of `element` as a call of `function`: the named
// elements, looked up below the element's parent (all must be found, at
// least two) and the integer text after them.
bool ParseLayoutCall(CVdkObject* element, const char* function, std::vector<std::string>& names,
                     std::vector<CVdkObject*>& elements, std::string& integers);
// Spreads elements[first..last] side by side over `container`, keeping their
// tops and bottoms. Nothing without a container or elements, or when the
// indexes are out of order or range.
void DistributeElements(CVdkObject* container, const std::vector<CVdkObject*>& elements, size_t first,
                        size_t last, int left, int spacing, int right);
// Fits a list (e1) above a row of two buttons (e2, e3) and a note (e4): with
// the note shown the buttons sit `gapAboveFourth` above it, else they keep to
// the bottom; the list ends `gapBelowFirst` above the buttons.
void FitElementsToPage(CVdkObject* e1, CVdkObject* e2, CVdkObject* e3, CVdkObject* e4, bool e4Visible,
                       int gapBelowFirst, int gapAboveFourth);
