// Stand-in of the dialog-support library: real message boxes in the
// suite's dialog skin, or, for tests, a log of every box with scripted
// answers (see ZTDlgSup.h); dialogs in the suite's colour that host skin
// elements.
#define TW_BUILDING_ZTDLGSUP
#include "ZTDlgSup.h"

#include <commctrl.h>

#include "VdkMessages.h"
#include "VdkObject.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

std::mutex g_lock;
std::string g_answers;    // the list the counter belongs to
size_t g_answerIndex = 0;

std::string Env(const char* name)
{
    std::vector<char> value(32768);
    const DWORD length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    return length < value.size() ? std::string(value.data(), length) : std::string();
}

std::string Escape(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += *p;
        }
    }
    return out;
}

int FirstButton(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    default: return IDOK;
    }
}

int ScriptedAnswer(UINT flags)
{
    const std::string answers = Env("TW_DLGSUP_ANSWERS");
    std::lock_guard<std::mutex> guard(g_lock);
    if (answers != g_answers) {
        g_answers = answers;
        g_answerIndex = 0;
    }
    std::vector<int> items;
    for (size_t start = 0; start < answers.size();) {
        size_t comma = answers.find(',', start);
        if (comma == std::string::npos)
            comma = answers.size();
        items.push_back(std::atoi(answers.substr(start, comma - start).c_str()));
        start = comma + 1;
    }
    if (items.empty())
        return FirstButton(flags);
    const size_t index = g_answerIndex < items.size() ? g_answerIndex : items.size() - 1;
    ++g_answerIndex;
    return items[index];
}

// Skins the message box that the calling thread is about to show: a CBT
// hook catches the box when it is first activated (its controls exist by
// then) and gives it the suite's dialog skin, like every other dialog of
// the suite. The hook is only in place while MessageBoxA runs.
class MessageBoxSkinner {
public:
    MessageBoxSkinner()
        : previous_(t_active), hook_(SetWindowsHookExA(WH_CBT, HookProc, nullptr, GetCurrentThreadId()))
    {
        t_active = this;
    }
    ~MessageBoxSkinner()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        t_active = previous_;
    }
    MessageBoxSkinner(const MessageBoxSkinner&) = delete;
    MessageBoxSkinner& operator=(const MessageBoxSkinner&) = delete;

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam)
    {
        MessageBoxSkinner* self = t_active;
        HHOOK hook = self ? self->hook_ : nullptr;
        if (code == HCBT_ACTIVATE && self && !self->done_) {
            HWND box = reinterpret_cast<HWND>(wParam);
            char className[16] = {};
            GetClassNameA(box, className, sizeof className);
            if (lstrcmpA(className, "#32770") == 0) {
                self->done_ = true;
                ZTSubclassDialog(box);
            }
        }
        return CallNextHookEx(hook, code, wParam, lParam);
    }

    static thread_local MessageBoxSkinner* t_active;
    MessageBoxSkinner* previous_;
    HHOOK hook_;
    bool done_ = false;
};

thread_local MessageBoxSkinner* MessageBoxSkinner::t_active = nullptr;

} // namespace

TW_ZTDLGSUP_API int TW_CALL ZTMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    const std::string logPath = Env("TW_DLGSUP_LOG");
    if (logPath.empty()) {
        MessageBoxSkinner skin;
        return MessageBoxA(owner, text, caption, flags);
    }
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (FILE* file = std::fopen(logPath.c_str(), "ab")) {
            std::fprintf(file, "0x%08X|%s|%s\n", flags, Escape(caption).c_str(), Escape(text).c_str());
            std::fclose(file);
        }
    }
    return ScriptedAnswer(flags);
}

