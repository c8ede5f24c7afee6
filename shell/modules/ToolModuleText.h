// Text helpers of the tool-module contract, free of windows.h.
#pragma once

#include <string>
#include <vector>

// The folder of a library path: its drive and directory with the trailing
// separator, the file name dropped ("C:\\Tools\\a.dll" gives "C:\\Tools\\").
// "" when the path has no directory part.
std::string ToolLibraryFolder(const std::string& path);

// A parameter list for a module: each non-empty item followed by a zero
// byte, then one more zero byte. The result's data() is the list.
std::string BuildToolParameterList(const std::vector<std::string>& items);
