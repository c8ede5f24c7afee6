// Stand-in of the window-skin library: it records which skin file each
// window was given (the window property "FennicSkinFile" holds an atom of
// the path) and answers whether the file exists; it draws nothing itself.
#define TW_BUILDING_FENNIC
#include "Fennic.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kSkinProperty[] = "FennicSkinFile";

bool IsSkinFile(const char* path)
{
    if (!path || !*path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Log(const char* call, const char* path)
{
    char logPath[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("TW_FENNIC_LOG", logPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    if (FILE* file = std::fopen(logPath, "ab")) {
        std::fprintf(file, "%s|%s\n", call, path ? path : "");
        std::fclose(file);
    }
}

int Apply(const char* call, HWND window, const char* path)
{
    Log(call, path);
    if (!IsWindow(window) || !IsSkinFile(path))
        return 0;
    // Global atoms hold at most 255 characters; longer paths are recorded
    // as not recorded rather than cut.
    if (std::strlen(path) > 255)
        return 1;
    if (ATOM old = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropA(window, kSkinProperty))))
        GlobalDeleteAtom(old);
    const ATOM atom = GlobalAddAtomA(path);
    if (atom)
        SetPropA(window, kSkinProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
    return 1;
}

} // namespace

TW_FENNIC_API int TW_CALL SetWindowSkin(HWND window, const char* skinPath)
{
    return Apply("SetWindowSkin", window, skinPath);
}

TW_FENNIC_API int TW_CALL fenCustomizeTabControl(HWND tabControl, const char* skinPath)
{
    return Apply("fenCustomizeTabControl", tabControl, skinPath);
}

TW_FENNIC_API int TW_CALL fenGetWindowSkinFile(HWND window, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(window, kSkinProperty)));
    if (!atom)
        return 0;
    return static_cast<int>(GlobalGetAtomNameA(atom, buffer, size));
}
