#include "QuickStatusEngines.h"

#include <oleauto.h>

#include <string>

#include "ScopedWin.h"
#include "SecurityEngine.h"
#include "TaskScheduler.h"
#include "ZtpmLoader.h"

namespace {

// The one engine of the process; empty between queries. Never destroyed: an
// engine kept after a failed initialise must not be released during exit,
// when the component manager may already have unloaded its server.
ScopedComPtr<ISecurityEngine>& g_engine = *new ScopedComPtr<ISecurityEngine>;

// Owner of a BSTR that an engine allocated.
class ScopedBstr {
public:
    ScopedBstr() = default;
    ~ScopedBstr() { SysFreeString(text_); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;

    BSTR* Receive()
    {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    // An ANSI copy in the active code page.
    std::string Ansi() const
    {
        if (!text_ || !*text_)
            return std::string();
        const int length = static_cast<int>(SysStringLen(text_));
        const int bytes = WideCharToMultiByte(CP_ACP, 0, text_, length, nullptr, 0, nullptr, nullptr);
        if (bytes <= 0)
            return std::string();
        std::string text(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_ACP, 0, text_, length, &text[0], bytes, nullptr, nullptr);
        return text;
    }

private:
    BSTR text_ = nullptr;
};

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
    ScopedBstr version;
    ScopedBstr dateText;
    const HRESULT hr = g_engine->GetDefinitionsInfo(1, version.Receive(), dateText.Receive());
    ReleaseSecurityEngine();
    // Only S_OK promises the texts; both are freed on every path.
    if (hr != S_OK)
        return false;
    *date = PackedDateFromText(dateText.Ansi().c_str());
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
