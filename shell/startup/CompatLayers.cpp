#include "CompatLayers.h"

#include <cstring>

#include "ScopedWin.h"

const char* const CompatLayerTable[kCompatLayerCount] = {
    "WIN95", "WIN98", "NT4SP5", "WIN2000", "XPSP2", "WINSRV03SP1",
};

namespace {

// The first occurrence of `needle` in `text` that starts on a character
// boundary of the active code page; null when there is none.
char* FindOnBoundary(char* text, const char* needle)
{
    const size_t length = std::strlen(needle);
    for (char* p = text; *p;) {
        if (std::strncmp(p, needle, length) == 0)
            return p;
        p = CharNextA(p);
    }
    return nullptr;
}

} // namespace

bool FindCompatLayers(char* text, bool remove)
{
    bool found = false;
    for (const char* name : CompatLayerTable) {
        const size_t length = std::strlen(name);
        // Each occurrence is blanked: a layer listed twice in one value (the
        // compatibility tab and a script may both add it) stays in force as
        // long as one copy is left.
        for (char* p = FindOnBoundary(text, name); p; p = FindOnBoundary(p + length, name)) {
            found = true;
            if (!remove)
                return true;
            std::memset(p, ' ', length);
        }
    }
    return found;
}

bool CheckCompatLayers(HKEY hive, bool remove, const char* programPath)
{
    ScopedRegKey key;
    const REGSAM access = remove ? (KEY_READ | KEY_WRITE) : KEY_READ;
    if (RegCreateKeyExA(hive, kCompatLayersKey, 0, nullptr, 0, access, nullptr, key.Receive(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    HKEY raw = key.Get();

    char text[256] = {};
    DWORD type = 0;
    DWORD size = sizeof text - 1; // keeps a terminator whatever is stored
    if (RegQueryValueExA(raw, programPath, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ || !text[0])
        return false;

    if (!FindCompatLayers(text, remove))
        return false;
    if (!remove)
        return true;
    return RegSetValueExA(raw, programPath, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

bool IsCompatLayerFree(const char* programPath)
{
    return !CheckCompatLayers(HKEY_CURRENT_USER, false, programPath) &&
           !CheckCompatLayers(HKEY_LOCAL_MACHINE, false, programPath);
}

bool RemoveCompatLayers(const char* programPath)
{
    const bool user = CheckCompatLayers(HKEY_CURRENT_USER, true, programPath);
    const bool machine = CheckCompatLayers(HKEY_LOCAL_MACHINE, true, programPath);
    // A hive that could not be rewritten (the machine's, for a user without
    // rights) keeps its layers: then the removal did not work, whatever the
    // other hive gave.
    return (user || machine) && IsCompatLayerFree(programPath);
}

void GetLongModulePath(char* buffer, DWORD size)
{
    std::memset(buffer, 0, size);
    if (GetModuleFileNameA(nullptr, buffer, size) >= size)
        buffer[size - 1] = 0;
    // GetLongPathNameA may work in place; on failure the short form stays.
    const DWORD length = GetLongPathNameA(buffer, buffer, size);
    if (length == 0 || length >= size)
        GetModuleFileNameA(nullptr, buffer, size);
}
