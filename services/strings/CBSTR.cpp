/*
 * Builds, shares, changes, compares and formats wide texts held as BSTRs. The static constructors
 * of CBSTRData return a new object whose single reference a CBSTR handle takes over through Adopt,
 * while Assign adds a reference to data that already exists. Failures travel as a result code in
 * the data, and handles copy that code when they take the data on. Changes of length go through
 * MakeUnshared before Resize, so other holders of the text do not see them. New text is built
 * before the old data is released wherever the source may be the handle's own text.
 */
#include "CBSTR.h"

#include <cstring>
#include <new>
#include <vector>

#include "PositionalLocale.h"

// --- CBSTRData ---------------------------------------------------------------

CBSTRData::~CBSTRData()
{
    SysFreeString(bstr_);
}

void CBSTRData::Release()
{
    // The thread whose decrement reaches zero deletes the object, so a caller must not touch the
    // data after giving up its reference.
    if (InterlockedDecrement(&refs_) == 0)
        delete this;
}

CBSTRData* CBSTRData::ConstructWide(const wchar_t* text)
{
    CBSTRData* data = new (std::nothrow) CBSTRData;
    if (data && text) {
        data->bstr_ = SysAllocString(text);
        if (!data->bstr_)
            data->hr_ = E_OUTOFMEMORY;
    }
    return data;
}

CBSTRData* CBSTRData::ConstructAnsi(const char* text)
{
    CBSTRData* data = new (std::nothrow) CBSTRData;
    if (!data || !text)
        return data;
    // At most one UTF-16 unit per input byte, plus the terminator.
    size_t bytes = std::strlen(text) + 1;
    std::vector<wchar_t> wide;
    try {
        wide.resize(bytes);
    } catch (const std::bad_alloc&) {
        data->hr_ = E_OUTOFMEMORY;
        return data;
    }
    // `bytes` counts the terminator, so a successful conversion writes one too and SysAllocString
    // finds its end. MB_ERR_INVALID_CHARS makes a malformed byte fail the whole call instead of
    // being replaced silently.
    int units = MultiByteToWideChar(GetACP(), MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, text,
                                    static_cast<int>(bytes), wide.data(), static_cast<int>(bytes));
    if (units <= 0) {
        // Text that is not valid in the active code page: an empty string
        // that carries the conversion's error.
        data->hr_ = HRESULT_FROM_WIN32(GetLastError());
        wide[0] = L'\0';
    }
    data->bstr_ = SysAllocString(wide.data());
    if (!data->bstr_)
        data->hr_ = E_OUTOFMEMORY;
    return data;
}

// When `copy` is clear, the destructor frees `bstr` later, so the caller must not. A null return
// means nothing was taken over.
CBSTRData* CBSTRData::ConstructBstr(BSTR bstr, bool copy)
{
    CBSTRData* data = new (std::nothrow) CBSTRData;
    if (!data)
        return nullptr;
    if (!copy) {
        data->bstr_ = bstr;
    } else if (bstr) {
        // Copying by byte length keeps NULs inside the text, where SysAllocString would stop at
        // the first one.
        data->bstr_ = SysAllocStringByteLen(reinterpret_cast<const char*>(bstr),
                                            SysStringByteLen(bstr));
        if (!data->bstr_)
            data->hr_ = E_OUTOFMEMORY;
    }
    return data;
}

CBSTRData* CBSTRData::ConstructUnits(const wchar_t* units, UINT length)
{
    // The empty second part adds no units; its null pointer is never read because the length is
    // zero.
    return ConstructConcat(units, length, nullptr, 0);
}

CBSTRData* CBSTRData::ConstructConcat(const wchar_t* first, UINT firstLength,
                                      const wchar_t* second, UINT secondLength)
{
    CBSTRData* data = new (std::nothrow) CBSTRData;
    if (!data)
        return nullptr;
    UINT total = firstLength + secondLength;
    // With a null source the units are left unset and only the terminator is written, so the two
    // copies below must fill all of `total`.
    data->bstr_ = SysAllocStringLen(nullptr, total);
    if (!data->bstr_) {
        data->hr_ = E_OUTOFMEMORY;
        return data;
    }
    // A part of length zero may come with a null pointer, which memcpy must not be given.
    if (firstLength)
        std::memcpy(data->bstr_, first, firstLength * sizeof(wchar_t));
    if (secondLength)
        std::memcpy(data->bstr_ + firstLength, second, secondLength * sizeof(wchar_t));
    return data;
}

