// Shared parts of the stand-in component servers that the component manager
// creates through its creator (security engine, scheduler): on the COM frame
// of ComServer.h, a class factory of the one served class and the answers
// that tests choose. The answers are values of a property set, read through
// the property store of the component manager already loaded in the process
// (ZTPM.DLL), so a test sets them with CPropertySet like any other value.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <cstring>
#include <string>

#include "ComServer.h"
#include "ScopedWin.h"
#include "ZtpmInterfaces.h"

namespace standin {

// Objects of the served class alive in this DLL.
inline std::atomic<long> g_instances{0};

// Value of the answer sets that makes DllGetClassObject fail with it (an
// HRESULT), as a server that is not registered or cannot start would.
constexpr char kFactoryResultValue[] = "Factory Result";
// Value that the stand-ins keep current: how many of their objects live.
constexpr char kLiveObjectsValue[] = "Live Objects";
// Value that the stand-ins count up at each DllGetClassObject for their
// class, answered or failed: how often a caller tried to create one.
constexpr char kFactoryCallsValue[] = "Factory Calls";

// One property set of the component manager, opened in mode 1. Reads fall
// back when the manager is not loaded or the value is missing.
class Answers {
public:
    explicit Answers(const char* setName)
    {
        // A reference of our own: another thread may unload the manager
        // while this object still uses its store.
        HMODULE loaded = nullptr;
        if (GetModuleHandleExA(0, "ZTPM.DLL", &loaded))
            ztpm_.Reset(loaded);
        auto create = ztpm_.Proc<PFN_DllCreateObject>("DllCreateObject");
        if (!create || FAILED(create(CLSID_ZtpmPropertySet, IID_IZtpmPropertySet, set_.ReceiveVoid())) ||
            !set_) {
            set_.Detach();
            return;
        }
        if (FAILED(set_->Open(setName, 1)))
            set_.Reset();
    }

    DWORD Dword(const char* name, DWORD fallback) const
    {
        DWORD value = 0;
        return set_ && SUCCEEDED(set_->GetDword(name, &value)) ? value : fallback;
    }
    // Empty when missing.
    std::string String(const char* name) const
    {
        char text[256] = {};
        DWORD size = sizeof text;
        if (!set_ || FAILED(set_->GetString(name, text, &size)))
            return std::string();
        text[sizeof text - 1] = '\0';
        return text;
    }
    // A byte block of exactly `size` bytes; false (buffer untouched) when it
    // is missing or of another size.
    bool Bytes(const char* name, void* buffer, DWORD size) const
    {
        BYTE block[64] = {};
        DWORD got = sizeof block;
        if (!set_ || size > sizeof block || FAILED(set_->GetBinary(name, block, &got)) || got != size)
            return false;
        memcpy(buffer, block, size);
        return true;
    }
    void SetDword(const char* name, DWORD value) const
    {
        if (set_)
            set_->SetDword(name, value);
    }
    void SetString(const char* name, const char* text) const
    {
        if (set_)
            set_->SetString(name, text);
    }
    bool SetBytes(const char* name, const void* data, DWORD size) const
    {
        return set_ && SUCCEEDED(set_->SetBinary(name, data, size));
    }
    // False when the value is missing (`value` untouched).
    bool HasDword(const char* name, DWORD* value) const
    {
        return set_ && SUCCEEDED(set_->GetDword(name, value));
    }

private:
    // Declared first: the set, an object of the manager, goes before it.
    ScopedModule ztpm_;
    ScopedComPtr<IPropertySet> set_;
};

// Base of the served object: its live count is also written to the answer
// set `setName`, so tests see when the callers release it.
template <typename I> class Object : public ComObject<I> {
public:
    Object(REFIID iid, const char* setName) : ComObject<I>(iid), setName_(setName)
    {
        Answers(setName_).SetDword(kLiveObjectsValue, static_cast<DWORD>(++g_instances));
    }
    ~Object() override
    {
        Answers(setName_).SetDword(kLiveObjectsValue, static_cast<DWORD>(--g_instances));
    }

private:
    const char* setName_;
};

// Class factory of the one class `T` (default-constructible, derived from
// Object) of a stand-in server.
template <typename T> class Factory final : public ClassFactory {
protected:
    HRESULT Create(REFIID iid, void** object) override { return HandOut(new T, iid, object); }
};

// DllGetClassObject of a server of the one class `clsid` made by `T`; the
// answer set's "Factory Result", when set, is returned instead. Each call
// is counted in "Factory Calls".
template <typename T>
HRESULT GetClassObject(REFCLSID wanted, REFCLSID clsid, const char* setName, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(wanted, clsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    const Answers answers(setName);
    answers.SetDword(kFactoryCallsValue, answers.Dword(kFactoryCallsValue, 0) + 1);
    const HRESULT forced = static_cast<HRESULT>(answers.Dword(kFactoryResultValue, S_OK));
    if (FAILED(forced))
        return forced;
    return HandOut(new Factory<T>, iid, object);
}

} // namespace standin
