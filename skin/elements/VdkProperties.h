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
#include "VdkPackage.h"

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

// An image named by a key, its pixels not decoded yet: what VdkLoadImage
// needs to load it later, and its size and source rectangle as loading it
// would give them. Holds a reference of its package.
struct VdkImageRef {
    CVdkPackageRef package;
    std::string path;
    SIZE size = {0, 0};
    RECT source = {0, 0, 0, 0};

    bool IsSet() const { return !path.empty(); }
    // A second reference to the same image (and package).
    VdkImageRef Clone() const;
    // Decodes the image into the image cache (or takes it from there) and
    // drops the reference; empty when the pixels cannot be decoded.
    VdkImageHandle Load();
};

// For an image key whose value names a bitmap in a package (the stream
// forms of VdkGetImageProperty, no icon): its reference, with the size read
// from the image's header. False for a missing or empty key, a handler
// value, an icon, a package that cannot be opened or a stream without an
// image header: the caller then reads the key with VdkGetImageProperty.
bool VdkPeekImageProperty(const CVdkSection& section, const char* key, CVdkPackage* package, VdkImageRef* out);
