// A fixed-size byte-block value of a property set, held in memory between
// a load and a save: the main window's "Pos" (five 32-bit words) and
// "Tooltips" (one byte) of the set "Main".
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "CBSTR.h"

// The stored value "Pos": 20 bytes.
struct StoredWindowPos {
    int32_t maximized; // non-zero: the window was maximized
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(StoredWindowPos) == 20, "\"Pos\" is 20 bytes");
static_assert(offsetof(StoredWindowPos, left) == 4 && offsetof(StoredWindowPos, height) == 16,
              "\"Pos\" layout");

class CPersistentValue {
public:
    enum class Unit { Words, Bytes };

    explicit CPersistentValue(Unit unit) : unit_(unit) {}
    // Saves a loaded value and frees it.
    ~CPersistentValue();
    CPersistentValue(const CPersistentValue&) = delete;
    CPersistentValue& operator=(const CPersistentValue&) = delete;

    // Allocates a zeroed buffer of `count` words or bytes and reads the
    // value into it; true when the read succeeded (the buffer stays zeroed
    // otherwise).
    bool Load(DWORD mode, DWORD count, const char* valueName, const char* setName);
    // Writes the buffer back; true when it was written (or nothing is
    // loaded).
    bool Save();

    BYTE* Data() { return buffer_; }
    DWORD Size() const { return size_; }
    HRESULT LastResult() const { return result_; }

private:
    HRESULT result_ = S_OK;
    BYTE* buffer_ = nullptr; // CoTaskMemAlloc
    DWORD size_ = 0;
    CBSTR valueName_;
    CBSTR setName_;
    DWORD mode_ = 0;
    Unit unit_;
    bool comInitialised_ = false;
};
