#include "ZtpmLoader.h"

#include "ModulePaths.h"
#include "ScopedWin.h"
#include "ZtpmInterfaces.h"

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

bool CZtpmLoader::EventSignalled() const
{
    return !readyEvent_ || WaitForSingleObject(readyEvent_, 0) == WAIT_OBJECT_0;
}

bool CZtpmLoader::Load()
{
    if (library_)
        return EventSignalled();
    HMODULE loaded = TryLoad();
    if (!loaded)
        return false;
    HMODULE expected = nullptr;
    if (!library_.compare_exchange_strong(expected, loaded)) {
        // Another thread's load won; ours is only an extra reference.
        FreeLibrary(loaded);
        return EventSignalled();
    }
    auto getEvent = Export<PFN_DllGetEventHandle>(loaded, "DllGetEventHandle");
    if (!getEvent)
        return false;
    // The first answer does not wait for the event; later calls test it.
    return SUCCEEDED(getEvent(&readyEvent_));
}

HRESULT CZtpmLoader::CreateObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!Load())
        return E_FAIL;
    HRESULT failure = E_FAIL;
    if (auto create = Export<PFN_DllCreateObject>(library_, "DllCreateObject")) {
        failure = create(clsid, iid, object);
        if (SUCCEEDED(failure))
            return failure;
    }
    if (auto getClassObject = Export<PFN_DllGetClassObject>(library_, "DllGetClassObject")) {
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
    int answer = -1;
    {
        ScopedComPtr<IComponentCreator> creator;
        if (FAILED(CreateObject(CLSID_ZtpmComponentCreator, IID_IZtpmComponentCreator,
                                creator.ReceiveVoid())) ||
            !creator)
            return answer;
        answer = static_cast<int>(creator->Shutdown(flags));
    }
    // The creator is released before the library may go.
    if (answer == 0) {
        auto canUnload = Export<PFN_DllCanUnloadNow>(library_, "DllCanUnloadNow");
        if (canUnload && canUnload() == S_OK)
            FreeModule();
    }
    return answer;
}

void CZtpmLoader::Unload()
{
    if (!library_ || !EventSignalled())
        return;
    Shutdown(0);
    // Shutdown may have freed the library already; FreeModule frees it only
    // while it is still loaded, so it is freed exactly once.
    FreeModule();
}

bool CZtpmLoader::FreeModule()
{
    if (HMODULE library = library_.exchange(nullptr))
        FreeLibrary(library);
    readyEvent_ = nullptr;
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
    return GlobalZtpmLoader().CreateManaged(clsid, outer, context, iid, object);
}
