// Contract of the scheduler, an outside component created through the
// component manager (CreateManagedObject with CLSID_Scheduler, IID_IScheduler
// and ZTPM_CONTEXT_SERVICE; ids in ZtpmInterfaces.h). Implemented by the
// stand-in platform/Scheduler.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ZtpmInterfaces.h"

// The operations are listed in their vtable order, which is the contract.
struct IScheduler : public IUnknown {
    // 4. S_OK when the task `taskName` (ANSI text) is scheduled and switched
    //    on; S_FALSE when it is not; a failure code when it cannot tell.
    virtual HRESULT STDMETHODCALLTYPE IsTaskEnabled(const char* taskName) = 0;
};
