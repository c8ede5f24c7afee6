// Building an element tree from a layout document: the type factory, the
// "clone" chains, "AdminOnly", and the base keys of every element.
#include "VdkObject.h"

#include <algorithm>
#include <atomic>

#include "SystemServices.h"
#include "VdkCallText.h"
#include "VdkControl.h"
#include "VdkHandlers.h"
#include "VdkImageElement.h"
#include "VdkOption.h"
#include "VdkProperties.h"
#include "VdkText.h"
#include "VdkTextElement.h"
#include "VdkValues.h"

namespace {

std::atomic<VdkAdminTest> g_adminTest{nullptr};

bool UserIsAdmin()
{
    VdkAdminTest test = g_adminTest.load();
    return test ? test() : IsUserAdmin();
}

struct VdkElementType;
// Makes the element of one row; the row carries the kind and control kind
// that the class's constructor takes.
typedef std::unique_ptr<CVdkObject> (*VdkCreator)(const VdkElementType& type);

// The "type" keywords, compared whole without regard to case. A row without
// a creator names an element class this engine does not have; such a
// section makes no element, like an unknown keyword.
struct VdkElementType {
    const char* keyword;
    VdkElementKind kind;
    int controlKind; // -1 for the kinds that are not controls
    VdkCreator create;
};

std::unique_ptr<CVdkObject> MakeText(const VdkElementType&)
{
    return std::make_unique<CVdkText>();
}

std::unique_ptr<CVdkObject> MakeControl(const VdkElementType& type)
{
    return std::make_unique<CVdkControl>(static_cast<BYTE>(type.controlKind));
}

std::unique_ptr<CVdkObject> MakeImage(const VdkElementType&)
{
    return std::make_unique<CVdkImage>();
}

std::unique_ptr<CVdkObject> MakeNinePart(const VdkElementType&)
{
    return std::make_unique<CVdkDynamicImage>();
}

template <typename Option> std::unique_ptr<CVdkObject> MakeOption(const VdkElementType&)
{
    return std::make_unique<Option>();
}

const VdkElementType kElementTypes[] = {
    {"image", VDK_KIND_IMAGE, -1, MakeImage},
    {"bitmap", VDK_KIND_IMAGE, -1, MakeImage},
    {"icon", VDK_KIND_IMAGE, -1, MakeImage},
    {"DynamicImage", VDK_KIND_NINEPART, -1, MakeNinePart},
    {"text", VDK_KIND_TEXT, -1, MakeText},
    {"boolean_option", VDK_KIND_OPTION, -1, MakeOption<CVdkBoolOption>},
    {"int_option", VDK_KIND_OPTION, -1, MakeOption<CVdkIntOption>},
    {"string_option", VDK_KIND_OPTION, -1, MakeOption<CVdkStringOption>},
    {"category_option", VDK_KIND_OPTION, -1, MakeOption<CVdkCategoryOption>},
    {"window", VDK_KIND_CONTROL, 0, MakeControl},
    {"BitmapButton", VDK_KIND_CONTROL, 1, MakeControl},
    {"ImageButton", VDK_KIND_CONTROL, 1, MakeControl},
    {"HyperLink", VDK_KIND_CONTROL, 2, MakeControl},
    {"checkbox", VDK_KIND_CONTROL, 3, MakeControl},
    {"Radio", VDK_KIND_CONTROL, 4, MakeControl},
    {"static", VDK_KIND_CONTROL, 5, MakeControl},
    {"Progress", VDK_KIND_CONTROL, 6, MakeControl},
    {"groupbox", VDK_KIND_CONTROL, 7, MakeControl},
};

// Reads a number list key ("margins", "bounds", "pos", "size"); answers how
// many numbers were read.
int ReadNumbers(const CVdkSection& section, const char* key, int* out, int max)
{
    std::string text;
    if (!VdkGetStringProperty(section, key, &text))
        return 0;
    return VdkReadIntList(text.c_str(), out, max);
}

// Walks the "clone" chain of `own`: every cloned section must exist and have
// been processed already. Answers false for a broken chain, also for one
// that comes back to a section already in it (repeated names can make
// such loops).
bool CloneChain(const CVdkDocument& document, const CVdkSection& own,
                const VdkElementMap& elements, std::vector<const CVdkSection*>& chain)
{
    chain.assign(1, &own);
    std::string clone = own.Get("clone");
    while (!clone.empty()) {
        const CVdkSection* found = document.FindSection(clone);
        if (!found || elements.find(found->GetName()) == elements.end())
            return false;
        if (std::find(chain.begin(), chain.end(), found) != chain.end())
            return false;
        chain.insert(chain.begin(), found);
        clone = found->Get("clone");
    }
    return true;
}

// Applies a horizontal and a vertical alignment key to `word`; a missing or
// empty key leaves its direction as it was.
WORD ReadAlignWord(const CVdkSection& section, const char* horizontalKey, const char* verticalKey,
                   WORD word)
{
    std::string text = section.Get(horizontalKey);
    if (!text.empty())
        word = VdkParseAlign(word, text.c_str(), false);
    text = section.Get(verticalKey);
    if (!text.empty())
        word = VdkParseAlign(word, text.c_str(), true);
    return word;
}

} // namespace

void VdkSetAdminTest(VdkAdminTest test)
{
    g_adminTest.store(test);
}

std::unique_ptr<CVdkObject> VdkCreateObject(const char* type)
{
    if (!type || !*type)
        return nullptr;
    for (const VdkElementType& row : kElementTypes) {
        if (VdkCompareNoCase(row.keyword, type) == 0)
            return row.create ? row.create(row) : nullptr;
    }
    return nullptr;
}

