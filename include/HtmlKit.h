// HTML display kit, HtmlKit.dll (linked): draws a small HTML text (the markup
// of skin labels: b, i, u, font with face, size and color, a, br, p) into a
// rectangle of a device context.
#pragma once

#include <windows.h>

#include "TwExport.h"

#ifdef TW_BUILDING_HTMLKIT
#define TW_HTMLKIT_API TW_EXPORT
#else
#define TW_HTMLKIT_API TW_EXTERN_C __declspec(dllimport)
#endif

// Flags of HtmlRenderToRect.
enum HtmlRenderFlags : UINT {
    // The source is the HTML text itself (the only source the kit reads).
    HTML_RENDER_FROM_TEXT = 1,
    // Draw over what the device context already holds; without it the
    // rectangle is first filled with the window colour.
    HTML_RENDER_TRANSPARENT = 4,
};

// Called once at start-up with the program's instance. The kit keeps nothing
// that needs it: drawing works also before this call (the splash thread
// draws labels before the shell initialises the kit). Always true.
TW_HTMLKIT_API BOOL TW_CALL QHTM_Initialize(HINSTANCE instance);

// Draws `source` into `rect` of `dc`, top-aligned, words wrapped at the
// rectangle's width and everything clipped to it, in the kit's default font
// (Arial, 13 pixels) and colour (black) where the markup names none. The
// device context is left as it was. `module` is unused for text sources.
// False for a null DC, text or rectangle, or without HTML_RENDER_FROM_TEXT.
// Safe to call from several threads at once.
TW_HTMLKIT_API BOOL TW_CALL HtmlRenderToRect(HDC dc, LPCSTR source, HINSTANCE module, UINT flags,
                                             const RECT* rect);

// Frees the kit's fonts. Call it once no thread draws any more; a later
// HtmlRenderToRect makes the fonts again.
TW_HTMLKIT_API void TW_CALL HtmlKitShutdown();
