/*
 * Connects the library cache to the Win32 loader and takes a tool module from its file to a
 * visible page. LoadToolLibrary yields the module handle, the LookUp functions collect its exports
 * into a ToolEntryPoints, the Create functions call the best creation export found there, and
 * PumpAfterPageCreation lets the new window paint. The acquire, release, purge and find wrappers
 * share one process-wide cache and only convert between HMODULE and the cache's integer handles.
 */
#include "ToolModuleHost.h"

#include <mbstring.h>

#include <vector>

#include "ModulePaths.h"
#include "ShellSeams.h"
#include "ToolModuleText.h"

namespace {

class SystemToolLibraryHost final : public ToolLibraryHost {
public:
    uintptr_t Load(const char* path) override
    {
        return reinterpret_cast<uintptr_t>(LoadLibraryA(path));
    }
    void Free(uintptr_t module) override
    {
        FreeLibrary(reinterpret_cast<HMODULE>(module));
    }
    // The shell's clock, which tests steer through its seam.
    uint32_t Tick() override
    {
        return ShellTickCount();
    }
    bool SamePath(const char* a, const char* b) override
    {
        // _mbsicmp folds case by the multibyte code page, so the second byte of a double-byte
        // character is not mistaken for a letter.
        return _mbsicmp(reinterpret_cast<const unsigned char*>(a),
                        reinterpret_cast<const unsigned char*>(b)) == 0;
    }
};

// The current directory in full, however long.
std::string CurrentDirectory()
{
    // GetCurrentDirectoryA returns the length without the terminator when the path fits, but the
    // needed size with the terminator when it does not. A 300-character directory therefore
    // returns 301 for the first 260-byte buffer, and the next round has room. It loops rather than
    // retrying once because the directory can change between two calls.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) {
            return std::string();
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

template <typename Fn>
Fn Lookup(HMODULE module, const char* name)
{
    // Nothing checks Fn against the export, so each caller must pair a name with its own function
    // type. Null when the module lacks the export.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

ToolLibraryCache& ProcessToolLibraryCache()
{
    // Built on first use and deliberately never destroyed: freeing modules
    // from a static destructor would run their code after the C runtime has
    // begun to shut down.
    static SystemToolLibraryHost* host = new SystemToolLibraryHost();
    // The cache holds a reference to the host, so the host is built first and must live as long.
    static ToolLibraryCache* cache = new ToolLibraryCache(*host);
    return *cache;
}

HMODULE AcquireToolLibrary(const char* path)
{
    return reinterpret_cast<HMODULE>(ProcessToolLibraryCache().Acquire(path));
}

// Uses are not counted: one release starts the keep period however many acquires came before it,
// and a later acquire of the same path cancels it.
void ReleaseToolLibrary(HMODULE module)
{
    ProcessToolLibraryCache().Release(reinterpret_cast<uintptr_t>(module));
}

void PurgeToolLibraries(bool all)
{
    ProcessToolLibraryCache().Purge(all);
}

// The entry lies inside the cache's vector, so the pointer must not be kept across a call that may
// load or purge libraries.
const ToolLibraryCache::Entry* FindCachedToolLibrary(const char* path)
{
    return ProcessToolLibraryCache().FindPath(path);
}

const ToolLibraryCache::Entry* FindCachedToolModule(HMODULE module)
{
    return ProcessToolLibraryCache().FindModule(reinterpret_cast<uintptr_t>(module));
}

HMODULE LoadToolLibrary(const char* libraryPath, bool throughCache, DWORD* error)
{
    if (error != nullptr) {
        *error = 0;
    }
    if (libraryPath == nullptr || *libraryPath == '\0') {
        if (error != nullptr) {
            *error = ERROR_INVALID_PARAMETER;
        }
        return nullptr;
    }
    // A relative path would otherwise be resolved against the library's
    // folder once that is current, naming a different file.
    const StdString fullPath = MakeModulePath(libraryPath);
    const std::string folder = ToolLibraryFolder(fullPath.c_str());
    const std::string saved = CurrentDirectory();
    // Remembers whether the directory really changed; only then is there something to restore
    // below.
    const bool moved = !folder.empty() && SetCurrentDirectoryA(folder.c_str());

    // The cache is given the full path too, so its entries are listed and compared by full path.
    HMODULE module = throughCache ? AcquireToolLibrary(fullPath.c_str())
                                  : LoadLibraryA(fullPath.c_str());
    // Read before the directory is restored, because SetCurrentDirectoryA can overwrite the
    // thread's last error.
    const DWORD loadError = module == nullptr ? GetLastError() : 0;

    if (moved && !saved.empty()) {
        SetCurrentDirectoryA(saved.c_str());
    }
    if (error != nullptr) {
        *error = loadError;
    }
    return module;
}

// `out` is filled even when the result is false, and a null module gives all-null entries. A
// missing IsChildMessage export does not affect the result, so callers must test that pointer
// before using it.
bool LookUpPageEntryPoints(HMODULE module, bool withChildMessage, ToolEntryPoints* out)
{
    ToolEntryPoints entries;
    if (module != nullptr) {
        entries.destroy = Lookup<DestroyComponentUIFn>(module, TW_DESTROY_COMPONENT_UI);
        entries.create = Lookup<CreateComponentUIFn>(module, TW_CREATE_COMPONENT_UI);
        entries.createEx = Lookup<CreateComponentUIExFn>(module, TW_CREATE_COMPONENT_UI_EX);
        if (withChildMessage) {
            entries.isChildMessage = Lookup<IsChildMessageFn>(module, TW_IS_CHILD_MESSAGE);
        }
    }
    if (out != nullptr) {
        *out = entries;
    }
    return entries.destroy != nullptr && (entries.create != nullptr || entries.createEx != nullptr);
}

bool LookUpConfigEntryPoints(HMODULE module, ToolEntryPoints* out)
{
    ToolEntryPoints entries;
    if (module != nullptr) {
        entries.destroy = Lookup<DestroyComponentUIFn>(module, TW_DESTROY_COMPONENT_UI);
        entries.createConfig = Lookup<CreateConfigUIFn>(module, TW_CREATE_CONFIG_UI);
        entries.createConfigEx = Lookup<CreateConfigUIExFn>(module, TW_CREATE_CONFIG_UI_EX);
    }
    if (out != nullptr) {
        *out = entries;
    }
    return entries.destroy != nullptr &&
           (entries.createConfig != nullptr || entries.createConfigEx != nullptr);
}

HWND CreateToolPage(const ToolEntryPoints& entries, HWND parent, RECT* rect,
                    const char* parameterList)
{
    // The same bytes BuildToolParameterList gives for no items: its closing zero followed by the
    // string's own terminator.
    static const char kEmptyList[2] = {'\0', '\0'};
    if (entries.createEx != nullptr) {
        return entries.createEx(parent, rect, parameterList != nullptr ? parameterList : kEmptyList);
    }
    // The plain function has no argument for the list, so any parameters are dropped here.
    if (entries.create != nullptr) {
        return entries.create(parent, rect);
    }
    return nullptr;
}

HWND CreateToolConfigPage(const ToolEntryPoints& entries, HWND parent, RECT* rect,
                          const char* extraList, int pageIndex)
{
    static const char kEmptyList[2] = {'\0', '\0'};
    if (entries.createConfigEx != nullptr) {
        return entries.createConfigEx(parent, rect, extraList != nullptr ? extraList : kEmptyList,
                                      pageIndex);
    }
    // The plain function receives neither the list nor the page index, so it cannot tell which
    // page was asked for.
    if (entries.createConfig != nullptr) {
        return entries.createConfig(parent, rect);
    }
    return nullptr;
}

void PumpAfterPageCreation(HWND parent)
{
    // Windows hands out WM_PAINT only when nothing else is waiting, so the repaint requested here
    // arrives near the end of the loop below.
    InvalidateRect(parent, nullptr, TRUE);
    MSG message;
    // The null window filter takes messages for every window of the thread, input included. Their
    // handlers run inside this call, so a caller must expect its own state to have changed on
    // return.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit off the queue; without posting it again, with
            // the same exit code, the main loop would never see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
