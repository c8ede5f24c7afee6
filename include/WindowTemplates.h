// The window-template layer: C++ window objects over plain Win32 windows.
//
// - A window object (WindowObject) receives the messages of one window
//   through its message map, ProcessWindowMessage, written with the
//   TW_MESSAGE_MAP_* macros below; entries are tried in the order written,
//   and a handler that clears its handled flag lets the next entries and
//   finally the window's base procedure see the message.
// - WindowImpl<T> creates windows of T's window class: a class of its own
//   (TW_WINDOW_CLASS, TW_WINDOW_CLASS_EX) or a superclass of a standard
//   control (TW_WINDOW_SUPERCLASS), whose procedure stays the base procedure.
// - Any window object can subclass an existing window of its thread
//   (Subclass) and leave it again (Unsubclass). Several objects may subclass
//   one window; the newest sees each message first, and they may leave in
//   any order. The window's procedure from before the first subclass is put
//   back when the last one leaves (at once when nobody has subclassed the
//   window on top of us since, else as soon as that outer procedure is gone).
// - OnFinalMessage runs once the window is gone and the outermost message of
//   the window that the object was processing has returned, so an object may
//   delete itself there even when its window was destroyed by one of its own
//   handlers. It is the one place to do so: an object must not be deleted
//   while one of its handlers is running.
// - DialogImpl<T> runs T as a modal or modeless dialog from a template.
// - MessageLoop and AppModule: one message loop object per thread, with
//   message filters and idle handlers, registered with the process's
//   application module.
// - CenterWindow, MemoryDC and ReflectNotification: small helpers the
//   windows share.
//
// Virtual operations keep a fixed slot order, because window objects are
// reached across modules (through WM_VDK_GETOBJECT and message-filter
// pointers): ProcessWindowMessage, GetWindowProc, OnFinalMessage, then the
// derived class's own. No class of the layer has a virtual destructor, so
// none takes a slot; a class that deletes itself in OnFinalMessage is final
// or declares a virtual destructor after its own virtual operations.
//
// Everything is ANSI and belongs to the thread that created or subclassed
// the window; the application module alone is shared between threads.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace win {

// The rectangle that lets the system place a window (a child starts at 0, 0
// with no size until its owner moves it).
extern const RECT kDefaultRect;

// Styles of a child control window: visible, clipping its siblings and
// children.
constexpr DWORD kChildWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Notifications a parent reflects to the control that sent them arrive at
// the control as the message plus this base (WM_NOTIFY as 0x204E).
constexpr UINT kReflectedMessageBase = WM_USER + 0x1C00;
constexpr UINT ReflectedMessage(UINT message) { return kReflectedMessageBase + message; }

// Sends a control notification that reached `parent` (WM_COMMAND, WM_NOTIFY,
// WM_PARENTNOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM,
// WM_DELETEITEM, WM_VKEYTOITEM, WM_CHARTOITEM, WM_HSCROLL, WM_VSCROLL and the
// WM_CTLCOLOR messages) back to the control as ReflectedMessage(message),
// with the same parameters. TRUE with the control's answer in `result`;
// FALSE for other messages and when no control window can be found (a
// command from a menu, a notification without a header).
BOOL ReflectNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The window class of a C++ window class: registered once per process, on
// first use, by whichever thread gets there first.
class WindowClassInfo {
public:
    // A class of its own. A null name gets a generated one.
    WindowClassInfo(const char* name, UINT style, HBRUSH background, LPCSTR cursor = IDC_ARROW);
    // A superclass of `baseClass` (a standard control, or any class
    // registered for the process): its styles, cursor, brush and extra
    // bytes, our procedure in front of the base procedure. A null name gets
    // a generated one.
    static WindowClassInfo Superclass(const char* name, const char* baseClass);

