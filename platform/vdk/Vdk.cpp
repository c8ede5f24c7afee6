// Stand-in of the global skin library. vdkInitGlobalSkin has nothing to set
// up (the programs' windows are skinned by Fennic.dll and the skin engine);
// vdkSubclassDialog draws owner-drawn push buttons flat in the suite's
// colours, so a window of such buttons needs no drawing code of its own.
#define TW_BUILDING_VDK
#include "VdkGlobalSkin.h"

#include <commctrl.h>

#include <atomic>

namespace {

constexpr UINT_PTR kButtonSkinId = 0x56444B32; // "VDK2"

std::atomic<bool> g_initialised{false};

const VdkButtonSkinInfo kButtonSkin = {
    sizeof(VdkButtonSkinInfo),
    RGB(0xFF, 0xFF, 0xFF), // face
    RGB(0xE8, 0xF4, 0xF9), // hot
    RGB(0xD3, 0xE9, 0xF2), // pressed
    RGB(0xD9, 0xDE, 0xE3), // border
    RGB(0x1E, 0x2A, 0x33), // text
    RGB(0xA3, 0xAE, 0xB7), // disabled text
    RGB(0x1B, 0x7F, 0xA3), // focus
};

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    const COLORREF old = SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

void DrawButton(const DRAWITEMSTRUCT& item, const VdkButtonSkinInfo& skin)
{
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool hot = (item.itemState & ODS_HOTLIGHT) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    FillSolid(dc, rect, focused ? skin.focus : skin.border);
    InflateRect(&rect, -1, -1);
    FillSolid(dc, rect, pressed ? skin.facePressed : hot ? skin.faceHot : skin.face);

    char text[256] = {};
    GetWindowTextA(item.hwndItem, text, sizeof text);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, disabled ? skin.textDisabled : skin.text);
    if (pressed)
        OffsetRect(&rect, 1, 1);
    DrawTextA(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
}

LRESULT CALLBACK ButtonSkinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR data)
{
    if (message == WM_DRAWITEM && lParam) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        char className[32] = {};
        if (item.CtlType == ODT_BUTTON && item.hwndItem &&
            GetClassNameA(item.hwndItem, className, sizeof className) && lstrcmpiA(className, "Button") == 0) {
            DrawButton(item, *reinterpret_cast<const VdkButtonSkinInfo*>(data));
            return TRUE;
        }
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, ButtonSkinProc, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

TW_EXPORT int TW_CALL vdkInitGlobalSkin()
{
    g_initialised = true;
    return 1;
}

TW_EXPORT const VdkButtonSkinInfo* TW_CALL vdkGetButtonSkinInfo()
{
    return &kButtonSkin;
}

TW_EXPORT int TW_CALL vdkSubclassDialog(HWND window, int mode, const VdkButtonSkinInfo* info)
{
    if (!IsWindow(window) || mode != VDK_SKIN_OWNERDRAW_BUTTONS)
        return 0;
    if (!info || info->size != sizeof(VdkButtonSkinInfo))
        info = &kButtonSkin;
    // Installing again under the same id only replaces the record.
    return SetWindowSubclass(window, ButtonSkinProc, kButtonSkinId, reinterpret_cast<DWORD_PTR>(info)) ? 1 : 0;
}
