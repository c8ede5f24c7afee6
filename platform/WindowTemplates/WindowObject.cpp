// Window objects: class registration, the class and dialog procedures, the
// message frames that carry default processing and the final-message rule.
#include "WindowTemplates.h"

#include <atomic>
#include <cstdio>

#include "SubclassChain.h"

// Binds C++ objects to the windows and dialogs they create and routes messages to them. Creation
// parks the object in t_creating; the new window's first message reaches ClassWindowProc or
// DialogProc, and BindCreating stores the object in the window's own memory. Later messages read
// it from there and pass through Route, which stacks a frame for DefaultProc, asks the message map
// and falls back to default processing. WM_NCDESTROY ends the binding, and OnFinalMessage follows
// once no frame or creation is open.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace win {

// CreateWithClass tests only the left edge for CW_USEDEFAULT and then lets the system choose the
// size too, so the zeros here are not taken as a size.
const RECT kDefaultRect = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

// The module this code is linked into: classes are registered for it, so
// each module that links the layer has classes of its own.
HINSTANCE ThisModule()
{
    // The linker places __ImageBase at the start of the module, and a module's handle is its load
    // address.
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

// Registered classes, found by atom from the class procedure. Entries are
// written once under the lock and published by the count, so the procedure
// reads them without locking.
constexpr int kMaxClasses = 64;
struct ClassEntry {
    ATOM atom;
    WindowClassInfo* info;
};
ClassEntry g_classes[kMaxClasses];
std::atomic<int> g_classCount{0};
SRWLOCK g_registerLock = SRWLOCK_INIT;

WindowClassInfo* FindClass(ATOM atom)
{
    // Pairs with the release store in Register: whoever sees the new count also sees the entry
    // written before it.
    const int count = g_classCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (g_classes[i].atom == atom)
            return g_classes[i].info;
    }
    return nullptr;
}

WindowClassInfo* ClassOf(HWND hwnd)
{
    return FindClass(static_cast<ATOM>(GetClassWord(hwnd, GCW_ATOM)));
}

// The object whose creation is under way on this thread: it takes the first
// message of its new window, which comes before the creation call returns.
thread_local WindowObject* t_creating = nullptr;

// Answers of a dialog procedure that go back as the procedure's own result
// instead of through DWLP_MSGRESULT.
bool IsDirectDialogAnswer(UINT message)
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- Window classes ----------------------------------------------------------

WindowClassInfo::WindowClassInfo(const char* name, UINT style, HBRUSH background, LPCSTR cursor)
    : name_(name), baseClass_(nullptr), style_(style), background_(background), cursor_(cursor)
{
}

WindowClassInfo WindowClassInfo::Superclass(const char* name, const char* baseClass)
{
    WindowClassInfo info(name, 0, nullptr, nullptr);
    info.baseClass_ = baseClass;
    return info;
}

ATOM WindowClassInfo::Register(WNDPROC procedure)
{
    // Answers repeated calls without the lock. The test is made again under the lock, because
    // another thread may have registered the class in between.
    if (ATOM atom = atom_)
        return atom;
    AcquireSRWLockExclusive(&g_registerLock);
    if (!atom_ && g_classCount.load(std::memory_order_relaxed) < kMaxClasses) {
        // The object's address makes the name unique within the process, as long as the class
        // information stays in place.
        if (!name_)
            snprintf(generatedName_, sizeof generatedName_, "TwWindow:%p", static_cast<void*>(this));
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        bool ready = true;
        if (baseClass_) {
            // The standard classes are the system's (no instance); classes
            // of our own module or the program come next.
            ready = GetClassInfoExA(nullptr, baseClass_, &wc) ||
                    GetClassInfoExA(ThisModule(), baseClass_, &wc) ||
                    GetClassInfoExA(GetModuleHandleA(nullptr), baseClass_, &wc);
            wc.cbSize = sizeof wc;
            baseProc_ = wc.lpfnWndProc;
            // A copy of a system class must not inherit the global flag; the new class stays local
            // to this module.
            wc.style &= ~CS_GLOBALCLASS;
        } else {
            wc.style = style_;
            wc.hCursor = cursor_ ? LoadCursorA(nullptr, cursor_) : nullptr;
            wc.hbrBackground = background_;
        }
        // A base class that already uses this procedure is refused: default processing would call
        // the procedure itself again without end.
        if (ready && baseProc_ != procedure) {
            wc.lpfnWndProc = procedure;
            // Room for the object pointer is added behind the base class's own extra bytes, which
            // its procedure keeps using. In a 64-bit build, a base with 16 bytes gives 24 in all
            // and an object offset of 16.
            wc.cbWndExtra += sizeof(LONG_PTR);
            wc.hInstance = ThisModule();
            wc.lpszClassName = Name();
            wc.hIconSm = nullptr;
            objectOffset_ = wc.cbWndExtra - static_cast<int>(sizeof(LONG_PTR));
            ATOM atom = RegisterClassExA(&wc);
            if (atom) {
                const int index = g_classCount.load(std::memory_order_relaxed);
                g_classes[index] = ClassEntry{atom, this};
                // The entry is complete before the count makes it visible, and the atom is set
                // last, so no window of the class can exist before its entry can be found.
                g_classCount.store(index + 1, std::memory_order_release);
                atom_ = atom;
            }
        }
    }
    ReleaseSRWLockExclusive(&g_registerLock);
    return atom_;
}

