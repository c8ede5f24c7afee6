/*
 * Fills the option elements from their section of the layout. Each LoadProperties runs the base
 * reader first and gives up if that drops the element; then it reads its own keys as text through
 * VdkGetStringProperty, so a string handler may supply them too, and converts numbers and flags
 * with VdkOptionInt and VdkOptionFlag. A missing or empty key keeps the member's default and does
 * not drop the element.
 */
#include "VdkOption.h"

#include "VdkImage.h"
#include "VdkOptionText.h"
#include "VdkProperties.h"

namespace {

// Reads a string key into `out`; false (and `out` untouched) when the key is
// missing or empty.
bool ReadText(const CVdkSection& section, const char* key, std::string* out)
{
    return VdkGetStringProperty(section, key, out);
}

// An image key of a category: a stream path of `package` (or one already
// in the image cache), with an optional "@{" part clamped to the image.
void ReadImage(const CVdkSection& section, const char* key, CVdkPackage* package, VdkOptionImage* out)
{
    std::string path;
    if (!ReadText(section, key, &path))
        return;
    RECT source = {0, 0, 0, 0};
    out->image = VdkLoadImage(package, path.c_str(), &source);
    // Without a bitmap the rectangle is cleared again, so a failed load leaves no source part
    // behind that belongs to no image.
    out->source = out->image.handle ? source : RECT{0, 0, 0, 0};
}

} // namespace

bool CVdkBoolOption::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                    CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    std::string text;
    if (ReadText(section_, "value", &text))
        value_ = VdkOptionFlag(text.c_str()) ? 1 : 0;
    return true;
}

bool CVdkIntOption::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                   CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    std::string text;
    if (ReadText(section_, "value", &text))
        value_ = VdkOptionInt(text.c_str());
    return true;
}

bool CVdkStringOption::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                      CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    ReadText(section_, "text", &value_);
    return true;
}

bool CVdkCategoryOption::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                        CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(window, section, elements, package))
        return false;
    std::string text;
    if (ReadText(section_, "index", &text))
        index_ = VdkOptionInt(text.c_str());
    if (ReadText(section_, "visible", &text))
        visibleFlag_ = VdkOptionFlag(text.c_str()) ? 1 : 0;
    ReadImage(section_, "image", package, &image_);
    // Without this key the width stays -1, which a reader can tell apart from a written 0.
    if (ReadText(section_, "image_width", &text))
        imageWidth_ = VdkOptionInt(text.c_str());
    // Same order as the Border enum, because GetBorder indexes borders_ with it: "border_left" is
    // entry 2, which is BORDER_LEFT. Changing one order without the other would hand out the wrong
    // images.
    static const char* const kBorderKeys[4] = {"border_top", "border_bottom", "border_left", "border_right"};
    for (int i = 0; i < 4; ++i)
        ReadImage(section_, kBorderKeys[i], package, &borders_[i]);
    ReadText(section_, "modules", &modules_);
    return true;
}
