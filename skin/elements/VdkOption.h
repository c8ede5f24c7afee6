// The option elements ("boolean_option", "int_option", "string_option",
// "category_option"; element kind 5): configuration values carried by a
// layout text instead of screen content. They are ordinary elements of the
// tree (found by name, parents of children, placed by layout) that draw
// nothing of their own. The program's option lookup reads the boolean,
// integer and text values by option type.
#pragma once

#include <string>

#include "VdkImageHandle.h"
#include "VdkObject.h"

// What an option element holds.
enum VdkOptionType : int {
    VDK_OPTION_BOOL = 0,
    VDK_OPTION_INT = 1,
    VDK_OPTION_STRING = 2,
    VDK_OPTION_CATEGORY = 3,
};

class CVdkOption : public CVdkObject {
public:
    explicit CVdkOption(int optionType) : CVdkObject(VDK_KIND_OPTION), optionType_(optionType) {}
    ~CVdkOption() override = default;

    int GetOptionType() const { return optionType_; }

private:
    int optionType_;
};

// "value": true only when it is "true" in any case.
class CVdkBoolOption final : public CVdkOption {
public:
    CVdkBoolOption() : CVdkOption(VDK_OPTION_BOOL) {}
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    bool GetValue() const { return value_ != 0; }

private:
    BYTE value_ = 0;
};

// "value": a decimal integer (no hexadecimal).
class CVdkIntOption final : public CVdkOption {
public:
    CVdkIntOption() : CVdkOption(VDK_OPTION_INT) {}
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    int GetValue() const { return value_; }

private:
    int value_ = 0;
};

// "text".
class CVdkStringOption final : public CVdkOption {
public:
    CVdkStringOption() : CVdkOption(VDK_OPTION_STRING) {}
    ~CVdkStringOption() override = default;
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    const std::string& GetValue() const { return value_; }

private:
    std::string value_;
};

// One image of a category: a bitmap of the image cache (not owned) and the
// part of it to use.
struct VdkOptionImage {
    VdkImageHandle image;
    RECT source = {0, 0, 0, 0};
};

// The description of a category: "visible", "index", four border images,
// an image with "image_width", and "modules".
class CVdkCategoryOption final : public CVdkOption {
public:
    enum Border { BORDER_TOP, BORDER_BOTTOM, BORDER_LEFT, BORDER_RIGHT };

    CVdkCategoryOption() : CVdkOption(VDK_OPTION_CATEGORY) {}
    ~CVdkCategoryOption() override = default;
    // "visible" is also a base key: "true" or a non-zero number keeps the
    // element visible, but only "true" sets the category's own flag.
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;

    bool GetVisibleFlag() const { return visibleFlag_ != 0; }
    int GetIndex() const { return index_; }
    const VdkOptionImage& GetBorder(Border which) const { return borders_[which]; }
    const VdkOptionImage& GetImage() const { return image_; }
    int GetImageWidth() const { return imageWidth_; }
    const std::string& GetModules() const { return modules_; }

private:
    BYTE visibleFlag_ = 0;
    int index_ = 0;
    VdkOptionImage borders_[4];
    VdkOptionImage image_;
    int imageWidth_ = -1;
    std::string modules_;
};
