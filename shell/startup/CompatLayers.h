// Windows compatibility-mode layers recorded for the program file. Layers
// such as "WIN98" make the system lie about its version and break the
// shell, so start-up offers to remove them.
#pragma once

#include <windows.h>

#include <cstddef>

// The layer names looked for, in the order they are searched.
constexpr int kCompatLayerCount = 6;
extern const char* const CompatLayerTable[kCompatLayerCount];

// The key, under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, whose REG_SZ
// values are named after program paths and list their layers.
constexpr char kCompatLayersKey[] =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

// Whether `text` (a layers value) names one of the table's layers. With
// `remove`, every occurrence of every name is overwritten with blanks of the
// same length. The search honours double-byte characters, so a name is never
// matched across a character boundary.
bool FindCompatLayers(char* text, bool remove);

// The layers value of `programPath` under `hive`: true when it names a layer
// and, with `remove`, the blanked text was written back.
bool CheckCompatLayers(HKEY hive, bool remove, const char* programPath);
// True when neither the current user nor the machine lists a layer for the path.
bool IsCompatLayerFree(const char* programPath);
// Removes the layers from both hives. True only when something was removed
// and no layer is left in either hive afterwards.
bool RemoveCompatLayers(const char* programPath);

// The program's own file, long form, into `buffer` (zeroed first).
void GetLongModulePath(char* buffer, DWORD size);
