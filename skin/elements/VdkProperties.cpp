/*
 * Turns the text of a section key into an integer, colour, string or image. A reader fetches the
 * value, stops on an empty one and offers it to CallKeyHandler; when no handler binds, the value
 * is read as data with its macros expanded. Colours try the "r, g, b" list first and then go
 * through the integer reader. An image is either loaded at once or peeked into a VdkImageRef,
 * which keeps its package referenced until Load() decodes the pixels.
 */
#include "VdkProperties.h"

#include <cstdlib>

#include "VdkCallText.h"
#include "VdkDocument.h"
#include "VdkHandlers.h"
#include "VdkImage.h"
#include "VdkPackage.h"
#include "VdkText.h"
#include "VdkModule.h"
#include "VdkValues.h"

namespace {

// Binds a typed key's value and calls the handler without an element; the
// block is left for the caller to read. False when nothing was bound.
bool CallKeyHandler(UINT wanted, const CVdkSection& section, const std::string& value,
                    VdkCallArgs* block, int* answer)
{
    // Has to outlive the handler call, because the block carries only a pointer to its characters.
    std::string args;
    VdkHandler handler = VdkResolveHandler(wanted, value.c_str(), &args, &section);
    if (!handler)
        return false;
    block->args = reinterpret_cast<UINT_PTR>(args.c_str());
    *answer = handler(block);
    // The argument text dies with this function; nobody may keep it.
    block->args = 0;
    return true;
}

// The package and the path of an image value that names a stream:
// "path", "path@{l, t, r, b}" or "package:path" (the text before the last
// ':' names the package, opened into `named`). False when a named package
// cannot be opened.
bool SplitImageValue(const CVdkSection& section, const std::string& value, CVdkPackage*& package,
                     CVdkPackageRef& named, std::string& path)
{
    // Macros are expanded before the split, so one may supply the package name. In "a:b:c.bmp" the
    // last colon counts: package "a:b", path "c.bmp". Without a colon `package` stays what the
    // caller passed, possibly null.
    const std::string text = VdkExpandMacros(section.GetName().c_str(), value.c_str());
    path = text;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        // `package` becomes a bare pointer to what `named` holds, so callers must keep `named`
        // alive for as long as they use `package`.
        named = VdkOpenPackage(text.substr(0, colon).c_str(), kVdkPackageMode);
        if (!named)
            return false;
        package = named.Get();
        path = text.substr(colon + 1);
    }
    return true;
}

bool IsIconPath(const std::string& path)
{
    // Only the text after the last dot of the file counts: "a.v2.ICO" is an icon, a name without a
    // dot is not.
    const std::string file = VdkSplitImagePath(path.c_str(), nullptr);
    const size_t dot = file.rfind('.');
    return dot != std::string::npos && VdkCompareNoCase(file.c_str() + dot + 1, "ico") == 0;
}

// An image value that names a stream (SplitImageValue), or an icon path
// ending in ".ico".
bool LoadImageValue(const CVdkSection& section, const std::string& value, VdkImageHandle* out,
                    CVdkPackage* package, RECT* sourceRect, SIZE iconSize)
{
    std::string path;
    CVdkPackageRef named;
    if (!SplitImageValue(section, value, package, named, path))
        return false;
    if (IsIconPath(path)) {
        // Icons have no source part, so sourceRect is left as the caller set it.
        HICON icon = VdkLoadIcon(package, path.c_str(), iconSize.cx);
        *out = icon ? VdkImageHandle::FromIcon(icon) : VdkImageHandle();
    } else {
        *out = VdkLoadImage(package, path.c_str(), sourceRect);
    }
    return true;
}

} // namespace

bool VdkGetIntProperty(const CVdkSection& section, const char* key, int* out)
{
    const std::string value = section.Get(key);
    if (value.empty())
        return false;
    VdkCallArgs block = {};
    int answer = 0;
    if (CallKeyHandler(VDK_CALL_INT, section, value, &block, &answer)) {
        // The cast through INT_PTR keeps the sign: a result word with all bits set reads as -1.
        if (answer)
            *out = static_cast<int>(static_cast<INT_PTR>(block.result));
        return true;
    }
    *out = ParseIntValue(VdkExpandMacros(section.GetName().c_str(), value.c_str()).c_str());
    return true;
}

bool VdkGetColorProperty(const CVdkSection& section, const char* key, COLORREF* out)
{
    const std::string value = section.Get(key);
    if (value.empty())
        return false;
    uint32_t colour = 0;
    if (VdkColorFromRgbList(value.c_str(), &colour)) {
        *out = colour;
        return true;
    }
    // The integer has red in its highest colour byte, a COLORREF in its lowest: 0xFF8000 becomes
    // 0x0080FF.
    int rgb = 0;
    if (!VdkGetIntProperty(section, key, &rgb))
        return false;
    *out = VdkColorFromRgbInt(rgb);
    return true;
}

