// Windows for the control-element tests: a skinned control window built the
// way the engine's skinned classes are (its own map, then the background
// store, then the STATIC procedure), a creation for the control kinds that
// makes one, and a host window that owns a layout, paints it through a
// memory DC and answers the skin messages of a host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "VdkBackgroundStore.h"
#include "VdkControl.h"
#include "VdkMessages.h"
#include "VdkObject.h"
#include "WindowTemplates.h"

namespace test {

// A superclass of STATIC that paints its background step and then a black
// 4 by 4 square in its bottom-right corner, and counts what reached it.
class SkinnedTestWnd final : public win::WindowImpl<SkinnedTestWnd> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, "STATIC")

    CVdkBackgroundStore store;
    int moves = 0;                   // WM_WINDOWPOSCHANGED
    int saves = 0;                   // WM_VDK_SAVEBKGND
    HWND lastPainted = nullptr;      // its wParam
    int paints = 0;

    TW_MESSAGE_MAP_BEGIN(SkinnedTestWnd)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(WM_PRINTCLIENT, OnPaint)
        TW_ON_MESSAGE(WM_WINDOWPOSCHANGED, OnMoved)
        TW_ON_MESSAGE(WM_VDK_SAVEBKGND, OnSave)
        TW_ON_MESSAGE(WM_VDK_GETOBJECT, OnGetObject)
        TW_VDK_BACKGROUND_STORE(store)
    TW_MESSAGE_MAP_END()

    static SkinnedTestWnd* Of(HWND window)
    {
        return reinterpret_cast<SkinnedTestWnd*>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0));
    }

    void OnFinalMessage(HWND) override { delete this; }

private:
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        ++paints;
        PAINTSTRUCT ps;
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(Hwnd(), &ps);
        VdkPaintBackground(Hwnd(), dc, &store);
        RECT client;
        GetClientRect(Hwnd(), &client);
        RECT marker = {client.right - 4, client.bottom - 4, client.right, client.bottom};
        FillRect(dc, &marker, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (!wParam)
            EndPaint(Hwnd(), &ps);
        return 0;
    }
    LRESULT OnMoved(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        ++moves;
        handled = FALSE;
        return 0;
    }
    LRESULT OnSave(UINT, WPARAM wParam, LPARAM, BOOL& handled)
    {
        ++saves;
        lastPainted = reinterpret_cast<HWND>(wParam);
        handled = FALSE; // on to the store
        return 0;
    }
    LRESULT OnGetObject(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(this); }
};

// What the control creations below saw.
struct CreationCall {
    BYTE kind;
    UINT id;
    std::string tooltip; // "(none)" for null
    std::string section;
    HWND host;
};

inline std::vector<CreationCall>& Creations()
{
    static std::vector<CreationCall> calls;
    return calls;
}

inline void LogCreation(const CVdkControl& control, const VdkControlCreation& creation)
{
    Creations().push_back({control.GetControlKind(), creation.id,
                           creation.tooltipText ? creation.tooltipText : "(none)",
                           creation.section->GetName(), creation.host});
}

// Makes a SkinnedTestWnd as the kind's window.
inline bool CreateSkinnedTestWnd(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    LogCreation(control, creation);
    auto* object = new SkinnedTestWnd;
    HWND made = object->Create(creation.host, win::kDefaultRect, nullptr, kVdkStaticStyle, 0, creation.id);
    if (!made) {
        delete object;
        return false;
    }
    *window = made;
    return true;
}

// Refuses: the element is dropped.
inline bool RefuseCreation(CVdkControl& control, const VdkControlCreation& creation, HWND*)
{
    LogCreation(control, creation);
    return false;
}

// Succeeds without a window, as a failed adoption does.
inline bool CreateNoWindow(CVdkControl& control, const VdkControlCreation& creation, HWND*)
{
    LogCreation(control, creation);
    return true;
}

