// The skinned button (control kind 1, "BitmapButton" and "ImageButton"): a
// superclass of BUTTON that shows one of five state pictures (normal,
// pushed, focus or hover, disabled, selected), taken from skin images or
// from child elements of its own element, draws an optional label in a
// text style, tracks hover, focus and the pushed state itself and, when
// clicked, calls the section's "onclick" handler or sends WM_COMMAND
// (BN_CLICKED) to its parent. Buttons with "tabbehavior" act as a tab group:
// pressing one releases the control windows next to it.
//
// The shell reaches the object through WM_VDK_GETOBJECT and reads its
// window, element, argument text, state word and label directly.
#pragma once

#include <windows.h>

#include <string>

#include "VdkBackgroundStore.h"
#include "VdkCallArgs.h"
#include "VdkImageHandle.h"
#include "VdkProperties.h"
#include "VdkTextStyle.h"
#include "WindowTemplates.h"

class CVdkControl;
class CVdkSection;
struct VdkControlCreation;

// Bits of the button's state word (the low byte is used).
enum VdkButtonState : DWORD {
    VDK_BUTTON_HOVER = 0x01,       // the mouse is over the window
    VDK_BUTTON_FOCUS = 0x02,       // the window has the focus
    VDK_BUTTON_PUSHED = 0x04,      // pressed (mouse with capture, space, WM_VDK_SETPUSHED)
    VDK_BUTTON_TRANSPARENT = 0x08, // "transparent": the host's picture shows under it
    VDK_BUTTON_TAB = 0x10,         // "tabbehavior"
    VDK_BUTTON_SELECTED = 0x20,    // WM_VDK_SETSTATE wParam
    VDK_BUTTON_HANDCURSOR = 0x40,  // "handcursor"
    VDK_BUTTON_NOHOVER = 0x80,     // WM_VDK_SETSTATE lParam: no hover picture
};

// The five state pictures, in the order of the button's arrays.
enum VdkButtonPicture {
    VDK_PICTURE_NORMAL,
    VDK_PICTURE_PUSHED,
    VDK_PICTURE_HOVER, // focus or hover
    VDK_PICTURE_DISABLED,
    VDK_PICTURE_SELECTED,
    VDK_PICTURE_COUNT
};

// The key of a strip image `image` in `section` ("x, y, w, h") as the
// rectangle (x, y, x + w, y + h) clamped to the image; false when the key is
// missing or empty, a number is missing, or nothing of it lies inside the
// image.
bool VdkReadStateRect(const VdkImageHandle& image, const CVdkSection& section, const char* key, RECT* out);

