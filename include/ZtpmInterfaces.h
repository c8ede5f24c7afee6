// Contract of the component manager ZTPM.DLL: its exports, the creator
// object, the property store and the class/interface ids that the programs
// hold. Included by the loader, the property-set client and the stand-in.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include "TwExport.h"

// --- Class and interface ids -------------------------------------------------
// Property store (IPropertySet).
// {E4B555A0-203E-11D4-9B14-009027889212}
inline const CLSID CLSID_ZtpmPropertySet = {
    0xE4B555A0, 0x203E, 0x11D4, {0x9B, 0x14, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};
// {8F3883C0-1FA7-11D4-9B13-009027889212}
inline const IID IID_IZtpmPropertySet = {
    0x8F3883C0, 0x1FA7, 0x11D4, {0x9B, 0x13, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};

// Creator object (IComponentCreator), created anew for each use.
// {ABFAF9C1-2059-11D4-9B14-009027889212}
inline const CLSID CLSID_ZtpmComponentCreator = {
    0xABFAF9C1, 0x2059, 0x11D4, {0x9B, 0x14, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};
// {ABFAF9C0-2059-11D4-9B14-009027889212}
inline const IID IID_IZtpmComponentCreator = {
    0xABFAF9C0, 0x2059, 0x11D4, {0x9B, 0x14, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};

// Objects created through CreateManagedObject (context value in brackets).
// SecurityEngine (1): {56C67BA1-5941-11D2-AA02-006008C1C093}
inline const CLSID CLSID_SecurityEngine = {
    0x56C67BA1, 0x5941, 0x11D2, {0xAA, 0x02, 0x00, 0x60, 0x08, 0xC1, 0xC0, 0x93}};
// {3E8185BD-B798-4BFE-9653-3A914848AF84}
inline const IID IID_ISecurityEngine = {
    0x3E8185BD, 0xB798, 0x4BFE, {0x96, 0x53, 0x3A, 0x91, 0x48, 0x48, 0xAF, 0x84}};
// Scheduler (7): {FEF967E0-43B1-11D4-9B7B-009027889212}
inline const CLSID CLSID_Scheduler = {
    0xFEF967E0, 0x43B1, 0x11D4, {0x9B, 0x7B, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};
// {FEF967E1-43B1-11D4-9B7B-009027889212}
inline const IID IID_IScheduler = {
    0xFEF967E1, 0x43B1, 0x11D4, {0x9B, 0x7B, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};
// SensorEngine (1, Quillet): {5E416B91-3CF7-11D2-B558-00105A09BFFC}
inline const CLSID CLSID_SensorEngine = {
    0x5E416B91, 0x3CF7, 0x11D2, {0xB5, 0x58, 0x00, 0x10, 0x5A, 0x09, 0xBF, 0xFC}};
// {5E416B90-3CF7-11D2-B558-00105A09BFFC}
inline const IID IID_ISensorEngine = {
    0x5E416B90, 0x3CF7, 0x11D2, {0xB5, 0x58, 0x00, 0x10, 0x5A, 0x09, 0xBF, 0xFC}};
// MarkupRenderer (7, Quillet): class and interface share one id.
// {2E38CCD0-59AF-11D4-9B96-009027889212}
inline const CLSID CLSID_MarkupRenderer = {
    0x2E38CCD0, 0x59AF, 0x11D4, {0x9B, 0x96, 0x00, 0x90, 0x27, 0x88, 0x92, 0x12}};
inline const IID IID_IMarkupRenderer = CLSID_MarkupRenderer;

// Which DLL serves each of these classes is registered in one table of the
// component manager stand-in: platform/ZTPM/ManagedClasses.h.

// Creation contexts passed to CreateManagedObject.
enum : DWORD { ZTPM_CONTEXT_ENGINE = 1, ZTPM_CONTEXT_SERVICE = 7 };

// --- Interfaces ----------------------------------------------------------------
// The operations are listed in their vtable order, which is the contract;
// the ones this system never calls keep their slots and answer E_NOTIMPL in
// the stand-in.

// One named property set. Names (set and value) and string values are ANSI
// text; value names compare without regard to case.
struct IPropertySet : public IUnknown {
    // 4. Opens the set `setName` in `mode` (0 or 1). Non-negative: open.
    virtual HRESULT STDMETHODCALLTYPE Open(const char* setName, DWORD mode) = 0;
    // 5. Not called by this system.
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    // 6. Writes the DWORD value `name` into *value.
    virtual HRESULT STDMETHODCALLTYPE GetDword(const char* name, DWORD* value) = 0;
    // 7. Stores a DWORD value.
    virtual HRESULT STDMETHODCALLTYPE SetDword(const char* name, DWORD value) = 0;
    // 8. *size in: capacity in bytes; out: bytes of the text with its NUL.
    //    TYPE_E_BUFFERTOOSMALL when the text does not fit (size needed
    //    written back, buffer untouched).
    virtual HRESULT STDMETHODCALLTYPE GetString(const char* name, char* buffer, DWORD* size) = 0;
    // 9. Stores a string value.
    virtual HRESULT STDMETHODCALLTYPE SetString(const char* name, const char* text) = 0;
    // 10. *size in: capacity; out: bytes written (or needed, with
    //     TYPE_E_BUFFERTOOSMALL).
    virtual HRESULT STDMETHODCALLTYPE GetBinary(const char* name, void* buffer, DWORD* size) = 0;
    // 11. Stores a byte block of `size` bytes.
    virtual HRESULT STDMETHODCALLTYPE SetBinary(const char* name, const void* data, DWORD size) = 0;
    // 12, 13. Not called by this system.
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
    // 14. First value name into `name`; *type receives the value's kind
    //     (REG_DWORD, REG_SZ or REG_BINARY); *size in: capacity, out: bytes
    //     of the name with its NUL. HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS)
    //     (name empty) when the set holds no value.
    virtual HRESULT STDMETHODCALLTYPE GetFirstValueName(char* name, DWORD* type, DWORD* size) = 0;
    // 15. The next name; S_FALSE when there is none left.
    virtual HRESULT STDMETHODCALLTYPE GetNextValueName(char* name, DWORD* type, DWORD* size) = 0;
    // 16. Removes a value.
    virtual HRESULT STDMETHODCALLTYPE DeleteValue(const char* name) = 0;
};

// The component manager's creator of components by class id.
struct IComponentCreator : public IUnknown {
    // 4, 5. Not called by this system.
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    // 6. Like CoCreateInstance, through the component manager.
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context,
                                                     REFIID iid, void** object) = 0;
    // 7. Shut-down request; answers 0 when the library may be unloaded.
    virtual HRESULT STDMETHODCALLTYPE Shutdown(DWORD flags) = 0;
};

// --- Exports of ZTPM.DLL (looked up by name) ---------------------------------
// Writes the ready event (may be null: always ready).
typedef HRESULT(TW_CALL* PFN_DllGetEventHandle)(HANDLE* event);
typedef HRESULT(TW_CALL* PFN_DllCreateObject)(REFCLSID clsid, REFIID iid, void** object);
typedef HRESULT(TW_CALL* PFN_DllGetClassObject)(REFCLSID clsid, REFIID iid, void** object);
typedef HRESULT(TW_CALL* PFN_DllCanUnloadNow)();