// --- Window objects ----------------------------------------------------------

WindowObject::~WindowObject()
{
    // The window itself is not destroyed, only parted from the object; its later messages get
    // default processing.
    ReleaseWindow();
    // Keeps a creation still under way from binding its window to a dead object.
    if (t_creating == this)
        t_creating = nullptr;
}

WNDPROC WindowObject::GetWindowProc()
{
    return &WindowObject::ClassWindowProc;
}

void WindowObject::OnFinalMessage(HWND)
{
}

const MSG* WindowObject::CurrentMessage() const
{
    // The pointer leads into Route's stack frame, so it is valid only while that message is being
    // handled.
    return frame_ ? &frame_->msg : nullptr;
}

LRESULT WindowObject::DefaultProc()
{
    if (!frame_)
        return 0;
    // Repeats the message with its original parameters. Outside a message there is nothing to
    // repeat and the answer is 0.
    const MSG& m = frame_->msg;
    return CallDefault(*frame_->step, m.hwnd, m.message, m.wParam, m.lParam);
}

LRESULT WindowObject::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Inside a message the innermost frame knows how far the message has come, so a subclassing
    // object passes it on to the older links only.
    if (frame_)
        return CallDefault(*frame_->step, frame_->msg.hwnd, message, wParam, lParam);
    // Outside a message the step is built from the binding instead, and the message goes to the
    // window the object holds.
    switch (binding_) {
    case Binding::Owned: {
        detail::DefaultStep step{detail::DefaultStep::Owned, class_->BaseProc(), nullptr, nullptr};
        return CallDefault(step, hwnd_, message, wParam, lParam);
    }
    case Binding::Subclassed: {
        detail::DefaultStep step{detail::DefaultStep::Subclassed, nullptr,
                                 detail::SubclassChain::Of(hwnd_), link_};
        return step.chain ? CallDefault(step, hwnd_, message, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

LRESULT WindowObject::CallDefault(const detail::DefaultStep& step, HWND hwnd, UINT message,
                                  WPARAM wParam, LPARAM lParam)
{
    // A window whose client area fills it has no border to draw, so the non-client painting is
    // dropped for owned and subclassed windows alike.
    if (IsEmptyNonClientPaint(hwnd, message))
        return 0;
    switch (step.kind) {
    case detail::DefaultStep::Owned:
        return step.proc ? CallWindowProcA(step.proc, hwnd, message, wParam, lParam)
                         : DefWindowProcA(hwnd, message, wParam, lParam);
    case detail::DefaultStep::Subclassed:
        // Starting at the next link keeps the object from being asked again. The link is still
        // there even if the object has just left, because links are freed only after the outermost
        // message.
        return detail::SubclassChain::Continue(step.chain, step.link->next, hwnd, message, wParam,
                                               lParam);
    default:
        // A dialog's default processing is the dialog manager's, after the
        // dialog procedure answers FALSE.
        return 0;
    }
}

BOOL WindowObject::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                         const detail::DefaultStep& step, LRESULT& result)
{
    // Frames nest through outer: when a handler sends another message to its object, DefaultProc
    // serves the inner one until it returns, then the outer one again.
    detail::MessageFrame frame{{hwnd, message, wParam, lParam, 0, {0, 0}}, &step, frame_};
    frame_ = &frame;
    result = 0;
    BOOL handled = ProcessWindowMessage(hwnd, message, wParam, lParam, result, 0);
    if (message == WM_NCDESTROY) {
        // The base procedure always sees the last message, so that it can
        // free what it keeps for the window, whatever the map did.
        const LRESULT base = CallDefault(step, hwnd, message, wParam, lParam);
        if (!handled)
            result = base;
        // Only after the base procedure has run, since the binding's class and link are given up
        // here.
        EndBinding();
    } else if (!handled) {
        result = CallDefault(step, hwnd, message, wParam, lParam);
    }
    // The frame is on this stack, so frame_ must be set back before returning; the object has to
    // live until then.
    frame_ = frame.outer;
    // Nothing of the object is touched after this call, as OnFinalMessage may have deleted it;
    // handled is a local copy.
    FinishIfDone();
    return handled;
}

void WindowObject::EndBinding()
{
    if (binding_ == Binding::Subclassed && link_)
        detail::SubclassChain::Unlink(link_);
    binding_ = Binding::None;
    link_ = nullptr;
    class_ = nullptr;
    // hwnd_ is kept for now, because FinishIfDone still hands it to OnFinalMessage.
    destroyed_ = true;
}

void WindowObject::FinishIfDone()
{
    // With a frame open, callers further up the stack still use the object. While a creation is
    // under way, its caller has to learn of the failure first. Either one puts off the final
    // message.
    if (!destroyed_ || frame_ || creating_)
        return;
    // Reset before the call, so that the final message comes once and the object can be used for
    // another window from within it.
    destroyed_ = false;
    HWND gone = hwnd_;
    hwnd_ = nullptr;
    // Last use of the object: it may delete itself here.
    OnFinalMessage(gone);
}

void WindowObject::ReleaseWindow()
{
    switch (binding_) {
    case Binding::Owned:
        // An empty slot makes ClassWindowProc treat the window as one without an object.
        if (class_)
            SetWindowLongPtrA(hwnd_, class_->ObjectOffset(), 0);
        break;
    case Binding::Subclassed:
        // Unsubclass needs the binding and the handle, so both are cleared only after the switch.
        Unsubclass();
        break;
    case Binding::Dialog:
        SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
        break;
    case Binding::None:
        break;
    }
    binding_ = Binding::None;
    class_ = nullptr;
    hwnd_ = nullptr;
}

WindowObject* WindowObject::BindCreating(HWND hwnd, Binding binding, const WindowClassInfo* info)
{
    WindowObject* object = t_creating;
    // A window of the other kind, created on the thread in the meantime, must not take the object.
    if (!object || object->pending_ != binding)
        return nullptr;
    // The same holds for a window of another registered class: its atom differs from the one being
    // created.
    if (binding == Binding::Owned && (!info || object->creatingAtom_ != info->Atom()))
        return nullptr;
    // Cleared before the message is handled, so that the handlers of WM_NCCREATE and WM_CREATE can
    // create windows of their own, such as child controls.
    t_creating = nullptr;
    object->pending_ = Binding::None;
    object->hwnd_ = hwnd;
    object->binding_ = binding;
    if (binding == Binding::Owned) {
        object->class_ = info;
        SetWindowLongPtrA(hwnd, info->ObjectOffset(), reinterpret_cast<LONG_PTR>(object));
    } else {
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(object));
        // A modal dialog lives and ends inside DialogBoxParamA: once bound it
        // is an ordinary window of the object.
        if (object->modal_)
            object->creating_ = false;
    }
    return object;
}

LRESULT CALLBACK WindowObject::ClassWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam)
{
    WindowClassInfo* info = ClassOf(hwnd);
    if (!info)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    auto* object = reinterpret_cast<WindowObject*>(GetWindowLongPtrA(hwnd, info->ObjectOffset()));
    // An empty slot is normal for the first message, which binds the object and is then routed to
    // it like later ones.
    if (!object)
        object = BindCreating(hwnd, Binding::Owned, info);
    detail::DefaultStep step{detail::DefaultStep::Owned, info->BaseProc(), nullptr, nullptr};
    if (!object)
        return CallDefault(step, hwnd, message, wParam, lParam);
    LRESULT result = 0;
    object->Route(hwnd, message, wParam, lParam, step, result);
    return result;
}

