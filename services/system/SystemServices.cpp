// Small helpers: message pump, file versions, installed components, texts
// and window trees.
#include <objbase.h>

#include <cstring>
#include <vector>

#include "PropertySet.h"
#include "SystemServices.h"

void PumpPendingMessages(HWND window)
{
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        // A quit is taken whatever the window filter says; it belongs to
        // the loop that runs the thread, so it is posted again.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            // Without leaving the loop, the quit just posted would be taken and posted again
            // without end.
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

ULONGLONG GetModuleVersion(const char* fileName)
{
    if (!fileName)
        return 0;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(fileName, &handle);
    if (size == 0)
        return 0;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(fileName, 0, size, block.data()))
        return 0;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
        infoSize < sizeof(VS_FIXEDFILEINFO))
        return 0;
    return (static_cast<ULONGLONG>(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
}

bool IsComponentInstalled(REFCLSID clsid)
{
    LPOLESTR wide = nullptr;
    if (FAILED(StringFromCLSID(clsid, &wide)) || !wide)
        return false;
    char name[64] = {};
    const int converted = WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr);
    // Freed before the conversion is tested, so both outcomes release the string.
    CoTaskMemFree(wide);
    if (converted <= 0)
        return false;
    char path[260] = {};
    CPropertySet components(1, "CLSID");
    if (!components.GetString(name, path, sizeof path) || !path[0])
        return false;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

const char* FindFirstOf(const char* text, const char* set)
{
    if (!text || !set)
        return nullptr;
    for (const char* p = text; *p; ++p) {
        // For "a=b" and the set "=" the answer points to "b". A match on the last character gives
        // a pointer to the ending NUL, not null.
        if (std::strchr(set, *p))
            return p + 1;
    }
    return nullptr;
}

bool IsDescendantWindow(HWND ancestor, HWND window)
{
    while (window && IsWindow(window)) {
        if (window == ancestor)
            return true;
        // GetParent answers the owner for an owned popup, so a dialog counts as lying below the
        // window that owns it. The walk ends with false when no parent is left.
        window = GetParent(window);
    }
    return false;
}
