/*
 * Turns a layout section into an element that owns a child window, then keeps that window in step
 * with layout, visibility and painting. Create runs the base loading first, then takes a handler's
 * window or picks a creation from a table indexed by control kind, and ends by settling the
 * visibility. SetRect, OnSetVisible and Paint later act on the window stored there, and do no
 * window work when there is none. The borrowed flag, set when a handler supplies the window,
 * decides in the destructor who destroys it.
 */
#include "VdkControl.h"

#include <atomic>

#include "VdkButton.h"
#include "VdkControlPlacement.h"
#include "VdkHandlers.h"
#include "VdkHyperLink.h"
#include "VdkMessages.h"
#include "VdkProgress.h"
#include "VdkSimpleControls.h"
#include "VdkText.h"
#include "VdkValues.h"

namespace {

// The creation of each kind 1 to 7; index 0 is unused. A kind without a
// creation makes no element (its window class is not part of the engine).
std::atomic<VdkControlCreator> g_creators[8] = {
    {nullptr}, // 0: resolved through "WindowClass"
    {&CVdkButtonWnd::Create}, // 1: skinned button
    {VdkCreateHyperLink}, // 2: skinned hyperlink
    {VdkCreateCheckBox}, // 3: skinned check box
    {VdkCreateRadio}, // 4: skinned radio button
    {VdkCreateStatic}, // 5: skinned static
    {VdkCreateProgress}, // 6: skinned progress bar
    {VdkCreateGroupBox}, // 7: skinned group box
};

// Guards the table index: kind 0 has no creation of its own, and kind 8 (handed over) would lie
// past the last of the 8 entries.
bool IsCreatableKind(BYTE kind)
{
    return kind >= VDK_CONTROL_BUTTON && kind <= VDK_CONTROL_GROUPBOX;
}

} // namespace

VdkControlCreator VdkGetControlCreator(BYTE kind)
{
    return IsCreatableKind(kind) ? g_creators[kind].load() : nullptr;
}

// The swap is one atomic step, so the answered creation is exactly the one replaced and can be put
// back later by a second call.
VdkControlCreator VdkSetControlCreator(BYTE kind, VdkControlCreator creator)
{
    return IsCreatableKind(kind) ? g_creators[kind].exchange(creator) : nullptr;
}

int VdkControlKindFromWindowClass(const char* windowClass)
{
    static const struct {
        const char* name;
        BYTE kind;
    } kClasses[] = {
        {"BitmapButton", VDK_CONTROL_BUTTON}, {"ImageButton", VDK_CONTROL_BUTTON},
        {"HyperLink", VDK_CONTROL_HYPERLINK}, {"CheckBox", VDK_CONTROL_CHECKBOX},
        {"Radio", VDK_CONTROL_RADIO},         {"GroupBox", VDK_CONTROL_GROUPBOX},
    };
    if (!windowClass)
        return -1;
    for (const auto& row : kClasses) {
        if (VdkCompareNoCase(row.name, windowClass) == 0)
            return row.kind;
    }
    return -1;
}

HWND VdkSubclassFromHandler(CVdkControl* control, HWND host, const CVdkSection& section,
                            const char* value, CVdkPackage* package)
{
    std::string args;
    VdkHandler handler = VdkResolveHandler(VDK_CALL_WINDOW, value, &args, &section);
    if (!handler)
        return nullptr;
    // Lives for the call; the handler must not keep its address.
    VdkWindowRecord record = {reinterpret_cast<UINT_PTR>(host), reinterpret_cast<UINT_PTR>(&section),
                              reinterpret_cast<UINT_PTR>(package)};
    // The block carries plain integers, so `args` and `record` must stay alive until the handler
    // returns.
    VdkCallArgs block = {};
    block.element = reinterpret_cast<UINT_PTR>(control);
    block.args = reinterpret_cast<UINT_PTR>(args.c_str());
    block.extra = reinterpret_cast<UINT_PTR>(&record);
    if (!handler(&block) || !block.result)
        return nullptr;
    // Set as soon as a window is answered, before the caller has checked or subclassed it, so the
    // destructor already treats it as the handler's.
    if (control)
        control->SetBorrowed(true);
    return reinterpret_cast<HWND>(block.result);
}

CVdkControl::CVdkControl(BYTE controlKind) : CVdkObject(VDK_KIND_CONTROL), controlKind_(controlKind) {}

CVdkControl::~CVdkControl()
{
    // The window may be gone already, since Windows destroys child windows together with their
    // parent.
    if (window_ && IsWindow(window_)) {
        if (!borrowed_ || GetPropA(window_, "DestroyMe"))
            DestroyWindow(window_);
    }
    window_ = nullptr;
}

