// libFuzzer target: printf formats taken from skin layouts. Whatever the
// check lets through must be safe to hand to snprintf with one number or
// one text; the sanitizers catch a format that reads a missing argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ModuleList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string format(reinterpret_cast<const char*>(data), size);
    const std::string number = FormatSkinNumber(format.c_str(), 12345);
    const std::string text = FormatSkinText(format.c_str(), "(3)");
    if (!IsSkinFormat(format.c_str(), 'd') && !number.empty())
        __builtin_trap(); // a refused format is treated as missing
    if (!IsSkinFormat(format.c_str(), 's') && !text.empty())
        __builtin_trap();
    return 0;
}