bool VdkGetStringProperty(const CVdkSection& section, const char* key, std::string* out)
{
    const std::string value = section.Get(key);
    if (value.empty())
        return false;
    VdkCallArgs block = {};
    int answer = 0;
    if (CallKeyHandler(VDK_CALL_STRING, section, value, &block, &answer)) {
        // A handler's text is stored as it comes; macro expansion and quote removal apply only to
        // data values, further down.
        if (answer) {
            char* text = reinterpret_cast<char*>(block.result);
            out->assign(text ? text : "");
            // Handlers allocate their texts with the C runtime's malloc; all
            // modules of the suite share the system's one C runtime.
            free(text);
        }
        return true;
    }
    const char* name = section.GetName().c_str();
    *out = VdkStringValue(value.c_str(),
                          [name](const char* token) { return VdkExpandMacroText(name, token); });
    return true;
}

VdkImageRef VdkImageRef::Clone() const
{
    VdkImageRef copy;
    // The new CVdkPackageRef takes over a reference rather than adding one, so it is counted
    // first. Otherwise both records would release the same reference.
    if (package) {
        package->AddRef();
        copy.package = CVdkPackageRef(package.Get());
    }
    copy.path = path;
    copy.size = size;
    copy.source = source;
    return copy;
}

// Works once per record: the path stays, so IsSet() is still true afterwards, but a second call
// finds no package and returns an empty image. The source rectangle is not asked for again, since
// the peek already stored it.
VdkImageHandle VdkImageRef::Load()
{
    const VdkImageHandle image = package ? VdkLoadImage(package.Get(), path.c_str(), nullptr) : VdkImageHandle();
    package.Reset();
    return image;
}

bool VdkPeekImageProperty(const CVdkSection& section, const char* key, CVdkPackage* package, VdkImageRef* out)
{
    const std::string value = section.Get(key);
    // A "call" value is left to VdkGetImageProperty, which binds and calls
    // it once.
    if (value.empty() || VdkIsCallValue(value.c_str()))
        return false;
    std::string path;
    CVdkPackageRef named;
    // The null test comes after the split because a "package:path" value brings its own package
    // even when the caller has none.
    if (!SplitImageValue(section, value, package, named, path) || !package || IsIconPath(path))
        return false;
    // Filled locally and moved to `out` at the end, so a false answer leaves the caller's record
    // unchanged.
    VdkImageRef ref;
    RECT source = {0, 0, 0, 0};
    if (!VdkPeekImageSize(package, path.c_str(), &source, &ref.size))
        return false;
    // A package opened here hands its reference over; the caller's package is only borrowed and
    // needs one of its own.
    if (named) {
        ref.package = std::move(named);
    } else {
        package->AddRef();
        ref.package = CVdkPackageRef(package);
    }
    ref.path = path;
    ref.source = source;
    *out = std::move(ref);
    return true;
}

bool VdkGetImageProperty(const CVdkSection& section, const char* key, VdkImageHandle* out,
                         CVdkPackage* package, RECT* sourceRect, SIZE iconSize)
{
    const std::string value = section.Get(key);
    if (value.empty())
        return false;
    VdkCallArgs block = {};
    // With left and top at 0 this means the whole image, unless the handler narrows it. The values
    // reach sourceRect unclamped.
    block.right = INT_MAX;
    block.bottom = INT_MAX;
    int answer = 0;
    if (!CallKeyHandler(VDK_CALL_IMAGE, section, value, &block, &answer))
        return LoadImageValue(section, value, out, package, sourceRect, iconSize);
    if (!answer)
        return true;
    VdkImageHandle image;
    switch (block.modes) {
    case VDK_CALL_BITMAP:
    case VDK_CALL_DIB: {
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(block.result);
        image.kind = 0;
        image.handle = bitmap;
        if (block.modes == VDK_CALL_DIB && bitmap)
            image.bits = reinterpret_cast<void*>(block.result2);
        SIZE size = {0, 0};
        // The size comes from the bitmap itself, so the handler does not have to report it.
        GetBitmapSize(bitmap, &size);
        image.width = size.cx;
        image.height = size.cy;
        break;
    }
    case VDK_CALL_ICON:
        image = VdkImageHandle::FromIcon(reinterpret_cast<HICON>(block.result));
        break;
    // Returns before `out` or sourceRect is written, so an unknown kind changes neither.
    default:
        return false;
    }
    *out = image;
    if (sourceRect) {
        sourceRect->left = static_cast<LONG>(block.left);
        sourceRect->top = static_cast<LONG>(block.top);
        sourceRect->right = static_cast<LONG>(block.right);
        sourceRect->bottom = static_cast<LONG>(block.bottom);
    }
    return true;
}
