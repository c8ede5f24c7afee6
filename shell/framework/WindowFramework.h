// The shell's window framework: the classes its own windows are built on.
//
// - CBaseWindow registers a window class and creates a window whose
//   procedure (BaseWindowProc) routes every message to the object: first
//   OnMessage, then, when that leaves the message unhandled, the default
//   procedure followed by OnAfterDefault. The object is found through the
//   window property "ZT_AWC".
// - CSubclassWindow attaches to an existing window by replacing its
//   procedure (SubclassChainProc). Several objects may attach to one window;
//   "ZT_AWSC" names the newest, which is asked first. They may leave in any
//   order; the procedure from before the first one is put back when the last
//   leaves.
// - CPopupWindow is a top-level window with its own modal loop, a list of
//   message filters (the panes) and mouse resizing bounded by MinWindowSize.
// - CBaseChild is the interface of a pane; CChildWindow and CHookChildWindow
//   join it to the two roots.
//
// A message handler reports through a handled word: 0 lets the default
// processing run. The word is pointer-sized because OnAfterDefault receives
// it preset to the default procedure's whole result.
//
// The virtual operations keep the order listed below in every class (they
// are the slots derived classes and other modules rely on), so no class here
// has a virtual destructor. Their destructors are protected instead: an
// object is deleted through its own (derived) type, or through an interface
// of its own that has a virtual destructor (the panes of ShellPanes.h),
// never through a framework class.
// Everything belongs to the user-interface thread; nothing is locked.
#pragma once

#include <windows.h>

#include <vector>

#include "CBSTR.h"
#include "ScopedWin.h"

class CBaseWindow;
class CSubclassWindow;
class CBaseChild;

// Window properties and class names of the framework.
constexpr char kWindowObjectProperty[] = "ZT_AWC";
constexpr char kSubclassChainProperty[] = "ZT_AWSC";
// Holds the procedure to pass messages to while SubclassChainProc stays
// installed under a procedure that another party put in front of it, after
// the last object of the chain left.
constexpr char kSubclassPassProperty[] = "ZT_AWSP";
constexpr char kTopLevelPopupProperty[] = "ZTSIMPOP";
constexpr char kGenericClassName[] = "ZTHWND_Generic";
constexpr char kGenericDialogClassName[] = "ZTHWND_GenericDialog";

// The process-wide minimum size of framework windows (set again by the main
// window when it is created).
struct MinWindowSizeRecord {
    WORD width;
    WORD height;
};
extern MinWindowSizeRecord MinWindowSize;

// The background value of CBaseWindow that means "no background brush".
inline HBRUSH NoBackgroundBrush()
{
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(-1));
}

// The default of OnMessage and OnAfterDefault: handled = 0, result 0.
LRESULT NotHandled(LRESULT& handled);

// The framework object of a window, found through "ZT_AWC" or, for a window
// without one, "ZT_AWSC".
struct FrameworkObject {
    CBaseWindow* window = nullptr;
    CSubclassWindow* subclass = nullptr;
    explicit operator bool() const { return window || subclass; }
};

LRESULT CALLBACK BaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SubclassChainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Walks from `window` up its parents while the handle is a window that is
// neither a popup nor marked "ZTSIMPOP"; answers where the walk stops, or
// null when it runs off the top.
HWND FindTopLevelPopup(HWND window);
// The framework object of FindTopLevelPopup(window).
FrameworkObject GetOwnerWindowObject(HWND window);
// Posts WM_SIZE (wParam 0, lParam the window rectangle's width and height);
// 1, or 0 when `window` is not a window.
int PostSizeMessage(HWND window);
// Grows the window, without moving it or changing the z-order, by what its
// client area lacks of the given size.
void EnsureMinClientSize(HWND window, int minWidth, int minHeight);
// Gives a captioned window the program's own icon (icon resource `iconId`
// of the program file, the main window's icon) in both sizes, in place of
// the system's default; nothing when the program has no such icon.
void ShowProgramIcon(HWND window, int iconId);
// The window rectangle of `child` in the client coordinates of `host`.
RECT ChildRectIn(HWND host, HWND child);
// Clips the visible children of `window` out of `dc` (in the window's
// client coordinates), so that painting a background leaves them alone.
void ExcludeVisibleChildren(HWND window, HDC dc);

