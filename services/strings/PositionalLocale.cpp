/*
 * Turns dates, times and numbers into text through the Windows locale calls. The date, time and
 * number methods format into a stack buffer and pass it, with the call's result, to one helper
 * that copies the text out only on success, so a failure leaves the caller's string as it was.
 * Integers get a format built from the user's settings but without decimals; other numbers take
 * the locale's format as it is.
 */
#include "PositionalLocale.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each locale output is at most 99 characters.
const int kLocaleOutput = 100;
// Separators are read into 20 bytes.
const int kSeparatorSize = 20;

// The locale calls return the characters written, NUL included, or 0 on failure. The call is
// itself an argument, so it has filled `buffer` before this body reads it.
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
    // With a 12-hour US format, 16:05:30 gives "4:05:30 PM", "4:05 PM" without seconds and "4:05"
    // without the marker too.
    DWORD flags = (noSeconds ? TIME_NOSECONDS : 0) | (noMarker ? TIME_NOTIMEMARKER : 0);
    char buffer[kLocaleOutput];
    return Assign(out, buffer,
                  GetTimeFormatA(LOCALE_USER_DEFAULT, flags,
                                 static_cast<const SYSTEMTIME*>(systemTime), nullptr,
                                 buffer, kLocaleOutput));
}

namespace {

UINT LocaleSetting(LCTYPE type)
{
    // Starts empty so that a read that writes nothing still gives atoi a terminated text, and the
    // setting becomes 0.
    char text[kSeparatorSize] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, kSeparatorSize);
    return static_cast<UINT>(std::atoi(text));
}

} // namespace

UserNumberFormat::UserNumberFormat(UINT numDigits)
{
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal_, sizeof decimal_);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand_, sizeof thousand_);
    format_.NumDigits = numDigits;
    format_.LeadingZero = LocaleSetting(LOCALE_ILZERO);
    // Read as a number: "3;0" gives 3, groups of three digits.
    format_.Grouping = LocaleSetting(LOCALE_SGROUPING);
    format_.lpDecimalSep = decimal_;
    format_.lpThousandSep = thousand_;
    format_.NegativeOrder = LocaleSetting(LOCALE_INEGNUMBER);
}

bool LocalePositionalHost::GroupedInteger(int value, std::string& out)
{
    const UserNumberFormat format(0);
    char number[16];
    // The longest int, -2147483648, needs 11 characters and a NUL.
    std::snprintf(number, sizeof number, "%d", value);
    char buffer[kLocaleOutput];
    return Assign(out, buffer,
                  GetNumberFormatA(LOCALE_USER_DEFAULT, 0, number, format.Get(), buffer, kLocaleOutput));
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
