/*
 * Cuts the folder out of a library path and packs texts into a zero-separated list.
 */
#include "ToolModuleText.h"

std::string ToolLibraryFolder(const std::string& path)
{
    // A drive prefix survives without a separator: "C:a.dll" gives "C:", while "a.dll" gives "".
    const size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const size_t lastSeparator = path.find_last_of("\\/");
    if (lastSeparator == std::string::npos || lastSeparator < drive) {
        return path.substr(0, drive);
    }
    return path.substr(0, lastSeparator + 1);
}

std::string BuildToolParameterList(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items) {
        // An empty item would add a lone zero byte, which reads as the end of the list.
        if (!item.empty()) {
            list.append(item);
            list.push_back('\0');
        }
    }
    list.push_back('\0');
    return list;
}
