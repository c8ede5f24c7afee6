// Client handle on one named property set of the component manager. Every
// operation fails softly (zero, empty text, zeroed buffer, false) when the
// set could not be opened, so callers run on their defaults.
#pragma once

#include <windows.h>

#include <vector>

#include "StdString.h"

struct IPropertySet;

class CPropertySet {
public:
    // Opens "GlobalProperties" with mode 0.
    CPropertySet();
    // Opens `setName` with mode 0.
    explicit CPropertySet(const char* setName);
    // Opens `setName` with `mode`.
    CPropertySet(DWORD mode, const char* setName);
    ~CPropertySet();
    CPropertySet(const CPropertySet&) = delete;
    CPropertySet& operator=(const CPropertySet&) = delete;

    bool Open(const char* setName, DWORD mode);
    void Close();
    bool IsOpen() const { return set_ != nullptr; }

    bool GetDword(const char* name, DWORD* value);
    bool SetDword(const char* name, DWORD value);
    // `size` is the buffer's capacity in bytes; the text is NUL-terminated.
    bool GetString(const char* name, char* buffer, DWORD size);
    // The whole text, however long; empty when missing or not open.
    StdString GetStdString(const char* name);
    bool SetString(const char* name, const char* text);
    bool GetBinary(const char* name, void* buffer, DWORD size);
    // A byte-block value whole, whatever its length; false (and `bytes`
    // empty) when the value is missing or cannot be read.
    bool GetBinaryWhole(const char* name, std::vector<BYTE>* bytes);
    bool SetBinary(const char* name, const void* data, DWORD size);
    // Value-name enumeration: first, then next while true.
    bool GetFirstValueName(char* name, DWORD* word, DWORD* size, DWORD capacity);
    bool GetNextValueName(char* name, DWORD* word, DWORD* size, DWORD capacity);
    bool DeleteValue(const char* name);

private:
    IPropertySet* set_ = nullptr;
};

// The set "Translations" (mode 1), open while the object lives.
class CTranslations {
public:
    CTranslations();
    // The text stored under "<source>:<n in hex>", else under "<source>:1",
    // else `source` itself, cut to `length` - 1 bytes. Answers `out`.
    char* GetTranslatedText(const char* source, char* out, int n, int length);

private:
    CPropertySet set_;
};
