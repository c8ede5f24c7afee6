// The one registry of objects that CreateManagedObject can create, besides
// the component manager's own (property set, creator).
//
// To register a class, add one line such as
//   {&CLSID_Scheduler, "Scheduler.dll"},
// to kManagedClasses, before the closing entry: its class id (from
// include/ZtpmInterfaces.h) and the file name of a DLL that lies in the
// same folder as ZTPM.DLL (build/<arch>/bin) and exports
//   HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID, void**)
//   HRESULT __stdcall DllCanUnloadNow()
// (add both names to that DLL's tw_check_exports). The creator loads the
// DLL on first use, asks its class factory for the object with the caller's
// outer object and interface id, and keeps the DLL loaded until the
// component manager's shut-down requests find it idle (no object, nothing
// being made) for a second. When the DLL is
// not there, the class is created from its in-process server registration
// instead (CoGetClassObject), as regsvr32 writes it; the caller must have
// initialised COM for that.
#pragma once

#include "ZtpmInterfaces.h"

namespace ztpm {

struct ManagedClass {
    const CLSID* clsid;
    const char* dllName;
};

inline const ManagedClass kManagedClasses[] = {
    {&CLSID_SecurityEngine, "SecurityEngine.dll"},
    {&CLSID_Scheduler, "Scheduler.dll"},
    {&CLSID_MarkupRenderer, "MarkupRenderer.dll"},
    {&CLSID_SensorEngine, "SensorEngine.dll"},
    {nullptr, nullptr},
};

} // namespace ztpm
