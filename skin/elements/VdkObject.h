// The base skin element and the element tree built from a layout text: one
// element per section, each placed by its own keys inside its parent's
// rectangle. A host window owns one root element (kind 0, no section),
// fills it with VdkLoadLayout, lays it out to its client size and paints it
// from WM_PAINT. Element trees are used only on their host window's thread.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VdkCallArgs.h"
#include "VdkDocument.h"
#include "VdkGeometry.h"

class CVdkObject;
class CVdkPackage;

// What a "type" key makes.
enum VdkElementKind : BYTE {
    VDK_KIND_CONTAINER = 0, // no "type", and every root
    VDK_KIND_IMAGE = 1,
    VDK_KIND_TEXT = 2,
    VDK_KIND_CONTROL = 3,   // its children are laid out inside its own window
    VDK_KIND_NINEPART = 4,
    VDK_KIND_OPTION = 5,
};

// Section name (compared without regard to case) to the element made from
// it, or null when the section was processed but made no element. Local to
// one CVdkObject::Build.
using VdkElementMap = std::map<std::string, CVdkObject*, VdkNoCaseLess>;

const COLORREF VDK_NO_COLOR = 0xFFFFFFFF;

class CVdkObject {
public:
    explicit CVdkObject(BYTE kind);
    // Leaves the parent and destroys the children.
    virtual ~CVdkObject();
    CVdkObject(const CVdkObject&) = delete;
    CVdkObject& operator=(const CVdkObject&) = delete;

    // The virtual operations, in the order every element class keeps.
    virtual void SetVisible(BOOL flag);
    virtual void SetAlign(WORD align);
    virtual void SetAnchor(WORD anchor);
    // Leaves the current parent and becomes the last child of `parent`,
    // which then owns this element; null leaves the element without a
    // parent and its owner is the caller.
    virtual void SetParent(CVdkObject* parent);
    virtual void SetRect(const RECT& rect);
    virtual void SetX(int x);
    virtual void SetY(int y);
    virtual void SetHeight(int height);
    virtual void SetWidth(int width);
    virtual void SetMargins(const RECT& margins);
    virtual bool HasChild(const CVdkObject* element) const;
    // Unlinks a child without destroying it; its owner is then the caller.
    virtual bool RemoveChild(CVdkObject* element);
    virtual void Layout(SIZE size);
    virtual void Offset(int dx, int dy);
    virtual void LayoutChildren(SIZE size);
    // Reads the element's keys from `section`; false drops the element.
    virtual bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                                CVdkPackage* package);
    virtual void OnInit();
    virtual void Paint(HWND window, HDC dc);
    virtual bool CalcRect(RECT* out, SIZE size);
    // Replaces the children with one element per section of `document`.
    virtual void Build(HWND window, const CVdkDocument& document, CVdkPackage* package,
                       VdkElementMap* elements);
    virtual void OnRefresh(UINT_PTR value);
    virtual int HitTest(POINT point);
    virtual void OnSetVisible(BOOL flag);

    // First descendant (depth first, children in order) whose section name
    // equals `name` without regard to case; null for an empty name.
    CVdkObject* FindByName(const char* name) const;
    CVdkObject* GetParent() const { return parent_; }
    // Destroys every child, first to last.
    void DeleteChildren();

    BYTE GetKind() const { return kind_; }
    bool IsVisible() const { return visible_ != 0; }
    const RECT& GetRect() const { return rect_; }
    int GetX() const { return placement_.x; }
    int GetY() const { return placement_.y; }
    int GetWidth() const { return placement_.width; }
    int GetHeight() const { return placement_.height; }
    WORD GetAlign() const { return placement_.align; }
    WORD GetAnchor() const { return placement_.anchor; }
    RECT GetMargins() const;
    BYTE GetGradientType() const { return gradientType_; }
    BYTE GetBorderThickness() const { return borderThickness_; }
    COLORREF GetBackgroundColor() const { return bgColor_; }
    COLORREF GetGradientColor() const { return gradientColor2_; }
    COLORREF GetBorderColorLT() const { return borderColorLT_; }
    COLORREF GetBorderColorRB() const { return borderColorRB_; }
    // The element's own copy of its section; its name is the element's name.
    const CVdkSection& GetSection() const { return section_; }
    size_t GetChildCount() const { return children_.size(); }
    CVdkObject* GetChild(size_t index) const;

protected:
    // Calls an event handler with this element and `argText` (may be null).
    int CallEventHandler(VdkHandler handler, const char* argText, UINT_PTR extra);

    BYTE kind_;
    BYTE visible_ = 1;
    BYTE gradientType_ = 0; // 0 none, 1 horizontal, 2 vertical
    BYTE borderThickness_ = 1;
    VdkPlacement placement_;
    CVdkObject* parent_ = nullptr;
    COLORREF borderColorLT_ = VDK_NO_COLOR;
    COLORREF borderColorRB_ = VDK_NO_COLOR;
    COLORREF bgColor_ = VDK_NO_COLOR; // also the first gradient colour
    COLORREF gradientColor2_ = VDK_NO_COLOR;
    RECT rect_ = {0, 0, 0, 0};
    std::vector<std::unique_ptr<CVdkObject>> children_;
    VdkHandler onSize_ = nullptr;
    VdkHandler onSetVisible_ = nullptr;
    CVdkSection section_;

private:
    void PaintBackground(HDC dc);
    void PaintBorder(HDC dc);
    // Resolves the event handler named by key `key` of the element's section
    // and calls it; false when nothing was bound.
    bool RunSectionHandler(const char* key, UINT_PTR extra);
};

// Makes the element class named by a "type" keyword (without regard to
// case); null for an unknown or null keyword.
std::unique_ptr<CVdkObject> VdkCreateObject(const char* type);

// Loads a layout stream of a skin package into `root`: builds the tree,
// runs the "oninit" handlers and, with a window, lays the tree out to its
// client size and invalidates it. False when the stream cannot be read
// (the root keeps its children then).
bool VdkLoadLayout(CVdkObject* root, const char* packageName, const char* streamPath, HWND window);

// The test behind "AdminOnly" sections; null restores the system's
// administrator test. Tests replace it.
typedef bool (*VdkAdminTest)();
void VdkSetAdminTest(VdkAdminTest test);

// GradientFill over `rect` from colour1 (left or top) to colour2.
void VdkGradientFill(HDC dc, COLORREF colour1, COLORREF colour2, const RECT& rect, bool horizontal);
