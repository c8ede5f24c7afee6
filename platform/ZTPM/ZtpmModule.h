// Shared state of the component manager stand-in: the module handle, the
// count of live objects and server locks (for DllCanUnloadNow) and the
// registry root of the property store.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <string>

namespace ztpm {

extern HMODULE g_module;

void ObjectCreated();
void ObjectDestroyed();
void LockServer(bool lock);
bool CanUnload();

// IUnknown for the stand-in's objects: one interface `Interface` (id
// `Iid`) besides IUnknown, reference counting, and the count of live
// objects that DllCanUnloadNow looks at. Objects start with one reference.
template <typename Interface, const IID& Iid> class ComObject : public Interface {
public:
    ComObject() { ObjectCreated(); }
    virtual ~ComObject() { ObjectDestroyed(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Iid)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // Hands out the interface `iid` of a new object and drops the
    // creation reference.
    static HRESULT Hand(ComObject* created, REFIID iid, void** object)
    {
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }

private:
    std::atomic<ULONG> refs_{1};
};

// Folder of ZTPM.DLL itself, without a trailing backslash.
std::string ModuleFolder();

// HKEY_CURRENT_USER key under which every set is one sub-key: the
// environment variable TW_ZTPM_ROOT when set and not empty (tests give each
// run its own root), else "Software\Tidewell\PropertySets".
std::string StoreRoot();

// Creates the store's own objects (property set, creator); other classes
// are served through the creator's table.
HRESULT CreateOwnObject(REFCLSID clsid, REFIID iid, void** object);

} // namespace ztpm
