// The creator object: creates the component manager's own objects and the
// classes registered in ManagedClasses.h, whose DLLs it loads from its own
// folder and keeps until a shut-down request finds them unloadable.
#include <mutex>
#include <string>
#include <vector>

#include "ManagedClasses.h"
#include "ScopedWin.h"
#include "ZtpmInterfaces.h"
#include "ZtpmModule.h"

namespace ztpm {
namespace {

struct LoadedServer {
    std::string dllName;
    ScopedModule module;
};

std::mutex g_serversLock;
std::vector<LoadedServer> g_servers;

const ManagedClass* FindManagedClass(REFCLSID clsid)
{
    for (const ManagedClass& entry : kManagedClasses) {
        if (entry.clsid && IsEqualCLSID(*entry.clsid, clsid))
            return &entry;
    }
    return nullptr;
}

HMODULE ServerModule(const char* dllName)
{
    std::lock_guard<std::mutex> guard(g_serversLock);
    for (const LoadedServer& server : g_servers) {
        if (lstrcmpiA(server.dllName.c_str(), dllName) == 0)
            return server.module.Get();
    }
    // Loaded by full path from our own folder, never by search.
    const std::string path = ModuleFolder() + "\\" + dllName;
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return nullptr;
    g_servers.push_back(LoadedServer{dllName, ScopedModule(module)});
    return module;
}

// A class whose DLL is not beside the component manager may still be
// registered as an in-process server of its own (regsvr32): the quick-scan
// library registers the security engine's class that way.
HRESULT CreateRegisteredClass(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object)
{
    ScopedComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.ReceiveVoid());
    if (FAILED(hr))
        return hr == CO_E_NOTINITIALIZED ? hr : REGDB_E_CLASSNOTREG;
    return factory->CreateInstance(outer, iid, object);
}

HRESULT CreateManagedClass(const ManagedClass& entry, IUnknown* outer, REFIID iid, void** object)
{
    HMODULE module = ServerModule(entry.dllName);
    if (!module)
        return CreateRegisteredClass(*entry.clsid, outer, iid, object);
    auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    ScopedComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(*entry.clsid, IID_IClassFactory, factory.ReceiveVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, iid, object);
}

// Frees the servers that agree to be unloaded; true when none is left.
bool FreeIdleServers()
{
    std::lock_guard<std::mutex> guard(g_serversLock);
    for (auto it = g_servers.begin(); it != g_servers.end();) {
        auto canUnload = it->module.Proc<PFN_DllCanUnloadNow>("DllCanUnloadNow");
        if (!canUnload || canUnload() == S_OK)
            it = g_servers.erase(it);
        else
            ++it;
    }
    return g_servers.empty();
}

class ComponentCreator final : public standin::ComObject<IComponentCreator> {
public:
    ComponentCreator() : ComObject(IID_IZtpmComponentCreator) {}

    HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                             void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (const ManagedClass* entry = FindManagedClass(clsid))
            return CreateManagedClass(*entry, outer, iid, object);
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return CreateOwnObject(clsid, iid, object);
    }

    HRESULT STDMETHODCALLTYPE Shutdown(DWORD flags) override
    {
        return FreeIdleServers() ? S_OK : S_FALSE;
    }
};

} // namespace

HRESULT CreateComponentCreator(REFIID iid, void** object)
{
    return standin::HandOut(new ComponentCreator, iid, object);
}

} // namespace ztpm