    // The class atom, registering the class with `procedure` first when
    // needed; 0 when that fails (an unknown base class, a name taken by
    // another procedure).
    ATOM Register(WNDPROC procedure);
    // Valid once registered.
    const char* Name() const { return name_ ? name_ : generatedName_; }
    ATOM Atom() const { return atom_; }
    // The base class's procedure for a superclass; null for a class of its
    // own (DefWindowProcA).
    WNDPROC BaseProc() const { return baseProc_; }
    // Where a window of the class keeps its object: the last pointer-sized
    // slot of its extra bytes.
    int ObjectOffset() const { return objectOffset_; }

private:
    const char* name_;
    const char* baseClass_;
    UINT style_;
    HBRUSH background_;
    LPCSTR cursor_;
    ATOM atom_ = 0;
    WNDPROC baseProc_ = nullptr;
    int objectOffset_ = 0;
    char generatedName_[40] = {};
};

namespace detail {
struct SubclassChain;
struct SubclassLink;
struct MessageFrame;
struct DefaultStep;
} // namespace detail

// The base of every window object. See the top of this file.
class WindowObject {
public:
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    // Slot 1: the message map. `mapId` other than 0 is not handled.
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result, DWORD mapId = 0) = 0;
    // Slot 2: the procedure that windows of the layer's classes run through,
    // shared by all classes (registered with each class).
    virtual WNDPROC GetWindowProc();
    // Slot 3: called once the window is gone (see the top of this file).
    // The object no longer has a window; it may delete itself.
    virtual void OnFinalMessage(HWND hwnd);

    // The window, null while the object has none.
    HWND Hwnd() const { return hwnd_; }
    // Subclasses `window`, which must belong to the calling thread, while
    // the object has no window. FALSE when it cannot.
    BOOL Subclass(HWND window);
    // Leaves a subclassed window (in any order among several subclassing
    // objects); answers the window, or null when the object subclasses
    // none. OnFinalMessage is not called.
    HWND Unsubclass();
    bool IsSubclassing() const { return link_ != nullptr; }

    // Default processing of the message being processed: the base class's
    // procedure, the next older subclass, or nothing for a dialog. 0 when
    // no message is being processed.
    LRESULT DefaultProc();
    // Default processing of another message, as for the current one.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being processed, null between messages.
    const MSG* CurrentMessage() const;

    // The layer's procedures (exposed for GetWindowProc and the classes).
    static LRESULT CALLBACK ClassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    WindowObject() = default;
    // Not virtual (see the top of this file). An object destroyed while it
    // still has a window lets go of it first, so the window carries on with
    // its base procedure.
    ~WindowObject();

    // Creates a window of `windowClass` for this object. Null when the
    // object has a window already, the class cannot be registered or the
    // window is not created; OnFinalMessage is then not called and the
    // caller still owns the object.
    HWND CreateWithClass(WindowClassInfo& windowClass, HWND parent, const RECT& rect,
                         const char* title, DWORD style, DWORD exStyle, UINT_PTR menuOrId,
                         void* createParam);
    // Dialogs from a template of `resources` (null: the application
    // module's instance, else the program's).
    INT_PTR RunModalDialog(HINSTANCE resources, LPCSTR dialogTemplate, HWND parent, LPARAM initParam);
    HWND CreateModelessDialog(HINSTANCE resources, LPCSTR dialogTemplate, HWND parent,
                              LPARAM initParam);
    // Ends a modal dialog with `result`, or destroys a modeless one.
    BOOL EndDialog(INT_PTR result);

