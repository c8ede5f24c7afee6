// The process-wide font cache of the skin engine: one font per distinct
// LOGFONT (all its bytes compared, so callers zero the structure before
// filling it), made with CreateFontIndirectA at first use and kept until the
// process ends. The splash thread and the main thread measure and draw at
// the same time, so lookups and insertions are serialised.
#pragma once

#include <windows.h>

// The cached font of `font`; null when the font cannot be made (the next
// call tries again). The font belongs to the cache: callers never delete it.
HFONT VdkGetFont(const LOGFONTA& font);
