/*
 * Finds the file paths of this code's own module and of the running program, and expands macros in
 * skin texts with them. The paths and their folders are gathered once, on the first expansion, and
 * both expansion functions then pass the same stored values on.
 */
#include "VdkModule.h"

#include "VdkValues.h"

namespace {

std::string ModuleFileName(HMODULE module)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A path that does not fit returns the buffer size, so a cut-off path counts as a failure and
    // gives an empty string.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    return std::string(path, length);
}

// The folder part of a module file name, without the trailing backslash.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

VdkMacroValues ReadMacroValues()
{
    VdkMacroValues values;
    values.curModuleName = GetCodeModulePath();
    values.curModuleDir = FolderOf(values.curModuleName);
    values.exeModuleName = ModuleFileName(nullptr);
    values.exeDir = FolderOf(values.exeModuleName);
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
    MEMORY_BASIC_INFORMATION info = {};
    // The function's own address lies in this module's image, whose allocation base is its module
    // handle, even inside a DLL.
    if (!VirtualQuery(reinterpret_cast<const void*>(&GetCodeModuleBase), &info, sizeof info))
        return nullptr;
    return static_cast<HMODULE>(info.AllocationBase);
}

std::string GetCodeModulePath()
{
    HMODULE module = GetCodeModuleBase();
    return module ? ModuleFileName(module) : std::string();
}

std::string VdkExpandMacroText(const char* sectionName, const char* text)
{
    return VdkExpandMacroTextWith(ProcessMacroValues(), sectionName, text);
}

std::string VdkExpandMacros(const char* sectionName, const char* text)
{
    return VdkExpandMacrosWith(ProcessMacroValues(), sectionName, text);
}