bool CVdkControl::LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                 CVdkPackage* package)
{
    return Create(window, section, elements, package);
}

bool CVdkControl::Create(HWND host, const CVdkSection& section, VdkElementMap& elements,
                         CVdkPackage* package)
{
    if (!CVdkObject::LoadProperties(host, section, elements, package))
        return false;
    // From here on the element's own copy of the section, which lives as
    // long as the element (handlers may keep its address).
    const CVdkSection& s = section_;

    const std::string windowProc = s.Get("windowproc");
    // A "windowproc" wins over the control kind, and its failure drops the element without falling
    // back to the kind's own creation.
    if (!windowProc.empty()) {
        window_ = VdkSubclassFromHandler(this, host, s, windowProc.c_str(), package);
        if (!window_ || !IsWindow(window_)) {
            window_ = nullptr;
            return false;
        }
        controlKind_ = VDK_CONTROL_HANDED;
        SyncVisibility();
        return true;
    }

    if (controlKind_ == VDK_CONTROL_WINDOW) {
        const std::string windowClass = s.Get("WindowClass");
        // Kept as an int so that -1 can be told apart; as a BYTE it would become 255.
        const int kind = VdkControlKindFromWindowClass(windowClass.c_str());
        if (kind < 0)
            return false;
        controlKind_ = static_cast<BYTE>(kind);
    }

    VdkControlCreation creation = {};
    creation.host = host;
    creation.section = &s;
    creation.package = package;
    const std::string id = s.Get("id");
    creation.id = id.empty() ? 0 : static_cast<UINT>(ParseIntValue(id.c_str()));
    // This string has to outlive the create call below, because the creation record only points
    // into it.
    const std::string tooltip = s.Get("tooltip.text");
    creation.tooltipText = tooltip.empty() ? nullptr : tooltip.c_str();

    VdkControlCreator create = VdkGetControlCreator(controlKind_);
    if (!create)
        return false;
    HWND made = nullptr;
    if (!create(*this, creation, &made))
        return false;
    // A creation may succeed without a window; the element is then kept with a null handle.
    window_ = made && IsWindow(made) ? made : nullptr;
    SyncVisibility();
    return true;
}

void CVdkControl::SetRect(const RECT& rect)
{
    // The comparison is with the placed rectangle, so a window smaller than its area is placed and
    // moved again even when layout passes the same area twice.
    if (EqualRect(&rect, &rect_))
        return;
    const VdkRect placed = VdkPlaceControl(VdkRect{rect.left, rect.top, rect.right, rect.bottom},
                                           placementAlign_, windowWidth_, windowHeight_);
    rect_ = RECT{placed.left, placed.top, placed.right, placed.bottom};
    MoveWindow();
}

void CVdkControl::MoveWindow()
{
    if (!window_)
        return;
    // SWP_NOCOPYBITS discards the old client pixels, which would otherwise travel to the new
    // position with the old background in them.
    SetWindowPos(window_, nullptr, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top,
                 SWP_NOZORDER | SWP_NOCOPYBITS);
    InvalidateRect(window_, nullptr, TRUE);
}

void CVdkControl::SetVisible(BOOL flag)
{
    CVdkObject::SetVisible(flag);
    if (window_)
        ShowWindow(window_, flag ? SW_SHOW : SW_HIDE);
}

void CVdkControl::OnSetVisible(BOOL flag)
{
    // The flag is stored even when keep hidden wins: with a true flag and that bit set, visible_
    // becomes 1 while the window stays hidden.
    visible_ = flag ? 1 : 0;
    if (window_) {
        const bool show = flag && !(controlFlags_ & VDK_CONTROL_KEEP_HIDDEN);
        ShowWindow(window_, show ? SW_SHOW : SW_HIDE);
    }
    CVdkObject::OnSetVisible(flag);
}

void CVdkControl::SyncVisibility()
{
    // One hidden ancestor at any depth is enough. The parent link must therefore be set before
    // Create runs, or the walk finds nothing.
    if (visible_) {
        for (const CVdkObject* up = parent_; up; up = up->GetParent()) {
            if (!up->IsVisible()) {
                visible_ = 0;
                break;
            }
        }
    }
    SetVisible(visible_);
}

void CVdkControl::Paint(HWND window, HDC dc)
{
    // Sent rather than posted, so the window uses the DC while the host's paint is still in
    // progress.
    if (window_)
        SendMessageA(window_, WM_VDK_SAVEBKGND, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(dc));
}