private:
    enum class Binding : BYTE { None, Owned, Subclassed, Dialog };

    friend struct detail::SubclassChain;
    static WindowObject* BindCreating(HWND hwnd, Binding binding, const WindowClassInfo* info);
    static LRESULT CallDefault(const detail::DefaultStep& step, HWND hwnd, UINT message,
                               WPARAM wParam, LPARAM lParam);
    // Runs one message through the map and, when unhandled, the default
    // step; keeps the frame stack and the final-message rule.
    BOOL Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
               const detail::DefaultStep& step, LRESULT& result);
    // Lets go of the window: the window stays, the object no longer hears it.
    void ReleaseWindow();
    // The window is gone (WM_NCDESTROY): the binding ends, OnFinalMessage
    // follows once no message of the object is being processed.
    void EndBinding();
    void FinishIfDone();
    HINSTANCE DialogResources(HINSTANCE resources) const;

    HWND hwnd_ = nullptr;
    Binding binding_ = Binding::None;
    Binding pending_ = Binding::None;        // the binding a creation waits for
    bool destroyed_ = false;                 // the window is gone, OnFinalMessage pending
    bool creating_ = false;                  // inside a creation that may still fail
    bool modal_ = false;
    ATOM creatingAtom_ = 0;
    detail::MessageFrame* frame_ = nullptr;
    detail::SubclassLink* link_ = nullptr;   // while subclassing
    const WindowClassInfo* class_ = nullptr; // while owning a window
};

// Creates windows of T's window class. T declares its class with one of the
// TW_WINDOW_* macros, or gets a class of its own with a generated name.
template <class T> class WindowImpl : public WindowObject {
public:
    static WindowClassInfo& WindowClass()
    {
        static WindowClassInfo info(nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        return info;
    }

    // For a child (WS_CHILD) `menuOrId` is its identifier, else a menu.
    HWND Create(HWND parent, const RECT& rect = kDefaultRect, const char* title = nullptr,
                DWORD style = kChildWindowStyle, DWORD exStyle = 0, UINT_PTR menuOrId = 0,
                void* createParam = nullptr)
    {
        return CreateWithClass(T::WindowClass(), parent, rect, title, style, exStyle, menuOrId,
                               createParam);
    }

protected:
    WindowImpl() = default;
    ~WindowImpl() = default;
};

// Runs T as a dialog from the template T::kDialogId.
template <class T> class DialogImpl : public WindowObject {
public:
    // Answers the value given to EndDialog, or -1 when the dialog could not
    // be made.
    INT_PTR DoModal(HWND parent, LPARAM initParam = 0, HINSTANCE resources = nullptr)
    {
        return RunModalDialog(resources, MAKEINTRESOURCEA(T::kDialogId), parent, initParam);
    }
    HWND Create(HWND parent, LPARAM initParam = 0, HINSTANCE resources = nullptr)
    {
        return CreateModelessDialog(resources, MAKEINTRESOURCEA(T::kDialogId), parent, initParam);
    }
    using WindowObject::EndDialog;

protected:
    DialogImpl() = default;
    ~DialogImpl() = default;
};

// A window class of its own for T: name (null: generated), class styles
// CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, the window colour as background.
#define TW_WINDOW_CLASS(name) TW_WINDOW_CLASS_EX(name, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, \
                                                 reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1))
#define TW_WINDOW_CLASS_EX(name, classStyle, background)                                     \
    static ::win::WindowClassInfo& WindowClass()                                              \
    {                                                                                        \
        static ::win::WindowClassInfo info(name, classStyle, background);                    \
        return info;                                                                         \
    }
// A superclass of the standard class `baseClass` for T.
#define TW_WINDOW_SUPERCLASS(name, baseClass)                                                \
    static ::win::WindowClassInfo& WindowClass()                                              \
    {                                                                                        \
        static ::win::WindowClassInfo info = ::win::WindowClassInfo::Superclass(name, baseClass); \
        return info;                                                                         \
    }

