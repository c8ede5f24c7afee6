// The skinned hyperlink (control kind 2, "type" "HyperLink"): a one-line
// label in the link colour, sized to its text and drawn over the skin under
// it. A click (or Enter or space while it has the focus) runs the section's
// "onclick" handler, or opens the link target with the shell, or, for a
// link made without "url", tells the parent with WM_VDK_LINKCLICKED.
#pragma once

#include <windows.h>

#include <string>

#include "VdkBackgroundStore.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "WindowTemplates.h"

// Link flags, fixed when the link is made.
enum VdkHyperLinkFlag : DWORD {
    VDK_LINK_HOVER_UNDERLINE = 0x02, // the style's font is not underlined: underline while hovered
    VDK_LINK_COMMAND = 0x04,         // no "url": a click tells the parent
    VDK_LINK_NOTOOLTIP = 0x40,       // "notooltip"
};

// State bits.
enum VdkHyperLinkState : BYTE {
    VDK_LINK_VISITED = 0x02,
    VDK_LINK_HOVER = 0x04,
    VDK_LINK_OWNS_FONT = 0x08,    // the link font was made here
    VDK_LINK_SETTING_TEXT = 0x10, // the link itself is changing its window text
    VDK_LINK_ELLIPSIS = 0x20,     // "text.endellipsis"
    VDK_LINK_TRANSPARENT = 0x40,  // "transparent"
    VDK_LINK_OVERRIDE = 0x80,     // WM_VDK_SETDISABLEDCOLOR chose the colour
};

// How the hyperlink opens its target: ShellExecuteA's arguments and result.
typedef HINSTANCE (*VdkShellOpen)(HWND window, const char* verb, const char* file, const char* parameters,
                                  const char* directory, int show);
// Replaces the shell open of every hyperlink; null restores ShellExecuteA.
// Tests replace it to see the target without starting programs.
void VdkSetShellOpen(VdkShellOpen open);
// Opens through the shell open in force (ShellExecuteA unless replaced); for
// other links of the program that go through the same seam.
HINSTANCE VdkOpenWithShell(HWND window, const char* verb, const char* file, const char* parameters,
                           const char* directory, int show);

class CVdkHyperLinkWnd final : public win::WindowImpl<CVdkHyperLinkWnd> {
public:
    TW_WINDOW_CLASS_EX("WTL_HyperLinkEx", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC,
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1))

    CVdkHyperLinkWnd(CVdkControl* element, DWORD linkFlags);
    ~CVdkHyperLinkWnd();

    // Replaces the label, re-measures it and lets the element place the
    // window again at the label's size. False when the text cannot be kept.
    bool SetText(const char* text);
    // The link target (and the tooltip's text) becomes a copy of `text`.
    bool SetHyperLink(const char* text);
    // The label rectangle for the label (or, without one, the target) in
    // the link font. False without a window or without any text.
    bool MeasureText();
    // What a click does: the handler, the shell open, or WM_VDK_LINKCLICKED.
    bool Navigate();

    void OnFinalMessage(HWND) override { delete this; }

    // What the creation sets up before the window exists.
    void SetClickHandler(VdkHandler handler, const std::string& argText)
    {
        onClick_ = handler;
        argText_ = argText;
    }
    void SetNormalFont(HFONT font) { normalFont_ = font; }
    void SetColors(COLORREF link, COLORREF visited)
    {
        linkColor_ = link;
        visitedColor_ = visited;
    }
    void SetBackgroundColor(COLORREF colour) { backgroundColor_ = colour; }
    void AddState(BYTE bits) { state_ |= bits; }
    void SetClippingOffset(int offset) { clippingOffset_ = offset; }

    const char* GetLabel() const { return label_; }
    const char* GetLinkTarget() const { return target_; }
    const std::string& GetArgText() const { return argText_; }
    const RECT& GetLabelRect() const { return labelRect_; }
    DWORD GetLinkFlags() const { return linkFlags_; }
    BYTE GetState() const { return state_; }
    HWND GetToolTip() const { return toolTip_; }
    HFONT GetLinkFont() const { return linkFont_; }
    HFONT GetNormalFont() const { return normalFont_; }
    CVdkControl* GetElement() const { return element_; }
    int GetClippingOffset() const { return clippingOffset_; }

    TW_MESSAGE_MAP_BEGIN(CVdkHyperLinkWnd)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_ON_MESSAGE(WM_DESTROY, OnDestroy)
        TW_ON_MESSAGE_RANGE(WM_MOUSEFIRST, WM_MOUSELAST, OnMouseRelay)
        TW_ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(WM_PRINTCLIENT, OnPaint)
        TW_ON_MESSAGE(WM_SETFOCUS, OnFocus)
        TW_ON_MESSAGE(WM_KILLFOCUS, OnFocus)
        TW_ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
        TW_ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
        TW_ON_MESSAGE(WM_LBUTTONDOWN, OnButtonDown)
        TW_ON_MESSAGE(WM_LBUTTONUP, OnButtonUp)
        TW_ON_MESSAGE(WM_CHAR, OnChar)
        TW_ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
        TW_ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
        TW_ON_MESSAGE(WM_ENABLE, OnEnable)
        TW_ON_MESSAGE(WM_GETFONT, OnGetFont)
        TW_ON_MESSAGE(WM_SETFONT, OnSetFont)
        TW_ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUiState)
        TW_ON_MESSAGE(WM_SIZE, OnSize)
        TW_ON_MESSAGE(WM_SETTEXT, OnSetText)
        TW_ON_MESSAGE(WM_VDK_GETOBJECT, OnGetObject)
        TW_ON_MESSAGE(WM_VDK_SETBKCOLOR, OnSetBkColor)
        TW_ON_MESSAGE(WM_VDK_SETDISABLEDCOLOR, OnSetDisabledColor)
        TW_ON_MESSAGE(WM_VDK_SAVEBKGND, OnSaveBackground)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

private:
    bool HasTarget() const { return target_ || (linkFlags_ & VDK_LINK_COMMAND); }
    bool InLabel(LPARAM lParam) const;
    void EndHover();
    void Paint(HDC dc);

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseRelay(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetDlgCode(UINT, WPARAM, LPARAM, BOOL&) { return DLGC_WANTCHARS; }
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEnable(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetFont(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(normalFont_); }
    LRESULT OnSetFont(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnUpdateUiState(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetObject(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(this); }
    LRESULT OnSetBkColor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetDisabledColor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSaveBackground(UINT, WPARAM, LPARAM, BOOL&);
    // Creates the tooltip window when there is none yet; false without one.
    bool EnsureToolTip();

    CVdkBackgroundStore store_;
    CVdkControl* element_;   // not owned
    char* label_ = nullptr;  // malloc; null when empty
    char* target_ = nullptr; // malloc; also the tooltip's text
    VdkHandler onClick_ = nullptr;
    std::string argText_;
    HCURSOR cursor_ = nullptr;
    HFONT linkFont_ = nullptr;   // owned with VDK_LINK_OWNS_FONT
    HFONT normalFont_ = nullptr; // not owned
    RECT labelRect_ = {};
    HWND toolTip_ = nullptr; // made with the first target
    COLORREF linkColor_ = 0;
    COLORREF visitedColor_ = 0;
    COLORREF backgroundColor_ = CLR_INVALID;
    COLORREF overrideColor_ = 0;
    DWORD linkFlags_;
    BYTE state_ = 0;
    int clippingOffset_ = 0;
};

// The creation of control kind 2 (the row of the control creations).
bool VdkCreateHyperLink(CVdkControl& control, const VdkControlCreation& creation, HWND* window);
