// Loader of the component manager "ZTPM.DLL": finds and loads it on first
// use, tells whether it is ready, creates objects from it by class id and
// unloads it at process exit.
//
// Objects other than the manager's own are created with CreateManagedObject;
// which DLL serves a class id is registered in the manager's table,
// platform/ZTPM/ManagedClasses.h.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

// windows.h keeps FreeModule as an old 16-bit alias of FreeLibrary; the
// loader's member of that name would otherwise be rewritten.
#ifdef FreeModule
#undef FreeModule
#endif

class CZtpmLoader {
public:
    // Looks for the library next to the module that holds this code.
    CZtpmLoader();
    // Looks for the library in `programDir` (and its parent folder) instead;
    // the last attempt by plain name is the same. For tests.
    explicit CZtpmLoader(const char* programDir);
    // Runs the exit sequence (Unload).
    ~CZtpmLoader();
    CZtpmLoader(const CZtpmLoader&) = delete;
    CZtpmLoader& operator=(const CZtpmLoader&) = delete;

    // Loads the library when needed; true when it may be used now.
    //
    // Every member may be called from any thread at any time. One lock
    // guards the library handle and its ready event, so a thread never sees
    // the one without the other. Calls into the library (creating objects,
    // the shut-down request) run outside the lock on a reference of their
    // own to the library, so a FreeModule on another thread meanwhile only
    // drops the loader's reference and the library goes once the call ends.
    bool Load();
    HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object);
    // Creates through the manager's creator object (made anew for each call).
    HRESULT CreateManaged(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
    // Shut-down request to the creator; frees the library when the creator
    // answers 0 and DllCanUnloadNow agrees. Answers the creator's answer
    // (-1 when no creator could be made).
    int Shutdown(DWORD flags);
    // Exit sequence: Shutdown(0), then FreeModule; nothing while the library
    // is missing or its ready event is not signalled.
    void Unload();
    // Frees the library when loaded and forgets it and its event.
    bool FreeModule();

    const std::string& ProgramDir() const { return programDir_; }
    // The loaded library, or null; it may be freed by another thread as
    // soon as this returns.
    HMODULE Library() const;

private:
    class Pin;

    HMODULE TryLoad();
    // Both need lock_ held.
    bool LoadLocked();
    bool EventSignalledLocked() const;

    const std::string programDir_;
    mutable std::mutex lock_;
    // Owned: freed once, by FreeModule. A raw handle because the library
    // must stay loaded while its ready event is unsignalled, even when the
    // loader goes away.
    HMODULE library_ = nullptr;
    // Owned by the library, which closes it.
    HANDLE readyEvent_ = nullptr;
};

// The process-wide loader (built on first use; unloads at exit).
CZtpmLoader& GlobalZtpmLoader();

// Like CoCreateInstance, through the component manager.
HRESULT CreateManagedObject(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
