#include "ZtpmLoader.h"

#include "ModulePaths.h"
#include "ScopedWin.h"
#include "StartupTimeline.h"
#include "ZtpmInterfaces.h"

#include <cstdio>
#include <utility>

namespace {

const char kLibraryName[] = "ZTPM.DLL";

// An address inside the module that holds the loader's code.
void ModuleAnchor() {}

// Folder of the module that holds this code, without a trailing backslash.
std::string LoaderModuleDir()
{
    HMODULE module = GetModuleOfAddress(reinterpret_cast<const void*>(&ModuleAnchor));
    return module ? GetModuleDirectory(module) : std::string();
}

// Loads the library by plain name without looking in the current
// directory: the program's folder, the system folder and folders added with
// AddDllDirectory. Where the system lacks the LOAD_LIBRARY_SEARCH_* flags
// (no AddDllDirectory), the current directory is taken out of the search
// order with SetDllDirectory("") instead.
HMODULE LoadByPlainName()
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel && GetProcAddress(kernel, "AddDllDirectory"))
        return LoadLibraryExA(kLibraryName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    SetDllDirectoryA("");
    return LoadLibraryA(kLibraryName);
}

template <typename Fn> Fn Export(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

CZtpmLoader::CZtpmLoader() : programDir_(LoaderModuleDir()) {}

CZtpmLoader::CZtpmLoader(const char* programDir) : programDir_(programDir ? programDir : "") {}

CZtpmLoader::~CZtpmLoader()
{
    Unload();
}

HMODULE CZtpmLoader::TryLoad()
{
    if (!programDir_.empty()) {
        std::string path = programDir_;
        if (path.back() != '\\')
            path += '\\';
        if (HMODULE module = LoadLibraryA((path + kLibraryName).c_str()))
            return module;

        std::string parent = programDir_;
        if (parent.back() == '\\')
            parent.pop_back();
        const size_t slash = parent.rfind('\\');
        if (slash != std::string::npos) {
            parent.resize(slash + 1);
            if (HMODULE module = LoadLibraryA((parent + kLibraryName).c_str()))
                return module;
        }
    }
    return LoadByPlainName();
}

// A reference of its own to the loaded library, taken under the loader's
// lock while the library is loaded and ready, and dropped at the end of the
// call that uses it.
class CZtpmLoader::Pin {
public:
    explicit Pin(CZtpmLoader& loader)
    {
        std::lock_guard<std::mutex> guard(loader.lock_);
        if (!loader.LoadLocked())
            return;
        HMODULE pinned = nullptr;
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                               reinterpret_cast<const char*>(loader.library_), &pinned))
            module_.Reset(pinned);
    }
    HMODULE Get() const { return module_.Get(); }

private:
    ScopedModule module_;
};

bool CZtpmLoader::EventSignalledLocked() const
{
    return !readyEvent_ || WaitForSingleObject(readyEvent_, 0) == WAIT_OBJECT_0;
}

bool CZtpmLoader::Load()
{
    std::lock_guard<std::mutex> guard(lock_);
    return LoadLocked();
}

bool CZtpmLoader::LoadLocked()
{
    if (library_)
        return EventSignalledLocked();
    // Loaded under the lock: a second thread that asks meanwhile waits and
    // then sees the library together with its event.
    HMODULE loaded = TryLoad();
    if (!loaded)
        return false;
    library_ = loaded;
    readyEvent_ = nullptr;
    auto getEvent = Export<PFN_DllGetEventHandle>(loaded, "DllGetEventHandle");
    if (!getEvent)
        return false;
    // The first answer does not wait for the event; later calls test it.
    HANDLE event = nullptr;
    const HRESULT hr = getEvent(&event);
    readyEvent_ = event;
    return SUCCEEDED(hr);
}

HMODULE CZtpmLoader::Library() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return library_;
}

HRESULT CZtpmLoader::CreateObject(REFCLSID clsid, REFIID iid, void** object)
{
    const Pin library(*this);
    if (!library.Get())
        return E_FAIL;
    HRESULT failure = E_FAIL;
    if (auto create = Export<PFN_DllCreateObject>(library.Get(), "DllCreateObject")) {
        failure = create(clsid, iid, object);
        if (SUCCEEDED(failure))
            return failure;
    }
    if (auto getClassObject = Export<PFN_DllGetClassObject>(library.Get(), "DllGetClassObject")) {
        ScopedComPtr<IClassFactory> factory;
        if (SUCCEEDED(getClassObject(clsid, IID_IClassFactory, factory.ReceiveVoid())) && factory) {
            const HRESULT hr = factory->CreateInstance(nullptr, iid, object);
            if (SUCCEEDED(hr))
                return hr;
        }
    }
    return failure;
}

HRESULT CZtpmLoader::CreateManaged(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                   void** object)
{
    // The creator lives in the library: keep it loaded until the creator
    // is released.
    const Pin library(*this);
    if (!library.Get())
        return E_FAIL;
    ScopedComPtr<IComponentCreator> creator;
    const HRESULT hr = CreateObject(CLSID_ZtpmComponentCreator, IID_IZtpmComponentCreator,
                                    creator.ReceiveVoid());
    if (FAILED(hr))
        return hr;
    if (!creator)
        return E_FAIL;
    return creator->CreateInstance(clsid, outer, context, iid, object);
}

int CZtpmLoader::Shutdown(DWORD flags)
{
    const Pin library(*this);
    if (!library.Get())
        return -1;
    int answer = -1;
    {
        ScopedComPtr<IComponentCreator> creator;
        if (FAILED(CreateObject(CLSID_ZtpmComponentCreator, IID_IZtpmComponentCreator,
                                creator.ReceiveVoid())) ||
            !creator)
            return answer;
        answer = static_cast<int>(creator->Shutdown(flags));
    }
    // The creator is released before the library may go; the lookup uses
    // this call's own reference, never a handle another thread may have
    // freed meanwhile.
    if (answer == 0) {
        auto canUnload = Export<PFN_DllCanUnloadNow>(library.Get(), "DllCanUnloadNow");
        if (canUnload && canUnload() == S_OK)
            FreeModule();
    }
    return answer;
}

void CZtpmLoader::Unload()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!library_ || !EventSignalledLocked())
            return;
    }
    Shutdown(0);
    // Shutdown may have freed the library already; FreeModule frees it only
    // while it is still loaded, so it is freed exactly once.
    FreeModule();
}

bool CZtpmLoader::FreeModule()
{
    HMODULE library = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        library = std::exchange(library_, nullptr);
        readyEvent_ = nullptr;
    }
    // Outside the lock: the library's detach code may itself create objects.
    if (library)
        FreeLibrary(library);
    return true;
}

CZtpmLoader& GlobalZtpmLoader()
{
    // Built on first use, so static initialisers of other units may use it;
    // its destructor runs the exit sequence after theirs.
    static CZtpmLoader loader;
    return loader;
}

namespace {

// Built by a static initialiser, before the entry point runs.
const bool g_loaderBuilt = (GlobalZtpmLoader(), true);

} // namespace

HRESULT CreateManagedObject(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    const HRESULT result = GlobalZtpmLoader().CreateManaged(clsid, outer, context, iid, object);
    if (TimelineOn()) {
        char name[40] = {};
        std::snprintf(name, sizeof name, "{%08lX-%04X-...}", static_cast<unsigned long>(clsid.Data1), clsid.Data2);
        TimelineMark("component created", name);
    }
    return result;
}
