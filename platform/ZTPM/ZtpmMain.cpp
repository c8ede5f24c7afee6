// Exports of the component manager stand-in: the ready event, direct object
// creation, the class-object export and the unload test. The test-only
// builds (ZtpmTestVariants.h) change these exports through ZTPM_VARIANT_*.
#include <atomic>
#include <string>

#include "ScopedWin.h"
#include "ZtpmInterfaces.h"
#include "ZtpmModule.h"
#include "ZtpmTestVariants.h"

namespace ztpm {

HRESULT CreatePropertyStore(REFIID iid, void** object);
HRESULT CreateComponentCreator(REFIID iid, void** object);

HMODULE g_module = nullptr;

namespace {

// Counts the live ComObject instances through their constructor and destructor. It is atomic
// because COM objects may be made and released on different threads.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// The ready event, made on first request. The normal build signals it at
// once; the unsignalled test build waits for ZtpmTestSignalReady.
[[maybe_unused]] ScopedHandle& ReadyEvent()
{
#ifdef ZTPM_VARIANT_UNSIGNALLED
    constexpr BOOL initiallySet = FALSE;
#else
    constexpr BOOL initiallySet = TRUE;
#endif
    // Made once, by whichever call comes first, and shared from then on. Manual reset (the TRUE)
    // keeps the event signalled for every later waiter once it is set.
    static ScopedHandle event(CreateEventA(nullptr, TRUE, initiallySet, nullptr));
    return event;
}

// One factory type serves both of the module's own classes by remembering the class id. Being a
// ComObject itself, a factory that a client still holds counts as a live object and makes
// CanUnload answer false.
class ClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    explicit ClassFactory(REFCLSID clsid) : clsid_(clsid) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return CreateOwnObject(clsid_, iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        // The ztpm:: qualifier is needed: a plain LockServer would find this method again and
        // recurse. Comparing with FALSE makes any nonzero BOOL count as a lock.
        ztpm::LockServer(lock != FALSE);
        return S_OK;
    }

private:
    // A copy, since the caller's reference need not outlive the call that made the factory.
    CLSID clsid_;
};

} // namespace

void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
void LockServer(bool lock) { lock ? ++g_locks : --g_locks; }
bool CanUnload() { return g_objects == 0 && g_locks == 0; }

std::string ModuleFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(g_module, path, MAX_PATH);
    // GetModuleFileNameA returns 0 on failure and the buffer size when it had to cut the path, so
    // a length of MAX_PATH means a truncated name. Both end in an empty folder.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string StoreRoot()
{
    char root[512] = {};
    const DWORD length = GetEnvironmentVariableA("TW_ZTPM_ROOT", root, sizeof root);
    // For a value that does not fit, the call returns the size needed instead of the length
    // copied. Values up to 511 characters are therefore taken, and longer ones fall back to the
    // default key.
    if (length > 0 && length < sizeof root)
        return std::string(root, length);
    return "Software\\Tidewell\\PropertySets";
}

HRESULT CreateOwnObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (IsEqualCLSID(clsid, CLSID_ZtpmPropertySet))
        return CreatePropertyStore(iid, object);
    if (IsEqualCLSID(clsid, CLSID_ZtpmComponentCreator))
        return CreateComponentCreator(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace ztpm

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // ModuleFolder depends on this handle: with a null one, GetModuleFileNameA would give the
        // path of the running program instead of this DLL.
        ztpm::g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

#ifndef ZTPM_VARIANT_NO_EVENT
TW_EXPORT HRESULT TW_CALL DllGetEventHandle(HANDLE* event)
{
    if (!event)
        return E_POINTER;
    *event = ztpm::ReadyEvent().Get();
    return *event ? S_OK : E_FAIL;
}
#endif

#ifdef ZTPM_VARIANT_UNSIGNALLED
TW_EXPORT void TW_CALL ZtpmTestSignalReady()
{
    SetEvent(ztpm::ReadyEvent().Get());
}
#endif

TW_EXPORT HRESULT TW_CALL DllCreateObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
#if defined(ZTPM_VARIANT_CREATE_FAILS)
    return ZTPM_TEST_E_CREATE;
#else
    return ztpm::CreateOwnObject(clsid, iid, object);
#endif
}

#ifndef ZTPM_VARIANT_NO_FACTORY
TW_EXPORT HRESULT TW_CALL DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
#ifdef ZTPM_VARIANT_FACTORY_FAILS
    return ZTPM_TEST_E_FACTORY;
#else
    // Refuses an unknown class here, so that a client never gets a factory whose every
    // CreateInstance would fail.
    if (!IsEqualCLSID(clsid, CLSID_ZtpmPropertySet) && !IsEqualCLSID(clsid, CLSID_ZtpmComponentCreator))
        return CLASS_E_CLASSNOTAVAILABLE;
    // The factory starts with one reference; Hand raises it to 2 for the caller and drops it back
    // to 1. If the interface is not supported, the drop goes from 1 to 0 and deletes the factory.
    return ztpm::ClassFactory::Hand(new ztpm::ClassFactory(clsid), iid, object);
#endif
}
#endif

TW_EXPORT HRESULT TW_CALL DllCanUnloadNow()
{
    return ztpm::CanUnload() ? S_OK : S_FALSE;
}
