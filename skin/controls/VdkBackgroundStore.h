// What every skinned control window has in common: the background store (a
// copy of what the host painted under the window, taken each time the host
// paints its layout), the background step that starts each paint of such a
// window, and the focus rectangle.
//
// A skinned window object runs its own message map first, then the store's
// handling, then the base procedure of the standard class it is made from:
//
//     TW_MESSAGE_MAP_BEGIN(CMyWnd)
//         TW_ON_MESSAGE(WM_PAINT, OnPaint)
//         TW_VDK_BACKGROUND_STORE(store_)
//     TW_MESSAGE_MAP_END()
//
// The store belongs to the window's thread, like its window.
#pragma once

#include <windows.h>

#include "VdkImageHandle.h"
#include "VdkMessages.h"
#include "WindowTemplates.h"

class CVdkBackgroundStore {
public:
    CVdkBackgroundStore() = default;
    ~CVdkBackgroundStore() { Free(); }
    CVdkBackgroundStore(const CVdkBackgroundStore&) = delete;
    CVdkBackgroundStore& operator=(const CVdkBackgroundStore&) = delete;

    // The store's share of a skinned window's messages; `owner` is the window
    // object whose base procedure WM_SETTEXT goes to first.
    //   WM_ERASEBKGND: handled, 1 (nothing is erased: the window paints its
    //     background itself).
    //   WM_UPDATEUISTATE: handled, 0 (focus and accelerator cues are ignored).
    //   WM_SETTEXT: the base procedure, then the window is invalidated;
    //     handled with the base procedure's result.
    //   WM_SIZE: the copy is dropped; handled, 0.
    //   WM_DESTROY: the copy is dropped; not handled.
    //   WM_VDK_SAVEBKGND: OnSaveBackground; handled, 0.
    // Anything else is not handled.
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                        win::WindowObject& owner);

    // Copies the part of `dc` (the DC `paintedWindow` is being painted into,
    // in its client coordinates) that lies under `window`, and invalidates
    // `window` so it repaints over the new copy. Nothing is kept when the
    // window's parent paints backgrounds on demand, or the window has no
    // area.
    void OnSaveBackground(HWND window, HWND paintedWindow, HDC dc);

    // The copy, a bitmap compatible with the host's DC; empty when none.
    const VdkImageHandle& Image() const { return image_; }
    void Free();

private:
    VdkImageHandle image_;
};

// The background step, first in every paint of a skinned window: asks the
// parent to paint the background under `window` into `dc` (the window's
// client coordinates); when the parent does not, copies the store's bitmap
// to (0, 0) over the client area. `store` may be null.
void VdkPaintBackground(HWND window, HDC dc, const CVdkBackgroundStore* store);

// Draws a dotted rectangle outline in the focus colour: the DWORD
// "DlgSkin.FocusRect.Color" of the property set "DlgSkin" (a COLORREF),
// else the "value" of the section "DlgSkin.FocusRect.Color" of the default
// package's "/config.txt", else red. The colour 0xFFFFFFFF turns focus
// rectangles off for the rest of the process.
void VdkDrawFocusRect(HDC dc, const RECT& rect);

// Whether focus rectangles have been turned off.
bool VdkFocusRectsOff();

#define TW_VDK_BACKGROUND_STORE(store)                                                        \
        if ((store).ProcessMessage(hWnd, uMsg, wParam, lParam, lResult, *this))               \
            return TRUE;
