// The property store: one registry key per set under the StoreRoot() key
// of HKEY_CURRENT_USER, one registry value per property (REG_DWORD, REG_SZ,
// REG_BINARY). The registry compares value names without regard to case,
// which is what the programs expect of the store.
#include <olectl.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScopedWin.h"
#include "ZtpmInterfaces.h"
#include "ZtpmModule.h"

namespace ztpm {
namespace {

// Registry value names are at most 16383 characters.
constexpr DWORD kMaxValueName = 16384;
// The room of a value's first read: longer values take a second one.
constexpr DWORD kFirstReadBytes = 512;

HRESULT FromWin32(LONG error)
{
    return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
}

HRESULT CheckName(const char* name)
{
    if (!name)
        return E_POINTER;
    return *name ? S_OK : E_INVALIDARG;
}

class PropertyStore final : public standin::ComObject<IPropertySet> {
public:
    PropertyStore() : ComObject(IID_IZtpmPropertySet) {}

    HRESULT STDMETHODCALLTYPE Open(const char* setName, DWORD mode) override
    {
        HRESULT hr = CheckName(setName);
        if (FAILED(hr))
            return hr;
        // A set is one key directly under the root; a separator in its name
        // would reach into other keys.
        if (std::strchr(setName, '\\') || std::strlen(setName) > 255)
            return E_INVALIDARG;
        keyPath_ = StoreRoot() + "\\" + setName;
        readKey_.Reset();
        enumIndex_ = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetDword(const char* name, DWORD* value) override
    {
        if (!value)
            return E_POINTER;
        std::vector<BYTE> data;
        const HRESULT hr = Read(name, REG_DWORD, REG_DWORD, &data);
        if (FAILED(hr))
            return hr;
        if (data.size() != sizeof(DWORD))
            return DISP_E_TYPEMISMATCH;
        std::memcpy(value, data.data(), sizeof(DWORD));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDword(const char* name, DWORD value) override
    {
        return Write(name, REG_DWORD, &value, sizeof value);
    }

    HRESULT STDMETHODCALLTYPE GetString(const char* name, char* buffer, DWORD* size) override
    {
        if (!size || (!buffer && *size))
            return E_POINTER;
#ifdef ZTPM_VARIANT_GROWING_STRINGS
        // Every text has just grown beyond the buffer, which is left full
        // of unterminated bytes.
        std::memset(buffer, 'x', *size);
        *size += 100;
        return TYPE_E_BUFFERTOOSMALL;
#endif
        std::vector<BYTE> data;
        const HRESULT hr = Read(name, REG_SZ, REG_EXPAND_SZ, &data);
        if (FAILED(hr))
            return hr;
        // The stored data need not end with a NUL; the text ends at the first.
        const size_t length = strnlen(reinterpret_cast<const char*>(data.data()), data.size());
        const DWORD needed = static_cast<DWORD>(length + 1);
        if (*size < needed) {
            *size = needed;
            return TYPE_E_BUFFERTOOSMALL;
        }
        std::memcpy(buffer, data.data(), length);
        buffer[length] = '\0';
        *size = needed;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetString(const char* name, const char* text) override
    {
        if (!text)
            return E_POINTER;
        return Write(name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
    }

    HRESULT STDMETHODCALLTYPE GetBinary(const char* name, void* buffer, DWORD* size) override
    {
        if (!size || (!buffer && *size))
            return E_POINTER;
        std::vector<BYTE> data;
        const HRESULT hr = Read(name, REG_BINARY, REG_BINARY, &data);
        if (FAILED(hr))
            return hr;
        const DWORD needed = static_cast<DWORD>(data.size());
        if (*size < needed) {
            *size = needed;
            return TYPE_E_BUFFERTOOSMALL;
        }
        if (needed)
            std::memcpy(buffer, data.data(), needed);
        *size = needed;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetBinary(const char* name, const void* data, DWORD size) override
    {
        if (!data && size)
            return E_POINTER;
        return Write(name, REG_BINARY, data, size);
    }

    HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetFirstValueName(char* name, DWORD* type, DWORD* size) override
    {
        enumIndex_ = 0;
        const HRESULT hr = GetNextValueName(name, type, size);
        // S_FALSE counts as success to the client's first step; an empty set
        // has no first name, so that is a failure here.
        return hr == S_FALSE ? HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS) : hr;
    }

    HRESULT STDMETHODCALLTYPE GetNextValueName(char* name, DWORD* type, DWORD* size) override
    {
        if (!size || (!name && *size))
            return E_POINTER;
        if (keyPath_.empty())
            return E_UNEXPECTED;
        if (*size)
            name[0] = '\0';
        LONG error = ERROR_SUCCESS;
        HKEY key = ReadKey(&error);
        if (error == ERROR_FILE_NOT_FOUND)
            return S_FALSE;
        if (error != ERROR_SUCCESS)
            return FromWin32(error);
        bool retried = false;
        std::vector<char> found(kMaxValueName);
        for (;;) {
            DWORD length = kMaxValueName;
            DWORD valueType = 0;
            error = RegEnumValueA(key, enumIndex_, found.data(), &length, nullptr, &valueType, nullptr,
                                  nullptr);
            if (error == ERROR_KEY_DELETED && !retried) {
                retried = true;
                readKey_.Reset();
                if (!(key = ReadKey(&error)))
                    return error == ERROR_FILE_NOT_FOUND ? S_FALSE : FromWin32(error);
                continue;
            }
            if (error == ERROR_NO_MORE_ITEMS)
                return S_FALSE;
            if (error != ERROR_SUCCESS)
                return FromWin32(error);
            // The key's unnamed default value is not a property.
            if (length == 0) {
                ++enumIndex_;
                continue;
            }
            const DWORD needed = length + 1;
            if (*size < needed) {
                // The position stays, so a larger buffer gets the same name.
                *size = needed;
                return TYPE_E_BUFFERTOOSMALL;
            }
            std::memcpy(name, found.data(), needed);
            *size = needed;
            if (type)
                *type = valueType;
            ++enumIndex_;
            return S_OK;
        }
    }

    HRESULT STDMETHODCALLTYPE DeleteValue(const char* name) override
    {
        const HRESULT hr = CheckValueAccess(name);
        if (FAILED(hr))
            return hr;
        ScopedRegKey key;
        LONG error = RegOpenKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_SET_VALUE, key.Receive());
        if (error == ERROR_SUCCESS)
            error = RegDeleteValueA(key.Get(), name);
        return FromWin32(error);
    }

private:
    // A value name is given and the set is open.
    HRESULT CheckValueAccess(const char* name) const
    {
        const HRESULT hr = CheckName(name);
        if (FAILED(hr))
            return hr;
        return keyPath_.empty() ? E_UNEXPECTED : S_OK;
    }

    // The value's data; DISP_E_TYPEMISMATCH unless its type is `typeA` or
    // `typeB`.
    HRESULT Read(const char* name, DWORD typeA, DWORD typeB, std::vector<BYTE>* data)
    {
        const HRESULT hr = CheckValueAccess(name);
        if (FAILED(hr))
            return hr;
        LONG error = ERROR_SUCCESS;
        HKEY key = ReadKey(&error);
        if (error != ERROR_SUCCESS)
            return FromWin32(error);
        bool retried = false;
        // Most values are short: one query with room for them, and only a
        // longer one is asked for again with the size the first answer
        // gave (the value may grow in between; ask until it fits).
        DWORD bytes = kFirstReadBytes;
        DWORD type = REG_NONE;
        for (;;) {
            data->resize(bytes);
            DWORD got = bytes;
            error = RegQueryValueExA(key, name, nullptr, &type, data->data(), &got);
            if (error == ERROR_KEY_DELETED && !retried) {
                // The set's key was deleted (and may have been made again)
                // since it was opened: open it anew, once.
                retried = true;
                readKey_.Reset();
                if (!(key = ReadKey(&error)))
                    return FromWin32(error);
                continue;
            }
            if (error == ERROR_SUCCESS) {
                data->resize(got);
                return type == typeA || type == typeB ? S_OK : DISP_E_TYPEMISMATCH;
            }
            if (error != ERROR_MORE_DATA)
                return FromWin32(error);
            bytes = got > bytes ? got : bytes * 2;
        }
    }

    HRESULT Write(const char* name, DWORD type, const void* data, DWORD size)
    {
        const HRESULT hr = CheckValueAccess(name);
        if (FAILED(hr))
            return hr;
        ScopedRegKey key;
        LONG error = RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, key.Receive(), nullptr);
        if (error == ERROR_SUCCESS)
            error = RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
        return FromWin32(error);
    }

    // The set's key opened for reading, kept from the first read or
    // enumeration step until another set is opened or the store is
    // released: the programs read a set value after value ("Modules" is
    // walked and each of its values read), and every open and close of the
    // key is a round trip to the registry. A set whose key does not exist
    // yet is looked for again at each read, so a value written meanwhile
    // (which creates the key) is found.
    HKEY ReadKey(LONG* error)
    {
        *error = ERROR_SUCCESS;
        if (!readKey_.Get())
            *error = RegOpenKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_READ, readKey_.Receive());
        return *error == ERROR_SUCCESS ? readKey_.Get() : nullptr;
    }

    std::string keyPath_;  // empty until Open succeeded
    ScopedRegKey readKey_;
    DWORD enumIndex_ = 0;
};

} // namespace

HRESULT CreatePropertyStore(REFIID iid, void** object)
{
    return standin::HandOut(new PropertyStore, iid, object);
}

} // namespace ztpm
