// Owners of device-context state for the drawing code: the project's own
// owners (ScopedWin.h) under the names the skin engine's code uses.
#pragma once

#include "ScopedWin.h"

// The DC of a window (the screen's for null) from GetDC, released on exit.
using VdkWindowDC = ScopedWindowDC;

// Selects an object into a DC and puts the old one back; a null object
// selects nothing.
using VdkSelectObject = ScopedSelect;
