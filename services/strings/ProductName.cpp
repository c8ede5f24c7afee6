/*
 * Reads the product name from a property set for the formatter's host; a failed read leaves `out`
 * unchanged.
 */
#include "PositionalLocale.h"

#include "PropertySet.h"

bool ReadProductName(const char* setName, std::string& out)
{
    CPropertySet set(static_cast<DWORD>(0), setName);
    char buffer[256] = "";
    if (!set.GetString("ProductName", buffer, sizeof buffer))
        return false;
    buffer[sizeof buffer - 1] = '\0';
    out.assign(buffer);
    return true;
}
