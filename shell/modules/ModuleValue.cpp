#include "ModuleValue.h"

#include <cstdlib>
#include <cstring>

#include "TextChars.h"

namespace {

// Only space characters count as blanks in a "Modules" value.
char* SkipBlanks(char* p)
{
    while (*p == ' ')
        ++p;
    return p;
}

// Readers copy the flags field into a 20-byte buffer; a longer field is not
// a number we can trust for the users' right, so the value is rejected.
constexpr size_t kMaxFlagsLength = 19;

} // namespace

bool ParseModuleValue(const char* moduleName, const char* text, bool restricted,
                      ModuleValue* out)
{
    if (!text || std::strlen(text) > kMaxModuleValueLength ||
        (moduleName && std::strlen(moduleName) > kMaxModuleNameLength))
        return false;
    // Fields are cut in a private copy, as the readers cut their buffers.
    std::string copy(text);
    char* p = copy.data();
    ModuleValue value;

    char* comma = std::strchr(p, ',');
    if (!comma)
        return false;
    *comma = '\0';
    value.category = static_cast<uint8_t>(std::atoi(p));
    GetToolCategory(value.category, moduleName ? moduleName : "");
    value.order = kModuleDefaultOrder;

    // Field 2: listed; zero keeps the module off every list.
    p = comma + 1;
    comma = std::strchr(p, ',');
    if (!comma)
        return false;
    *comma = '\0';
    if (std::atoi(p) == 0)
        return false;

    // Field 3: settings pages, read only by the properties window.
    p = comma + 1;
    comma = std::strchr(p, ',');
    if (!comma)
        return false;

    // Field 4: the optional order, present when it begins with a digit or "-".
    p = comma + 1;
    comma = std::strchr(p, ',');
    p = SkipBlanks(p);
    if (comma && (IsAsciiDigit(*p) || *p == '-')) {
        *comma = '\0';
        value.order = std::atoi(p);
        p = comma + 1;
        comma = std::strchr(p, ',');
    }

    // Field 5: flags.
    p = SkipBlanks(p);
    if (!IsAsciiDigit(*p) || !comma)
        return false;
    *comma = '\0';
    if (std::strlen(p) > kMaxFlagsLength)
        return false;
    value.flags = static_cast<uint32_t>(std::strtoul(p, nullptr, 10));

    // Field 6: target with an optional parameter text.
    p = SkipBlanks(comma + 1);
    comma = std::strchr(p, ',');
    if (restricted && !(value.flags & kModuleFlagUsersAllowed))
        return false;
    if (!comma)
        return false;
    *comma = '\0';
    if (char* semicolon = std::strchr(p, ';')) {
        *semicolon = '\0';
        value.parameters = semicolon + 1;
    }
    value.target = p;

    // Field 7: the whole rest is the state.
    value.invisible = AsciiCompareNoCase(comma + 1, "Invisible") == 0;
    if (out)
        *out = std::move(value);
    return true;
}

int IsModuleValueUsable(const char* moduleName, const char* text, bool restricted)
{
    return ParseModuleValue(moduleName, text, restricted, nullptr) ? 0 : -1;
}