// The message map. Handlers:
//   message:  LRESULT OnX(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
//   command:  LRESULT OnX(WORD notifyCode, WORD id, HWND control, BOOL& handled)
//   notify:   LRESULT OnX(int id, NMHDR* header, BOOL& handled)
// `handled` is TRUE on entry; a handler that clears it passes the message
// on to the following entries.
#define TW_MESSAGE_MAP_BEGIN(ThisClass)                                                      \
public:                                                                                      \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,            \
                              LRESULT& lResult, DWORD dwMsgMapID = 0)                        \
    {                                                                                        \
        BOOL bHandled = TRUE;                                                                \
        (void)hWnd;                                                                          \
        (void)bHandled;                                                                      \
        if (dwMsgMapID != 0)                                                                 \
            return FALSE;

#define TW_ON_MESSAGE(message, handler)                                                      \
        if (uMsg == (message)) {                                                             \
            bHandled = TRUE;                                                                 \
            lResult = handler(uMsg, wParam, lParam, bHandled);                               \
            if (bHandled)                                                                    \
                return TRUE;                                                                 \
        }

#define TW_ON_MESSAGE_RANGE(first, last, handler)                                            \
        if (uMsg >= (first) && uMsg <= (last)) {                                             \
            bHandled = TRUE;                                                                 \
            lResult = handler(uMsg, wParam, lParam, bHandled);                               \
            if (bHandled)                                                                    \
                return TRUE;                                                                 \
        }

#define TW_ON_COMMAND_IF(condition, handler)                                                 \
        if (uMsg == WM_COMMAND && (condition)) {                                             \
            bHandled = TRUE;                                                                 \
            lResult = handler(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), \
                              bHandled);                                                     \
            if (bHandled)                                                                    \
                return TRUE;                                                                 \
        }
#define TW_ON_COMMAND(id, notifyCode, handler)                                               \
    TW_ON_COMMAND_IF(LOWORD(wParam) == (id) && HIWORD(wParam) == (notifyCode), handler)
#define TW_ON_COMMAND_ID(id, handler) TW_ON_COMMAND_IF(LOWORD(wParam) == (id), handler)
#define TW_ON_COMMAND_CODE(notifyCode, handler)                                              \
    TW_ON_COMMAND_IF(HIWORD(wParam) == (notifyCode), handler)
#define TW_ON_COMMAND_RANGE(first, last, handler)                                            \
    TW_ON_COMMAND_IF(LOWORD(wParam) >= (first) && LOWORD(wParam) <= (last), handler)

#define TW_ON_NOTIFY_IF(message, condition, handler)                                         \
        if (uMsg == (message) && lParam != 0) {                                              \
            NMHDR* twHeader = reinterpret_cast<NMHDR*>(lParam);                              \
            if (condition) {                                                                 \
                bHandled = TRUE;                                                             \
                lResult = handler(static_cast<int>(wParam), twHeader, bHandled);             \
                if (bHandled)                                                                \
                    return TRUE;                                                             \
            }                                                                                \
        }
#define TW_ON_NOTIFY(id, notifyCode, handler)                                                \
    TW_ON_NOTIFY_IF(WM_NOTIFY, twHeader->idFrom == static_cast<UINT_PTR>(id) &&              \
                    twHeader->code == static_cast<UINT>(notifyCode), handler)
#define TW_ON_NOTIFY_CODE(notifyCode, handler)                                               \
    TW_ON_NOTIFY_IF(WM_NOTIFY, twHeader->code == static_cast<UINT>(notifyCode), handler)
// A notification the parent reflected back to this control.
#define TW_ON_REFLECTED_NOTIFY_CODE(notifyCode, handler)                                     \
    TW_ON_NOTIFY_IF(::win::ReflectedMessage(WM_NOTIFY),                                      \
                    twHeader->code == static_cast<UINT>(notifyCode), handler)

// Offers the message to another map: a base class's, or a member's.
#define TW_CHAIN_MESSAGE_MAP(BaseClass)                                                      \
        if (BaseClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))         \
            return TRUE;
#define TW_CHAIN_MESSAGE_MAP_MEMBER(member)                                                  \
        if ((member).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))           \
            return TRUE;
// Control notifications go back to their controls (ReflectNotification).
#define TW_REFLECT_NOTIFICATIONS()                                                           \
        if (::win::ReflectNotification(hWnd, uMsg, wParam, lParam, lResult))                 \
            return TRUE;

#define TW_MESSAGE_MAP_END()                                                                 \
        return FALSE;                                                                        \
    }

// Takes messages from the thread's loop before they are translated and
// dispatched. Only PreTranslateMessage is virtual (slot 1): tool modules
// hand objects of this shape across module boundaries.
class MessageFilter {
public:
    // Non-zero when the message was consumed.
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;

protected:
    ~MessageFilter() = default;
};

