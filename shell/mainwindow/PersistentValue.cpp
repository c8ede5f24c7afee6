/*
 * Holds one binary property-set value in memory from Load until destruction. Load records the mode
 * and both names, and Save opens the set again with them, so a Save before any Load writes
 * nothing. Callers edit the buffer through Data, and the destructor stores the edits.
 */
#include "PersistentValue.h"

#include <objbase.h>

#include <cstring>

#include "PropertySet.h"

CPersistentValue::~CPersistentValue()
{
    if (buffer_) {
        Save();
        CoTaskMemFree(buffer_);
        buffer_ = nullptr;
        size_ = 0;
    }
    if (comInitialised_)
        CoUninitialize();
}

bool CPersistentValue::Load(DWORD mode, DWORD count, const char* valueName, const char* setName)
{
    mode_ = mode;
    valueName_.AssignAnsi(valueName);
    setName_.AssignAnsi(setName);
    if (buffer_)
        CoTaskMemFree(buffer_);
    // Words are 32-bit: a count of 5 gives 20 bytes, the size of StoredWindowPos.
    size_ = unit_ == Unit::Words ? count * 4 : count;
    buffer_ = static_cast<BYTE*>(CoTaskMemAlloc(size_ ? size_ : 1));
    if (!buffer_) {
        size_ = 0;
        result_ = E_OUTOFMEMORY;
        return false;
    }
    std::memset(buffer_, 0, size_ ? size_ : 1);
    // S_FALSE, from a thread already initialised, counts as success too and needs its own
    // CoUninitialize, which the destructor makes after its Save.
    if (!comInitialised_)
        comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
    CPropertySet set(mode, setName);
    bool ok = set.IsOpen() && set.GetBinary(valueName, buffer_, size_);
    if (!ok)
        std::memset(buffer_, 0, size_);
    result_ = ok ? S_OK : E_FAIL;
    return ok;
}

bool CPersistentValue::Save()
{
    const bool initialised = SUCCEEDED(CoInitialize(nullptr));
    bool ok = true;
    if (buffer_) {
        CPropertySet set(mode_, setName_.GetAnsi());
        ok = set.IsOpen() && set.SetBinary(valueName_.GetAnsi(), buffer_, size_);
        result_ = ok ? S_OK : E_FAIL;
    }
    if (initialised)
        CoUninitialize();
    return ok;
}
