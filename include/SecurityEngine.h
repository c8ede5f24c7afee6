// Contract of the security engine, an outside component created through the
// component manager (CreateManagedObject with CLSID_SecurityEngine,
// IID_ISecurityEngine and ZTPM_CONTEXT_ENGINE; ids in ZtpmInterfaces.h).
// Implemented by the stand-in platform/SecurityEngine.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include "ZtpmInterfaces.h"

// The operations are listed in their vtable order, which is the contract.
struct ISecurityEngine : public IUnknown {
    // 4. Non-zero while real-time (file) protection is on; the same value
    //    is written to *state.
    virtual DWORD STDMETHODCALLTYPE GetRealtimeProtectionState(DWORD* state) = 0;
    // 5. Non-zero while e-mail protection is on; the same value is written
    //    to *state.
    virtual DWORD STDMETHODCALLTYPE GetEmailProtectionState(DWORD* state) = 0;
    // 6. Prepares the engine; the shell calls it once after each creation
    //    with (1, 1, 1, 0).
    virtual HRESULT STDMETHODCALLTYPE Initialize(DWORD a, DWORD b, DWORD c, DWORD d) = 0;
    // 7. Information on the pattern files, asked with kind 1: *version and
    //    *dateText are allocated with SysAllocString and freed by the caller
    //    (SysFreeString). The date text begins "YYYY-MM-DD" (any separators).
    virtual HRESULT STDMETHODCALLTYPE GetDefinitionsInfo(DWORD kind, BSTR* version,
                                                         BSTR* dateText) = 0;
};