// Installs one creation for every kind 1 to 7 and puts the old ones back.
class ScopedCreators {
public:
    explicit ScopedCreators(VdkControlCreator creator)
    {
        Creations().clear();
        for (BYTE kind = 1; kind <= 7; ++kind)
            old_[kind] = VdkSetControlCreator(kind, creator);
    }
    ~ScopedCreators()
    {
        for (BYTE kind = 1; kind <= 7; ++kind)
            VdkSetControlCreator(kind, old_[kind]);
        Creations().clear();
    }
    ScopedCreators(const ScopedCreators&) = delete;
    ScopedCreators& operator=(const ScopedCreators&) = delete;

private:
    VdkControlCreator old_[8] = {};
};

// A captionless top-level window owning a layout: lays it out on WM_SIZE,
// paints it through a memory DC (so controls copy the layout, not the
// screen) and answers WM_VDK_PAINTBKGND and WM_VDK_GETROOT. With
// `paintsOnDemand` it answers the question with 1 and fills a child's
// background with `demandColour` when asked.
class TestHost final : public win::WindowImpl<TestHost> {
public:
    TW_WINDOW_CLASS_EX(nullptr, CS_HREDRAW | CS_VREDRAW, nullptr)

    CVdkObject root{VDK_KIND_CONTAINER};
    bool paintsOnDemand = false;
    COLORREF demandColour = RGB(255, 255, 0);
    int questions = 0;
    int requests = 0;
    HWND lastRequester = nullptr;

    ~TestHost()
    {
        // The controls' windows go with the tree, before the host's window.
        root.DeleteChildren();
        if (Hwnd())
            DestroyWindow(Hwnd());
    }

    // A visible popup at (x, y) of `width` by `height`, shown without
    // activation so Wine does not wait for a window manager.
    HWND Open(int x, int y, int width, int height)
    {
        RECT rect = {x, y, x + width, y + height};
        HWND hwnd = Create(nullptr, rect, "", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW);
        if (hwnd)
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        return hwnd;
    }

    // Builds `layout` with this window as the host and lays it out.
    void Load(const std::string& layout)
    {
        document_.Parse(layout.data(), layout.size());
        root.Build(Hwnd(), document_, nullptr, nullptr);
        RECT client;
        GetClientRect(Hwnd(), &client);
        root.Layout(SIZE{client.right, client.bottom});
    }

    // Paints the host now and lets its children repaint.
    void Repaint()
    {
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }

    CVdkControl* Control(const char* name) const
    {
        CVdkObject* element = root.FindByName(name);
        return element && element->GetKind() == VDK_KIND_CONTROL ? static_cast<CVdkControl*>(element) : nullptr;
    }

    TW_MESSAGE_MAP_BEGIN(TestHost)
        TW_ON_MESSAGE(WM_SIZE, OnSize)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(WM_ERASEBKGND, OnErase)
        TW_ON_MESSAGE(WM_VDK_PAINTBKGND, OnPaintBackground)
        TW_ON_MESSAGE(WM_VDK_GETROOT, OnGetRoot)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled)
    {
        root.Layout(SIZE{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        handled = FALSE;
        return 0;
    }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Hwnd(), &ps);
        RECT client;
        GetClientRect(Hwnd(), &client);
        {
            win::MemoryDC memory(dc, client);
            FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            root.Paint(Hwnd(), memory);
        }
        EndPaint(Hwnd(), &ps);
        return 0;
    }
    LRESULT OnErase(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaintBackground(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        if (!wParam && !lParam) {
            ++questions;
            return paintsOnDemand ? 1 : 0;
        }
        ++requests;
        lastRequester = reinterpret_cast<HWND>(lParam);
        if (!paintsOnDemand)
            return 0;
        RECT client;
        GetClientRect(lastRequester, &client);
        HBRUSH brush = CreateSolidBrush(demandColour);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    LRESULT OnGetRoot(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(&root); }

    CVdkDocument document_;
};

// The colour of a window's client pixel as shown.
inline COLORREF ShownPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

inline std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A window's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace test
