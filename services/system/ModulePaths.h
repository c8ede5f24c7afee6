// Module locations, the program-relative file rule, the lookup of installed
// files (window-skin files above all) and a window's text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "StdString.h"

// The module that holds `address` (its allocation base); null when the
// address is not in a module's mapping that VirtualQuery can read.
HMODULE GetModuleOfAddress(const void* address);
// The module's file name; "" when it cannot be read. Null: the program.
StdString GetModulePath(HMODULE module);
// The module's folder without its last backslash; "" when the name is empty
// or has no backslash after its first character.
StdString GetModuleDirectory(HMODULE module);
// A name with a drive ("X:") or a leading "\" or "/" unchanged; any other
// name with the program's folder and a backslash in front; "" for null or
// empty.
StdString MakeModulePath(const char* fileName);

// The installation folder: "InstallDir" of "GlobalProperties" read into
// `capacity` bytes, else the program's folder; it ends with a backslash
// unless it is empty.
std::string GetInstallFolder(DWORD capacity);

// Builds "<folder>\<fileName>" in `buffer` from the "GlobalProperties" value
// `dirValueName` (trailing blanks and separators of the folder and leading
// separators of the name removed) and answers whether that file exists (a
// folder of that name does not count). False also when the value cannot be
// read or the path does not fit in `bufferSize` bytes.
bool FindInstalledFile(char* buffer, size_t bufferSize, const char* dirValueName, const char* fileName);

// Applies the window-skin file `skinFile`, looked up in "OverridesDir",
// else in "InstallDir", to `window`; answers SetWindowSkin's answer, or 0
// when the file is in neither folder.
int ApplySkinFile(HWND window, const char* skinFile);

// The window's text; "" when `window` is not a window or has no text.
StdString GetWindowTextString(HWND window);
