// Typed readers of section keys. Each value may be data or a "call" value of
// a handler of the matching mode (integer and colour keys VDK_CALL_INT,
// string keys VDK_CALL_STRING, image keys VDK_CALL_IMAGE); handlers are
// bound again at every read and called without an element.
//
// Every reader answers false only when the key is missing or its value is
// empty, and leaves its output untouched then. Otherwise it answers true,
// also when the value gives nothing useful (a handler that answers 0 leaves
// the output untouched; a value that is no number reads as 0).
#pragma once

#include <windows.h>

#include <string>

#include "VdkImageHandle.h"

class CVdkPackage;
class CVdkSection;

bool VdkGetIntProperty(const CVdkSection& section, const char* key, int* out);

// "r, g, b" or an integer 0xRRGGBB (also from an integer handler). -1 has no
// meaning of its own here: it reads as white.
bool VdkGetColorProperty(const CVdkSection& section, const char* key, COLORREF* out);

// Data values keep their spacing and inner quotes; one quote at each end is
// removed. A handler's text is the engine's to free; null reads as empty.
bool VdkGetStringProperty(const CVdkSection& section, const char* key, std::string* out);

// Image handler values: the image kind the handler stores in the modes word
// says how to read word 1 (and word 2 for a DIB section); any other kind
// answers false. `sourceRect`, when given, receives the part of the image
// the handler chose. Any other value names a stream: "path" in `package`,
// or "package:path"; a path may end in an "@{l, t, r, b}" sub-rectangle
// (written to `sourceRect`), and one ending in ".ico" loads an icon at
// iconSize.cx pixels. Such values answer true also when nothing could be
// loaded (the record is empty then); false only when a named package
// cannot be opened.
bool VdkGetImageProperty(const CVdkSection& section, const char* key, VdkImageHandle* out,
                         CVdkPackage* package, RECT* sourceRect, SIZE iconSize);
