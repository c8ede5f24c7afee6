// libFuzzer target: "Modules" values read into settings-page records. The
// first line of the input is the module name, the rest the value text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigPageList.h"

namespace {

std::string Echo(const char* item, void*)
{
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string name = input.substr(0, newline);
    const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    if (ConfigValueCategory(name.c_str(), text.c_str()) < 0)
        __builtin_trap(); // a category is never negative
    ConfigModuleFields fields;
    if (!ReadConfigModuleValue(name.c_str(), text.c_str(), &fields))
        return 0;
    if (fields.category < 0)
        __builtin_trap();
    std::vector<ConfigPageRecord> pages;
    MakeConfigPages(fields, Echo, nullptr, &pages);
    for (size_t i = 0; i < pages.size(); ++i) {
        const ConfigPageRecord& page = pages[i];
        if (page.pageName.find(':') != std::string::npos || page.title.find('&') != std::string::npos ||
            page.libraryPath.find(';') != std::string::npos || page.pageIndex != static_cast<int32_t>(i) ||
            page.category != fields.category)
            __builtin_trap();
    }
    return 0;
}