class CBaseWindow {
public:
    CBaseWindow();
    CBaseWindow(const CBaseWindow&) = delete;
    CBaseWindow& operator=(const CBaseWindow&) = delete;

    // Slot 1. Destroys a window the object still has, registers the class
    // when the instance has none of that name, and creates the window with
    // the object's fields. For a WS_CHILD window `menuOrId` is the child id
    // (and an extended style of 0 becomes WS_EX_CONTROLPARENT); otherwise it
    // is ignored. 0, or a Win32 error code.
    virtual DWORD Create(HINSTANCE instance, HWND parent, UINT_PTR menuOrId, int x, int y,
                         int width, int height);
    // Slot 2: the message handler; default NotHandled.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    // Slot 3: after the default procedure, with `handled` preset to its
    // result; a non-zero word on return makes this result the answer.
    virtual LRESULT OnAfterDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);

    HWND Hwnd() const { return hwnd_; }
    HINSTANCE Instance() const { return instance_; }

    // Fields read by Create.
    void SetClassStyle(UINT style) { classStyle_ = style; }
    void SetIconId(int id) { iconId_ = id; }
    void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
    // Null: the light-grey stock brush; NoBackgroundBrush(): none; any other
    // brush becomes the object's and is deleted by its destructor.
    void SetBackground(HBRUSH brush);
    void SetMenuId(int id) { menuId_ = id; }
    void SetClassName(const char* name) { className_.AssignAnsi(name); }
    void SetExStyle(DWORD exStyle) { exStyle_ = exStyle; }
    void SetStyle(DWORD style) { style_ = style; }
    void SetTitle(const char* title) { title_.AssignAnsi(title); }
    // Dialog style: DLGWINDOWEXTRA extra bytes, the class name
    // "ZTHWND_GenericDialog" by default, DefDlgProcA as default procedure.
    void SetDialog(BOOL dialog) { dialog_ = dialog; }

protected:
    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    UINT classStyle_ = 0;
    int iconId_ = -1;
    HCURSOR cursor_ = nullptr;
    HBRUSH background_ = nullptr;
    ScopedBrush ownBrush_; // background_ when it is the object's own
    int menuId_ = -1;
    CBSTR className_;
    DWORD exStyle_ = 0;
    DWORD style_ = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    CBSTR title_;
    UINT_PTR menuOrId_ = 0;
    BOOL dialog_ = FALSE;

    // Destroys a window that still exists and deletes an own brush.
    ~CBaseWindow();

private:
    friend LRESULT CALLBACK BaseWindowProc(HWND, UINT, WPARAM, LPARAM);
    DWORD RegisterWindowClass(const char* className);
    bool OwnsBrush() const { return ownBrush_.Get() != nullptr; }
};

// The interface of a pane: a child window that the main window places,
// shows, hides and offers messages to. No fields of its own.
class CBaseChild {
public:
    // SetWindowPos to the rectangle without changing the z-order; -1 when
    // there is no window (or no rectangle).
    virtual int SetRect(const RECT* rect);
    // Disables and hides (non-zero) or enables and shows the window;
    // ShowWindow's answer, or -1 when there is no window.
    virtual int Hide(BOOL hide);
    // Non-zero when the pane consumed the message; default 0.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual HWND GetTopPopup();
    virtual FrameworkObject GetOwnerObject();
    // The pane's window; null in the bare interface.
    virtual HWND GetHwnd();

protected:
    CBaseChild() = default;
    ~CBaseChild() = default;
};

class CPopupWindow : public CBaseWindow {
public:
    // Registers the framework's message loop for this thread with the
    // application module (when the thread has none); the last popup's
    // destruction removes it again.
    CPopupWindow();

