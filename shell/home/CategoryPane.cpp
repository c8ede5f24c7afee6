/*
 * Runs the category pane: it loads the pane layout, reads the tool modules from the property set
 * and shows the overview, a category's module buttons, a tabbed status page or the reports page.
 * Creation comes first, because it fills the module list and the category names that later lookups
 * search. Selecting a category is the hub: it tears down the old module buttons, builds new ones
 * hidden and posts a WM_SIZE, whose handler places and shows them. Exported callbacks let layout
 * elements select a category or scroll the list.
 */
#include "CategoryPane.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "MainWindow.h"
#include "PropertySet.h"
#include "ScopedWin.h"
#include "ShellMessages.h"
#include "ShellTrust.h"
#include "StartupTimeline.h"
#include "StdString.h"
#include "TwExport.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "VdkDocument.h"
#include "VdkImage.h"
#include "VdkImageElement.h"
#include "VdkMessages.h"
#include "VdkPackage.h"
#include "VdkTextElement.h"
#include "VdkValues.h"
#include "ZTDlgSup.h"
#include "resource.h"

namespace {

// The pane object made last (the skin callbacks check it is the main
// window's).
CWizButtons* g_livePane = nullptr;

constexpr char kPaneClass[] = "ZTCATEGORIES";
constexpr char kPaneLayout[] = "/WizbuttonsTW.txt";
constexpr char kButtonLayout[] = "/WizToolButton.txt";
constexpr char kButtonTexts[] = "/WizToolButton.ini";
constexpr UINT_PTR kModuleSubclassId = 0x4D4F44; // "MOD"
// This spacing and the height below apply when the list's section has no "button.spacing" or
// "button.cy".
constexpr int kDefaultSpacing = 4;
constexpr int kDefaultButtonHeight = 53;
constexpr char kDefragTool[] = "Spindal";
constexpr char kRepairTool[] = "Platterly";
constexpr char kReportsModule[] = "ReportsUI";
constexpr char kStatusMonitor[] = "Gaugewell.dll";

// Ids of the navigation commands of the accelerator tables.
constexpr UINT kPreviousCategoryCommand = 40077;
constexpr UINT kNextCategoryCommand = 40078;
constexpr UINT kFirstCategoryCommand = 40069;

// The window of a skinned button element (control kind 1) that answers
// WM_VDK_GETOBJECT, or null.
HWND ButtonWindowOf(const CVdkObject* element)
{
    if (!element || element->GetKind() != VDK_KIND_CONTROL)
        return nullptr;
    const CVdkControl* control = static_cast<const CVdkControl*>(element);
    HWND window = control->GetWindow();
    if (control->GetControlKind() != VDK_CONTROL_BUTTON || !window || !IsWindow(window) ||
        !SendMessageA(window, WM_VDK_GETOBJECT, 0, 0))
        return nullptr;
    return window;
}

// The window of any control element, or null.
HWND ControlWindowOf(const CVdkObject* element)
{
    if (!element || element->GetKind() != VDK_KIND_CONTROL)
        return nullptr;
    return static_cast<const CVdkControl*>(element)->GetWindow();
}

// Whether a control element below `element` has the window `window`.
bool HasControlWindow(const CVdkObject& element, HWND window)
{
    // ControlWindowOf gives null for an element without a window, so a null `window` would match
    // at once. The caller has to rule that out first, as IsOwnCommand does.
    if (ControlWindowOf(&element) == window)
        return true;
    for (size_t i = 0; i < element.GetChildCount(); ++i)
        if (HasControlWindow(*element.GetChild(i), window))
            return true;
    return false;
}

// Reads a number from the element's section. A null element, a missing key or an empty value gives
// `fallback`; any other text goes to ParseIntValue, whatever it holds, and `fallback` then plays
// no part.
int SectionInt(const CVdkObject* element, const char* key, int fallback)
{
    if (!element)
        return fallback;
    const std::string* value = element->GetSection().Find(key);
    if (!value || value->empty())
        return fallback;
    return ParseIntValue(value->c_str());
}

std::string SectionText(const CVdkObject* element, const char* key)
{
    return element ? element->GetSection().Get(key) : std::string();
}

// Imitates a left click in the middle of the window: a client area of 100 by 30 is clicked at 50,
// 15. Both messages are sent, not posted, so the window has processed the click before it is given
// the focus.
void ClickWindowCentre(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageA(window, WM_LBUTTONUP, 0, centre);
    SetFocus(window);
}

// Tells whether `element` is a button, or a childless element with a button as its `neighbour`.
// PruneContextButtons uses it to look past one spacer on either side of a button that it is about
// to remove.
bool IsNextToButton(CVdkObject* element, CVdkObject* neighbour)
{
    if (!element)
        return false;
    if (ButtonWindowOf(element) || (element->GetKind() == VDK_KIND_CONTROL &&
                                    static_cast<CVdkControl*>(element)->GetControlKind() == VDK_CONTROL_BUTTON))
        return true;
    return element->GetChildCount() == 0 && neighbour && neighbour->GetKind() == VDK_KIND_CONTROL &&
           static_cast<CVdkControl*>(neighbour)->GetControlKind() == VDK_CONTROL_BUTTON;
}

// Folds only A to Z, so the result does not depend on the locale. Section names and module names
// must both pass through here, or the order lookup in Create would miss names that differ in case.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// `element` must not be null; PruneContextButtons asks only about elements it has found.
int HeightOf(const CVdkObject* element)
{
    return element->GetRect().bottom - element->GetRect().top;
}

} // namespace

// --- Layout helpers ----------------------------------------------------------------------------

void SetLayoutText(CVdkObject* root, const char* name, const char* text)
{
    SetElementText(root && name ? root->FindByName(name) : nullptr, text);
}

void SetLayoutImage(CVdkObject* root, const char* package, const char* name, const char* image)
{
    CVdkObject* element = root && name ? root->FindByName(name) : nullptr;
    // The cast to CVdkImage below holds only for image elements, so an element of another kind is
    // left as it is.
    if (!element || element->GetKind() != VDK_KIND_IMAGE || !image)
        return;
    std::string path = image;
    // "logo.bmp" becomes "/logo.bmp"; a path that already starts with a slash, or is empty, stays
    // unchanged.
    if (!path.empty() && path[0] != '/')
        path.insert(path.begin(), '/');
    // The rectangle starts as wide as it can be and goes to the loader by pointer; SetImage then
    // receives it as the loader left it.
    RECT source = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    const VdkImageHandle loaded = VdkLoadImageFile(package, path.c_str(), 0, &source);
    static_cast<CVdkImage*>(element)->SetImage(loaded, source);
}

