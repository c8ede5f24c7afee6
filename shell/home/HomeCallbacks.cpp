// Skin callbacks of the home page that switch what the category pane shows
// (a category's tabbed page, the status monitor's problems page) and the
// "OnSize" handlers that arrange named elements of a page: side by side
// (HorizontalAlignObjects), and a list above a row of buttons fitted to the
// page (FitToPage).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CategoryPane.h"
#include "HomeCallbacks.h"
#include "LayoutCalls.h"
#include "MainWindow.h"
#include "QuickStatus.h"
#include "TwExport.h"
#include "VdkCallArgs.h"
#include "VdkObject.h"
#include "VdkPackage.h"

namespace {

// The bottom bit of an element's align word: placed from its parent's
// bottom edge.
constexpr WORD kAlignBottom = 8;

CVdkObject* Element(const VdkCallArgs* args)
{
    return reinterpret_cast<CVdkObject*>(args->element);
}

} // namespace

// Reads the "OnSize" text of `element` and succeeds only if it calls `function` with at least two
// names that can all be found. On success `elements` runs parallel to `names`. On failure the
// output lists may be partly filled, so callers must not use them.
bool ParseLayoutCall(CVdkObject* element, const char* function, std::vector<std::string>& names,
                     std::vector<CVdkObject*>& elements, std::string& integers)
{
    names.clear();
    elements.clear();
    integers.clear();
    if (!element || !element->GetParent())
        return false;
    const std::string value = element->GetSection().Get("OnSize");
    std::string list;
    if (value.empty() || !ScanOnSizeCall(value.c_str(), function, list, integers))
        return false;
    SplitCommaList(names, list.c_str());
    if (names.size() < 2)
        return false;
    for (const std::string& name : names) {
        // Names are searched from the parent, so a handler can arrange the siblings of the element
        // that carries it. One unknown name fails the whole call, and nothing is moved.
        CVdkObject* found = element->GetParent()->FindByName(name.c_str());
        if (!found)
            return false;
        elements.push_back(found);
    }
    return true;
}

// Gives the elements from `first` to `last`, both included, one common width and places them from
// left to right across the container. Each keeps its top and bottom, so any vertical placement
// must be done before this call.
void DistributeElements(CVdkObject* container, const std::vector<CVdkObject*>& elements, size_t first,
                        size_t last, int left, int spacing, int right)
{
    // A first index past the last spreads nothing (no negative count).
    if (!container || elements.empty() || last >= elements.size() || first > last)
        return;
    const RECT& area = container->GetRect();
    SpreadPlan plan = {};
    // Indexes 1 and 2 make a count of 2. When no plan can be made, all elements stay where they
    // are.
    if (!PlanSpread(area.left, area.right, static_cast<int>(last - first + 1), left, spacing, right, plan))
        return;
    int64_t x = plan.firstLeft;
    for (size_t k = first; k <= last; ++k) {
        CVdkObject* element = elements[k];
        if (!element)
            continue;
        RECT rect = element->GetRect();
        rect.left = static_cast<LONG>(x);
        rect.right = static_cast<LONG>(x + plan.width);
        element->SetRect(rect);
        // The width has just changed, so the children are laid out again to the new size.
        element->LayoutChildren(SIZE{plan.width, rect.bottom - rect.top});
        x += plan.step;
        // The position is kept in 64 bits, so it can be compared here before the next round would
        // cut it to a 32-bit LONG.
        if (x > INT32_MAX)
            break;
    }
}

// Stacks a page from the bottom up: the row of `e2` and `e3` is placed first, then `e1` is
// stretched or shrunk to end `gapBelowFirst` above it. `e3` may be null. With `e4` visible the row
// sits above it; otherwise the row hangs on the parent's bottom edge.
void FitElementsToPage(CVdkObject* e1, CVdkObject* e2, CVdkObject* e3, CVdkObject* e4, bool e4Visible,
                       int gapBelowFirst, int gapAboveFourth)
{
    if (!e1 || !e2 || !e4)
        return;
    for (CVdkObject* element : {e2, e3}) {
        if (!element)
            continue;
        const WORD align = element->GetAlign();
        // A y value set below counts from the top, so the bottom bit must be off while `e4` is
        // visible. With `e4` hidden the bit is set and the y values are left alone.
        element->SetAlign(e4Visible ? static_cast<WORD>(align & ~kAlignBottom) : static_cast<WORD>(align | kAlignBottom));
    }
    if (e4Visible) {
        // With `e4` at top 500, `e2` 30 high and a gap of 10, y is 460. `e3` gets the same y,
        // worked out from the height of `e2`, so both share one row.
        const int y = e4->GetRect().top - e2->GetHeight() - gapAboveFourth;
        e2->SetY(y);
        if (e3)
            e3->SetY(y);
    }
    RelayoutElement(e2);
    RelayoutElement(e3);
    // This needs the top edge that the relayout of `e2` has just produced. With that top at 460,
    // `e1` at y 100 and a gap of 8, the height becomes 352.
    const int height = e2->GetRect().top - e1->GetY() - gapBelowFirst;
    if (e1->GetHeight() != height) {
        e1->SetHeight(height);
        RelayoutElement(e1);
    }
}