HWND WindowObject::CreateWithClass(WindowClassInfo& windowClass, HWND parent, const RECT& rect,
                                   const char* title, DWORD style, DWORD exStyle,
                                   UINT_PTR menuOrId, void* createParam)
{
    // An object holds one window at a time, and a thread can have only one creation waiting for
    // its first message.
    if (hwnd_ || binding_ != Binding::None || t_creating)
        return nullptr;
    const ATOM atom = windowClass.Register(GetWindowProc());
    if (!atom)
        return nullptr;
    int x = rect.left, y = rect.top, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    // The rectangle gives edges while CreateWindowExA wants a size: 10, 20, 110, 70 becomes 100 by
    // 50 at 10, 20.
    if (rect.left != CW_USEDEFAULT) {
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    pending_ = Binding::Owned;
    creatingAtom_ = atom;
    creating_ = true;
    t_creating = this;
    HWND created = CreateWindowExA(exStyle, MAKEINTATOM(atom), title, style, x, y, width, height,
                                   parent, reinterpret_cast<HMENU>(menuOrId), ThisModule(),
                                   createParam);
    // Still set if no message of the new window arrived, for example when the creation failed
    // early.
    if (t_creating == this)
        t_creating = nullptr;
    pending_ = Binding::None;
    creating_ = false;
    // destroyed_ also catches a window that was destroyed by its own handlers while being created.
    // creating_ held back OnFinalMessage until here, and clearing destroyed_ drops it, so an
    // object that deletes itself there is not freed behind the caller's back.
    if (!created || destroyed_) {
        // Refused during creation (WM_NCCREATE or WM_CREATE): the caller
        // keeps the object, which never hears of the window again.
        if (binding_ != Binding::None)
            ReleaseWindow();
        destroyed_ = false;
        hwnd_ = nullptr;
        return nullptr;
    }
    return created;
}

HINSTANCE WindowObject::DialogResources(HINSTANCE resources) const
{
    // An explicit module wins, then the one given to AppModule::Init, then the program itself.
    if (resources)
        return resources;
    if (HINSTANCE instance = AppModule::Instance().ModuleInstance())
        return instance;
    return GetModuleHandleA(nullptr);
}

INT_PTR WindowObject::RunModalDialog(HINSTANCE resources, LPCSTR dialogTemplate, HWND parent,
                                     LPARAM initParam)
{
    // The same -1 that DialogBoxParamA returns on failure, so callers have one value to test.
    if (hwnd_ || binding_ != Binding::None || t_creating)
        return -1;
    pending_ = Binding::Dialog;
    modal_ = true;
    creating_ = true;
    t_creating = this;
    const INT_PTR result = DialogBoxParamA(DialogResources(resources), dialogTemplate, parent,
                                           &WindowObject::DialogProc, initParam);
    if (t_creating == this)
        t_creating = nullptr;
    pending_ = Binding::None;
    creating_ = false;
    FinishIfDone();
    return result;
}

HWND WindowObject::CreateModelessDialog(HINSTANCE resources, LPCSTR dialogTemplate, HWND parent,
                                        LPARAM initParam)
{
    if (hwnd_ || binding_ != Binding::None || t_creating)
        return nullptr;
    pending_ = Binding::Dialog;
    // Keeps creating_ set after binding, so a dialog destroyed during WM_INITDIALOG is reported as
    // null below, without a final message.
    modal_ = false;
    creating_ = true;
    t_creating = this;
    HWND created = CreateDialogParamA(DialogResources(resources), dialogTemplate, parent,
                                      &WindowObject::DialogProc, initParam);
    if (t_creating == this)
        t_creating = nullptr;
    pending_ = Binding::None;
    creating_ = false;
    if (!created || destroyed_) {
        // Parts the object from a window it is still bound to, so that the caller can try again
        // with the same object.
        if (binding_ != Binding::None)
            ReleaseWindow();
        destroyed_ = false;
        hwnd_ = nullptr;
        return nullptr;
    }
    return created;
}

BOOL WindowObject::EndDialog(INT_PTR result)
{
    if (binding_ != Binding::Dialog)
        return FALSE;
    // A modal dialog must be ended through the dialog manager, which leaves its loop and returns
    // the result. A modeless one is destroyed directly, and the result is dropped.
    return modal_ ? ::EndDialog(hwnd_, result) : DestroyWindow(hwnd_);
}

INT_PTR CALLBACK WindowObject::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* object = reinterpret_cast<WindowObject*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (!object)
        object = BindCreating(hwnd, Binding::Dialog, nullptr);
    if (!object)
        return FALSE;
    detail::DefaultStep step{detail::DefaultStep::Dialog, nullptr, nullptr, nullptr};
    LRESULT result = 0;
    // Emptied before routing, because the object may delete itself in Route and no later message
    // may find it.
    if (message == WM_NCDESTROY)
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
    if (!object->Route(hwnd, message, wParam, lParam, step, result))
        return FALSE;
    if (IsDirectDialogAnswer(message))
        return static_cast<INT_PTR>(result);
    // The dialog manager takes the return value only as handled or not; the message's real result
    // travels in DWLP_MSGRESULT. It is set after Route, so that nested messages cannot overwrite
    // it.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace win
