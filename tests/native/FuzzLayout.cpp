// libFuzzer target: parses a layout text, then reads every value with every
// reader (integers, number lists, tokens, macros).
#include <cstddef>
#include <cstdint>
#include <string>

#include "VdkDocument.h"
#include "VdkValues.h"

namespace {

const VdkMacroValues kValues = {"/app/Tw.exe", "/app", "/app/Tw.exe", "/app"};

void ReadValue(const std::string& section, const std::string& value)
{
    const char* text = value.c_str();
    volatile int sink = ParseIntValue(text);
    sink = VdkIsInteger(text);

    const char* cursor = text;
    int number = 0;
    while (VdkParseInt(cursor, number)) {
        sink = number;
        if (*cursor == ',')
            ++cursor;
    }

    cursor = text;
    std::string token, leading, trailing;
    do {
        VdkNextToken(cursor, token, &leading, &trailing);
    } while (!token.empty());

    std::string macro;
    if (const char* at = FindMacroToken(text, macro))
        sink = static_cast<int>(at - text);

    sink = static_cast<int>(VdkExpandMacroTextWith(kValues, section.c_str(), text).size());
    sink = static_cast<int>(VdkExpandMacrosWith(kValues, section.c_str(), text).size());
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVdkDocument doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    for (size_t i = 0; i < doc.GetSectionCount(); ++i) {
        const CVdkSection& section = doc.GetSection(i);
        if (doc.FindSection(section.GetName()) == nullptr)
            __builtin_trap(); // every section name is indexed
        for (const auto& kv : section.GetValues()) {
            if (kv.first.empty())
                __builtin_trap();
            ReadValue(section.GetName(), kv.second);
        }
    }
    return 0;
}
