#include "ProcessWindows.h"

#include <cstring>

namespace {

struct Search {
    DWORD processId;
    const char* className;
    WindowVisibility visibility;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    if (search->visibility == WindowVisibility::kVisibleOnly && !IsWindowVisible(window))
        return TRUE;
    // Room for the longest class name there can be (256 characters), so a
    // longer name is never cut down to the one searched for.
    char name[257] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, search->className) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

HWND FindProcessTopLevel(DWORD processId, const char* className, WindowVisibility visibility)
{
    Search search = {processId, className, visibility, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