HRESULT CBSTRData::Resize(UINT length)
{
    // The cached ANSI copy belongs to the old text and would otherwise be returned by the next
    // GetAnsi.
    DropAnsi();
    // A new string rather than SysReAllocStringLen on itself, which leaves
    // the units past the old terminator undefined: the kept text comes first,
    // the old terminator and every further unit are zero.
    BSTR resized = SysAllocStringLen(nullptr, length);
    if (!resized) {
        hr_ = E_OUTOFMEMORY;
        return hr_;
    }
    // Growing "abc" to 5 keeps 3 units and zeroes units 3 and 4; cutting it to 2 keeps "ab".
    UINT kept = Length() < length ? Length() : length;
    if (kept)
        std::memcpy(resized, bstr_, kept * sizeof(wchar_t));
    for (UINT i = kept; i < length; ++i)
        resized[i] = L'\0';
    // The old BSTR is freed only once the new one is filled, so a failed allocation above leaves
    // the text as it was.
    SysFreeString(bstr_);
    bstr_ = resized;
    hr_ = S_OK;
    return hr_;
}

const char* CBSTRData::GetAnsi()
{
    // Handles on several threads may share this data and ask at once: the
    // copy is built once, under the lock, and never changed while shared
    // (a handle makes its data unshared before it changes the text).
    AcquireSRWLockExclusive(&ansiLock_);
    const char* ansi = GetAnsiLocked();
    ReleaseSRWLockExclusive(&ansiLock_);
    return ansi;
}

// The caller must hold ansiLock_. A failure leaves hasAnsi_ clear, so the next request tries the
// conversion again.
const char* CBSTRData::GetAnsiLocked()
{
    if (hasAnsi_)
        return ansi_.c_str();
    if (!bstr_)
        return nullptr;
    hr_ = S_OK;
    UINT length = Length();
    if (length == 0) {
        ansi_.clear();
        hasAnsi_ = true;
        return ansi_.c_str();
    }
    const DWORD flags = WC_COMPOSITECHECK | WC_SEPCHARS;
    // The terminator is converted with the text.
    int units = static_cast<int>(length) + 1;
    std::vector<char> buffer;
    try {
        buffer.resize(static_cast<size_t>(units));
        // One byte per unit is tried first, which suffices for single-byte text. Three double-byte
        // characters give 4 units but need 7 bytes, so this call fails and the size is asked for
        // below.
        int written = WideCharToMultiByte(GetACP(), flags, bstr_, units, buffer.data(),
                                          units, nullptr, nullptr);
        if (written <= 0) {
            // Double-byte text is longer than its UTF-16 length.
            int needed = WideCharToMultiByte(GetACP(), flags, bstr_, units, nullptr, 0,
                                             nullptr, nullptr);
            if (needed <= 0)
                return nullptr;
            buffer.assign(static_cast<size_t>(needed) + 1, '\0');
            written = WideCharToMultiByte(GetACP(), flags, bstr_, units, buffer.data(),
                                          needed + 1, nullptr, nullptr);
            if (written <= 0)
                return nullptr;
        }
        buffer.back() = '\0';
        // The assignment stops at the first NUL, so a list of NUL-terminated items yields only its
        // first item here.
        ansi_.assign(buffer.data());
    } catch (const std::bad_alloc&) {
        hr_ = E_OUTOFMEMORY;
        return nullptr;
    }
    hasAnsi_ = true;
    return ansi_.c_str();
}

// A null BSTR sorts before every other text, even an empty one.
int CBSTRData::Compare(const CBSTRData& other) const
{
    if (!bstr_ && !other.bstr_)
        return 0;
    if (!bstr_)
        return -1;
    if (!other.bstr_)
        return 1;
    UINT mine = Length();
    UINT theirs = other.Length();
    UINT common = mine < theirs ? mine : theirs;
    for (UINT i = 0; i < common; ++i) {
        // Both units are widened from 16 bits, so their difference fits an int: "a" against "b"
        // gives 97 - 98 = -1.
        unsigned a = static_cast<unsigned short>(bstr_[i]);
        unsigned b = static_cast<unsigned short>(other.bstr_[i]);
        if (a != b)
            return static_cast<int>(a) - static_cast<int>(b);
    }
    if (mine == theirs)
        return 0;
    return mine < theirs ? -1 : 1;
}