// Runs when the thread's loop finds no message waiting.
class IdleHandler {
public:
    // Non-zero asks to be called again while the queue stays empty.
    virtual BOOL OnIdle() = 0;

protected:
    ~IdleHandler() = default;
};

// The message loop of one thread, with its message filters and idle
// handlers (neither owned). Used only on that thread.
class MessageLoop {
public:
    MessageLoop() = default;
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // FALSE for null, and for a filter that is already there (kept once).
    BOOL AddMessageFilter(MessageFilter* filter);
    // FALSE when the filter is not there.
    BOOL RemoveMessageFilter(MessageFilter* filter);
    bool HasMessageFilter(const MessageFilter* filter) const;
    BOOL AddIdleHandler(IdleHandler* handler);
    BOOL RemoveIdleHandler(IdleHandler* handler);

    // Offers the message to the filters, the most recently added first; the
    // first that consumes it ends the offer (TRUE). A filter may remove
    // itself or others while it is asked.
    BOOL PreTranslateMessage(MSG* msg);
    // Runs every idle handler once; TRUE when one asked to run again.
    BOOL RunIdleHandlers();
    // Whether a message makes the idle handlers run again after it: all
    // but mouse moves, paints and the caret's blink (0x0118).
    static bool RearmsIdle(const MSG& msg);

    // Runs until WM_QUIT and answers its wParam. Before waiting it runs the
    // idle handlers while no message is pending; -1 from GetMessageA is
    // skipped. With `watchedWindow`, the loop also ends after any message
    // once that window is gone, answering that message's wParam (and does
    // not start when it is gone already, answering 0).
    int Run(HWND watchedWindow = nullptr);

private:
    std::vector<MessageFilter*> filters_;
    std::vector<IdleHandler*> idleHandlers_;
};

// The process's application module: its instance and one message loop per
// thread. Safe for every thread.
class AppModule {
public:
    static AppModule& Instance();

    void Init(HINSTANCE instance);
    // Forgets the instance and every registration.
    void Term();
    // The instance given to Init, else null.
    HINSTANCE ModuleInstance() const { return instance_; }

    // Registers `loop` for the calling thread. FALSE for null and when the
    // thread has a loop already.
    BOOL AddMessageLoop(MessageLoop* loop);
    // Removes the calling thread's registration; FALSE when it had none.
    BOOL RemoveMessageLoop();
    // The loop of `threadId` (0: the calling thread), or null.
    MessageLoop* GetMessageLoop(DWORD threadId = 0) const;

private:
    AppModule() = default;

    mutable SRWLOCK lock_ = SRWLOCK_INIT;
    HINSTANCE instance_ = nullptr;
    std::map<DWORD, MessageLoop*> loops_;
};

// Centres `window` over `center`. Without `center`: a child over its
// parent's client area, any other window over its owner. A popup without an
// owner, or whose owner is hidden or minimised, is centred on the work area
// of its monitor; popups are kept inside that work area.
BOOL CenterWindow(HWND window, HWND center = nullptr);

// True for WM_NCPAINT of a window whose window rectangle is its client
// rectangle (no border, caption, menu or scroll bar): there is nothing to
// paint, and the default processing is skipped. Under Wine that processing
// fetches a window DC and asks the display settings several times, a
// quarter of a millisecond for each of the tens of skinned controls that a
// window's first showing paints.
bool IsEmptyNonClientPaint(HWND window, UINT message);

// Asks for WM_MOUSELEAVE on `window` (TrackMouseEvent, TME_LEAVE). When the
// pointer has already left the window by the time of the request (a fast
// move across it: the WM_MOUSEMOVE is handled after the pointer moved on),
// Windows posts WM_MOUSELEAVE at once; Wine 8 neither posts it nor tracks,
// which left hover states on for good, so then the message is posted here.
BOOL TrackMouseLeave(HWND window);

