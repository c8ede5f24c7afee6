// Helpers of the quick-status tests: the answers of the security-engine and
// scheduler stand-ins, and emptying property sets between tests.
#pragma once

#include <windows.h>

#include <string>

#include "PropertySet.h"

namespace test {

// Removes the property set `setName` of this program's private store.
inline void DeletePropertySet(const char* setName)
{
    char root[512] = {};
    if (GetEnvironmentVariableA("TW_ZTPM_ROOT", root, sizeof root) == 0 || !root[0])
        return; // never the machine's own sets
    RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(root) + "\\" + setName).c_str());
}

inline DWORD ReadDword(const char* setName, const char* name, DWORD fallback = 0xDEADBEEF)
{
    CPropertySet set(1, setName);
    DWORD value = 0;
    return set.GetDword(name, &value) ? value : fallback;
}

inline void WriteDword(const char* setName, const char* name, DWORD value)
{
    CPropertySet(1, setName).SetDword(name, value);
}

inline void WriteString(const char* setName, const char* name, const char* text)
{
    CPropertySet(1, setName).SetString(name, text);
}

constexpr char kEngineSet[] = "SecurityEngine";
constexpr char kSchedulerSet[] = "Scheduler";

} // namespace test