BSTR CBSTRData::DetachBstr()
{
    // The last reference takes the BSTR itself; claimed in one interlocked
    // step, so a handle on another thread that lets go meanwhile cannot
    // make two callers hand out or free the same BSTR.
    if (InterlockedCompareExchange(&refs_, 0, 1) == 1) {
        BSTR out = bstr_;
        // Cleared so that the destructor does not free the BSTR being handed out.
        bstr_ = nullptr;
        delete this;
        return out;
    }
    BSTR out = bstr_ ? SysAllocStringByteLen(reinterpret_cast<const char*>(bstr_), SysStringByteLen(bstr_))
                     : nullptr;
    // The reference is held until the copy is made, so other holders letting go cannot free the
    // source midway.
    Release();
    return out;
}

// --- CBSTR -------------------------------------------------------------------

CBSTR::CBSTR(const wchar_t* text)
{
    Adopt(CBSTRData::ConstructWide(text));
}

CBSTR::CBSTR(const CBSTR& other)
{
    Assign(other);
}

CBSTR::CBSTR(CBSTR&& other) noexcept : data_(other.data_), hr_(other.hr_)
{
    // The reference moves without a change of count; the source must forget the pointer or its
    // destructor would release it again.
    other.data_ = nullptr;
    other.hr_ = E_FAIL;
}

CBSTR& CBSTR::operator=(CBSTR&& other) noexcept
{
    // On a self-move, Release would drop the very data about to be taken.
    if (this != &other) {
        Release();
        data_ = other.data_;
        hr_ = other.hr_;
        other.data_ = nullptr;
        other.hr_ = E_FAIL;
    }
    return *this;
}

// Takes over the caller's reference without adding one. Null data is recorded as out of memory.
void CBSTR::Adopt(CBSTRData* data)
{
    Release();
    data_ = data;
    hr_ = data ? data->Hr() : E_OUTOFMEMORY;
}

CBSTR CBSTR::ConstructAnsi(const char* text)
{
    CBSTR result;
    result.AssignAnsi(text);
    return result;
}

CBSTR CBSTR::ConstructFromResource(HMODULE module, UINT id, UINT firstSize)
{
    CBSTR result;
    result.LoadString(module, id, firstSize);
    return result;
}

CBSTR CBSTR::ConstructBstr(BSTR bstr, bool copy)
{
    CBSTR result;
    result.AssignBstr(bstr, copy);
    return result;
}

CBSTR CBSTR::ConstructCopy(const CBSTR& other)
{
    CBSTR result(other);
    return result;
}

void CBSTR::Assign(const CBSTR& other)
{
    // Covers self-assignment, two handles already sharing data and two without any. The count
    // stays put; only the result code is read afresh, since the data's own may have changed.
    if (this == &other || data_ == other.data_) {
        hr_ = other.data_ ? other.data_->Hr() : E_FAIL;
        return;
    }
    if (other.data_)
        other.data_->AddRef();
    CBSTRData* old = data_;
    data_ = other.data_;
    hr_ = data_ ? data_->Hr() : E_FAIL;
    if (old)
        old->Release();
}

void CBSTR::AssignWide(const wchar_t* text)
{
    // The new data is complete before Adopt releases the old, so `text` may point into this
    // handle's own BSTR.
    Adopt(CBSTRData::ConstructWide(text));
}

void CBSTR::AssignAnsi(const char* text)
{
    Adopt(CBSTRData::ConstructAnsi(text));
}

DWORD CBSTR::AssignBstr(BSTR bstr, bool copy)
{
    Adopt(CBSTRData::ConstructBstr(bstr, copy));
    return data_ ? 0 : GetLastError();
}

int CBSTR::LoadString(HMODULE module, UINT id, UINT firstSize)
{
    hr_ = data_ ? data_->Hr() : E_FAIL;
    HRESULT kept = hr_;
    Release();
    hr_ = kept;
    // While the string fills the buffer up to its last two places it may
    // have been cut: grow by 128 characters and load again. String
    // resources hold at most 65535 characters, so this ends.
    UINT capacity = firstSize;
    std::vector<char> buffer;
    int length = 0;
    for (;;) {
        try {
            buffer.assign(static_cast<size_t>(capacity) + 1, '\0');
        } catch (const std::bad_alloc&) {
            return 0;
        }
        length = ::LoadStringA(module, id, buffer.data(), static_cast<int>(capacity));
        if (length < 0)
            length = 0;
        // Starting from 100, a length of 97 ends the loop, while 98 or 99 leads to another try
        // with 228.
        if (capacity < 2 || static_cast<UINT>(length) < capacity - 2 || capacity > 0x10100)
            break;
        capacity += 128;
    }
    buffer[static_cast<size_t>(length)] = '\0';
    CBSTRData* data = CBSTRData::ConstructAnsi(buffer.data());
    data_ = data;
    // The length counts ANSI bytes, so for double-byte text it can exceed GetLength.
    return data ? length : 0;
}