void CVdkObject::Build(HWND window, const CVdkDocument& document, CVdkPackage* package,
                       VdkElementMap* elements)
{
    DeleteChildren();
    SetVisible(TRUE);
    VdkElementMap local;
    VdkElementMap& map = elements ? *elements : local;
    std::vector<const CVdkSection*> chain;
    for (size_t i = 0; i < document.GetSectionCount(); ++i) {
        const CVdkSection& own = document.GetSection(i);
        if (!CloneChain(document, own, map, chain))
            continue;
        CVdkSection merged(own.GetName());
        const CVdkSection* section = &own;
        if (chain.size() > 1) {
            // Deepest clone first, so later sections and the section's own
            // keys win.
            for (const CVdkSection* link : chain) {
                for (const auto& value : link->GetValues())
                    merged.SetValue(value.first, value.second);
            }
            section = &merged;
        }
        const std::string& name = own.GetName();

        const std::string* adminOnly = section->Find("adminonly");
        if (adminOnly && ParseIntValue(adminOnly->c_str()) != 0 && !UserIsAdmin()) {
            map[name] = nullptr;
            continue;
        }
        const std::string type = section->Get("type");
        std::unique_ptr<CVdkObject> element =
            type.empty() ? std::make_unique<CVdkObject>(VDK_KIND_CONTAINER) : VdkCreateObject(type.c_str());
        if (!element) {
            map[name] = nullptr;
            continue;
        }
        if (!element->LoadProperties(window, *section, map, package)) {
            // Its destructor also leaves a parent it may have joined.
            map[name] = nullptr;
            continue;
        }
        // From here the element's parent owns it.
        CVdkObject* made = element.release();
        if (!made->GetParent())
            made->SetParent(this);
        map[name] = made;
    }
}

bool CVdkObject::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                CVdkPackage* package)
{
    if (&section != &section_)
        section_ = section;
    const CVdkSection& s = section_;

    int available = 1;
    if (VdkGetIntProperty(s, "available", &available) && available == 0)
        return false;

    int numbers[4];
    const int margins = ReadNumbers(s, "margins", numbers, 4);
    for (int i = 0; i < margins; ++i)
        placement_.margins[i] = numbers[i];
    if (ReadNumbers(s, "bounds", numbers, 4) == 4) {
        placement_.x = VdkLow16(numbers[0]);
        placement_.y = VdkLow16(numbers[1]);
        placement_.width = VdkLow16(int64_t(numbers[2]) - numbers[0]);
        placement_.height = VdkLow16(int64_t(numbers[3]) - numbers[1]);
    }
    if (ReadNumbers(s, "pos", numbers, 2) == 2) {
        placement_.x = VdkLow16(numbers[0]);
        placement_.y = VdkLow16(numbers[1]);
    }
    if (ReadNumbers(s, "size", numbers, 2) == 2) {
        placement_.width = VdkLow16(numbers[0]);
        placement_.height = VdkLow16(numbers[1]);
    }
    // An integer handler that answers 0 leaves the value as it was.
    auto readInt = [&s](const char* key, int current) {
        VdkGetIntProperty(s, key, &current);
        return current;
    };
    placement_.x = VdkLow16(readInt("x", placement_.x));
    placement_.y = VdkLow16(readInt("y", placement_.y));
    placement_.width = VdkLow16(readInt("width", placement_.width));
    placement_.height = VdkLow16(readInt("height", placement_.height));
    const int visible = readInt("visible", visible_);

    static const char* const kMarginKeys[4] = {"margin.left", "margin.top", "margin.right",
                                               "margin.bottom"};
    for (int i = 0; i < 4; ++i)
        placement_.margins[i] = readInt(kMarginKeys[i], placement_.margins[i]);
    if ((visible ? 1 : 0) != visible_)
        SetVisible(visible ? TRUE : FALSE);

    const WORD align = ReadAlignWord(s, "align", "valign", placement_.align);
    if (align != placement_.align)
        SetAlign(align);
    const WORD anchor = ReadAlignWord(s, "anchor", "vanchor", placement_.anchor);
    if (anchor != placement_.anchor)
        SetAnchor(anchor);

    std::string text = s.Get("parent");
    if (!text.empty()) {
        auto it = elements.find(text);
        // A parent that made no element (skipped by "AdminOnly", unknown
        // type, refused) takes its children with it, so nothing of an
        // administrator's section shows up at the root for other users.
        if (it == elements.end() || !it->second)
            return false;
        SetParent(it->second);
    }

    text = s.Get("onsize");
    if (!text.empty())
        onSize_ = VdkResolveHandler(VDK_CALL_EVENT, text.c_str(), nullptr, nullptr);
    text = s.Get("onsetvisible");
    if (!text.empty())
        onSetVisible_ = VdkResolveHandler(VDK_CALL_EVENT, text.c_str(), nullptr, nullptr);

    VdkGetColorProperty(s, "bgcolor", &bgColor_);
    VdkGetColorProperty(s, "bordercolor.lt", &borderColorLT_);
    VdkGetColorProperty(s, "bordercolor.rb", &borderColorRB_);

    text = s.Get("gradienttype");
    if (!text.empty()) {
        gradientType_ = text[0] == 'V' ? 2 : 1;
        VdkGetColorProperty(s, "gradient1", &bgColor_);
        VdkGetColorProperty(s, "gradient2", &gradientColor2_);
    }

    const int thickness = readInt("borderthickness", borderThickness_);
    if (thickness >= 1 && thickness <= 255)
        borderThickness_ = static_cast<BYTE>(thickness);
    return true;
}
