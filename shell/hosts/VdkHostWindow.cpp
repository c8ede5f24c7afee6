/*
 * Paints a skin layout through a memory bitmap and keeps that bitmap, so that child controls and
 * toolbars can draw the part of the picture beneath them as their own background. PaintStandard
 * has CKeptBitmapDC put a new picture in keptBitmap_; ProcessHostMessage later serves background
 * requests from it through PaintChildBackground. Until a first paint there is no picture and a
 * plain colour is used. CVdkWindow loads its layout into the root element at creation.
 */
#include "VdkHostWindow.h"

#include <commctrl.h>

#include "ShellMessages.h"
#include "VdkPackage.h"

std::atomic<long> CKeptBitmapDC::copies_{0};

// --- CKeptBitmapDC -----------------------------------------------------------------------

CKeptBitmapDC::CKeptBitmapDC(HDC target, const RECT& rect, HBITMAP* slot) : target_(target), rect_(rect)
{
    memory_ = CreateCompatibleDC(target);
    if (!memory_)
        return;
    // The old picture can be deleted because no DC still holds it: the destructor below and
    // PaintChildBackground both select it out again. If the new bitmap fails, the slot stays null
    // and painting goes straight to the target.
    if (*slot)
        DeleteObject(*slot);
    *slot = win::CreateScreenBitmap(target, rect.right - rect.left, rect.bottom - rect.top);
    if (!*slot) {
        DeleteDC(memory_);
        memory_ = nullptr;
        return;
    }
    previous_ = SelectObject(memory_, *slot);
    // A rect starting at (10, 20) puts that point at bitmap pixel (0, 0), so painters use the
    // target's coordinates unchanged.
    SetViewportOrgEx(memory_, -rect.left, -rect.top, nullptr);
}

CKeptBitmapDC::~CKeptBitmapDC()
{
    if (!memory_)
        return;
    BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, memory_, rect_.left,
           rect_.top, SRCCOPY);
    ++copies_;
    // A bitmap can be selected into only one DC at a time, so it must leave this one before
    // PaintChildBackground can use it.
    SelectObject(memory_, previous_);
    DeleteDC(memory_);
}

// --- CVdkHostCore ---------------------------------------------------------------------------

namespace {

struct ClipChildren {
    HWND host;
    HDC dc;
};

BOOL CALLBACK ExcludeVisibleChild(HWND child, LPARAM data)
{
    const auto& clip = *reinterpret_cast<const ClipChildren*>(data);
    // EnumChildWindows also visits grandchildren; the parent test skips them.
    if (!IsWindowVisible(child) || GetParent(child) != clip.host)
        return TRUE;
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, clip.host, reinterpret_cast<POINT*>(&rect), 2);
    ExcludeClipRect(clip.dc, rect.left, rect.top, rect.right, rect.bottom);
    return TRUE;
}

bool IsToolbar(HWND window)
{
    char name[257] = {};
    return window && GetClassNameA(window, name, 256) && lstrcmpiA(name, TOOLBARCLASSNAMEA) == 0;
}

} // namespace

CVdkHostCore::~CVdkHostCore()
{
    if (keptBitmap_)
        DeleteObject(keptBitmap_);
}

int CVdkHostCore::PaintChildBackground(HWND host, HDC dc, HWND child, COLORREF colour)
{
    if (!keptBitmap_) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(child, &client);
        const COLORREF old = SetBkColor(dc, colour);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
        SetBkColor(dc, old);
        return 0;
    }
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return 0;
    HGDIOBJ old = SelectObject(memory, keptBitmap_);
    // The kept picture starts at the host's client origin, so a child at (40, 60) copies from
    // there to its own (0, 0).
    BitBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return 1;
}

void CVdkHostCore::PaintStandard(HWND host, HDC dc, CVdkObject* overlay)
{
    RECT client;
    GetClientRect(host, &client);
    ClipChildren clip = {host, dc};
    // The clip is set on the target only. The final copy spares the children, while the bitmap
    // still holds the picture beneath them, which PaintChildBackground needs.
    EnumChildWindows(host, ExcludeVisibleChild, reinterpret_cast<LPARAM>(&clip));
    // Its destructor makes the copy on return, after both Paint calls.
    CKeptBitmapDC memory(dc, client, &keptBitmap_);
    root_.Paint(host, memory);
    if (overlay)
        overlay->Paint(host, memory);
}

bool CVdkHostCore::ProcessHostMessage(HWND host, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_SIZE:
        root_.Layout(SIZE{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
        InvalidateRect(host, nullptr, TRUE);
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_NOTIFY: {
        auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        // The header is the first member, so its code can be read for any notification;
        // dwDrawStage is read only once the code and window class show that the larger structure
        // was sent.
        if (!draw || draw->hdr.code != static_cast<UINT>(NM_CUSTOMDRAW) || !IsToolbar(draw->hdr.hwndFrom) ||
            draw->dwDrawStage != CDDS_PREPAINT)
            return false;
        const COLORREF colour =
            static_cast<COLORREF>(SendMessageA(draw->hdr.hwndFrom, WM_SHELL_TOOLBARBKCOLOR, 0, 0));
        PaintChildBackground(host, draw->hdc, draw->hdr.hwndFrom, colour);
        // A dialog host returns the custom-draw answer in its message-result
        // slot, the first of its dialog extra bytes. Other hosts keep other
        // things there (a window of the template layer its object), so only
        // a window with dialog extra bytes gets the value.
        if (GetClassLongPtrA(host, GCL_CBWNDEXTRA) >= DLGWINDOWEXTRA)
            SetWindowLongPtrA(host, DWLP_MSGRESULT, CDRF_NOTIFYITEMDRAW);
        result = 1;
        return true;
    }
    default:
        break;
    }
    if (message == WM_VDK_PAINTBKGND) {
        // A request with neither DC nor child paints nothing and answers 1.
        if (!wParam && !lParam)
            result = 1;
        else
            result = PaintChildBackground(host, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                          RGB(255, 255, 255));
        return true;
    }
    if (message == WM_VDK_GETROOT) {
        result = reinterpret_cast<LRESULT>(&root_);
        return true;
    }
    return false;
}

// --- CVdkWindow ------------------------------------------------------------------------------

CVdkWindow::CVdkWindow(const char* package, const char* layoutStream)
    : package_(package ? package : ""), layoutStream_(layoutStream ? layoutStream : "")
{
}

HWND CVdkWindow::CreateHost(HWND parent, const RECT& rect, UINT_PTR id)
{
    return Create(parent, rect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, id);
}

LRESULT CVdkWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
{
    const LRESULT result = DefaultProc();
    // A result of -1 means creation failed, so no layout is loaded. The stream comes from the
    // package VdkGetPackageName names, not from package_.
    if (result != -1) {
        const std::string package = VdkGetPackageName();
        VdkLoadLayout(&root_, package.c_str(), layoutStream_.c_str(), Hwnd());
    }
    handled = TRUE;
    return result;
}
