// A tool module for the shell's tests: both creation functions, a
// DestroyComponentUI that refuses while asked to, and a dependency on a
// library that lies only in this module's own folder.
#include <windows.h>

#include "ToolModuleApi.h"

TW_EXTERN_C __declspec(dllimport) int TW_CALL ToolFixtureDependencyValue();

namespace {
int g_createCalls = 0;
int g_createExCalls = 0;
char g_lastList[256] = {};
BOOL g_refuse = FALSE;
} // namespace

TW_EXPORT HWND TW_CALL CreateComponentUI(HWND parent, RECT* rect)
{
    ++g_createCalls;
    return CreateWindowExA(0, "STATIC", "page", WS_CHILD, rect->left, rect->top, rect->right,
                           rect->bottom, parent, nullptr, nullptr, nullptr);
}

TW_EXPORT HWND TW_CALL CreateComponentUIEx(HWND parent, RECT* rect, const char* list)
{
    ++g_createExCalls;
    // Keep the whole list, zero separators included.
    size_t n = 0;
    while (n + 1 < sizeof g_lastList && !(list[n] == '\0' && (n == 0 || list[n - 1] == '\0'))) {
        g_lastList[n] = list[n];
        ++n;
    }
    g_lastList[n] = '\0';
    return CreateWindowExA(0, "STATIC", "page", WS_CHILD, rect->left, rect->top, rect->right,
                           rect->bottom, parent, nullptr, nullptr, nullptr);
}

TW_EXPORT BOOL TW_CALL DestroyComponentUI(HWND page, int force)
{
    if (g_refuse && force == 0) {
        return FALSE;
    }
    DestroyWindow(page);
    return TRUE;
}

// Test access.
TW_EXPORT int TW_CALL ToolFixtureCalls(int extended)
{
    return extended ? g_createExCalls : g_createCalls;
}
TW_EXPORT const char* TW_CALL ToolFixtureLastList()
{
    return g_lastList;
}
TW_EXPORT int TW_CALL ToolFixtureDependency()
{
    return ToolFixtureDependencyValue();
}
