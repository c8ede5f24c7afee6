/*
 * Keeps the element tree and carries layout, painting and events down through it. A parent owns
 * its children through unique_ptr, and each child points back through parent_; SetParent and
 * RemoveChild change both sides together. Layout sets an element's rectangle before its
 * children's, because CalcRect places a child inside its parent's rect_. Events run an element's
 * own handler first, and bound size and visibility handlers take the place of the walk through the
 * children.
 */
#include "VdkObject.h"

#include <cstring>

#include "VdkHandlers.h"
#include "VdkText.h"

namespace {

VdkRect ToVdkRect(const RECT& r)
{
    return VdkRect{r.left, r.top, r.right, r.bottom};
}

RECT ToRect(const VdkRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

// An opaque text call with no characters fills the rectangle with the background colour, so no
// brush has to be created. The DC's former colour is put back afterwards.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    const COLORREF old = SetBkColor(dc, colour);
    if (old == CLR_INVALID)
        return;
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
    SetBkColor(dc, old);
}

} // namespace

CVdkObject::CVdkObject(BYTE kind) : kind_(kind) {}

CVdkObject::~CVdkObject()
{
    // Unlinking makes the parent's unique_ptr let go of this element; otherwise the parent would
    // delete it a second time.
    if (parent_)
        parent_->RemoveChild(this);
    DeleteChildren();
}

void CVdkObject::SetVisible(BOOL flag)
{
    // The flag is stored before the notification, so a handler already sees the new state.
    // Children are notified but keep their own flags.
    visible_ = flag ? 1 : 0;
    OnSetVisible(flag);
}

void CVdkObject::SetAlign(WORD align)
{
    placement_.align = align;
}

void CVdkObject::SetAnchor(WORD anchor)
{
    placement_.anchor = anchor;
}

// Hands ownership to the new parent, so the element must have been created with new. A null parent
// detaches it and leaves it to the caller.
void CVdkObject::SetParent(CVdkObject* parent)
{
    if (parent == parent_)
        return;
    // An element cannot go below itself: the subtree would own itself and
    // leave the tree.
    for (const CVdkObject* up = parent; up; up = up->parent_) {
        if (up == this)
            return;
    }
    // The old parent must release the element before the new one takes it, or two unique_ptrs
    // would own it at once.
    if (parent_)
        parent_->RemoveChild(this);
    parent_ = parent;
    if (parent)
        parent->children_.emplace_back(this);
}

void CVdkObject::SetRect(const RECT& rect)
{
    rect_ = rect;
}

void CVdkObject::SetX(int x)
{
    placement_.x = VdkLow16(x);
}

void CVdkObject::SetY(int y)
{
    placement_.y = VdkLow16(y);
}

void CVdkObject::SetHeight(int height)
{
    // Negative sizes are ignored and leave the old value in place.
    if (height >= 0)
        placement_.height = VdkLow16(height);
}

void CVdkObject::SetWidth(int width)
{
    if (width >= 0)
        placement_.width = VdkLow16(width);
}

void CVdkObject::SetMargins(const RECT& margins)
{
    placement_.margins[0] = margins.left;
    placement_.margins[1] = margins.top;
    placement_.margins[2] = margins.right;
    placement_.margins[3] = margins.bottom;
}

RECT CVdkObject::GetMargins() const
{
    return RECT{placement_.margins[0], placement_.margins[1], placement_.margins[2],
                placement_.margins[3]};
}

bool CVdkObject::HasChild(const CVdkObject* element) const
{
    for (const auto& child : children_) {
        if (child.get() == element)
            return true;
    }
    return false;
}

bool CVdkObject::RemoveChild(CVdkObject* element)
{
    if (!element || element->parent_ != this || children_.empty())
        return false;
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == element) {
            // Unlinked, not destroyed: the caller owns the element now.
            it->release();
            children_.erase(it);
            element->parent_ = nullptr;
            return true;
        }
    }
    return false;
}

