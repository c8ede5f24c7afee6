/*
 * Loads the crash handler library from the install folder and keeps its handler registered for the
 * life of the hook object. The constructor switches the current directory only around the load,
 * then looks up the two exports and registers a handler, keeping the cookie it gets back. Release
 * hands that cookie to the delete function before it lets the library go, and the destructor calls
 * Release.
 */
#include "ModulePaths.h"
#include "PropertySet.h"
#include "SystemServices.h"

namespace {

// The install folder ("InstallDir"), else the program's folder.
std::string CrashHandlerFolder()
{
    char installDir[256] = {};
    CPropertySet global(1, "GlobalProperties");
    if (global.GetString("InstallDir", installDir, sizeof installDir))
        return installDir;
    return GetModuleDirectory(nullptr);
}

// Makes a folder the current directory for its lifetime, so the library's
// own dependencies are found beside it; the old one comes back after.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::string& folder)
    {
        char old[MAX_PATH] = {};
        const DWORD length = GetCurrentDirectoryA(MAX_PATH, old);
        // A result of MAX_PATH or more means the path did not fit; `old_` then stays empty and the
        // destructor restores nothing.
        if (length > 0 && length < MAX_PATH)
            old_ = old;
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentDirectoryScope()
    {
        if (!old_.empty())
            SetCurrentDirectoryA(old_.c_str());
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::string old_;
};

} // namespace

CCrashHandlerHook::CCrashHandlerHook(HINSTANCE instance)
{
    std::string folder = CrashHandlerFolder();
    if (folder.empty())
        return;
    {
        CurrentDirectoryScope scope(folder);
        // back() needs a non-empty string, which the return above guarantees.
        if (folder.back() != '\\')
            folder += '\\';
        library_.Reset(LoadLibraryA((folder + "dozuvade.dll").c_str()));
    }
    // Both exports are required: a handler that could not be deleted later is never installed.
    auto newHandler = library_.Proc<PFN_NewExceptionHandler>("NewExceptionHandler");
    auto deleteHandler = library_.Proc<PFN_DeleteExceptionHandler>("DeleteExceptionHandler");
    if (!newHandler || !deleteHandler)
        return;
    deleteHandler_ = deleteHandler;
    cookie_ = newHandler(instance, "ZTUIShell");
}

CCrashHandlerHook::~CCrashHandlerHook()
{
    Release();
}

// The delete function lives in the library, so it must run before the library is reset. Clearing
// the cookie and the pointer lets the destructor follow an explicit Release without deleting
// twice.
void CCrashHandlerHook::Release()
{
    if (cookie_ != 0 && deleteHandler_)
        deleteHandler_(cookie_);
    cookie_ = 0;
    deleteHandler_ = nullptr;
    library_.Reset();
}
