#include "OemOptionLookup.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VdkObject.h"
#include "VdkProperties.h"

namespace {

CVdkObject** g_optionRoot = nullptr;

// The option type an option element's "type" keyword makes; -1 for any
// other element.
int OptionTypeOf(const CVdkObject& element)
{
    if (element.GetKind() != VDK_KIND_OPTION)
        return -1;
    static const char* const kTypes[] = {"boolean_option", "int_option", "string_option", "category_option"};
    const std::string type = element.GetSection().Get("type");
    for (int i = 0; i < 4; ++i)
        if (lstrcmpiA(type.c_str(), kTypes[i]) == 0)
            return i;
    return -1;
}

// "value" as the integer option reads it: decimal only, so "0x10" is 0;
// out-of-range numbers are held at the 32-bit limits.
int32_t IntValue(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

void SetOemOptionRootForTesting(CVdkObject** root)
{
    g_optionRoot = root;
}

TW_EXPORT int TW_CALL OemGetOption(int type, const char* name, void* buffer, int size)
{
    if (!g_optionRoot || !*g_optionRoot || !buffer || size <= 0 || !name)
        return 0;
    const CVdkObject* element = (*g_optionRoot)->FindByName(name);
    if (!element || OptionTypeOf(*element) != type)
        return 0;
    const CVdkSection& section = element->GetSection();
    std::string text;
    switch (type) {
    case OEM_OPTION_BOOL: {
        const bool flag = VdkGetStringProperty(section, "value", &text) && lstrcmpiA(text.c_str(), "true") == 0;
        *static_cast<BYTE*>(buffer) = flag ? 1 : 0;
        return 1;
    }
    case OEM_OPTION_INT: {
        // The value is always 4 bytes: a smaller buffer cannot take it.
        if (size < static_cast<int>(sizeof(int32_t)))
            return 0;
        const int32_t value = VdkGetStringProperty(section, "value", &text) ? IntValue(text) : 0;
        std::memcpy(buffer, &value, sizeof value);
        return 1;
    }
    case OEM_OPTION_STRING: {
        if (!VdkGetStringProperty(section, "text", &text))
            text.clear();
        if (text.size() >= static_cast<size_t>(size))
            return 0;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return 1;
    }
    default:
        return 0;
    }
}

bool HasOemGetOption()
{
    static const bool found =
        GetProcAddress(GetModuleHandleA(nullptr), "OemGetOption") != nullptr;
    return found;
}