class CVdkButtonWnd final : public win::WindowImpl<CVdkButtonWnd> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "BUTTON")

    CVdkButtonWnd() = default;
    ~CVdkButtonWnd();

    TW_MESSAGE_MAP_BEGIN(CVdkButtonWnd)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_ON_MESSAGE(WM_DESTROY, OnDestroy)
        TW_ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
        TW_ON_MESSAGE_RANGE(WM_MOUSEFIRST, 0x20D, OnRelayMouse) // to WM_XBUTTONDBLCLK
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(WM_PRINTCLIENT, OnPaint)
        TW_ON_MESSAGE(WM_SETFOCUS, OnFocus)
        TW_ON_MESSAGE(WM_KILLFOCUS, OnFocus)
        TW_ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
        TW_ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
        TW_ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
        TW_ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
        TW_ON_MESSAGE(WM_ENABLE, OnEnable)
        TW_ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
        TW_ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
        TW_ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
        TW_ON_MESSAGE(WM_KEYUP, OnKeyUp)
        TW_ON_MESSAGE(WM_TIMER, OnSwallow)
        TW_ON_MESSAGE(WM_UPDATEUISTATE, OnSwallow)
        TW_ON_MESSAGE(WM_VDK_SAVEBKGND, OnSaveBackground)
        TW_ON_MESSAGE(WM_VDK_SETPUSHED, OnSetPushed)
        TW_ON_MESSAGE(WM_VDK_CLICK, OnClick)
        TW_ON_MESSAGE(WM_VDK_GETOBJECT, OnGetObject)
        TW_ON_MESSAGE(WM_GETTEXT, OnGetText)
        TW_ON_MESSAGE(WM_SETTEXT, OnSetText)
        TW_ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
        TW_ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
        TW_ON_MESSAGE(WM_VDK_GETVALUE, OnGetValue)
        TW_ON_MESSAGE(WM_VDK_SETVALUE, OnSetValue)
        TW_ON_MESSAGE(WM_VDK_SETSTATE, OnSetState)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND hwnd) override;
    // Draws part of an image: VdkBlitImage with the same arguments.
    virtual bool DrawImage(HDC dc, int x, int y, int width, int height, const VdkImageHandle& image, int sx,
                           int sy, DWORD rop, const VdkImageHandle* target);

    // Replaces the tooltip text; null turns the tooltip off. False when the
    // text cannot be copied (the tooltip keeps no text then).
    bool SetTooltipText(const char* text);
    // Makes the window owner-drawn (the standard procedure draws nothing)
    // and, when a tooltip text is set, creates its tooltip.
    void MakeOwnerDraw();

    // What the shell reads and changes directly.
    CVdkControl* GetElement() const { return element_; }
    const std::string& GetArgText() const { return args_; }
    DWORD GetState() const { return state_; }
    const std::string& GetLabel() const { return textStyle_.GetText(); }
    void SetLabel(const std::string& text) { textStyle_.SetText(text); }
    HWND GetTooltip() const { return tooltip_; }
    const char* GetTooltipText() const { return tooltipText_; }
    const CVdkTextStyle& GetTextStyle() const { return textStyle_; }
    bool IsElementMode() const { return !HasPicture(VDK_PICTURE_NORMAL); }
    // Whether a state picture is there: decoded, or not decoded yet (a button
    // made hidden decodes its pictures at its first paint).
    bool HasPicture(int picture) const;
    // The picture painting uses in the current state (image mode).
    VdkButtonPicture ChoosePicture() const;

    // The kind-1 creation of control elements (see VdkControl.h).
    static bool Create(CVdkControl& control, const VdkControlCreation& creation, HWND* window);

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnWindowPosChanged(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnRelayMouse(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnFocus(UINT message, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnEnable(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled);
    LRESULT OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& handled);
    LRESULT OnSwallow(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnSaveBackground(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnSetPushed(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnClick(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetObject(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(this); }
    LRESULT OnGetText(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnSetText(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetTextLength(UINT, WPARAM, LPARAM, BOOL&) { return static_cast<LRESULT>(GetLabel().size()); }
    LRESULT OnGetValue(UINT, WPARAM, LPARAM, BOOL&) { return static_cast<LRESULT>(textStyle_.GetColor()); }
    LRESULT OnSetValue(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnSetState(UINT, WPARAM wParam, LPARAM lParam, BOOL&);

    void RepaintNow();
    void SetStateBit(DWORD bit, bool on) { state_ = on ? (state_ | bit) : (state_ & ~bit); }
    void Draw(HDC dc, const RECT& client);
    // Element mode: hides the five state elements and shows the chosen one.
    void ShowStateElement();
    void CallHandler(VdkHandler handler);
    // Adds the button to its tooltip as a tool, or updates the tool's text
    // when it is there already.
    void UpdateTool();
    // Creates the tooltip window when there is none yet; false without one.
    bool EnsureTooltip();

    // Decodes the pictures still pending (at the first paint).
    void LoadPendingPictures();

    CVdkBackgroundStore store_;
    VdkImageHandle images_[VDK_PICTURE_COUNT];
    // Pictures of a button made hidden, until its first paint decodes them;
    // images_ holds their sizes meanwhile.
    VdkImageRef pending_[VDK_PICTURE_COUNT];
    RECT rects_[VDK_PICTURE_COUNT] = {};
    std::string elementNames_[VDK_PICTURE_COUNT];
    CVdkTextStyle textStyle_;
    CVdkControl* element_ = nullptr;
    VdkHandler onClick_ = nullptr;
    VdkHandler onLButtonDown_ = nullptr;
    std::string args_;
    HWND tooltip_ = nullptr;
    char* tooltipText_ = nullptr;
    DWORD state_ = 0;
};