void CBSTR::Append(const CBSTR& other)
{
    // Joined before the old data goes, so a handle can be appended to itself.
    CBSTRData* joined = CBSTRData::ConstructConcat(GetBstr(), GetLength(), other.GetBstr(),
                                                   other.GetLength());
    Adopt(joined);
}

CBSTR CBSTR::Concat(const CBSTR& other) const
{
    CBSTR result;
    result.Adopt(CBSTRData::ConstructConcat(GetBstr(), GetLength(), other.GetBstr(),
                                            other.GetLength()));
    return result;
}

bool CBSTR::MakeUnshared()
{
    if (!data_) {
        Adopt(CBSTRData::ConstructWide(L""));
        return data_ != nullptr;
    }
    // A count of 1 is this handle's own reference, and only a copy of this handle could raise it,
    // so the text may then be changed in place.
    if (data_->Refs() >= 2) {
        // Copy before write: the others keep the shared text.
        CBSTRData* own = CBSTRData::ConstructUnits(data_->Bstr(), data_->Length());
        if (!own)
            return false;
        Adopt(own);
    } else {
        data_->DropAnsi();
    }
    return true;
}

bool CBSTR::SetLength(UINT length)
{
    // Pointers from GetBstr or GetBuffer taken before this call are stale once it succeeds.
    if (!MakeUnshared())
        return false;
    hr_ = data_->Resize(length);
    return SUCCEEDED(hr_);
}

void CBSTR::AppendMultiString(const CBSTR& other)
{
    UINT length = GetLength();
    // Closes an unterminated last item first. Appending "cd" to "ab" grows 2 units to 3, then to 3
    // + 2 + 1 = 6, giving "ab", NUL, "cd", NUL; a further item finds the NUL and adds no
    // separator.
    if (length > 0 && GetBstr()[length - 1] != L'\0') {
        if (!SetLength(length + 1))
            return;
        ++length;
    }
    // Read after the step above, because `other` may be this handle and have just grown.
    UINT otherLength = other.GetLength();
    if (otherLength == 0)
        return;
    // Hold the other's data: it may be this handle's own data.
    CBSTR item(other);
    if (!SetLength(length + otherLength + 1))
        return;
    // The extra unit copied is the terminator that follows the text of every BSTR.
    std::memcpy(GetBstr() + length, item.GetBstr(), (otherLength + 1) * sizeof(wchar_t));
}

void CBSTR::Release()
{
    // hr_ is left alone; callers that need another code set it themselves.
    if (data_) {
        data_->Release();
        data_ = nullptr;
    }
}

bool CBSTR::IsEqual(const CBSTR& other) const
{
    if (data_ == other.data_)
        return true;
    // Stricter than Compare: a handle without data is unequal to one whose data has a null BSTR,
    // though Compare gives 0 for them.
    if (!data_ || !other.data_)
        return false;
    return data_->Compare(*other.data_) == 0;
}

int CBSTR::Compare(const CBSTR& other) const
{
    if (data_ && other.data_)
        return data_->Compare(*other.data_);
    // Without data a handle reads as a null text.
    if (data_)
        return data_->Bstr() ? 1 : 0;
    if (other.data_)
        return other.data_->Bstr() ? -1 : 0;
    return 0;
}

BSTR CBSTR::DetachBstr()
{
    if (!data_)
        return nullptr;
    CBSTRData* data = data_;
    // The data's DetachBstr uses up this handle's reference, so the handle must let go of the
    // pointer first.
    data_ = nullptr;
    return data->DetachBstr();
}

bool CBSTR::FormatPositionalV(CBSTR& out, const char* format, va_list args)
{
    // `format` and the arguments must not point into the text of `out`, which may be freed here.
    out.Release();
    LocalePositionalHost host;
    std::string text;
    PositionalResult result = FormatPositionalText(format, args, kCbstrDialect, host, text);
    if (result == PositionalResult::Rejected)
        return false;
    // A format stopped at a fault still stores the text made so far, so false does not by itself
    // mean that `out` is without data.
    out.AssignAnsi(text.c_str());
    return result == PositionalResult::Complete;
}

bool CBSTR::FormatPositional(CBSTR& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool done = FormatPositionalV(out, format, args);
    va_end(args);
    return done;
}
