/*
 * Forwards typed reads, writes and value enumeration to a property-set object that the
 * process-wide ZTPM loader creates, and turns its HRESULTs into bool. The constructors open a set
 * at once and drop the result, so a failure shows only as a null set_, which the accessors test
 * before they call the object. The handle owns one reference to that object, released by Close.
 * CTranslations builds on such a set to look up texts under numbered keys and falls back to the
 * source text.
 */
#include "PropertySet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ZtpmInterfaces.h"
#include "ZtpmLoader.h"

CPropertySet::CPropertySet()
{
    Open("GlobalProperties", 0);
}

CPropertySet::CPropertySet(const char* setName)
{
    Open(setName, 0);
}

CPropertySet::CPropertySet(DWORD mode, const char* setName)
{
    Open(setName, mode);
}

CPropertySet::~CPropertySet()
{
    Close();
}

bool CPropertySet::Open(const char* setName, DWORD mode)
{
    // Releases the set held before, so a failed Open does not leave the old one in use.
    Close();
    void* object = nullptr;
    if (FAILED(GlobalZtpmLoader().CreateObject(CLSID_ZtpmPropertySet, IID_IZtpmPropertySet, &object)) ||
        !object)
        return false;
    set_ = static_cast<IPropertySet*>(object);
    if (SUCCEEDED(set_->Open(setName, mode)))
        return true;
    // The object exists but its set did not open; dropping it keeps set_ non-null only for an
    // opened set, which IsOpen and the accessors rely on.
    Close();
    return false;
}

void CPropertySet::Close()
{
    if (set_)
        set_->Release();
    set_ = nullptr;
}

bool CPropertySet::GetDword(const char* name, DWORD* value)
{
    if (!set_) {
        if (value)
            *value = 0;
        return false;
    }
    return SUCCEEDED(set_->GetDword(name, value));
}

bool CPropertySet::SetDword(const char* name, DWORD value)
{
    return set_ && SUCCEEDED(set_->SetDword(name, value));
}

bool CPropertySet::GetString(const char* name, char* buffer, DWORD size)
{
    if (!set_) {
        if (buffer && size)
            buffer[0] = '\0';
        return false;
    }
    // The store's update of the size is not passed back.
    DWORD capacity = size;
    return SUCCEEDED(set_->GetString(name, buffer, &capacity));
}

StdString CPropertySet::GetStdString(const char* name)
{
    if (!set_)
        return StdString();
    std::vector<char> buffer(256, '\0');
    DWORD size = static_cast<DWORD>(buffer.size());
    // A value of 600 bytes does not fit the first 256, so the store reports 600 and the read is
    // repeated at that size. A reported size that is not larger is ignored; a size of 0 would
    // empty the buffer and leave buffer.back() below without an element.
    if (set_->GetString(name, buffer.data(), &size) == TYPE_E_BUFFERTOOSMALL &&
        size > buffer.size()) {
        buffer.assign(size, '\0');
        DWORD retrySize = size;
        set_->GetString(name, buffer.data(), &retrySize);
    }
    // Whatever the store left, the text ends inside the buffer: a retry that
    // failed (the value grew again, or vanished) must not read past it.
    buffer.back() = '\0';
    return StdString(buffer.data());
}

bool CPropertySet::SetString(const char* name, const char* text)
{
    return set_ && SUCCEEDED(set_->SetString(name, text));
}

bool CPropertySet::GetBinary(const char* name, void* buffer, DWORD size)
{
    if (!set_) {
        if (buffer)
            std::memset(buffer, 0, size);
        return false;
    }
    DWORD capacity = size;
    return SUCCEEDED(set_->GetBinary(name, buffer, &capacity));
}

bool CPropertySet::GetBinaryWhole(const char* name, std::vector<BYTE>* bytes)
{
    bytes->clear();
    if (!set_)
        return false;
    // Room for the common values first; a longer value is read again at its
    // size (a few times at most: another program may be growing it).
    std::vector<BYTE> block(2048, 0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(block.size());
        const HRESULT hr = set_->GetBinary(name, block.data(), &size);
        if (SUCCEEDED(hr)) {
            // Trims the block to the reported length, 2048 to 300 for example, and never extends
            // it past what was read into.
            block.resize(size < block.size() ? size : block.size());
            bytes->swap(block);
            return true;
        }
        // Another attempt is made only when the store names a larger size, so each one has a
        // bigger block; any other failure ends here with `bytes` still empty.
        if (hr != TYPE_E_BUFFERTOOSMALL || size <= block.size())
            return false;
        block.assign(size, 0);
    }
    return false;
}

bool CPropertySet::SetBinary(const char* name, const void* data, DWORD size)
{
    return set_ && SUCCEEDED(set_->SetBinary(name, data, size));
}

namespace {

void ClearEnumeration(char* name, DWORD* word, DWORD* size, DWORD capacity)
{
    if (name && capacity)
        name[0] = '\0';
    if (word)
        *word = 0;
    if (size)
        *size = 0;
}

} // namespace

bool CPropertySet::GetFirstValueName(char* name, DWORD* word, DWORD* size, DWORD capacity)
{
    if (!set_) {
        ClearEnumeration(name, word, size, capacity);
        return false;
    }
    DWORD updated = capacity;
    // The capacity goes in through `updated` and the store's new size comes back in it; the
    // caller's `size` is written only on success.
    if (FAILED(set_->GetFirstValueName(name, word, &updated)))
        return false;
    if (size)
        *size = updated;
    return true;
}

bool CPropertySet::GetNextValueName(char* name, DWORD* word, DWORD* size, DWORD capacity)
{
    if (!set_) {
        ClearEnumeration(name, word, size, capacity);
        return false;
    }
    DWORD updated = capacity;
    // Compared with S_OK, unlike the first call: S_FALSE, the usual COM sign that an enumeration
    // has ended, is a success code and must also stop the caller's loop.
    if (set_->GetNextValueName(name, word, &updated) != S_OK)
        return false;
    if (size)
        *size = updated;
    return true;
}

bool CPropertySet::DeleteValue(const char* name)
{
    return set_ && SUCCEEDED(set_->DeleteValue(name));
}

CTranslations::CTranslations() : set_(1, "Translations") {}

char* CTranslations::GetTranslatedText(const char* source, char* out, int n, int length)
{
    // Turned away before the cast to DWORD, where a length of -1 would become a huge capacity.
    if (!out || length <= 0)
        return out;
    const char* text = source ? source : "";
    const DWORD capacity = static_cast<DWORD>(length);
    // For "Open" and n = 26 the keys tried are "Open:1A", then "Open:1".
    for (int number : {n, 1}) {
        // The 32 spare bytes hold the colon, up to eight hex digits and the terminator, so the key
        // is never cut.
        std::vector<char> name(std::strlen(text) + 32, '\0');
        std::snprintf(name.data(), name.size(), "%s:%X", text, static_cast<unsigned>(number));
        // A stored but empty text counts as missing, so the search goes on.
        if (set_.GetString(name.data(), out, capacity) && out[0] != '\0')
            return out;
    }
    // One byte is kept for the terminator: a length of 8 takes at most 7 bytes of the source, a
    // length of 1 gives empty text.
    const size_t kept = std::min<size_t>(std::strlen(text), capacity - 1);
    std::memcpy(out, text, kept);
    out[kept] = '\0';
    return out;
}