namespace {

// The common controls, loaded from the system folder on first use: most
// callers of this library need only message boxes, and importing the
// controls would slow every program's start under Wine.
struct CommonControls {
    HMODULE module = nullptr;
    BOOL(WINAPI* initCommonControlsEx)(const INITCOMMONCONTROLSEX*) = nullptr;
    BOOL(WINAPI* setWindowSubclass)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR) = nullptr;
    BOOL(WINAPI* removeWindowSubclass)(HWND, SUBCLASSPROC, UINT_PTR) = nullptr;
    LRESULT(WINAPI* defSubclassProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};

template <typename Fn> void Bind(HMODULE module, const char* name, Fn& function)
{
    function = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const CommonControls& Controls()
{
    // Loaded once and kept for the process's life.
    static const CommonControls controls = [] {
        CommonControls c;
        char path[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryA(path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH - 14)
            return c;
        lstrcatA(path, "\\comctl32.dll");
        c.module = LoadLibraryA(path);
        if (!c.module)
            return c;
        Bind(c.module, "InitCommonControlsEx", c.initCommonControlsEx);
        Bind(c.module, "SetWindowSubclass", c.setWindowSubclass);
        Bind(c.module, "RemoveWindowSubclass", c.removeWindowSubclass);
        Bind(c.module, "DefSubclassProc", c.defSubclassProc);
        return c;
    }();
    return controls;
}

// The one background of the suite's dialogs.
const COLORREF kDialogBackground = RGB(0xF4, 0xF6, 0xF8);
const char kTooltipProperty[] = "ZT_TOOLTIP";

// Tooltips see the mouse over their tools through a mouse hook of the
// tools' thread rather than through a subclass of every tool window: under
// Wine a subclassed window looks up its subclass data, a server call, three
// times for every message it gets, and a monitor of the bar gets one with
// every value it shows. The hook runs for mouse input only and relays what
// a tool's subclass would have relayed.
thread_local HHOOK t_tooltipMouseHook = nullptr;

LRESULT CALLBACK TooltipMouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && lParam) {
        const UINT message = static_cast<UINT>(wParam);
        switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: {
            const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
            HWND owner = mouse->hwnd ? GetParent(mouse->hwnd) : nullptr;
            HWND tooltip = owner ? static_cast<HWND>(GetPropA(owner, kTooltipProperty)) : nullptr;
            if (tooltip && IsWindow(tooltip)) {
                POINT p = mouse->pt;
                ScreenToClient(mouse->hwnd, &p);
                MSG relayed = {};
                relayed.hwnd = mouse->hwnd;
                relayed.message = message;
                relayed.lParam = MAKELPARAM(p.x, p.y);
                relayed.pt = mouse->pt;
                SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
            }
            break;
        }
        default:
            break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The hook of this thread, set once. The library stays loaded from then on:
// a hook left behind by an unloaded library would call into nothing.
bool EnsureTooltipMouseHook()
{
    if (t_tooltipMouseHook)
        return true;
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&TooltipMouseHook), &self);
    t_tooltipMouseHook = SetWindowsHookExA(WH_MOUSE, TooltipMouseHook, nullptr, GetCurrentThreadId());
    return t_tooltipMouseHook != nullptr;
}

HBRUSH DialogBrush()
{
    // Kept for the process's life: every subclassed dialog paints with it.
    static HBRUSH brush = CreateSolidBrush(kDialogBackground);
    return brush;
}

// What a subclassed dialog keeps: the root of the skin elements it hosts.
// The elements come from the program's copy of the skin engine (built from
// the same sources, compiler and C runtime as this library's) and are
// freed through their virtual destructors only.
struct DialogHost {
    CVdkObject root{VDK_KIND_CONTAINER};
};

SIZE ClientSize(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

// The dialog's background and its elements, the client point `origin`
// drawn at the DC's (0, 0).
void PaintHostBackground(HWND dialog, DialogHost* host, HDC dc, POINT origin, const RECT& area)
{
    FillRect(dc, &area, DialogBrush());
    if (!host)
        return;
    POINT old;
    SetViewportOrgEx(dc, -origin.x, -origin.y, &old);
    host->root.Paint(dialog, dc);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

// While a drop-down list of its dialog is open, a tooltip keeps its tip
// hidden: a tip whose delay began before the list opened (the pointer came
// onto the box and clicked it at once) would otherwise come up over the
// list when the delay ends. The tooltip is subclassed only while it holds
// its tips back.
LRESULT CALLBACK HeldTooltipProc(HWND tooltip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR)
{
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos && (pos->flags & SWP_SHOWWINDOW)) {
            pos->flags &= ~SWP_SHOWWINDOW;
            // The tooltip takes the tip for shown until it is told it went.
            PostMessageA(tooltip, TTM_POP, 0, 0);
        }
        break;
    }
    case WM_NCDESTROY:
        Controls().removeWindowSubclass(tooltip, HeldTooltipProc, id);
        break;
    }
    return Controls().defSubclassProc(tooltip, message, wParam, lParam);
}

// No tip of the dialog shows while one of its drop-down lists is open: the
// list covers the place where tips appear, and the pointer over it (or a
// list opened from the keyboard under a tip already shown) would otherwise
// leave a tip on top of it. From the moment the list drops down until it
// closes up, the tooltip is switched off (no new tip is timed, a shown one
// goes) and holds back a tip that was already on its way.
void PauseTipsWhileDropped(HWND dialog, WPARAM wParam, HWND control)
{
    const UINT code = HIWORD(wParam);
    if (!control || (code != CBN_DROPDOWN && code != CBN_CLOSEUP))
        return;
    // Other controls send the same numbers (BN_KILLFOCUS is CBN_DROPDOWN's).
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "ComboBox") != 0)
        return;
    HWND tooltip = static_cast<HWND>(GetPropA(dialog, kTooltipProperty));
    if (!tooltip || !IsWindow(tooltip))
        return;
    if (code == CBN_DROPDOWN) {
        Controls().setWindowSubclass(tooltip, HeldTooltipProc, 1, 0);
        SendMessageA(tooltip, TTM_ACTIVATE, FALSE, 0);
    } else {
        Controls().removeWindowSubclass(tooltip, HeldTooltipProc, 1);
        SendMessageA(tooltip, TTM_ACTIVATE, TRUE, 0);
    }
}