void CVdkObject::DeleteChildren()
{
    while (!children_.empty()) {
        // The child leaves the list and loses its parent before it is destroyed at the end of the
        // pass, so its destructor does not call back into this list.
        std::unique_ptr<CVdkObject> child = std::move(children_.front());
        children_.erase(children_.begin());
        child->parent_ = nullptr;
    }
}

CVdkObject* CVdkObject::GetChild(size_t index) const
{
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Searches depth first: a child, then everything below it, then the next sibling. The element
// itself is not tested, and an empty name finds nothing, so unnamed elements cannot be looked up.
CVdkObject* CVdkObject::FindByName(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    const size_t length = strlen(name);
    for (const auto& child : children_) {
        const std::string& own = child->section_.GetName();
        if (own.size() == length && VdkCompareNoCase(own.c_str(), name) == 0)
            return child.get();
        if (CVdkObject* found = child->FindByName(name))
            return found;
    }
    return nullptr;
}

bool CVdkObject::CalcRect(RECT* out, SIZE size)
{
    VdkRect available{0, 0, size.cx, size.cy};
    if (parent_) {
        const RECT& p = parent_->rect_;
        // Children of a control use coordinates that start at its own corner; others share their
        // parent's. For a parent at 10, 20, 110, 70 the available area is 0, 0, 100, 50 in the
        // first case and 10, 20, 110, 70 in the second. `size` matters only without a parent.
        if (parent_->kind_ == VDK_KIND_CONTROL)
            available = VdkRect{0, 0, p.right - p.left, p.bottom - p.top};
        else
            available = ToVdkRect(p);
    }
    VdkRect placed;
    const bool any = VdkCalcPlacement(placement_, available, &placed);
    *out = ToRect(placed);
    return any;
}

void CVdkObject::Layout(SIZE size)
{
    RECT rect;
    CalcRect(&rect, size);
    // Virtual, so a derived class may shrink the calculated rectangle; the children are then
    // placed in the result.
    SetRect(rect);
    // A bound "onsize" handler places the children itself.
    if (onSize_)
        CallEventHandler(onSize_, nullptr, 0);
    else
        LayoutChildren(size);
}

void CVdkObject::LayoutChildren(SIZE size)
{
    // Walked by index because a child's "onsize" handler may change this list, which would
    // invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Layout(size);
}

void CVdkObject::Offset(int dx, int dy)
{
    // Going through SetRect lets derived classes react to the move, and the align flags go along
    // for VdkOffsetPlacement to take into account.
    SetRect(ToRect(VdkOffsetPlacement(ToVdkRect(rect_), dx, dy, placement_.align)));
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Offset(dx, dy);
}

// Answers the first non-zero result in child order. A child that does not contain the point is
// skipped with its whole subtree, and one that answers 0 lets the next sibling try. This base
// version has no hit of its own to report.
int CVdkObject::HitTest(POINT point)
{
    for (size_t i = 0; i < children_.size(); ++i) {
        CVdkObject* child = children_[i].get();
        if (!PtInRect(&child->rect_, point))
            continue;
        if (int hit = child->HitTest(point))
            return hit;
    }
    return 0;
}

int CVdkObject::CallEventHandler(VdkHandler handler, const char* argText, UINT_PTR extra)
{
    VdkCallArgs block = {};
    // Never zero here, unlike in the zeroed query block that VdkResolveHandler sends.
    block.element = reinterpret_cast<UINT_PTR>(this);
    block.args = reinterpret_cast<UINT_PTR>(argText);
    block.extra = extra;
    return handler(&block);
}

bool CVdkObject::RunSectionHandler(const char* key, UINT_PTR extra)
{
    const std::string value = section_.Get(key);
    if (value.empty())
        return false;
    std::string args;
    // Bound anew on every call. Without a section the argument text reaches the handler as
    // written, with no macros expanded.
    VdkHandler handler = VdkResolveHandler(VDK_CALL_EVENT, value.c_str(), &args, nullptr);
    if (!handler)
        return false;
    // The text lives in a local string, so a handler must not keep the pointer after it returns.
    // The handler's own result is dropped; true only means that one ran.
    CallEventHandler(handler, args.c_str(), extra);
    return true;
}

// Handlers may add or remove children of this element, so the child lists
// below are walked by index and checked on every step.
void CVdkObject::OnInit()
{
    // Runs before the loop, so children added by this handler are initialised as well.
    RunSectionHandler("oninit", 0);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->OnInit();
}

void CVdkObject::OnRefresh(UINT_PTR value)
{
    RunSectionHandler("onrefresh", value);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->OnRefresh(value);
}

void CVdkObject::OnSetVisible(BOOL flag)
{
    if (onSetVisible_) {
        // The handler answers for the whole subtree: the children are not told.
        CallEventHandler(onSetVisible_, flag ? "true" : "false", 0);
        return;
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->OnSetVisible(flag);
}

void CVdkObject::Paint(HWND window, HDC dc)
{
    if (!visible_)
        return;
    // Background, border and children are drawn in this order, so children cover both and a later
    // child covers an earlier one.
    PaintBackground(dc);
    PaintBorder(dc);
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->visible_)
            children_[i]->Paint(window, dc);
    }
}

