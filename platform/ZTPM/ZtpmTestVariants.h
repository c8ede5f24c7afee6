// Test-only builds of the component manager stand-in, used by the loader's
// tests (each is copied into a temporary folder as "ZTPM.DLL"):
//   ZtpmNoEvent.dll        lacks DllGetEventHandle
//   ZtpmUnsignalled.dll    its ready event starts unsignalled; the export
//                          ZtpmTestSignalReady sets it
//   ZtpmCreateFails.dll    DllCreateObject and DllGetClassObject both fail
//   ZtpmCreateOnly.dll     DllCreateObject fails, DllGetClassObject missing
//   ZtpmFactoryOnly.dll    DllCreateObject fails, DllGetClassObject works
//   ZtpmGrowing.dll        GetString always fills the whole buffer without
//                          a NUL and asks for 100 bytes more
#pragma once

#include <windows.h>

// DllCreateObject's failure in the failing builds.
#define ZTPM_TEST_E_CREATE ((HRESULT)0x8004E101L)
// DllGetClassObject's failure in ZtpmCreateFails.dll.
#define ZTPM_TEST_E_FACTORY ((HRESULT)0x8004E102L)

// Export of ZtpmUnsignalled.dll: signals the ready event.
typedef void(__stdcall* PFN_ZtpmTestSignalReady)();
