// The module that holds the skin engine's code, and macro expansion with the
// engine's own module paths.
#pragma once

#include <windows.h>

#include <string>

// The module that holds the engine's code (the allocation base of one of its
// own functions); null on failure.
HMODULE GetCodeModuleBase();
// That module's full file name; empty on failure.
std::string GetCodeModulePath();

// Macro expansion (see VdkValues.h) with "$(CurModuleName)", "$(ExeDir)" and
// the other module macros taken from this process.
std::string VdkExpandMacroText(const char* sectionName, const char* text);
std::string VdkExpandMacros(const char* sectionName, const char* text);
