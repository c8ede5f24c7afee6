// Windows that are a skin layout with child windows on top (the splash, the
// category pane, the skinned tab pages) share one template, VDKWindowImpl:
// it owns the layout's root element, lays it out when the window is sized,
// paints it double-buffered (one memory bitmap per paint, WM_ERASEBKGND
// swallowed), keeps the last painted picture and answers the background
// requests of its skinned child controls and toolbars from that picture.
// CVdkWindow is the plain child window on the template that loads one layout
// stream when it is created.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "VdkMessages.h"
#include "VdkObject.h"
#include "WindowFramework.h"
#include "WindowTemplates.h"

// A memory device context for one paint that leaves its bitmap, the whole
// picture of the painted rectangle, in the host's kept-bitmap slot.
class CKeptBitmapDC {
public:
    CKeptBitmapDC(HDC target, const RECT& rect, HBITMAP* slot);
    // Copies the picture to the same place of the target.
    ~CKeptBitmapDC();
    CKeptBitmapDC(const CKeptBitmapDC&) = delete;
    CKeptBitmapDC& operator=(const CKeptBitmapDC&) = delete;

    // The memory DC, in the target's coordinates; the target itself when
    // the memory DC could not be made.
    HDC Get() const { return memory_ ? memory_ : target_; }
    operator HDC() const { return Get(); }

    // Copies to a target made so far in this process (each paint makes one).
    static long CopiesMade() { return copies_; }

private:
    HDC target_;
    RECT rect_;
    HDC memory_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    static std::atomic<long> copies_;
};

// The host side of every skinned host window, whatever its window base.
class CVdkHostCore {
public:
    CVdkHostCore() = default;
    ~CVdkHostCore();
    CVdkHostCore(const CVdkHostCore&) = delete;
    CVdkHostCore& operator=(const CVdkHostCore&) = delete;

    CVdkObject& Root() { return root_; }
    HBITMAP KeptBitmap() const { return keptBitmap_; }

    // Fills the child's client area with `colour` (0) while nothing was
    // painted yet, else copies the part of the kept picture under the child
    // (1).
    int PaintChildBackground(HWND host, HDC dc, HWND child, COLORREF colour);
    // The standard painting step: the layout into a kept-bitmap DC over the
    // client area, with the visible direct children clipped out of the copy.
    // `overlay`, when given, is painted over the layout in the same picture
    // (a page shown over the host's own layout).
    void PaintStandard(HWND host, HDC dc, CVdkObject* overlay = nullptr);

protected:
    // WM_SIZE, WM_ERASEBKGND, WM_NOTIFY of toolbars, the background request
    // and WM_VDK_GETROOT; true when the message was handled (WM_SIZE never
    // is, so it goes on to the default processing).
    bool ProcessHostMessage(HWND host, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HBITMAP keptBitmap_ = nullptr;
    CVdkObject root_{VDK_KIND_CONTAINER};
};

// The template. T supplies `void PaintLayout(HDC dc)`, the painting step
// that the template's WM_PAINT calls between BeginPaint and EndPaint.
template <class T, class TBase> class VDKWindowImpl;

// On a window of the window-template layer: T's message map chains to this
// one first (TW_CHAIN_MESSAGE_MAP(VDKWindowImpl<T, win::WindowImpl<T>>)).
template <class T>
class VDKWindowImpl<T, win::WindowImpl<T>> : public win::WindowImpl<T>, public CVdkHostCore {
public:
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override
    {
        if (mapId != 0)
            return FALSE;
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc)
                static_cast<T*>(this)->PaintLayout(dc);
            EndPaint(hwnd, &ps);
            result = 0;
            return TRUE;
        }
        return ProcessHostMessage(hwnd, message, wParam, lParam, result) ? TRUE : FALSE;
    }
};

// On a pane of the shell's framework: the host's handling runs before T's
// own OnHostedMessage.
template <class T> class VDKWindowImpl<T, CChildWindow> : public CChildWindow, public CVdkHostCore {
public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override
    {
        if (message == WM_PAINT && !wParam) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            if (dc)
                static_cast<T*>(this)->PaintLayout(dc);
            EndPaint(hwnd_, &ps);
            handled = 1;
            return 0;
        }
        LRESULT result = 0;
        if (ProcessHostMessage(hwnd_, message, wParam, lParam, result)) {
            handled = 1;
            return result;
        }
        return static_cast<T*>(this)->OnHostedMessage(message, wParam, lParam, handled);
    }
    // Default of the derived class's own handlers.
    LRESULT OnHostedMessage(UINT, WPARAM, LPARAM, LRESULT& handled) { return NotHandled(handled); }

protected:
    // Deleted as T, or through T's pane interface.
    ~VDKWindowImpl() = default;
};

// A child window that shows one layout stream of the product's skin
// package, loaded when the window is created.
class CVdkWindow : public VDKWindowImpl<CVdkWindow, win::WindowImpl<CVdkWindow>> {
public:
    TW_WINDOW_CLASS_EX("ZTHWND_VdkWindow", CS_DBLCLKS, nullptr)

    // `package` is held for the owner (the window does not read it);
    // `layoutStream` is loaded at WM_CREATE.
    CVdkWindow(const char* package, const char* layoutStream);

    // Creates the window with the host's child styles.
    HWND CreateHost(HWND parent, const RECT& rect, UINT_PTR id = 0);

    const std::string& Package() const { return package_; }
    const std::string& LayoutStream() const { return layoutStream_; }

    void PaintLayout(HDC dc) { PaintStandard(Hwnd(), dc); }

    using HostBase = VDKWindowImpl<CVdkWindow, win::WindowImpl<CVdkWindow>>;
    TW_MESSAGE_MAP_BEGIN(CVdkWindow)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_CHAIN_MESSAGE_MAP(HostBase)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    std::string package_;
    std::string layoutStream_;
};
