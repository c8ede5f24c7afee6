// libFuzzer target: the start-up command line, parsed in place from its heap
// copy (every switch taker runs on it), and the tool-name lookup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        MainAppInfo record = {};
        std::string line = text;
        char* cursor = &line[0];
        char* copy = nullptr;
        ParseCommandLine(&record, &copy, &cursor);
        if (copy) {
            if (cursor < copy || cursor > copy + std::strlen(copy))
                __builtin_trap(); // the rest of the line lies in the copy
            std::free(copy);
        }
        if (record.toolCount > 23)
            __builtin_trap(); // the record holds 23 tool ids
    }
    volatile uint8_t tool = FindToolByName(text.c_str());
    (void)tool;
    return 0;
}
