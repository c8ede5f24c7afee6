// The control element ("type" "window", "BitmapButton", "ImageButton",
// "HyperLink", "checkbox", "Radio", "static", "Progress", "groupbox"; element
// kind 3): the element that owns a real child window of the host window. It
// creates the window when its section is loaded (or adopts one that a
// layout handler hands over), places the window over its rectangle at every
// layout, shows and hides it with the element, and at every paint of the
// host lets the window copy the painted picture under it (WM_VDK_SAVEBKGND).
// Its children are laid out inside the window, from the window's origin.
#pragma once

#include <windows.h>

#include "VdkObject.h"

// What window a control element has, and which window object drives it.
enum VdkControlKind : BYTE {
    VDK_CONTROL_WINDOW = 0,    // "window": "WindowClass" decides the kind
    VDK_CONTROL_BUTTON = 1,    // CVdkButtonWnd
    VDK_CONTROL_HYPERLINK = 2, // CVdkHyperLinkWnd
    VDK_CONTROL_CHECKBOX = 3,  // CVdkCheckBoxWnd
    VDK_CONTROL_RADIO = 4,     // CVdkRadioWnd
    VDK_CONTROL_STATIC = 5,    // CVdkStaticWnd
    VDK_CONTROL_PROGRESS = 6,  // CVdkProgressCtrl
    VDK_CONTROL_GROUPBOX = 7,  // CVdkGroupBoxWnd
    VDK_CONTROL_HANDED = 8,    // a "windowproc" handler's window, used unchanged
};

// Bits of the control flags.
enum VdkControlFlag : DWORD {
    // The window stays hidden while visibility reaches the control through
    // its ancestors; set and cleared directly by the shell.
    VDK_CONTROL_KEEP_HIDDEN = 1,
};

// Styles of the windows the engine creates for the kinds.
constexpr DWORD kVdkButtonStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
constexpr DWORD kVdkCheckBoxStyle = kVdkButtonStyle | BS_AUTOCHECKBOX;
constexpr DWORD kVdkStaticStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
static_assert(kVdkButtonStyle == 0x56010000, "button style");
static_assert(kVdkCheckBoxStyle == 0x56010003, "check box style");
static_assert(kVdkStaticStyle == 0x56000000, "static style");

class CVdkControl;

// What the kind's own creation gets from the common steps.
struct VdkControlCreation {
    HWND host;                  // the parent of the window to create or adopt
    const CVdkSection* section; // the element's section
    CVdkPackage* package;       // the package the layout came from; may be null
    UINT id;                    // "id": the child identifier of a created window
    const char* tooltipText;    // "tooltip.text", null when missing or empty
};

// The creation of one control kind: makes the kind's window object, reads
// the kind's keys and creates the window (a child of the host with no text,
// the default rectangle, extended style 0 and the creation's id) or adopts
// one through "subclass" (VdkSubclassFromHandler). Answers the window in
// `window`; false drops the element. True with a null window is allowed:
// adopting can fail in the window framework and the element then simply has
// no window.
typedef bool (*VdkControlCreator)(CVdkControl& control, const VdkControlCreation& creation,
                                  HWND* window);

// The creation of `kind` (1 to 7), or null when the engine has no window
// class for it: sections of such a kind make no element unless they have a
// "windowproc".
VdkControlCreator VdkGetControlCreator(BYTE kind);
// Replaces the creation of `kind` (1 to 7) and answers the one it replaced;
// for window classes built outside this library, and for tests. Other kinds
// are ignored (null is answered).
VdkControlCreator VdkSetControlCreator(BYTE kind, VdkControlCreator creator);

class CVdkControl : public CVdkObject {
public:
    explicit CVdkControl(BYTE controlKind);
    // Destroys the window unless it was handed over by a handler; a handed-
    // over window is destroyed only when it carries the window property
    // "DestroyMe".
    ~CVdkControl() override;

    // Stores the flag and tells the children (OnSetVisible), then shows or
    // hides the window by the flag itself, whatever keep hidden says.
    void SetVisible(BOOL flag) override;
    // Places the window inside `rect` (VdkPlaceControl) and moves it there;
    // the placed rectangle becomes the element's rectangle. Nothing when
    // `rect` equals the element's rectangle.
    void SetRect(const RECT& rect) override;
    // The element's part of loading its section: Create.
    bool LoadProperties(HWND window, const CVdkSection& section, VdkElementMap& elements,
                        CVdkPackage* package) override;
    // Sends WM_VDK_SAVEBKGND(host, DC) to the window; paints nothing itself.
    void Paint(HWND window, HDC dc) override;
    // Visibility reaching the control through an ancestor: the flag becomes
    // the element's own, the window is shown only when the flag is set and
    // keep hidden is clear, then the base handling (handler or children).
    void OnSetVisible(BOOL flag) override;

    // The base keys, then "windowproc" (a handed-over window: kind 8) or the
    // kind's own creation. False drops the element.
    bool Create(HWND host, const CVdkSection& section, VdkElementMap& elements, CVdkPackage* package);
    // Moves the window to the element's rectangle and invalidates it.
    void MoveWindow();
    // Clears the element's visible flag when an ancestor is hidden, then
    // SetVisible with the flag: a control made under a hidden element
    // starts hidden.
    void SyncVisibility();

    HWND GetWindow() const { return window_; }
    BYTE GetControlKind() const { return controlKind_; }
    bool IsBorrowed() const { return borrowed_ != 0; }
    void SetBorrowed(bool borrowed) { borrowed_ = borrowed ? 1 : 0; }
    WORD GetPlacementAlign() const { return placementAlign_; }
    void SetPlacementAlign(WORD align) { placementAlign_ = align; }
    // The window's natural size; 0 fills the rectangle in that direction.
    SIZE GetWindowSize() const { return SIZE{windowWidth_, windowHeight_}; }
    void SetWindowSize(int width, int height)
    {
        windowWidth_ = width;
        windowHeight_ = height;
    }
    DWORD GetControlFlags() const { return controlFlags_; }
    void SetControlFlags(DWORD flags) { controlFlags_ = flags; }

private:
    HWND window_ = nullptr;
    BYTE controlKind_;
    BYTE borrowed_ = 0;
    WORD placementAlign_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    DWORD controlFlags_ = 0;
};

// Calls the VDK_CALL_WINDOW handler named by `value` (a "call" value of a
// "windowproc" or "subclass" key) with the element, the argument text and a
// VdkWindowRecord {host, section, package}. Answers the handler's window and
// marks the element's window as handed over (borrowed), or null when nothing
// was bound, the handler refused, or it gave no window.
HWND VdkSubclassFromHandler(CVdkControl* control, HWND host, const CVdkSection& section,
                            const char* value, CVdkPackage* package);

// The kind a "WindowClass" value makes (compared without regard to case):
// "BitmapButton" and "ImageButton" 1, "HyperLink" 2, "CheckBox" 3, "Radio" 4,
// "GroupBox" 7; -1 for anything else, "static" and "Progress" included.
int VdkControlKindFromWindowClass(const char* windowClass);
