// The wide string of the application services: a handle on reference-counted
// shared data holding an OLE BSTR, a cached ANSI copy in the active code page
// and a result code. Copies share the data; a handle copies the text before
// it changes it when others share it.
//
// Threads: copies of one text may live on different threads (the splash and
// user-interface threads share texts). The reference count is interlocked,
// the ANSI copy of shared data is built under a lock, and a detach claims
// the last reference atomically. One handle itself is not for two threads
// at once: give each thread its own copy.
//
// windows.h maps LoadString to LoadStringA; the member below is renamed the
// same way wherever this header is seen, so callers just write LoadString.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdarg>
#include <string>

class CBSTRData {
public:
    // Each answers new data with one reference, or null when the data object
    // itself could not be made. A null text gives a null BSTR and S_OK.
    static CBSTRData* ConstructWide(const wchar_t* text);
    static CBSTRData* ConstructAnsi(const char* text);
    // `copy` set: a copy of the same byte length; clear: takes over `bstr`.
    static CBSTRData* ConstructBstr(BSTR bstr, bool copy);
    static CBSTRData* ConstructUnits(const wchar_t* units, UINT length);
    static CBSTRData* ConstructConcat(const wchar_t* first, UINT firstLength,
                                      const wchar_t* second, UINT secondLength);

    void AddRef() { InterlockedIncrement(&refs_); }
    // Frees the data with its last reference.
    void Release();
    LONG Refs() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&refs_), 0, 0); }

    BSTR Bstr() const { return bstr_; }
    UINT Length() const { return bstr_ ? SysStringLen(bstr_) : 0; }
    HRESULT Hr() const { return hr_; }

    // Reallocates the BSTR to `length` units (kept text first, zeros after).
    HRESULT Resize(UINT length);
    void DropAnsi() { hasAnsi_ = false; ansi_.clear(); }
    // The cached ANSI copy, built on first request; null without a BSTR or
    // when the conversion failed. Valid until the text changes. Safe from
    // several threads at once.
    const char* GetAnsi();
    // Unit by unit over the shorter length; then the shorter text is less.
    int Compare(const CBSTRData& other) const;
    // Hands the BSTR to the caller (a copy while the data is shared) and
    // drops this reference.
    BSTR DetachBstr();

private:
    CBSTRData() = default;
    ~CBSTRData();
    CBSTRData(const CBSTRData&) = delete;
    CBSTRData& operator=(const CBSTRData&) = delete;
    const char* GetAnsiLocked();

    BSTR bstr_ = nullptr;
    SRWLOCK ansiLock_ = SRWLOCK_INIT;
    std::string ansi_;
    bool hasAnsi_ = false;
    volatile LONG refs_ = 1;
    HRESULT hr_ = S_OK;
};

class CBSTR {
public:
    // No data yet: reads as empty, hr E_FAIL.
    CBSTR() = default;
    explicit CBSTR(const wchar_t* text);
    CBSTR(const CBSTR& other);
    CBSTR(CBSTR&& other) noexcept;
    CBSTR& operator=(const CBSTR& other) { Assign(other); return *this; }
    CBSTR& operator=(CBSTR&& other) noexcept;
    ~CBSTR() { Release(); }

    static CBSTR ConstructAnsi(const char* text);
    // `firstSize`: first buffer size in characters (the shell passes 100 or 200).
    static CBSTR ConstructFromResource(HMODULE module, UINT id, UINT firstSize);
    static CBSTR ConstructBstr(BSTR bstr, bool copy);
    static CBSTR ConstructCopy(const CBSTR& other);

    void Assign(const CBSTR& other);
    void AssignWide(const wchar_t* text);
    void AssignAnsi(const char* text);
    // 0, or the system's last error code when no data object could be made.
    DWORD AssignBstr(BSTR bstr, bool copy);
    // Replaces the text with a string resource; answers the length loaded.
    int LoadString(HMODULE module, UINT id, UINT firstSize);
    void Append(const CBSTR& other);
    CBSTR Concat(const CBSTR& other) const;
    // Makes the data unshared and resizes it to `length` units.
    bool SetLength(UINT length);
    // Appends `other` as one item of a list of NUL-terminated items.
    void AppendMultiString(const CBSTR& other);
    void Release();

    UINT GetLength() const { return data_ ? data_->Length() : 0; }
    // The text, or null without data or BSTR. Valid until the text changes.
    BSTR GetBstr() const { return data_ ? data_->Bstr() : nullptr; }
    // Writable units of a handle that owns its data (after SetLength).
    wchar_t* GetBuffer() { return (data_ && data_->Refs() == 1) ? data_->Bstr() : nullptr; }
    const char* GetAnsi() { return data_ ? data_->GetAnsi() : nullptr; }
    HRESULT GetHr() const { return hr_; }
    bool HasData() const { return data_ != nullptr; }
    bool SharesDataWith(const CBSTR& other) const { return data_ && data_ == other.data_; }

    bool IsEqual(const CBSTR& other) const;
    bool IsNotEqual(const CBSTR& other) const { return !IsEqual(other); }
    int Compare(const CBSTR& other) const;
    // Hands the text out as a BSTR owned by the caller; no data afterwards.
    BSTR DetachBstr();

    // Positional message formatting into `out` (its data is released first).
    // False when the text is rejected (`out` stays without data) or when the
    // formatting stopped at a faulty item.
    static bool FormatPositional(CBSTR& out, const char* format, ...);
    static bool FormatPositionalV(CBSTR& out, const char* format, va_list args);

private:
    void Adopt(CBSTRData* data);
    bool MakeUnshared();

    CBSTRData* data_ = nullptr;
    HRESULT hr_ = E_FAIL;
};
