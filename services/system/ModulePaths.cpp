// The module names and the program-relative rule of ModulePaths.h. The
// installed-file lookup lives in InstalledFiles.cpp, so that a module that
// only asks for its own path does not link the window-skin library.
#include "ModulePaths.h"

#include <cctype>

HMODULE GetModuleOfAddress(const void* address)
{
    MEMORY_BASIC_INFORMATION info = {};
    if (!VirtualQuery(address, &info, sizeof info))
        return nullptr;
    return static_cast<HMODULE>(info.AllocationBase);
}

StdString GetModulePath(HMODULE module)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return StdString();
    return StdString(path, length);
}

StdString GetModuleDirectory(HMODULE module)
{
    const StdString path = GetModulePath(module);
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos || slash == 0)
        return StdString();
    return StdString(path.substr(0, slash));
}

StdString MakeModulePath(const char* fileName)
{
    if (!fileName || !*fileName)
        return StdString();
    const bool drive = std::isalpha(static_cast<unsigned char>(fileName[0])) && fileName[1] == ':';
    if (drive || fileName[0] == '\\' || fileName[0] == '/')
        return StdString(fileName);
    StdString path = GetModuleDirectory(nullptr);
    path += '\\';
    path += fileName;
    return path;
}
