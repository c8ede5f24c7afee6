#include "VdkModule.h"

#include "ModulePaths.h"
#include "VdkValues.h"

namespace {

VdkMacroValues ReadMacroValues()
{
    VdkMacroValues values;
    // Without the code module both of its macros stay empty (a null module
    // would name the program instead).
    if (HMODULE code = GetCodeModuleBase()) {
        values.curModuleName = GetModulePath(code);
        values.curModuleDir = GetModuleDirectory(code);
    }
    values.exeModuleName = GetModulePath(nullptr);
    values.exeDir = GetModuleDirectory(nullptr);
    return values;
}

// The module paths do not change while the process runs.
const VdkMacroValues& ProcessMacroValues()
{
    static const VdkMacroValues values = ReadMacroValues();
    return values;
}

} // namespace

HMODULE GetCodeModuleBase()
{
    return GetModuleOfAddress(reinterpret_cast<const void*>(&GetCodeModuleBase));
}

std::string GetCodeModulePath()
{
    HMODULE module = GetCodeModuleBase();
    return module ? GetModulePath(module) : std::string();
}

std::string VdkExpandMacroText(const char* sectionName, const char* text)
{
    return VdkExpandMacroTextWith(ProcessMacroValues(), sectionName, text);
}

std::string VdkExpandMacros(const char* sectionName, const char* text)
{
    return VdkExpandMacrosWith(ProcessMacroValues(), sectionName, text);
}
