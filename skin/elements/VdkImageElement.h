// The image elements. CVdkImage ("type" "image", "bitmap" or "icon", kind 1)
// draws one image, icon or part of an image at the top-left of its
// rectangle. CVdkDynamicImage ("DynamicImage", kind 4) is a nine-part
// frame: corners at their own size, edges and middle tiled, composed into
// one bitmap of the element's size at the first paint after a size change.
#pragma once

#include "VdkImage.h"
#include "VdkObject.h"

class CVdkImage : public CVdkObject {
public:
    // kind: VDK_KIND_IMAGE, or VDK_KIND_NINEPART for the nine-part frame.
    explicit CVdkImage(BYTE kind = VDK_KIND_IMAGE);

    // An element with a set width or height never grows beyond it; it keeps
    // its top-left corner.
    void SetRect(const RECT& rect) override;
    // The base keys, then "src" (a stream path of `package`, "package:path",
    // a path with an "@{" sub-rectangle, an ".ico" path or a "call" value).
    // A width or height left at 0 takes the image's (or sub-rectangle's).
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    // The image, then the base painting over it.
    void Paint(HWND window, HDC dc) override;

    // Places the element in its parent as usual horizontally and centred
    // vertically in `rect`.
    void CenterVertically(const RECT& rect);

    const VdkImageHandle& GetImage() const { return image_; }
    // Replaces the image record (an image of the cache, not owned) and the
    // part of it to draw.
    void SetImage(const VdkImageHandle& image, const RECT& source)
    {
        image_ = image;
        source_ = source;
    }
    const RECT& GetSourceRect() const { return source_; }

protected:
    // Not owned: the image belongs to the image cache or to the handler that
    // returned it (CVdkDynamicImage owns its composed bitmap).
    VdkImageHandle image_;
    RECT source_ = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
};

class CVdkDynamicImage : public CVdkImage {
public:
    CVdkDynamicImage();
    ~CVdkDynamicImage() override;

    // With "useActualSize" the set width and height win over the rectangle.
    // A size change frees the composed bitmap; a move keeps it.
    void SetRect(const RECT& rect) override;
    // The base keys, "useActualSize" and the nine "src.*" parts with their
    // "bounds.*" (x, y, width, height in the part's image).
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    // Composes at the first paint, draws the composed bitmap afterwards.
    void Paint(HWND window, HDC dc) override;

    // Frees `out` and composes the parts into a new bitmap of the rectangle's
    // size: a 32-bit DIB when any part is one, else a bitmap like the first
    // present part's.
    void Compose(VdkImageHandle* out, const RECT& rect, HDC dc);

    // Replaces the image of the part whose key ("src.top", ...) is `name`,
    // or of every part for "*", when the part is present or `force` is set.
    void SetPart(const char* name, const char* packageName, const char* path, bool force);

    const VdkImagePart& GetPart(int index) const { return parts_[index]; }
    bool UsesActualSize() const { return useActualSize_ != 0; }

private:
    void FreeComposed();

    BYTE loaded_ = 0;
    VdkImagePart parts_[kVdkNineParts];
    BYTE useActualSize_ = 0;
};
