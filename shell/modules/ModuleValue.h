// The "Modules" property set holds one string value per installed tool
// module, named after the module, whose text carries seven comma-separated
// fields: category, listed, settings pages, order (optional), flags, target
// (library, optionally ";" and a parameter text) and state. Every reader that
// lists modules (category pane, quick status) accepts a value by the one rule
// below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bit 0 of the flags field: users who are not administrators may open the
// module.
constexpr uint32_t kModuleFlagUsersAllowed = 0x1;
// Order of a module whose value leaves the order field out.
constexpr int32_t kModuleDefaultOrder = 1000;
// Readers enumerate names into 60-byte and texts into 256-byte buffers.
constexpr size_t kMaxModuleNameLength = 59;
constexpr size_t kMaxModuleValueLength = 255;

// The fields kept from an accepted value.
struct ModuleValue {
    uint8_t category = 0;   // after GetToolCategory
    int32_t order = kModuleDefaultOrder;
    uint32_t flags = 0;
    std::string target;     // the tool library
    std::string parameters; // text after the first ";" of the target field
    bool invisible = false; // state "Invisible"
};

// Runs the acceptance steps on the value `text` of module `moduleName`;
// `restricted` is set for users who are not administrators. True when the
// value is accepted; `out` (optional) then holds its fields. A name or text
// longer than the readers' buffers is rejected rather than cut, so a cut
// text can never be read as a different value.
bool ParseModuleValue(const char* moduleName, const char* text, bool restricted,
                      ModuleValue* out);

// 0 when the value is accepted, -1 when it is rejected.
int IsModuleValueUsable(const char* moduleName, const char* text, bool restricted);

// Replaces `category` with the tool table's number when `toolName` is one of
// the suite's own tools (compared without regard to case); leaves it
// unchanged otherwise.
void GetToolCategory(uint8_t& category, const char* toolName);
