// The skinned check box (control kind 3, "type" "checkbox"), radio button
// (kind 4, "Radio"), static text (kind 5, "static") and group box (kind 7,
// "groupbox"). They keep the behaviour of the standard "BUTTON" and
// "STATIC" windows they are made from (a click toggles a check box and
// notifies the parent as usual) and replace only the painting: the skin
// under the window, the element's background colour, a system glyph for
// the check mark or radio dot, and the window text drawn with the
// section's text style.
#pragma once

#include <windows.h>

#include "VdkBackgroundStore.h"
#include "VdkControl.h"
#include "VdkTextStyle.h"
#include "WindowTemplates.h"

// The reflected WM_CTLCOLORSTATIC a parent forwards to its static child.
constexpr UINT kVdkReflectedCtlColorStatic = 0x2138;
static_assert(kVdkReflectedCtlColorStatic == 0x2000 + WM_CTLCOLORSTATIC, "reflected message");

// The colour of a group box's line: RGB(126, 127, 131).
constexpr COLORREF kVdkGroupBoxLineColor = 0x837F7E;

// What the four windows share: the background store, the element (not
// owned) and the text style, whose text is replaced by the window text at
// each paint.
template <class T> class CVdkSimpleWnd : public win::WindowImpl<T> {
public:
    explicit CVdkSimpleWnd(CVdkControl* element) : element_(element) {}

    void OnFinalMessage(HWND) override { delete static_cast<T*>(this); }

    CVdkBackgroundStore& Store() { return store_; }
    CVdkControl* Element() const { return element_; }
    CVdkTextStyle& TextStyle() { return textStyle_; }

protected:
    LRESULT OnGetObject(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(static_cast<T*>(this)); }

    CVdkBackgroundStore store_;
    CVdkControl* element_; // not owned
    CVdkTextStyle textStyle_;
};

class CVdkCheckBoxWnd;
class CVdkRadioWnd;
class CVdkGroupBoxWnd;
class CVdkStaticWnd;

// The WM_PAINT handlers; each answers 0.
LRESULT VdkPaintCheckBox(CVdkCheckBoxWnd& object);
LRESULT VdkPaintRadio(CVdkRadioWnd& object);
LRESULT VdkPaintGroupBox(CVdkGroupBoxWnd& object);
LRESULT VdkPaintStatic(CVdkStaticWnd& object);

class CVdkCheckBoxWnd final : public CVdkSimpleWnd<CVdkCheckBoxWnd> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "BUTTON")
    using CVdkSimpleWnd::CVdkSimpleWnd;

    TW_MESSAGE_MAP_BEGIN(CVdkCheckBoxWnd)
        TW_ON_MESSAGE(WM_VDK_GETOBJECT, OnGetObject)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&) { return VdkPaintCheckBox(*this); }
};

class CVdkRadioWnd final : public CVdkSimpleWnd<CVdkRadioWnd> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "BUTTON")
    using CVdkSimpleWnd::CVdkSimpleWnd;

    TW_MESSAGE_MAP_BEGIN(CVdkRadioWnd)
        TW_ON_MESSAGE(WM_VDK_GETOBJECT, OnGetObject)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&) { return VdkPaintRadio(*this); }
};

// Draws no frame and no focus rectangle: the title, then a one-pixel line
// at half the height from 4 pixels after the title to the right edge.
class CVdkGroupBoxWnd final : public CVdkSimpleWnd<CVdkGroupBoxWnd> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "STATIC")
    using CVdkSimpleWnd::CVdkSimpleWnd;

    TW_MESSAGE_MAP_BEGIN(CVdkGroupBoxWnd)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&) { return VdkPaintGroupBox(*this); }
};

class CVdkStaticWnd final : public CVdkSimpleWnd<CVdkStaticWnd> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "STATIC")
    using CVdkSimpleWnd::CVdkSimpleWnd;

    TW_MESSAGE_MAP_BEGIN(CVdkStaticWnd)
        TW_ON_MESSAGE(WM_VDK_GETOBJECT, OnGetObject)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(kVdkReflectedCtlColorStatic, OnCtlColorMessage)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

    // Keeps the standard static procedure from painting over the skinned
    // painting: the client rectangle is taken out of `dc`'s clipping and
    // the stock NULL_BRUSH is answered.
    HBRUSH OnCtlColor(HDC dc);

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&) { return VdkPaintStatic(*this); }
    LRESULT OnCtlColorMessage(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam)));
    }
};

// The creations of kinds 3, 4, 5 and 7: the window object with the
// section's text style, then the "subclass" handler's window adopted (no
// window: the element is dropped; a window the framework refuses: the
// object is freed and the element keeps no window) or a new window. The
// static also takes "text" as its window text (null when empty).
bool VdkCreateCheckBox(CVdkControl& control, const VdkControlCreation& creation, HWND* window);
bool VdkCreateRadio(CVdkControl& control, const VdkControlCreation& creation, HWND* window);
bool VdkCreateStatic(CVdkControl& control, const VdkControlCreation& creation, HWND* window);
bool VdkCreateGroupBox(CVdkControl& control, const VdkControlCreation& creation, HWND* window);