// CreateCompatibleBitmap(dc, width, height) without asking the display for
// its format each time. For a window or screen DC the system makes a bitmap
// of the display's planes and bits per pixel; those are read at the first
// call and kept until ForgetScreenFormat, because under Wine every read of
// them is three round trips to the server, and painting makes such a bitmap
// for each window it buffers. A memory DC (whose compatible bitmap takes the
// format of the bitmap selected into it) and any other DC go to
// CreateCompatibleBitmap as before.
HBITMAP CreateScreenBitmap(HDC dc, int width, int height);

// Drops the kept format of CreateScreenBitmap, so the next call reads the
// display again: for a display change (WM_DISPLAYCHANGE).
void ForgetScreenFormat();

// A memory device context over a rectangle of `target` for one paint:
// drawing goes to a bitmap in the rectangle's own coordinates, copied to the
// same place of the target when the object ends. When the memory context
// cannot be made, drawing goes straight to the target.
class MemoryDC {
public:
    MemoryDC(HDC target, const RECT& area);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Get() const { return memory_ ? memory_ : target_; }
    operator HDC() const { return Get(); }
    const RECT& Area() const { return area_; }

private:
    HDC target_;
    RECT area_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};


// A plain hyperlink: a static control subclassed into a link. Its window
// text is the label, drawn in the link colour (visited colour after a
// click) with the hand cursor; a click, or Enter or space while it has the
// focus, opens the target with ShellExecuteA "open". The tooltip shows the
// target.
class HyperLink : public WindowObject {
public:
    // Extended styles.
    static constexpr DWORD kUnderlineHover = 0x02; // underline only while hovered
    static constexpr DWORD kNoToolTip = 0x40;

    // How the link opens its target: ShellExecuteA's arguments and result.
    typedef HINSTANCE (*ShellOpen)(HWND window, const char* verb, const char* file, const char* parameters,
                                   const char* directory, int show);

    HyperLink() = default;
    ~HyperLink();

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
    // Slot 4: paints what lies under the link into `dc` (the client
    // rectangle `client`). The plain link fills it with the parent's
    // WM_CTLCOLORSTATIC brush.
    virtual void PaintBackground(HDC dc, const RECT& client);

    // Turns the static `window` into the link (SS_NOTIFY and WS_TABSTOP
    // added). FALSE when it cannot be subclassed.
    BOOL SubclassStatic(HWND window);
    // Set before or after SubclassStatic.
    void SetTarget(const char* target);
    void SetExtendedStyle(DWORD style) { style_ = style; }
    // Null: ShellExecuteA.
    void SetShellOpen(ShellOpen open) { open_ = open; }

    // Opens the target; TRUE when the shell reported success (above 32).
    BOOL Navigate();

    const char* GetTarget() const { return target_.c_str(); }
    DWORD GetExtendedStyle() const { return style_; }
    bool IsHovered() const { return hover_; }
    bool IsVisited() const { return visited_; }
    // The label's rectangle in client coordinates (valid after a paint or
    // SubclassStatic).
    RECT GetLabelRect() const { return labelRect_; }

    static constexpr COLORREF kLinkColor = RGB(0x1B, 0x7F, 0xA3);
    static constexpr COLORREF kHoverColor = RGB(0x23, 0xA0, 0xCC);
    static constexpr COLORREF kVisitedColor = RGB(0x5E, 0x3A, 0x8C);

private:
    void Paint(HDC dc);
    void MeasureLabel();
    void MakeFonts();
    void AddToolTip();
    bool InLabel(LPARAM lParam) const;

    std::string target_;
    ShellOpen open_ = nullptr;
    DWORD style_ = 0;
    HFONT normalFont_ = nullptr;    // owned, made from the static's font
    HFONT underlineFont_ = nullptr; // owned
    HWND toolTip_ = nullptr;
    RECT labelRect_ = {0, 0, 0, 0};
    bool hover_ = false;
    bool visited_ = false;
    bool pressed_ = false;
};

} // namespace win
