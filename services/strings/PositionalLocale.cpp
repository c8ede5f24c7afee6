#include "PositionalLocale.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each locale output is at most 99 characters.
const int kLocaleOutput = 100;
// Separators are read into 20 bytes.
const int kSeparatorSize = 20;

bool Assign(std::string& out, const char* buffer, int result)
{
    if (result <= 0)
        return false;
    out.assign(buffer);
    return true;
}

}  // namespace

bool LocalePositionalHost::ShortDate(const void* systemTime, std::string& out)
{
    char buffer[kLocaleOutput];
    return Assign(out, buffer,
                  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE,
                                 static_cast<const SYSTEMTIME*>(systemTime), nullptr,
                                 buffer, kLocaleOutput));
}

bool LocalePositionalHost::Time(const void* systemTime, bool noSeconds, bool noMarker,
                                std::string& out)
{
    DWORD flags = (noSeconds ? TIME_NOSECONDS : 0) | (noMarker ? TIME_NOTIMEMARKER : 0);
    char buffer[kLocaleOutput];
    return Assign(out, buffer,
                  GetTimeFormatA(LOCALE_USER_DEFAULT, flags,
                                 static_cast<const SYSTEMTIME*>(systemTime), nullptr,
                                 buffer, kLocaleOutput));
}

bool LocalePositionalHost::GroupedInteger(int value, std::string& out)
{
    char leadingZero[kSeparatorSize] = "";
    char grouping[kSeparatorSize] = "";
    char decimal[kSeparatorSize] = "";
    char thousand[kSeparatorSize] = "";
    char negative[kSeparatorSize] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ILZERO, leadingZero, kSeparatorSize);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, grouping, kSeparatorSize);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, kSeparatorSize);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, kSeparatorSize);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, negative, kSeparatorSize);

    NUMBERFMTA format = {};
    format.NumDigits = 0;
    format.LeadingZero = static_cast<UINT>(std::atoi(leadingZero));
    // Read as a number: "3;0" gives 3.
    format.Grouping = static_cast<UINT>(std::atoi(grouping));
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    format.NegativeOrder = static_cast<UINT>(std::atoi(negative));

    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    char buffer[kLocaleOutput];
    return Assign(out, buffer,
                  GetNumberFormatA(LOCALE_USER_DEFAULT, 0, number, &format, buffer, kLocaleOutput));
}

bool LocalePositionalHost::LocaleNumber(const char* number, std::string& out)
{
    char buffer[kLocaleOutput];
    return Assign(out, buffer,
                  GetNumberFormatA(LOCALE_USER_DEFAULT, 0, number, nullptr, buffer, kLocaleOutput));
}

bool LocalePositionalHost::ProductName(const char* setName, std::string& out)
{
    return ReadProductName(setName, out);
}
