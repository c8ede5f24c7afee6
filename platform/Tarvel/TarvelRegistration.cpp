// Registration of the quick-scan component: regsvr32 calls these. The class
// is registered as an in-process server (HKEY_CLASSES_ROOT\CLSID\{...}
// \InprocServer32 = this file, threading model "Apartment").
#include <windows.h>

#include <string>

#include <olectl.h>

#include "TwExport.h"
#include "ZtpmInterfaces.h"

namespace {

std::string ClassKey()
{
    wchar_t wide[64] = {};
    StringFromGUID2(CLSID_SecurityEngine, wide, 64);
    // The braced GUID text is 38 ASCII characters plus the null, so both 64-element buffers hold
    // it and the conversion loses nothing.
    char text[64] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return std::string("CLSID\\") + text;
}

std::string OwnPath()
{
    HMODULE self = nullptr;
    // An address inside this module finds the DLL itself, where a null handle would name the host
    // executable; the reference count stays unchanged, so nothing has to be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ClassKey), &self);
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut off; that and failure (0) both give an empty
    // string.
    return length && length < MAX_PATH ? std::string(path, length) : std::string();
}

LONG SetText(HKEY key, const char* name, const std::string& value)
{
    // REG_SZ data counts its terminating null: "Apartment" is stored as 10 bytes. A null name sets
    // the key's default value.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

} // namespace

TW_EXPORT HRESULT TW_CALL DllRegisterServer()
{
    const std::string path = OwnPath();
    if (path.empty())
        return SELFREG_E_CLASS;
    HKEY key = nullptr;
    const std::string serverKey = ClassKey() + "\\InprocServer32";
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, serverKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    LONG result = SetText(key, nullptr, path);
    if (result == ERROR_SUCCESS)
        result = SetText(key, "ThreadingModel", "Apartment");
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

TW_EXPORT HRESULT TW_CALL DllUnregisterServer()
{
    // Removes the class key with its subkeys; an absent key counts as success, so unregistering
    // twice works.
    const LONG result = RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey().c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