TW_EXPORT int TW_CALL HorizontalAlignObjects(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer))
        return answer;
    CVdkObject* element = Element(args);
    std::vector<std::string> names;
    std::vector<CVdkObject*> elements;
    std::string integers;
    int left = 0, spacing = 0, right = 0;
    // A successful parse yields at least two elements, so the last index below cannot wrap around.
    if (ParseLayoutCall(element, "HorizontalAlignObjects", names, elements, integers) &&
        ParseHorizontalAlignArgs(integers.c_str(), left, spacing, right))
        DistributeElements(element->GetParent(), elements, 0, elements.size() - 1, left, spacing, right);
    return answer;
}

// Takes its names in the order list, two row elements, element below the row. Of the five integers
// the first two are the vertical gaps, and the last three are the left, spacing and right values
// for spreading the row.
TW_EXPORT int TW_CALL FitToPage(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer))
        return answer;
    CVdkObject* element = Element(args);
    std::vector<std::string> names;
    std::vector<CVdkObject*> elements;
    std::string integers;
    int values[5] = {};
    if (!ParseLayoutCall(element, "FitToPage", names, elements, integers) || !ParseFitToPageArgs(integers.c_str(), values))
        return answer;
    // Two names are enough for the parse, so the list is padded with nulls to make indexes 2 and 3
    // readable.
    elements.resize(4 > elements.size() ? 4 : elements.size(), nullptr);
    // Without a fourth element there is nothing to keep clear: it counts as
    // hidden.
    CVdkObject* fourth = elements[3];
    FitElementsToPage(elements[0], elements[1], elements[2], fourth, fourth && fourth->IsVisible(), values[0],
                      values[1]);
    // The padding is dropped again so that DistributeElements sees the real count: with two names
    // the last index 2 is out of range and nothing is spread, with three or more the second and
    // third elements are.
    elements.resize(names.size());
    DistributeElements(element->GetParent(), elements, 1, 2, values[2], values[3], values[4]);
    return answer;
}

// Returns 0 without a category pane or the library, and 1 otherwise, even if no layout name came
// back and the pane was left as it was. `section` and `args` may both be null.
int LoadProblemsLayout(const char* section, VdkCallArgs* args)
{
    CWizButtons* pane = MainCategoryPane();
    if (!pane)
        return 0;
    HMODULE library = LoadLibraryA("Gaugewell.dll");
    if (!library)
        return 0;
    typedef int(TW_CALL * Call)(VdkCallArgs*);
    if (Call call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, "GetProblemVdkFileName")))) {
        VdkCallArgs own = {};
        VdkCallArgs* block = args ? args : &own;
        block->modes = 0;
        // The library's text is copied before the library goes away.
        std::string layout;
        // The name counts only if the call returns nonzero and has also left a result pointer.
        if (call(block) && block->result)
            layout = reinterpret_cast<const char*>(block->result);
        if (!layout.empty())
            pane->LoadTabbedClient(section ? section : "", VdkGetPackageName().c_str(), layout.c_str());
    }
    FreeLibrary(library);
    return 1;
}

TW_EXPORT int TW_CALL KXLoadTabbedClient(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer) || !args->element || !args->args)
        return answer;
    // The element's section name chooses the category and the call's argument text names the
    // layout. Without a pane nothing is shown, and the answer is the same.
    if (CWizButtons* pane = MainCategoryPane())
        pane->LoadTabbedClient(Element(args)->GetSection().GetName().c_str(), VdkGetPackageName().c_str(),
                               reinterpret_cast<const char*>(args->args));
    return answer;
}

TW_EXPORT int TW_CALL LoadProblemsClient(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer) || !args->element)
        return answer;
    if (!GetMainWindow())
        return answer;
    // From here the answer is the 0 or 1 of LoadProblemsLayout, and the caller's own argument
    // block is reused for the library call.
    return LoadProblemsLayout(Element(args)->GetSection().GetName().c_str(), args);
}
