// The formatter's host on Windows: dates, times and numbers in the user's
// locale, and the product name from the property store.
#pragma once

#include <windows.h>

#include "PositionalFormat.h"

// The user's number format with `numDigits` decimals, for GetNumberFormatA:
// leading zero, grouping, separators and negative order read from the
// locale (each setting in a 20-byte buffer; a grouping of "3;0" reads as 3).
// Not copyable: the format points into the object's own separators.
class UserNumberFormat {
public:
    explicit UserNumberFormat(UINT numDigits);
    UserNumberFormat(const UserNumberFormat&) = delete;
    UserNumberFormat& operator=(const UserNumberFormat&) = delete;
    const NUMBERFMTA* Get() const { return &format_; }

private:
    char decimal_[20] = "";
    char thousand_[20] = "";
    NUMBERFMTA format_ = {};
};

class LocalePositionalHost : public PositionalHost {
public:
    bool ShortDate(const void* systemTime, std::string& out) override;
    bool Time(const void* systemTime, bool noSeconds, bool noMarker, std::string& out) override;
    bool GroupedInteger(int value, std::string& out) override;
    bool LocaleNumber(const char* number, std::string& out) override;
    bool ProductName(const char* setName, std::string& out) override;
};

// Value "ProductName" of property set `setName` (opened with mode 0), at
// most 255 bytes. False when the store or the value is missing.
bool ReadProductName(const char* setName, std::string& out);