HWND FindButtonWindow(const CVdkObject* root, const char* name)
{
    return root && name ? ButtonWindowOf(root->FindByName(name)) : nullptr;
}

// --- CModule -----------------------------------------------------------------------------------

CModule::~CModule()
{
    DestroyButton();
}

HWND CModule::CreateButton(HWND parent)
{
    // A second call returns the existing button, so its window is not subclassed twice.
    if (button_)
        return button_;
    // An attempt that failed halfway leaves its elements in the root. They go before a new load,
    // together with context_, which may point to one of them.
    root_.DeleteChildren();
    context_ = nullptr;
    const std::string package = VdkGetPackageName();
    if (!VdkLoadLayout(&root_, package.c_str(), kButtonLayout, parent))
        return nullptr;
    context_ = root_.FindByName("Context");
    HWND window = ButtonWindowOf(root_.FindByName("bg.button"));
    if (!window)
        return nullptr;
    if (!SetWindowSubclass(window, SubclassProc, kModuleSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return nullptr;
    // Set only once the subclass is in place, because DestroyButton takes a non-null button_ to
    // mean that there is a subclass to remove.
    button_ = window;
    // The id returns in the low word of wParam with the button's WM_COMMAND, where OnModuleCommand
    // uses it to find the module.
    SetWindowLongPtrA(window, GWLP_ID, controlId);
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    if (style & 0x0B)
        SetWindowLongPtrA(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(0x0B));
    // Hidden until it has a place: LayoutModuleList later positions and shows it in one call.
    ShowWindow(window, SW_HIDE);
    // All three must be present. If one is empty, none is set and the layout keeps its own title,
    // description and logo.
    if (!title.empty() && !description.empty() && !image.empty()) {
        SetLayoutText(&root_, "Title", title.c_str());
        SetLayoutText(&root_, "Description", description.c_str());
        SetLayoutImage(&root_, package.c_str(), "Logo", image.c_str());
    }
    RECT client = {};
    GetClientRect(window, &client);
    // A WM_SIZE that came before the subclass was installed went unseen here, so the current size
    // is laid out by hand.
    LayoutContext(client.right, client.bottom);
    return window;
}

void CModule::LayoutContext(int width, int height)
{
    if (!context_)
        return;
    // "Context" lies in the layout's root, which was laid out to the pane
    // when the layout was loaded; an element takes its parent's rectangle
    // as its area, so the root first takes the button's client rectangle
    // (the root is only a holder: moving it moves no window).
    root_.SetRect(RECT{0, 0, width, height});
    context_->Layout(SIZE{width, height});
}

void CModule::DestroyButton()
{
    if (button_) {
        // Removed while the window still exists, so that the messages of its destruction no longer
        // reach this module, which may already be in its destructor.
        RemoveWindowSubclass(button_, SubclassProc, kModuleSubclassId);
        button_ = nullptr;
    }
    // The button's window goes with its control element.
    context_ = nullptr;
    root_.DeleteChildren();
}

// Draws the button and then the context elements into an off-screen bitmap and copies the result
// to the window in one step, so that title, description and logo do not flicker. The button has to
// come first, as the context lies on top of its face.
LRESULT CModule::OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    LRESULT result = 0;
    if (dc) {
        RECT client = {};
        GetClientRect(window, &client);
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = memory ? win::CreateScreenBitmap(dc, client.right, client.bottom) : nullptr;
        if (memory && bitmap) {
            HGDIOBJ previous = SelectObject(memory, bitmap);
            // The memory DC travels in wParam, which asks the button to draw there and not on the
            // screen.
            result = DefSubclassProc(window, WM_PAINT, reinterpret_cast<WPARAM>(memory), 0);
            if (context_)
                context_->Paint(window, memory);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes
            // back first.
            SelectObject(memory, previous);
        } else {
            // Without a bitmap only the button itself is drawn, straight to the window.
            result = DefSubclassProc(window, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        }
        if (bitmap)
            DeleteObject(bitmap);
        if (memory)
            DeleteDC(memory);
    }
    EndPaint(window, &ps);
    return result;
}

LRESULT CALLBACK CModule::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data)
{
    CModule* module = reinterpret_cast<CModule*>(data);
    // Only a paint without a DC is buffered here. One that brings its own DC in wParam passes on
    // to the button, which draws into that DC.
    if (message == WM_PAINT && !wParam)
        return module->OnPaint(window);
    // The context elements are not windows and get no size message of their own, so they follow
    // the button's size here. The message still goes on to the button.
    if (message == WM_SIZE)
        module->LayoutContext(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    // Reached when the window dies without DestroyButton, for instance along with its parent.
    // Clearing button_ keeps DestroyButton from using a dead handle later.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, SubclassProc, kModuleSubclassId);
        if (module->button_ == window)
            module->button_ = nullptr;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// --- Navigation column -------------------------------------------------------------------------

void ClickContextButton(bool first, bool forward, CVdkObject* context, HWND current)
{
    if (!context)
        return;
    // The visible buttons are collected in layout order, and the target is the first of them or a
    // neighbour of `current`. With A, B, C and B current, forward clicks C and backward clicks A.
    // At either end nothing is clicked, as the order does not wrap.
    std::vector<HWND> buttons;
    for (size_t i = 0; i < context->GetChildCount(); ++i) {
        HWND window = ButtonWindowOf(context->GetChild(i));
        if (window && IsWindowVisible(window))
            buttons.push_back(window);
    }
    if (buttons.empty())
        return;
    HWND target = nullptr;
    if (first) {
        target = buttons.front();
    } else {
        // A null or hidden `current` is not in the list; it has no neighbour to move to, so
        // nothing happens.
        auto at = std::find(buttons.begin(), buttons.end(), current);
        if (at == buttons.end())
            return;
        if (forward && at + 1 != buttons.end())
            target = *(at + 1);
        else if (!forward && at != buttons.begin())
            target = *(at - 1);
    }
    if (target)
        ClickWindowCentre(target);
}

// Removes the buttons of categories that have no module, along with adjoining elements that would
// be left over, and closes the gap. Each round finds one such button, removes it and starts again,
// since a removal shifts the indices and changes which elements are neighbours. The loop ends with
// the first round that finds none. The pane must already know its category names, so Create reads
// the modules first.
void PruneContextButtons(CVdkObject* context, ICategoryPane* pane)
{
    if (!context || !pane)
        return;
    for (;;) {
        CVdkObject* failing = nullptr;
        size_t failingIndex = 0;
        bool firstSeen = false;
        for (size_t i = 0; i < context->GetChildCount() && !failing; ++i) {
            CVdkObject* child = context->GetChild(i);
            if (child->GetKind() != VDK_KIND_CONTROL ||
                static_cast<CVdkControl*>(child)->GetControlKind() != VDK_CONTROL_BUTTON)
                continue;
            if (!firstSeen) {
                firstSeen = true; // the home button stays without a test
                continue;
            }
            if (!ButtonWindowOf(child))
                continue;
            // The section name of a button element is its category name; a negative answer means
            // that no accepted module belongs to that category.
            if (pane->FindCategory(child->GetSection().GetName().c_str()) < 0) {
                failing = child;
                failingIndex = i;
            }
        }
        if (!failing)
            return;
        CVdkObject* before = failingIndex > 0 ? context->GetChild(failingIndex - 1) : nullptr;
        CVdkObject* after =
            failingIndex + 1 < context->GetChildCount() ? context->GetChild(failingIndex + 1) : nullptr;
        CVdkObject* beforeBefore = failingIndex > 1 ? context->GetChild(failingIndex - 2) : nullptr;
        CVdkObject* afterAfter =
            failingIndex + 2 < context->GetChildCount() ? context->GetChild(failingIndex + 2) : nullptr;
        const bool beforeNext = IsNextToButton(before, beforeBefore);
        const bool afterNext = IsNextToButton(after, afterAfter);
        // Take button, spacer, failing button, spacer, button: both sides count as next to a
        // button, so the spacer before goes and the one after stays to part the two remaining
        // buttons. An element before with children, such as a heading, goes only when no button is
        // next to the failing one on either side.
        const bool removeBefore = before && before->GetKind() != VDK_KIND_CONTROL &&
                                  (before->GetChildCount() == 0 || (!beforeNext && !afterNext));
        // Take a heading with children, failing button, spacer, button: the heading stays because
        // a button follows, and the spacer after goes, so that the heading is not followed by a
        // gap.
        const bool removeAfter = after && after->GetChildCount() == 0 && !beforeNext;
        int height = HeightOf(failing);
        if (removeBefore)
            height += HeightOf(before);
        if (removeAfter)
            height += HeightOf(after);
        // What follows moves up by the height of everything removed: a button of 30 with a spacer
        // of 6 before it pulls the rest up by 36. An element after it that is itself about to go
        // is shifted too, without effect.
        for (size_t i = failingIndex + 1; i < context->GetChildCount(); ++i) {
            CVdkObject* child = context->GetChild(i);
            child->SetY(child->GetY() - height);
        }
        std::vector<CVdkObject*> removed = {failing};
        if (removeBefore)
            removed.push_back(before);
        if (removeAfter)
            removed.push_back(after);
        for (CVdkObject* element : removed) {
            // Taken out of the child list before it is deleted, so the list keeps no pointer to a
            // dead element.
            context->RemoveChild(element);
            delete element; // a control element destroys its window
        }
    }
}

// Puts the visible children one below the other from 0 and lays the element out again. It acts
// only when the element's section has "btnheight", which serves children without a height of their
// own: heights 40, 0 and 40 with a btnheight of 50 give the positions 0, 40 and 90.
void StackButtons(CVdkObject* element, HWND window)
{
    const std::string* value = element ? element->GetSection().Find("btnheight") : nullptr;
    if (!value)
        return;
    const int height = ParseIntValue(value->c_str());
    int y = 0;
    for (size_t i = 0; i < element->GetChildCount(); ++i) {
        CVdkObject* child = element->GetChild(i);
        // A hidden child keeps its position and takes no room in the stack.
        if (!child->IsVisible())
            continue;
        child->SetY(y);
        y += child->GetHeight() ? child->GetHeight() : height;
    }
    RECT client = {};
    GetClientRect(window, &client);
    element->Layout(SIZE{client.right, client.bottom});
}

// --- CWizButtons -------------------------------------------------------------------------------

CWizButtons::~CWizButtons()
{
    // A pane made later may have taken over the pointer, which must then stay.
    if (g_livePane == this)
        g_livePane = nullptr;
    defButton_.Detach();
    // The buttons go before modules_ is cleared, because buttons_ holds plain pointers to modules
    // that modules_ owns. They also go before the pane's window, which is their parent.
    DestroyModuleButtons();
    modules_.clear();
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
}

// Builds the pane and answers 0, or a non-zero value on failure. The order is binding: the window
// comes before the layout loaded into it, the layout before the modules, whose categories are
// looked up in it, and the modules before pruning, sorting and the first page.
int CWizButtons::Create(HINSTANCE instance, CMainWindow* main, CUiResources*)
{
    main_ = main;
    g_livePane = this;
    SetClassName(kPaneClass);
    SetDialog(TRUE);
    SetBackground(NoBackgroundBrush());
    SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const DWORD error = CBaseWindow::Create(instance, main ? main->Hwnd() : nullptr, 0, 0, 0, 776, 532);
    if (error)
        return static_cast<int>(error);

    package_ = VdkGetPackageName();
    if (!VdkLoadLayout(&root_, package_.c_str(), kPaneLayout, hwnd_))
        return E_FAIL;
    std::unique_ptr<CVdkDocument> texts = VdkLoadDocument(package_.c_str(), kButtonTexts);
    if (!texts)
        return E_FAIL;
    // Sections of the button texts number the buttons: a later section of
    // the same name takes the later number.
    std::map<std::string, int> orderOf;
    for (size_t i = 0; i < texts->GetSectionCount(); ++i) {
        std::string key = texts->GetSection(i).GetName();
        key = LowerAscii(key);
        // Numbers start at 1. Sections named A, B and a leave a = 3 and b = 2 in the map.
        orderOf[key] = static_cast<int>(i + 1);
    }

    mainClient_ = Find("MainClient");
    // The one-click card and the scroll buttons are shown by the pane
    // itself, never because the category area around them is shown.
    for (const char* name : {"OneClickButton", "UpButton", "DownButton"}) {
        CVdkObject* element = Find(name);
        if (element && element->GetKind() == VDK_KIND_CONTROL) {
            CVdkControl* control = static_cast<CVdkControl*>(element);
            control->SetControlFlags(control->GetControlFlags() | VDK_CONTROL_KEEP_HIDDEN);
        }
    }
    // No category is chosen yet, so "MainClient" and the still empty module list start hidden.
    ShowCategoryArea(-1);

    defButton_.SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (defButton_.Create(instance, hwnd_, "BUTTON", 0, 0, 0, 0, 0) == 0)
        SetWindowTextA(defButton_.Hwnd(), "");
    RegisterHandButtonClass(instance);

    // Without a main window the pane counts as restricted.
    const bool restricted = !(main && main->IsAdministrator());
    CPropertySet global;
    const std::string productName = global.GetStdString("ProductName").c_str();

    CPropertySet values(1, "Modules");
    char name[256];
    DWORD word = 0;
    DWORD size = 0;
    int idCounter = kFirstModuleIdBase;
    // Each value describes one module: its name is the module's name and its text starts with the
    // category number. A value is skipped when its category has no name in the table or no element
    // in the layout, or when Parse refuses it.
    for (bool more = values.GetFirstValueName(name, &word, &size, sizeof name); more;
         more = values.GetNextValueName(name, &word, &size, sizeof name)) {
        const std::string text = values.GetStdString(name).c_str();
        // atoi reads only the leading number and ignores the rest of the text, which Parse gets in
        // full.
        uint8_t category = static_cast<uint8_t>(std::atoi(text.c_str()));
        GetToolCategory(category, name);
        const int tested = TestedCategory(category);
        if (!*CategoryTable[tested] || !Find(CategoryTable[tested]))
            continue;
        std::unique_ptr<CModule> module(new CModule);
        if (module->Parse(name, text.c_str(), idCounter, restricted) != 0)
            continue;
        module->LoadIniTexts(texts.get());
        auto found = orderOf.find(LowerAscii(module->name));
        // A module without a section in the button texts keeps the order it already had.
        if (found != orderOf.end())
            module->order = found->second;
        module->ReplaceProductName(productName);
        markers_[tested] = true;
        // FindCategory searches names_, so a category becomes selectable here, with its first
        // accepted module.
        names_[tested] = CategoryTable[tested];
        modules_.push_back(std::move(module));
        // Advances only for an accepted module, so the control ids run on without gaps.
        ++idCounter;
    }

    // A pane with no module at all has nothing to offer: the user gets a message, worded
    // differently for a restricted user, and the creation fails.
    if (modules_.empty()) {
        const std::string caption = LoadStdString(restricted ? IDS_RESTRICTED_TITLE : IDS_APP_TITLE);
        const std::string message = LoadStdString(restricted ? IDS_RESTRICTED_TEXT : IDS_INTERNAL_ERROR);
        ZTMessageBox(nullptr, message.c_str(), caption.c_str(),
                     restricted ? MB_ICONINFORMATION : MB_ICONERROR);
        return -1;
    }
    TimelineMark("modules read");
    CVdkObject* context = Find("Context");
    // Pruning relies on the names filled in above, and stacking has to see the buttons that
    // remain.
    PruneContextButtons(context, this);
    StackButtons(context, hwnd_);
    UpdateProblemsButton();
    TimelineMark("problems button updated");
    // SelectCategory walks modules_ from front to back to create the buttons, so this order is
    // also their order on screen.
    std::sort(modules_.begin(), modules_.end(),
              [](const std::unique_ptr<CModule>& a, const std::unique_ptr<CModule>& b) {
                  return CompareModules(*a, *b);
              });
    SetCategoryButtonState(-1, true);
    quick_.LoadPage(hwnd_, true);
    return 0;
}

// Answers true when the reports page took the notification or the overview was loaded again. With
// a category selected and no reports page it changes nothing and answers false, and OnActivate
// then skips its repaint.
bool CWizButtons::ShowOverview()
{
    // A loaded reports page is refreshed instead.
    if (host_.Notify())
        return true;
    if (current_ < 0 && hwnd_) {
        // Held through the showing: the count, its info and the page's
        // ratings then come from one judgement of the status monitor.
        const ScopedModule monitor(LoadLibraryA(kStatusMonitor));
        RefreshProblemCountForPage();
        quick_.InvalidateItems();
        quick_.LoadPage(hwnd_, true);
        SetCategoryButtonState(-1, true);
        return true;
    }
    return false;
}

// Opens a tabbed status page inside a category. The selection comes first, because it clears away
// what was shown before; package, layout and section are then set, and LoadPage follows once all
// three are in place. A category name that is not found gives -1, which selects the overview
// underneath. A null argument changes nothing.
void CWizButtons::LoadTabbedClient(const char* name, const char* package, const char* layout)
{
    if (!name || !package || !layout)
        return;
    // Copies: the texts may belong to the page that the selection replaces.
    const std::string category = name, packageName = package, layoutName = layout;
    const ScopedModule monitor(LoadLibraryA(kStatusMonitor)); // as for the overview
    SelectCategory(FindCategory(category.c_str()));
    if (HWND window = FindButtonWindow(&root_, category.c_str()))
        SendMessageA(window, WM_VDK_SETSTATE, 1, 1);
    RefreshProblemCountForPage();
    quick_.InvalidateItems();
    quick_.package = packageName;
    quick_.layout = layoutName;
    quick_.section = category;
    quick_.LoadPage(hwnd_, false);
}

// While the pane is visible it gets dialog keys such as Tab. TRUE means that the message has been
// processed and must not be dispatched again.
BOOL CWizButtons::PreTranslateMessage(MSG* msg)
{
    if (!hwnd_ || !IsWindowVisible(hwnd_))
        return FALSE;
    return IsDialogMessageA(hwnd_, msg);
}

// The main window was activated or deactivated: the items may have changed
// meanwhile (a tool was run, a setting changed), so the overview is
// evaluated again and repainted.
void CWizButtons::OnActivate(WPARAM, LPARAM)
{
    if (ShowOverview() && quick_.Window())
        InvalidateRect(quick_.Window(), nullptr, FALSE);
}

// Searches the names of categories that have a module, not the whole CategoryTable, and ignores
// case. A category that is in the table but has no module therefore gives -1, the number that also
// stands for the overview.
int CWizButtons::FindCategory(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kCategoryCount; ++i)
        if (!names_[i].empty() && lstrcmpiA(names_[i].c_str(), name) == 0)
            return i;
    return -1;
}

// The answer still belongs to modules_; callers must not delete it or keep it beyond the pane's
// life.
CModule* CWizButtons::FindModule(const char* name)
{
    if (!name)
        return nullptr;
    for (const std::unique_ptr<CModule>& module : modules_)
        if (lstrcmpiA(module->name.c_str(), name) == 0)
            return module.get();
    return nullptr;
}

void CWizButtons::SetCategoryButtonState(int category, bool selected)
{
    // A negative number means the "Home" button. A number beyond the table gives an empty name,
    // for which nothing is sent.
    const char* name = category < 0 ? "Home" : category < kCategoryCount ? CategoryTable[category] : "";
    if (!*name)
        return;
    if (HWND window = FindButtonWindow(&root_, name))
        SendMessageA(window, WM_VDK_SETSTATE, selected ? 1 : 0, selected ? 1 : 0);
}

void CWizButtons::ShowCategoryArea(int category)
{
    // A category takes the place of the status page. For -1 the page is left alone, since the
    // caller loads the overview itself.
    if (category >= 0)
        quick_.Hide();
    if (mainClient_)
        mainClient_->SetVisible(category >= 0);
    // The list is visible only when buttons_ has entries, so SelectCategory fills or clears
    // buttons_ before it calls here.
    if (CVdkObject* modules = Find("CategoryModules"))
        modules->SetVisible(!buttons_.empty());
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, FALSE);
}

void CWizButtons::ShowModuleButtons(bool show)
{
    // SW_SHOWNA shows a button without activating it.
    for (CModule* module : buttons_)
        ShowWindow(module->Button(), show ? SW_SHOWNA : SW_HIDE);
}

// Only the windows and the plain pointers in buttons_ go; the modules stay in modules_ and can
// create their buttons again. The scroll position is reset too, so the next category starts at the
// top of its list.
void CWizButtons::DestroyModuleButtons()
{
    scrolled_ = 0;
    for (CModule* module : buttons_)
        module->DestroyButton();
    buttons_.clear();
}

// Switches the pane to a category, to the reports page or, for -1 and numbers out of range, to the
// overview. Whichever it is, the old module buttons are destroyed before the new content appears.
// current_ is set early, because ShowOverview acts only when it is negative.
void CWizButtons::SelectCategory(int category)
{
    if (category < -1 || category >= kCategoryCount)
        category = -1;
    // Must run before current_ changes, as the button to release is found through the old number.
    SetCategoryButtonState(current_, false);
    current_ = category;
    SetCategoryButtonState(category, true);
    if (main_)
        main_->SetCurrentCategory(category);
    HWND mainWindow = main_ ? main_->Hwnd() : nullptr;
    // The pane's size when the message is posted: leaving the reports page
    // can close the file viewer beside the pane, which gives the pane back
    // the viewer's part of the window (a size read before that laid the
    // layout out to the old, smaller pane and left the rest unpainted).
    auto postSize = [this] {
        RECT client = {};
        GetClientRect(hwnd_, &client);
        PostMessageA(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    };

    if (category == kReportsCategory) {
        ShowModuleButtons(false);
        DestroyModuleButtons();
        ShowCategoryArea(category);
        if (CVdkObject* oneClick = mainClient_ ? mainClient_->FindByName("OneClickButton") : nullptr)
            oneClick->SetVisible(FALSE);
        ShowReports(true);
        return;
    }
    // Hiding the reports page also shows the existing module buttons again, so the two calls that
    // hide and destroy them have to follow.
    ShowReports(false);
    ShowModuleButtons(false);
    DestroyModuleButtons();
    if (category < 0) {
        ShowCategoryArea(-1);
        // The items are evaluated again: a tool run from a category since
        // the overview was last shown may have changed them.
        ShowOverview();
        postSize();
        if (mainWindow) {
            // Posted, not sent, so the main window reacts only after this selection has finished.
            PostMessageA(mainWindow, WM_SHELL_NAVSTATE, 0, 0);
            PostMessageA(mainWindow, WM_SHELL_SETTINGSSTATE, 1, 0);
        }
        return;
    }
    if (mainWindow) {
        PostMessageA(mainWindow, WM_SHELL_NAVSTATE, 1, 0);
        PostMessageA(mainWindow, WM_SHELL_SETTINGSSTATE, 1, 0);
    }
    const bool settingsShown = main_ && (main_->Properties() || main_->GetMode() == kModeProperties);
    CVdkObject* oneClick = mainClient_ ? mainClient_->FindByName("OneClickButton") : nullptr;
    bool oneClickFilled = false;
    // While the settings are shown, neither module buttons nor the one-click card are set up.
    if (!settingsShown) {
        for (const std::unique_ptr<CModule>& module : modules_) {
            if (module->category != category || module->invisible)
                continue;
            // A one-click module gets no button in the list; it fills the card that the layout
            // provides. Of several in one category the last in the sorted order keeps the card.
            if (module->oneClick) {
                if (!oneClick)
                    continue;
                SetLayoutText(mainClient_, "Title", module->title.c_str());
                SetLayoutText(mainClient_, "Description", module->description.c_str());
                SetLayoutImage(mainClient_, package_.c_str(), "Logo", module->image.c_str());
                // The card's window takes the module's id, so a click on it reaches
                // OnModuleCommand like a click on a module button.
                if (HWND window = ControlWindowOf(oneClick))
                    SetWindowLongPtrA(window, GWLP_ID, module->controlId);
                oneClickFilled = true;
                continue;
            }
            // A module whose button cannot be created stays out of buttons_, so LayoutModuleList
            // reserves no slot for it.
            if (module->CreateButton(hwnd_))
                buttons_.push_back(module.get());
        }
    }
    ShowCategoryArea(category);
    // The one-click button is kept hidden when the category area is shown;
    // it appears only in a category whose one-click module filled it.
    if (oneClick)
        oneClick->SetVisible(oneClickFilled ? TRUE : FALSE);
    postSize();
}

void CWizButtons::ShowReports(bool show)
{
    if (show) {
        // Without a reports module a request to show falls through to the lines for hiding: a
        // loaded page is unloaded and the module buttons appear.
        if (CModule* module = FindModule(kReportsModule)) {
            RECT client = {};
            GetClientRect(hwnd_, &client);
            // A failed Load leaves an empty reports area.
            host_.Load(module, "", hwnd_, client);
            ShowModuleButtons(false);
            quick_.UpdateItemIcons(false);
            return;
        }
    }
    if (host_.IsLoaded())
        host_.Unload(1);
    ShowModuleButtons(true);
    quick_.UpdateItemIcons(true);
}

// Places the module buttons of the current category. PlanModuleList works out from their number,
// their size and the rectangles of both scroll buttons which slots are visible and which scroll
// button is needed; this method carries the plan out. It runs on each WM_SIZE and after scrolling,
// and does nothing when there are no buttons or when the list or a scroll button is missing from
// the layout.
void CWizButtons::LayoutModuleList()
{
    CVdkObject* list = Find("CategoryModules");
    CVdkObject* up = Find("UpButton");
    CVdkObject* down = Find("DownButton");
    if (buttons_.empty() || !list || !up || !down)
        return;
    const int spacing = SectionInt(list, "button.spacing", kDefaultSpacing);
    const int height = SectionInt(list, "button.cy", kDefaultButtonHeight);
    const RECT& u = up->GetRect();
    const RECT& d = down->GetRect();
    const ModuleListPlan plan = PlanModuleList(static_cast<int>(buttons_.size()), height, spacing,
                                               ModuleListRect{u.left, u.top, u.right, u.bottom},
                                               ModuleListRect{d.left, d.top, d.right, d.bottom}, scrolled_ != 0);
    up->SetVisible(plan.showUp);
    down->SetVisible(plan.showDown);
    // The number of modules out of view is written on the scroll button on show. One hidden module
    // uses "text.fmt1", three use "text.fmt2"; both texts come from the section of "DownButton",
    // even when the caption goes to "UpButton".
    if (plan.hidden > 0) {
        const std::string format = SectionText(down, plan.hidden > 1 ? "text.fmt2" : "text.fmt1");
        const std::string caption = FormatSkinNumber(format.c_str(), plan.hidden);
        if (HWND window = ControlWindowOf(plan.showUp ? up : down))
            SetWindowTextA(window, caption.c_str());
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        HWND window = buttons_[i]->Button();
        // Slots and buttons share their index: slot i belongs to buttons_[i].
        const ModuleSlot& slot = plan.slots[i];
        if (!slot.visible) {
            ShowWindow(window, SW_HIDE);
            continue;
        }
        SetWindowPos(window, nullptr, plan.x, slot.y, plan.width, plan.height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(window, nullptr, FALSE);
    }
}

void CWizButtons::ScrollModules(bool down)
{
    // There are just two positions, 0 for the top and 1 for scrolled down, not a count of rows.
    // Scrolling down twice therefore changes nothing more.
    scrolled_ = down ? 1 : 0;
    LayoutModuleList();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Starts a module by name and answers the result of RunWizard, -1 for a null or unknown name, or 0
// when there is no main window. Two names are aliases: "Wizard5" runs Wizard4 with the parameter
// "5", and "Wizard6" runs Wizard1 with "6".
int CWizButtons::LaunchModule(const char* name, const char* argument)
{
    if (!name)
        return -1;
    char copy[200] = {};
    lstrcpynA(copy, name, sizeof copy);
    const char* parameters = nullptr;
    if (lstrcmpiA(copy, "Wizard5") == 0) {
        lstrcpynA(copy, "Wizard4", sizeof copy);
        parameters = "5";
    } else if (lstrcmpiA(copy, "Wizard6") == 0) {
        lstrcpynA(copy, "Wizard1", sizeof copy);
        parameters = "6";
    }
    CModule* module = FindModule(copy);
    if (!module)
        return -1;
    if (!main_)
        return 0;
    // The page gets the launch argument, then "5"/"6" or the module's own
    // parameter text.
    return main_->RunWizard(module->name.c_str(), argument,
                            parameters ? parameters : module->parameters.c_str());
}

// Asks the status monitor for the number of problems and a text about them, writes the number on
// the problems button and hands both back. It answers false, with `count` and `info` untouched,
// when the button, the library, the total or a usable "text.fmt" is missing. The library is held
// only for this call, unless the caller holds it as well, as UpdateProblemsButton does.
bool CWizButtons::ReadProblemCount(std::string& count, std::string& info)
{
    CVdkObject* button = Find(CategoryTable[kProblemsCategory]);
    HWND window = ButtonWindowOf(button);
    if (!window)
        return false;
    const ScopedModule library(LoadLibraryA(kStatusMonitor));
    if (!library.Get())
        return false;
    typedef int(TW_CALL * CallFunction)(VdkCallArgs*);
    const auto function = [&library](const char* name) {
        return reinterpret_cast<CallFunction>(reinterpret_cast<void*>(GetProcAddress(library.Get(), name)));
    };
    // Of these three only GetProblemTotal is required. Without the first no fix counts as running,
    // and without the last the info text is empty unless a fix is running.
    const CallFunction isFixing = function("IsActivelyFixing");
    const CallFunction getTotal = function("GetProblemTotal");
    const CallFunction getInfo = function("GetSmartProblemInfo");
    UINT_PTR fixing = 0;
    if (isFixing) {
        VdkCallArgs args = {};
        args.element = reinterpret_cast<UINT_PTR>(&root_);
        if (isFixing(&args))
            fixing = args.result;
    }
    if (!getTotal)
        return false;
    VdkCallArgs args = {};
    args.element = reinterpret_cast<UINT_PTR>(&root_);
    // The total arrives as text, not as a number, and is released with std::free at the end.
    char* total = getTotal(&args) ? reinterpret_cast<char*>(args.result) : nullptr;
    if (!total)
        return false;
    const std::string format = SectionText(button, "text.fmt");
    // The format comes from the layout, so it is used only after this check accepts it.
    const bool formatted = !format.empty() && IsSkinFormat(format.c_str(), 's');
    if (formatted) {
        char suffix[64] = {};
        // A total of 0 while a fix is running leaves the suffix empty and replaces the info by the
        // text for active fixing. Otherwise a total of 7 gives "(7)", and 0 with no fix running
        // gives "(0)".
        const bool quietFixing = std::atoi(total) == 0 && fixing;
        if (!quietFixing)
            wsprintfA(suffix, "(%.48s)", total);
        // Only a changed caption is set: each showing of a status page asks
        // again, and the button need not repaint for the same text.
        const std::string caption = FormatSkinText(format.c_str(), suffix);
        char shown[256] = {};
        GetWindowTextA(window, shown, sizeof shown);
        if (caption != shown) {
            SetWindowTextA(window, caption.c_str());
            InvalidateRect(window, nullptr, FALSE);
        }
        char* infoText = nullptr;
        if (getInfo) {
            VdkCallArgs infoArgs = {};
            infoArgs.element = reinterpret_cast<UINT_PTR>(&root_);
            if (getInfo(&infoArgs))
                infoText = reinterpret_cast<char*>(infoArgs.result);
        }
        count = total;
        info = quietFixing ? LoadStdString(IDS_ACTIVE_FIX_MODE) : std::string(infoText ? infoText : "");
        std::free(infoText);
    }
    std::free(total);
    return formatted;
}

void CWizButtons::RefreshProblemCountForPage()
{
    std::string count, info;
    // When the count cannot be read, the page keeps the one it had.
    if (ReadProblemCount(count, info))
        quick_.NoteProblemCount(count.c_str(), info.c_str());
}

void CWizButtons::UpdateProblemsButton()
{
    // The problems page is removed before the new count is set, and it is loaded again at the end
    // only if its category is the current one.
    quick_.RemovePage(CategoryTable[kProblemsCategory]);
    // Held until a shown problems page has been loaded again, which asks
    // for the same count: one judgement of the status monitor serves both.
    const ScopedModule monitor(LoadLibraryA(kStatusMonitor));
    std::string count, info;
    if (ReadProblemCount(count, info))
        quick_.SetProblemCount(count.c_str(), info.c_str());
    if (FindCategory(CategoryTable[kProblemsCategory]) == current_)
        RefreshElement(CategoryTable[kProblemsCategory]);
}

void CWizButtons::RefreshCurrentCategory()
{
    // The overview has no entry in CategoryTable, so current_ is tested before it serves as an
    // index.
    if (current_ >= 0 && current_ < kCategoryCount && *CategoryTable[current_])
        quick_.RemovePage(CategoryTable[current_]);
    RefreshElement(current_ < 0 ? "Home" : CategoryTable[current_]);
}

void CWizButtons::RefreshElement(const char* name)
{
    // Reloading is done by clicking the category's own button, so it takes the same path as a
    // click by the user. If there is no such button, nothing happens.
    if (HWND window = FindButtonWindow(&root_, name))
        SendMessageA(window, WM_VDK_CLICK, 0, 0);
}

void CWizButtons::OnCategoryCommand(UINT command)
{
    // Open settings take the navigation commands for themselves, and the category behind them does
    // not change.
    if (main_ && main_->Properties() && main_->Properties()->GetHwnd()) {
        main_->Properties()->OnContextCommand(command);
        return;
    }
    CVdkObject* context = Find("Context");
    HWND current = FindButtonWindow(&root_, current_ < 0 ? "Home" : CategoryTable[current_]);
    if (command == kPreviousCategoryCommand || command == kNextCategoryCommand) {
        ClickContextButton(false, command == kNextCategoryCommand, context, current);
        return;
    }
    if (command == kFirstCategoryCommand) {
        ClickContextButton(true, false, context, current);
        return;
    }
    // A table entry of 0 stands for no command, and an empty name for a category without a module;
    // both are passed over, so such a command has no effect.
    for (int i = 0; i < kCategoryCount; ++i)
        if (CategoryCommandTable[i] && CategoryCommandTable[i] == command && !names_[i].empty()) {
            SelectCategory(FindCategory(names_[i].c_str()));
            return;
        }
}

void CWizButtons::OnSelectCategoryMessage(WPARAM wParam, LPARAM lParam)
{
    // With wParam 1, lParam points to a category name; with any other value lParam is the category
    // number itself.
    if (wParam == 1) {
        // A name pointer is read only from a send within this thread.
        if (!lParam || !IsTrustedShellMessage(hwnd_, WM_SHELL_SELECTCATEGORY, wParam, lParam))
            return;
        char name[200] = {};
        // The copy is cut at 199 characters and always terminated, and the selection then no
        // longer depends on the sender's memory.
        lstrcpynA(name, reinterpret_cast<const char*>(lParam), sizeof name);
        SelectCategory(FindCategory(name));
        return;
    }
    // The range is tested at full width before the value is narrowed to int. A large 64-bit value
    // can thus not shrink to a valid number; it selects the overview.
    const LONG_PTR category = static_cast<LONG_PTR>(lParam);
    SelectCategory(category >= -1 && category < kCategoryCount ? static_cast<int>(category) : -1);
}

void CWizButtons::OnModuleCommand(WPARAM wParam, LPARAM lParam)
{
    // IsDialogMessage turns Enter into IDOK, with no control handle when the window has no control
    // of that id. The focused control gets a space key instead, which presses it if it is a
    // button.
    if (LOWORD(wParam) == IDOK && !lParam) {
        HWND focus = GetFocus();
        if (focus && IsWindowVisible(focus) && IsWindowEnabled(focus)) {
            PostMessageA(focus, WM_KEYDOWN, VK_SPACE, 0);
            PostMessageA(focus, WM_KEYUP, VK_SPACE, 0);
        }
        return;
    }
    CModule* module = nullptr;
    // The ids were given out in Create and set on the module buttons and the one-click card. A
    // command with an id that no module has is ignored.
    for (const std::unique_ptr<CModule>& candidate : modules_)
        if (candidate->controlId == LOWORD(wParam))
            module = candidate.get();
    if (!module || !main_)
        return;
    if (lstrcmpiA(module->name.c_str(), kDefragTool) == 0) {
        const std::string text = LoadStdString(IDS_DEFRAG_WARNING);
        const std::string caption = LoadStdString(IDS_DEFRAG_WARNING_CAPTION);
        // Yes sets the flag and launches the repair tool in place of the clicked module; with any
        // other answer the clicked module runs after all.
        if (ZTMessageBox(main_->Hwnd(), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            RepairBeforeDefragFlag = true;
            main_->LaunchTool(kRepairTool, "");
            return;
        }
    }
    main_->RunWizard(module->name.c_str(), module->parameters.c_str());
}

// Registers "button2", a copy of the system's BUTTON class that differs in its hand cursor, so its
// windows behave as ordinary buttons. If the class is already there, or the cursor cannot be
// loaded, nothing is registered, so the call may be repeated.
void RegisterHandButtonClass(HINSTANCE instance)
{
    HCURSOR cursor = LoadCursorA(instance, MAKEINTRESOURCEA(IDC_HAND_BUTTON));
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (!cursor || !GetClassInfoExA(nullptr, "BUTTON", &wc))
        return;
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, "button2", &existing))
        return;
    // CS_GLOBALCLASS makes the class available to every module in the process, not only to the one
    // that registers it.
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.lpszClassName = "button2";
    RegisterClassExA(&wc);
}

LRESULT CWizButtons::OnAfterDefault(UINT message, WPARAM, LPARAM, LRESULT& handled)
{
    // Focus given to the pane goes on to the hidden default button.
    if (message == WM_SETFOCUS && defButton_.Hwnd())
        SendMessageA(defButton_.Hwnd(), WM_SHELL_DEFBUTTON_SHOW, 0, 0);
    return NotHandled(handled);
}

bool CWizButtons::IsOwnCommand(UINT message, LPARAM lParam) const
{
    // Separates the pane's own commands from those of a status page's controls. A command without
    // a control handle, such as one from Enter or an accelerator, counts as the pane's own.
    if (message != WM_COMMAND)
        return false;
    HWND control = reinterpret_cast<HWND>(lParam);
    if (!control)
        return true;
    for (CModule* module : buttons_)
        if (module->Button() == control)
            return true;
    // The controls of the pane's own layout: the one-click button, the
    // scroll buttons, the category buttons.
    return HasControlWindow(root_, control);
}

LRESULT CWizButtons::OnHostedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    // While a status page is shown, the notifications of its controls go
    // back to them first and end there. Commands of the pane's own buttons
    // (module buttons, the one-click button, the scroll buttons) are the
    // pane's to handle, whatever page is shown. The pane still repaints an
    // owner-drawn button after its WM_DRAWITEM.
    LRESULT reflected = 0;
    if (!IsOwnCommand(message, lParam) && quick_.ReflectNotification(message, wParam, lParam, reflected) &&
        message != WM_DRAWITEM) {
        handled = 1;
        return reflected;
    }
    switch (message) {
    case WM_SHELL_DEFBUTTON_RESTORE:
        if (defButton_.Hwnd())
            SendMessageA(defButton_.Hwnd(), WM_SHELL_DEFBUTTON_SHOW, 0, 0);
        handled = 1;
        return 0;
    // WM_DESTROY reaches a parent before its children are destroyed, so the button windows still
    // exist here and can be released in the regular way.
    case WM_DESTROY:
        DestroyModuleButtons();
        // The reports page goes while its parent still exists.
        if (host_.IsLoaded())
            host_.Unload(1);
        return NotHandled(handled);
    // SelectCategory posts this message after it has created buttons, and it is here that they get
    // their places and become visible. A loaded reports page is fitted to "MainClient", or gets no
    // rectangle when the layout has no such element.
    case WM_SIZE:
        quick_.OnSize(SIZE{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
        if (host_.IsLoaded()) {
            if (mainClient_) {
                const RECT& area = mainClient_->GetRect();
                host_.Resize(hwnd_, &area);
            } else {
                host_.Resize(hwnd_, nullptr);
            }
        }
        LayoutModuleList();
        return NotHandled(handled);
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && item->hwndItem)
            InvalidateRect(item->hwndItem, nullptr, FALSE);
        // The message ends here with 1, which for WM_DRAWITEM means that it was processed.
        handled = 1;
        return 1;
    }
    case WM_COMMAND:
        OnModuleCommand(wParam, lParam);
        handled = 1;
        return 0;
    case WM_VDK_LINKCLICKED:
        if (quick_.IsShown() && quick_.OnLinkClicked(wParam, lParam)) {
            handled = 1;
            return 0;
        }
        return NotHandled(handled);
    case WM_SHELL_STATUSITEMCLICK:
        // An element name: read only from a send within this thread.
        if (lParam && IsTrustedShellMessage(hwnd_, message, wParam, lParam))
            quick_.OnItemClick(reinterpret_cast<const char*>(lParam), nullptr);
        handled = 1;
        return 0;
    case WM_SHELL_ITEMBUTTON:
        // Posted by an item's dialog; only an item of the working table and
        // one of its two buttons are acted on, and never for a send from
        // another thread.
        if (!IsSentFromAnotherThread())
            quick_.OnPostedItemButton(wParam, lParam);
        handled = 1;
        return 0;
    case WM_SHELL_SELECTCATEGORY:
        OnSelectCategoryMessage(wParam, lParam);
        handled = 1;
        return 0;
    default:
        return NotHandled(handled);
    }
}

// --- Skin callbacks ----------------------------------------------------------------------------

namespace {

// The main window's category pane when it is this class.
CWizButtons* PaneOfMainWindow()
{
    CMainWindow* main = GetMainWindow();
    if (!main || !main->GetWizButtons())
        return nullptr;
    // g_livePane is merely the pane made last. Only when the main window holds the same object is
    // it handed out, which also proves the class of that object without a cast down from the
    // interface.
    return g_livePane && main->CategoryPane() == static_cast<ICategoryPane*>(g_livePane) ? g_livePane : nullptr;
}

} // namespace

CWizButtons* MainCategoryPane()
{
    return PaneOfMainWindow();
}

namespace {

std::unique_ptr<ICategoryPane> MakeCategoryPane()
{
    return std::unique_ptr<ICategoryPane>(new CWizButtons());
}

} // namespace

TW_EXPORT int TW_CALL KXOnClickWizButton(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer) || !args->args)
        return answer;
    // The argument is a pointer to a category name. It must be sent, not posted: the name has to
    // stay valid while it is read, and the receiver accepts a name only from a send within its own
    // thread.
    if (CMainWindow* main = GetMainWindow())
        if (ICategoryPane* pane = main->GetWizButtons())
            SendMessageA(pane->GetHwnd(), WM_SHELL_SELECTCATEGORY, 1, static_cast<LPARAM>(args->args));
    return answer;
}

TW_EXPORT int TW_CALL WizButtonOnUpDown(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer) || !args->args)
        return answer;
    // The argument is the name of the clicked element: "DownButton" scrolls down, any other name
    // scrolls back to the top.
    if (CWizButtons* pane = PaneOfMainWindow())
        pane->ScrollModules(lstrcmpiA(reinterpret_cast<const char*>(args->args), "DownButton") == 0);
    return answer;
}

void RegisterCategoryPane()
{
    // Keeps what other modules registered.
    ShellPaneFactory factory = GetShellPaneFactory();
    factory.makeCategoryPane = MakeCategoryPane;
    SetShellPaneFactory(factory);
}
