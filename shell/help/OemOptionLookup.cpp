/*
 * Answers typed option queries by finding a named element under one process-wide root and copying
 * its value into the caller's buffer. The root starts as null and only the setter here changes it;
 * without one a query answers 0 and leaves the buffer untouched.
 */
#include "OemOptionLookup.h"

#include <cstring>
#include <string>

#include "VdkOption.h"

namespace {

// Points to the root pointer, so a root that its owner replaces or clears is noticed at the next
// lookup.
CVdkObject** g_optionRoot = nullptr;

} // namespace

void SetOemOptionRootForTesting(CVdkObject** root)
{
    g_optionRoot = root;
}

TW_EXPORT int TW_CALL OemGetOption(int type, const char* name, void* buffer, int size)
{
    if (!g_optionRoot || !*g_optionRoot || !buffer || size <= 0 || !name)
        return 0;
    const auto* option = dynamic_cast<const CVdkOption*>((*g_optionRoot)->FindByName(name));
    // The static casts in the switch rely on this type test.
    if (!option || option->GetOptionType() != type)
        return 0;
    switch (type) {
    case OEM_OPTION_BOOL:
        *static_cast<BYTE*>(buffer) = static_cast<const CVdkBoolOption*>(option)->GetValue() ? 1 : 0;
        return 1;
    case OEM_OPTION_INT: {
        // The value is always 4 bytes: a smaller buffer cannot take it.
        if (size < static_cast<int>(sizeof(int32_t)))
            return 0;
        const int32_t value = static_cast<const CVdkIntOption*>(option)->GetValue();
        // Copied as bytes, since the caller's buffer need not be aligned for an int32_t.
        std::memcpy(buffer, &value, sizeof value);
        return 1;
    }
    case OEM_OPTION_STRING: {
        const std::string& text = static_cast<const CVdkStringOption*>(option)->GetValue();
        // The terminator needs a byte too: a text of 4 characters fits a buffer of 5, not one of
        // 4.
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
