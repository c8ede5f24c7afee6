// The in-process COM server frame of the stand-in DLLs (the component
// manager and the servers it creates): reference counting and
// QueryInterface, a class factory, and the counts of live objects and server
// locks that DllCanUnloadNow reads. Each DLL that includes this header has
// its own counts.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>

namespace standin {

// Objects (factories included) and server locks alive in this DLL.
inline std::atomic<long> g_objects{0};
inline std::atomic<long> g_locks{0};

// Reference counting and QueryInterface (IUnknown and `iid`) of an object
// with interface `I`, counted among the DLL's live objects. Objects start
// with one reference.
template <typename I> class ComObject : public I {
public:
    explicit ComObject(REFIID iid) : iid_(iid) { ++g_objects; }
    virtual ~ComObject() { --g_objects; }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
            *object = static_cast<I*>(this);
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

private:
    std::atomic<ULONG> refs_{1};
    const IID iid_;
};

// Hands out the interface `iid` of the new object `created` and drops its
// creation reference, so a refused interface frees the object.
template <typename T> HRESULT HandOut(T* created, REFIID iid, void** object)
{
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

// Class factory: checks the out pointer and refuses aggregation, then lets
// Create make the object; LockServer counts the server locks.
class ClassFactory : public ComObject<IClassFactory> {
public:
    ClassFactory() : ComObject(IID_IClassFactory) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) final
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return Create(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) final
    {
        if (lock)
            ++g_locks;
        else
            --g_locks;
        return S_OK;
    }

protected:
    // Makes the object and hands out its interface `iid` into `*object`
    // (already null).
    virtual HRESULT Create(REFIID iid, void** object) = 0;
};

// DllCanUnloadNow's answer.
inline HRESULT CanUnloadNow()
{
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

} // namespace standin
