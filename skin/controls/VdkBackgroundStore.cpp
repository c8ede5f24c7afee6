/*
 * Keeps a bitmap of what the host painted under a control and gives it back when the control
 * paints itself. WM_VDK_SAVEBKGND leads through ProcessMessage to OnSaveBackground, which fills
 * the bitmap and invalidates the control; in the paint that follows, VdkPaintBackground copies the
 * bitmap out. Both steps ask the parent first and leave the bitmap alone when it paints
 * backgrounds on demand. The focus rectangle does not use the store; it depends on a process-wide
 * flag that ends the colour lookups once set.
 */
#include "VdkBackgroundStore.h"

#include <atomic>
#include <memory>

#include "PropertySet.h"
#include "VdkDocument.h"
#include "VdkGdiScope.h"
#include "VdkPackage.h"
#include "VdkValues.h"
#include "WindowTemplates.h"

namespace {

// Set once a focus colour of 0xFFFFFFFF was read; never cleared.
std::atomic<bool> g_focusRectsOff{false};

// A memory DC compatible with another, deleted on exit.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDc()
    {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// The property set wins over the package's config section. The fallback 255 is 0x000000FF, pure
// red, because a COLORREF holds red in its lowest byte.
COLORREF FocusColor()
{
    {
        CPropertySet set(1, "DlgSkin");
        DWORD stored = 0;
        if (set.GetDword("DlgSkin.FocusRect.Color", &stored))
            return stored;
    }
    COLORREF colour = 255;
    const std::string package = VdkGetPackageName();
    std::unique_ptr<CVdkSection> section =
        VdkLoadSection(package.c_str(), "/config.txt", "DlgSkin.FocusRect.Color");
    if (section) {
        const std::string value = section->Get("value");
        if (!value.empty())
            colour = static_cast<COLORREF>(ParseIntValue(value.c_str()));
    }
    return colour;
}

} // namespace

void CVdkBackgroundStore::Free()
{
    if (image_.handle) {
        // Icons and bitmaps have different release calls, so the kind must be right whenever a
        // handle is stored.
        if (image_.kind == 1)
            DestroyIcon(static_cast<HICON>(image_.handle));
        else
            DeleteObject(image_.handle);
    }
    image_.Clear();
}

BOOL CVdkBackgroundStore::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result, win::WindowObject& owner)
{
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return TRUE;
    case WM_UPDATEUISTATE:
        result = 0;
        return TRUE;
    case WM_SETTEXT:
        result = owner.DefaultProc(message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case WM_SIZE:
        Free();
        result = 0;
        return TRUE;
    case WM_DESTROY:
        Free();
        // Not handled, so the window's normal destruction goes on after the copy is gone.
        return FALSE;
    case WM_VDK_SAVEBKGND:
        OnSaveBackground(window, reinterpret_cast<HWND>(wParam), reinterpret_cast<HDC>(lParam));
        result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

void CVdkBackgroundStore::OnSaveBackground(HWND window, HWND paintedWindow, HDC dc)
{
    if (!dc || !IsWindow(window))
        return;
    HWND parent = GetParent(window);
    if (parent && VdkAskParentPaintsBackground(parent))
        return;
    RECT rect;
    if (!GetWindowRect(window, &rect) || IsRectEmpty(&rect))
        return;
    // Turns the screen rectangle into the painted window's client coordinates, the ones dc uses.
    // The 2 maps both corners, as a RECT is two POINTs.
    MapWindowPoints(nullptr, paintedWindow, reinterpret_cast<POINT*>(&rect), 2);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    // A bitmap of the same size is reused and simply overwritten; only a changed size needs a new
    // one.
    if (image_.handle && (image_.width != width || image_.height != height))
        Free();
    if (!image_.handle) {
        HBITMAP bitmap = win::CreateScreenBitmap(dc, width, height);
        SIZE size = {0, 0};
        if (!bitmap)
            return;
        // The size as the bitmap has it, so the next paint compares with
        // what was really made.
        GetBitmapSize(bitmap, &size);
        image_.kind = 0;
        image_.bits = nullptr;
        image_.handle = bitmap;
        image_.width = size.cx;
        image_.height = size.cy;
    }
    MemoryDc memory(dc);
    if (!memory.Get())
        return;
    {
        VdkSelectObject select(memory.Get(), image_.handle);
        BitBlt(memory.Get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    }
    InvalidateRect(window, nullptr, TRUE);
}

void VdkPaintBackground(HWND window, HDC dc, const CVdkBackgroundStore* store)
{
    if (!window || !dc)
        return;
    HWND parent = GetParent(window);
    if (parent && VdkAskParentForBackground(parent, dc, window))
        return;
    // Without a copy the DC is left as it is; a new copy invalidates the window, which then paints
    // again.
    if (!store || !store->Image().handle)
        return;
    RECT client;
    if (!GetClientRect(window, &client))
        return;
    MemoryDc memory(dc);
    if (!memory.Get())
        return;
    VdkSelectObject select(memory.Get(), store->Image().handle);
    BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, memory.Get(), 0, 0, SRCCOPY);
}

void VdkDrawFocusRect(HDC dc, const RECT& rect)
{
    if (g_focusRectsOff.load())
        return;
    // The colour is looked up on each draw until it turns out to be the off value, so a changed
    // setting shows at the next draw.
    const COLORREF colour = FocusColor();
    if (colour == 0xFFFFFFFF) {
        g_focusRectsOff.store(true);
        return;
    }
    HPEN pen = CreatePen(PS_DOT, 1, colour);
    if (!pen)
        return;
    {
        // The selections are confined to this block because a pen must not be deleted while it is
        // selected into a DC. The null brush keeps Rectangle from filling over the button's
        // picture.
        VdkSelectObject selectPen(dc, pen);
        VdkSelectObject selectBrush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    DeleteObject(pen);
}

bool VdkFocusRectsOff()
{
    return g_focusRectsOff.load();
}