    // Slot 4: until the window is gone or WM_QUIT arrives, offers each
    // message to the thread's message filters, then to PreTranslateMessage,
    // then to the panes of the filter list in order; the rest is translated
    // and dispatched. WM_QUIT is not posted again. Gives 0.
    virtual int RunModalLoop();
    virtual BOOL IsMaximized();
    virtual BOOL IsMinimized();
    // Slot 7: non-zero when the message was consumed; default 0.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Slots 8 to 10: the filter list of panes, each kept once, not owned.
    virtual int AddFilter(CBaseChild* pane);
    virtual int RemoveFilter(CBaseChild* pane);
    virtual CBaseChild** FindFilter(CBaseChild* pane);
    // Slot 11: draws the size grip of the popup's client corner on `target`;
    // 1, or 0 when the popup is maximized (or has no window).
    virtual int DrawSizeGrip(HWND target);
    // Slot 12: mouse resizing, for a derived message map to route
    // WM_SETCURSOR, WM_NCLBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP,
    // WM_NCLBUTTONUP and WM_CANCELMODE to. Borders are found by asking the
    // window's own OnMessage for WM_NCHITTEST. Gives 0.
    virtual LRESULT TrackResize(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);

protected:
    enum class DragX : BYTE { None, Left, Right };
    enum class DragY : BYTE { None, Top, Bottom };
    struct ResizeTracking {
        DragX x;
        DragY y;
        SHORT startX, startY; // screen coordinates of the press
        RECT startRect;       // window rectangle at the press
    };
    ResizeTracking tracking_ = {};
    std::vector<CBaseChild*> filters_;

    ~CPopupWindow();
};

class CSubclassWindow {
public:
    CSubclassWindow();
    CSubclassWindow(const CSubclassWindow&) = delete;
    CSubclassWindow& operator=(const CSubclassWindow&) = delete;

    // Slot 1: creates a window of `className` (title default
    // "ZTHWND_Generic") and attaches to it, owning it. 0, or a Win32 error.
    virtual DWORD Create(HINSTANCE instance, HWND parent, const char* className, UINT_PTR menuOrId,
                         int x, int y, int width, int height);
    // Slot 2: joins the front of the window's chain. 0; -1 when `window` is
    // not a window of this thread or its procedure cannot be replaced. An
    // object that is attached elsewhere detaches first.
    virtual int Attach(HWND window, BOOL ownsWindow);
    // Slots 3 and 4, as in CBaseWindow.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    virtual LRESULT OnAfterDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    // Slot 5: leaves the chain. 0, or -1 when the window no longer exists.
    virtual int Detach();

    HWND Hwnd() const { return hwnd_; }
    BOOL OwnsWindow() const { return ownsWindow_; }
    void SetExStyle(DWORD exStyle) { exStyle_ = exStyle; }
    void SetStyle(DWORD style) { style_ = style; }
    void SetTitle(const char* title) { title_.AssignAnsi(title); }

protected:
    DWORD exStyle_ = 0;
    DWORD style_ = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    CBSTR title_;
    HWND hwnd_ = nullptr;
    BOOL ownsWindow_ = FALSE;
    WNDPROC savedProc_ = nullptr;        // the procedure the chain replaced
    CSubclassWindow* next_ = nullptr;    // older
    CSubclassWindow* previous_ = nullptr; // newer

    // Detaches, then destroys the window when the object owned it.
    ~CSubclassWindow();

private:
    friend LRESULT CALLBACK SubclassChainProc(HWND, UINT, WPARAM, LPARAM);
    // The window is being destroyed: every object of its chain lets go.
    static void ReleaseChain(HWND window, CSubclassWindow* first);
};

// A pane on a window the framework creates.
class CChildWindow : public CBaseWindow, public CBaseChild {
public:
    HWND GetHwnd() override { return CBaseWindow::Hwnd(); }

protected:
    ~CChildWindow() = default;
};

// A pane on an existing window that the framework subclasses.
class CHookChildWindow : public CSubclassWindow, public CBaseChild {
public:
    HWND GetHwnd() override { return CSubclassWindow::Hwnd(); }

protected:
    ~CHookChildWindow() = default;
};
