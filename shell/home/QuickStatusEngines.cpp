#include "QuickStatusEngines.h"

#include "CBSTR.h"
#include "ScopedWin.h"
#include "SecurityEngine.h"
#include "TaskScheduler.h"
#include "ZtpmLoader.h"

namespace {

// The one engine of the process; empty between queries. Never destroyed: an
// engine kept after a failed initialise must not be released during exit,
// when the component manager may already have unloaded its server.
ScopedComPtr<ISecurityEngine>& g_engine = *new ScopedComPtr<ISecurityEngine>;

} // namespace

bool GetSecurityEngine()
{
    if (g_engine)
        return true;
    if (FAILED(CreateManagedObject(CLSID_SecurityEngine, nullptr, ZTPM_CONTEXT_ENGINE,
                                   IID_ISecurityEngine, g_engine.ReceiveVoid())) ||
        !g_engine) {
        // A failed creation leaves no object to release.
        g_engine.Detach();
        return false;
    }
    return SUCCEEDED(g_engine->Initialize(1, 1, 1, 0));
}

void ReleaseSecurityEngine()
{
    g_engine.Reset();
}

void GetRealtimeProtectionState(DWORD* on)
{
    *on = 0;
    if (!GetSecurityEngine())
        return;
    DWORD state = 0;
    *on = g_engine->GetRealtimeProtectionState(&state);
    ReleaseSecurityEngine();
}

void GetEmailProtectionState(DWORD* on)
{
    *on = 0;
    if (!GetSecurityEngine())
        return;
    DWORD state = 0;
    *on = g_engine->GetEmailProtectionState(&state);
    ReleaseSecurityEngine();
}

bool GetDefinitionsDate(PackedDate* date)
{
    if (!GetSecurityEngine())
        return false;
    BSTR rawVersion = nullptr;
    BSTR rawDate = nullptr;
    const HRESULT hr = g_engine->GetDefinitionsInfo(1, &rawVersion, &rawDate);
    // The handles take both texts over, so they are freed on every path.
    const CBSTR version = CBSTR::ConstructBstr(rawVersion, false);
    CBSTR dateText = CBSTR::ConstructBstr(rawDate, false);
    ReleaseSecurityEngine();
    // Only S_OK promises the texts.
    if (hr != S_OK)
        return false;
    const char* ansi = dateText.GetAnsi();
    *date = PackedDateFromText(ansi ? ansi : "");
    return true;
}

bool IsScheduledTaskOn(const char* taskName)
{
    ScopedComPtr<IScheduler> scheduler;
    if (FAILED(CreateManagedObject(CLSID_Scheduler, nullptr, ZTPM_CONTEXT_SERVICE, IID_IScheduler,
                                   scheduler.ReceiveVoid())) ||
        !scheduler) {
        scheduler.Detach();
        return false;
    }
    return scheduler->IsTaskEnabled(taskName) == S_OK;
}
