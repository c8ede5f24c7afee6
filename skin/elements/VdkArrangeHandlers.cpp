#include "VdkArrangeHandlers.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "VdkControl.h"
#include "VdkHyperLink.h"
#include "VdkImageElement.h"
#include "VdkMessages.h"
#include "VdkPackage.h"
#include "VdkProperties.h"
#include "VdkStack.h"

namespace {

// The first steps every handler takes. Answers the element to work on, or
// null with `answer` set: 0 for a refused block or an argument text without
// an element, 1 for the query.
CVdkObject* BeginEvent(VdkCallArgs* args, int* answer)
{
    *answer = 0;
    if (!args || args->modes)
        return nullptr;
    args->modes = VDK_CALL_EVENT;
    if (!args->element) {
        if (!args->args)
            *answer = 1;
        return nullptr;
    }
    return reinterpret_cast<CVdkObject*>(args->element);
}

// How long `child` is down or across once placed: its own height or width
// when it has one, else what its placement gives it. A child that reaches
// past its parent is cut to the parent's area when placed; measuring it by
// the cut rectangle would pull the next child up over it.
int32_t ExtentOf(CVdkObject* child, SIZE size, bool vertical)
{
    const int own = vertical ? child->GetHeight() : child->GetWidth();
    if (own > 0)
        return own;
    RECT rect;
    child->CalcRect(&rect, size);
    return vertical ? rect.bottom - rect.top : rect.right - rect.left;
}

// Places the visible children of `element` one after another, down or
// across; see VerticallyArrangeChildren and HorizontallyArrangeChildren.
void ArrangeChildren(CVdkObject* element, bool vertical)
{
    const CVdkSection& section = element->GetSection();
    int spacing = 0;
    VdkGetIntProperty(section, vertical ? "children.vspacing" : "children.spacing", &spacing);
    std::string alignText;
    VdkGetStringProperty(section, vertical ? "children.valign" : "children.align", &alignText);
    const uint16_t align = VdkStackAlign(alignText.c_str(), vertical);

    const RECT area = element->GetRect();
    const SIZE size = {area.right - area.left, area.bottom - area.top};
    // Handlers run by the children's layout may change the child list, so
    // the children to place are taken first and the list is walked by index
    // afterwards, each one checked to still be a child.
    std::vector<CVdkObject*> children;
    std::vector<int32_t> extents;
    for (size_t i = 0; i < element->GetChildCount(); ++i) {
        CVdkObject* child = element->GetChild(i);
        if (!child->IsVisible())
            continue;
        children.push_back(child);
        extents.push_back(ExtentOf(child, size, vertical));
    }
    if (children.empty())
        return;

    const int64_t length = VdkStackLength(extents.data(), extents.size(), spacing);
    const int32_t areaStart = vertical ? area.top : area.left;
    int64_t at = VdkStackStart(areaStart, vertical ? size.cy : size.cx, length, align, vertical);
    for (CVdkObject* child : children) {
        if (!element->HasChild(child) || !child->IsVisible())
            continue;
        // A child's position is relative to its parent's area.
        const int offset = VdkLow16(at - areaStart);
        if (vertical)
            child->SetY(offset);
        else
            child->SetX(offset);
        RECT rect;
        child->CalcRect(&rect, size);
        const SIZE placed = {rect.right - rect.left, rect.bottom - rect.top};
        child->Layout(placed);
        at += ExtentOf(child, size, vertical) + static_cast<int64_t>(spacing);
    }
}

} // namespace

TW_VDK_HANDLER(VerticallyArrangeChildren)
{
    int answer;
    CVdkObject* element = BeginEvent(args, &answer);
    if (!element)
        return answer;
    ArrangeChildren(element, true);
    return 1;
}

TW_VDK_HANDLER(HorizontallyArrangeChildren)
{
    int answer;
    CVdkObject* element = BeginEvent(args, &answer);
    if (!element)
        return answer;
    ArrangeChildren(element, false);
    return 1;
}

TW_VDK_HANDLER(RecalcStatusImageYPos)
{
    int answer;
    CVdkObject* element = BeginEvent(args, &answer);
    if (!element || element->GetKind() != VDK_KIND_IMAGE)
        return answer;
    const char* dot = strchr(element->GetSection().GetName().c_str(), '.');
    if (!dot)
        return 0;
    CVdkObject* root = element;
    while (root->GetParent())
        root = root->GetParent();
    CVdkObject* target = root->FindByName(dot + 1);
    if (!target)
        return 0;
    static_cast<CVdkImage*>(element)->CenterVertically(target->GetRect());
    return 1;
}

TW_VDK_HANDLER(RefreshImage)
{
    int answer;
    CVdkObject* element = BeginEvent(args, &answer);
    if (!element || element->GetKind() != VDK_KIND_IMAGE)
        return answer;
    auto* image = static_cast<CVdkImage*>(element);
    VdkImageHandle record = image->GetImage();
    RECT source = image->GetSourceRect();
    const int iconSize = image->GetWidth() > 0 ? image->GetWidth() : 0;
    auto* package = reinterpret_cast<CVdkPackage*>(args->extra);
    if (VdkGetImageProperty(image->GetSection(), "src", &record, package, &source, SIZE{iconSize, iconSize}))
        image->SetImage(record, source);
    return 1;
}

TW_VDK_HANDLER(RefreshHyperLink)
{
    int answer;
    CVdkObject* element = BeginEvent(args, &answer);
    if (!element || element->GetKind() != VDK_KIND_CONTROL)
        return answer;
    auto* control = static_cast<CVdkControl*>(element);
    if (control->GetControlKind() != VDK_CONTROL_HYPERLINK)
        return 0;
    std::string text;
    if (!VdkGetStringProperty(control->GetSection(), "text", &text))
        return 1;
    // Only the engine's own link window answers with a CVdkHyperLinkWnd; a
    // control without a window (a failed creation) or with a window of
    // another class (a replaced creation) has no link to give the text to.
    HWND window = control->GetWindow();
    if (!window || !IsWindow(window))
        return 0;
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    if (lstrcmpiA(className, CVdkHyperLinkWnd::WindowClass().Name()) != 0)
        return 0;
    auto* link = reinterpret_cast<CVdkHyperLinkWnd*>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0));
    if (!link)
        return 0;
    link->SetText(text.c_str());
    return 1;
}
