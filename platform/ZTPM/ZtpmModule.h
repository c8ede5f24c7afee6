// Shared state of the component manager stand-in: the module handle, the
// count of live objects and server locks (for DllCanUnloadNow) and the
// registry root of the property store.
#pragma once

#include <windows.h>

#include <string>

namespace ztpm {

extern HMODULE g_module;

void ObjectCreated();
void ObjectDestroyed();
void LockServer(bool lock);
bool CanUnload();

// Folder of ZTPM.DLL itself, without a trailing backslash.
std::string ModuleFolder();

// HKEY_CURRENT_USER key under which every set is one sub-key: the
// environment variable TW_ZTPM_ROOT when set and not empty (tests give each
// run its own root), else "Software\Tidewell\PropertySets".
std::string StoreRoot();

// Creates the store's own objects (property set, creator); other classes
// are served through the creator's table.
HRESULT CreateOwnObject(REFCLSID clsid, REFIID iid, void** object);

} // namespace ztpm
