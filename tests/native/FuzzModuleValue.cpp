// libFuzzer target: "Modules" values. The first line of the input is the
// module name, the rest the value text; both rights are tried.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ModuleValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string name = input.substr(0, newline);
    const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    for (bool restricted : {false, true}) {
        ModuleValue value;
        const bool accepted = ParseModuleValue(name.c_str(), text.c_str(), restricted, &value);
        if (accepted != (IsModuleValueUsable(name.c_str(), text.c_str(), restricted) == 0))
            __builtin_trap(); // one rule for every reader
        if (accepted && restricted && !(value.flags & kModuleFlagUsersAllowed))
            __builtin_trap(); // restricted users only get modules open to them
    }
    return 0;
}
