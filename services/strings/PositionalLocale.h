// The formatter's host on Windows: dates, times and numbers in the user's
// locale, and the product name from the property store.
#pragma once

#include "PositionalFormat.h"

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
