// Shared state of the component manager stand-in: the module handle and the
// registry root of the property store. Its objects are built on the COM
// frame of ComServer.h, which also keeps the counts for DllCanUnloadNow.
#pragma once

#include <windows.h>

#include <string>

#include "ComServer.h"

namespace ztpm {

extern HMODULE g_module;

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