LRESULT CALLBACK DialogSubclassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR data)
{
    DialogHost* host = reinterpret_cast<DialogHost*>(data);
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(dialog, &client);
        PaintHostBackground(dialog, host, reinterpret_cast<HDC>(wParam), POINT{0, 0}, client);
        return 1;
    }
    case WM_SIZE:
        if (host) {
            host->root.Layout(SIZE{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
            InvalidateRect(dialog, nullptr, TRUE);
        }
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), kDialogBackground);
        return reinterpret_cast<LRESULT>(DialogBrush());
    case WM_VDK_PAINTBKGND: {
        // The question (no DC): this dialog paints under its children.
        if (!wParam || !lParam)
            return 1;
        HWND child = reinterpret_cast<HWND>(lParam);
        RECT rect;
        if (!GetWindowRect(child, &rect))
            return 0;
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        const RECT area = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
        PaintHostBackground(dialog, host, reinterpret_cast<HDC>(wParam), POINT{rect.left, rect.top}, area);
        return 1;
    }
    case WM_COMMAND:
        PauseTipsWhileDropped(dialog, wParam, reinterpret_cast<HWND>(lParam));
        break;
    case WM_VDK_GETROOT:
        return host ? reinterpret_cast<LRESULT>(&host->root) : 0;
    case WM_NCDESTROY:
        Controls().removeWindowSubclass(dialog, DialogSubclassProc, id);
        delete host;
        break;
    }
    return Controls().defSubclassProc(dialog, message, wParam, lParam);
}

} // namespace

TW_ZTDLGSUP_API BOOL TW_CALL ZTSubclassDialog(HWND dialog)
{
    const CommonControls& controls = Controls();
    if (!IsWindow(dialog) || !controls.setWindowSubclass || !controls.removeWindowSubclass ||
        !controls.defSubclassProc)
        return FALSE;
    // A dialog subclassed twice keeps its first host.
    DWORD_PTR existing = 0;
    using GetSubclass = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
    static const GetSubclass getSubclass = reinterpret_cast<GetSubclass>(
        reinterpret_cast<void*>(GetProcAddress(controls.module, "GetWindowSubclass")));
    if (getSubclass && getSubclass(dialog, DialogSubclassProc, 1, &existing))
        return TRUE;
    DialogHost* host = new (std::nothrow) DialogHost;
    if (!host)
        return FALSE;
    if (!controls.setWindowSubclass(dialog, DialogSubclassProc, 1, reinterpret_cast<DWORD_PTR>(host))) {
        delete host;
        return FALSE;
    }
    host->root.Layout(ClientSize(dialog));
    InvalidateRect(dialog, nullptr, TRUE);
    return TRUE;
}

TW_ZTDLGSUP_API COLORREF TW_CALL ZTGetBackgroundColor()
{
    return kDialogBackground;
}

TW_ZTDLGSUP_API BOOL TW_CALL ZTSetTooltip(HINSTANCE instance, HWND owner, UINT controlId, const char* text)
{
    HWND control = GetDlgItem(owner, static_cast<int>(controlId));
    if (!control)
        return FALSE;
    std::string tip;
    if (IS_INTRESOURCE(text)) {
        char buffer[1024] = {};
        const int length = LoadStringA(instance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(text)), buffer,
                                       sizeof buffer);
        tip.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    } else {
        tip = text;
    }
    HWND tooltip = static_cast<HWND>(GetPropA(owner, kTooltipProperty));
    if (!IsWindow(tooltip)) {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
        if (!Controls().initCommonControlsEx || !Controls().initCommonControlsEx(&classes))
            return FALSE;
        // Owned by `owner`, so it goes when the owner goes.
        tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, nullptr);
        if (!tooltip)
            return FALSE;
        SetPropA(owner, kTooltipProperty, tooltip);
    }
    if (!EnsureTooltipMouseHook())
        return FALSE;
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.hinst = instance;
    tool.lpszText = const_cast<char*>(tip.c_str());
    // A new text replaces the old one of the same control.
    char current[1024] = {};
    tool.lpszText = current;
    if (SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool))) {
        // Monitors set their tip at every repaint: an unchanged text costs
        // nothing more.
        TTTOOLINFOA read = tool;
        read.lpszText = current;
        SendMessageA(tooltip, TTM_GETTEXTA, sizeof current, reinterpret_cast<LPARAM>(&read));
        if (tip == current)
            return TRUE;
        tool.lpszText = const_cast<char*>(tip.c_str());
        SendMessageA(tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        return TRUE;
    }
    tool.lpszText = const_cast<char*>(tip.c_str());
    return SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) ? TRUE : FALSE;
}