void CVdkObject::PaintBackground(HDC dc)
{
    if (bgColor_ == VDK_NO_COLOR)
        return;
    // Type 1 runs horizontally, type 2 vertically and other values give a solid fill. Without a
    // background colour not even a gradient is drawn.
    if (gradientType_ == 1 || gradientType_ == 2)
        VdkGradientFill(dc, bgColor_, gradientColor2_, rect_, gradientType_ == 1);
    else
        FillSolid(dc, rect_, bgColor_);
}

void CVdkObject::PaintBorder(HDC dc)
{
    if (borderThickness_ == 0 || (borderColorLT_ == VDK_NO_COLOR && borderColorRB_ == VDK_NO_COLOR))
        return;
    // If only one of the two colours is set, it serves all four sides.
    const COLORREF lt = borderColorLT_ == VDK_NO_COLOR ? borderColorRB_ : borderColorLT_;
    const COLORREF rb = borderColorRB_ == VDK_NO_COLOR ? borderColorLT_ : borderColorRB_;
    RECT r = rect_;
    for (int ring = 0; ring < borderThickness_ && !IsRectEmpty(&r); ++ring) {
        // The top and left strips stop one pixel short, which leaves the top right and bottom left
        // corners to the other colour. For 0, 0, 10, 10 the top covers x 0 to 8 and the right side
        // all of column 9; the next ring starts from 1, 1, 9, 9.
        FillSolid(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, lt);
        FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, lt);
        FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, rb);
        FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, rb);
        InflateRect(&r, -1, -1);
    }
}

void VdkGradientFill(HDC dc, COLORREF colour1, COLORREF colour2, const RECT& rect, bool horizontal)
{
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    // Vertex colours have 16 bits per channel, so the 8-bit value moves to the high byte: 255
    // becomes 65280.
    vertices[0].Red = static_cast<COLOR16>(GetRValue(colour1) << 8);
    vertices[0].Green = static_cast<COLOR16>(GetGValue(colour1) << 8);
    vertices[0].Blue = static_cast<COLOR16>(GetBValue(colour1) << 8);
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = static_cast<COLOR16>(GetRValue(colour2) << 8);
    vertices[1].Green = static_cast<COLOR16>(GetGValue(colour2) << 8);
    vertices[1].Blue = static_cast<COLOR16>(GetBValue(colour2) << 8);
    // Names the two vertices by index: 0 is the upper left corner, 1 the lower right.
    GRADIENT_RECT one = {0, 1};
    GradientFill(dc, vertices, 2, &one, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}
