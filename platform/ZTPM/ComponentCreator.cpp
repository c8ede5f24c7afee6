// The creator object: creates the component manager's own objects and the
// classes registered in ManagedClasses.h, whose DLLs it loads from its own
// folder and keeps until shut-down requests find them idle for a while.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ManagedClasses.h"
#include "ScopedWin.h"
#include "ZtpmInterfaces.h"
#include "ZtpmModule.h"

namespace ztpm {
namespace {

// A server DLL that a shut-down request finds idle is freed only once it
// has stayed idle this long with nothing made from it meanwhile. An
// object's last Release still runs code of its DLL after the count that
// DllCanUnloadNow reads has gone to zero; freeing the DLL at once could pull
// that code from under the releasing thread.
constexpr DWORD kUnloadDelayMs = 1000;

struct LoadedServer {
    std::string dllName;
    ScopedModule module;
    // Creations under way: the server stays loaded while one runs, whatever
    // DllCanUnloadNow answers (before the object exists it answers S_OK).
    int creating = 0;
    // Creations begun since the DLL was loaded; a change since the server
    // was first found idle starts its wait again.
    unsigned long creations = 0;
    bool idle = false;
    unsigned long idleCreations = 0;
    DWORD idleSinceMs = 0;

    bool Unloadable() const
    {
        if (creating > 0)
            return false;
        auto canUnload = module.Proc<PFN_DllCanUnloadNow>("DllCanUnloadNow");
        return !canUnload || canUnload() == S_OK;
    }
};

// The loaded servers. When the component manager itself is unloaded, the
// servers that still have objects, or whose idle wait has not run out, are
// left loaded for good rather than pulled from under those objects.
class ServerList {
public:
    ServerList() = default;
    ServerList(const ServerList&) = delete;
    ServerList& operator=(const ServerList&) = delete;
    ~ServerList()
    {
        for (auto& server : servers) {
            if (!server->Unloadable() || !IdleLongEnough(*server, GetTickCount()))
                server->module.Detach();
        }
    }

    static bool IdleLongEnough(const LoadedServer& server, DWORD nowMs)
    {
        return server.idle && server.idleCreations == server.creations &&
               nowMs - server.idleSinceMs >= kUnloadDelayMs;
    }

    // Held by unique_ptr: a creation keeps its entry while the list grows.
    std::vector<std::unique_ptr<LoadedServer>> servers;
};

std::mutex g_serversLock;
ServerList g_servers;

const ManagedClass* FindManagedClass(REFCLSID clsid)
{
    for (const ManagedClass& entry : kManagedClasses) {
        if (entry.clsid && IsEqualCLSID(*entry.clsid, clsid))
            return &entry;
    }
    return nullptr;
}

// One creation from a server DLL: finds or loads the server and counts the
// creation under the lock, so a shut-down request on another thread keeps
// the DLL loaded until the creation is over and the object, if any, counts
// for DllCanUnloadNow.
class ServerCreation {
public:
    explicit ServerCreation(const char* dllName)
    {
        std::lock_guard<std::mutex> guard(g_serversLock);
        for (auto& server : g_servers.servers) {
            if (lstrcmpiA(server->dllName.c_str(), dllName) == 0) {
                server_ = server.get();
                break;
            }
        }
        if (!server_) {
            // Loaded by full path from our own folder, never by search.
            const std::string path = ModuleFolder() + "\\" + dllName;
            ScopedModule module(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
            if (!module)
                return;
            auto server = std::make_unique<LoadedServer>();
            server->dllName = dllName;
            server->module = std::move(module);
            server_ = server.get();
            g_servers.servers.push_back(std::move(server));
        }
        ++server_->creating;
        ++server_->creations;
    }
    ~ServerCreation()
    {
        if (!server_)
            return;
        std::lock_guard<std::mutex> guard(g_serversLock);
        --server_->creating;
    }
    ServerCreation(const ServerCreation&) = delete;
    ServerCreation& operator=(const ServerCreation&) = delete;

    // The server's module, loaded at least while this object lives; null
    // when the DLL could not be loaded.
    const ScopedModule* Module() const { return server_ ? &server_->module : nullptr; }

private:
    LoadedServer* server_ = nullptr;
};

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
    const ServerCreation creation(entry.dllName);
    if (!creation.Module())
        return CreateRegisteredClass(*entry.clsid, outer, iid, object);
    auto getClassObject = creation.Module()->Proc<PFN_DllGetClassObject>("DllGetClassObject");
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    ScopedComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(*entry.clsid, IID_IClassFactory, factory.ReceiveVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, iid, object);
}

// Frees the servers that have stayed idle long enough; true when none is
// left. A server found idle for the first time (or again after a creation)
// starts its wait here.
bool FreeIdleServers()
{
    std::lock_guard<std::mutex> guard(g_serversLock);
    const DWORD nowMs = GetTickCount();
    auto& servers = g_servers.servers;
    for (auto it = servers.begin(); it != servers.end();) {
        LoadedServer& server = **it;
        if (!server.Unloadable()) {
            server.idle = false;
            ++it;
        } else if (ServerList::IdleLongEnough(server, nowMs)) {
            it = servers.erase(it);
        } else {
            if (!server.idle || server.idleCreations != server.creations) {
                server.idle = true;
                server.idleCreations = server.creations;
                server.idleSinceMs = nowMs;
            }
            ++it;
        }
    }
    return servers.empty();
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
