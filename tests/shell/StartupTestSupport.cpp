/*
 * Appends lines to the log named by an environment variable, doing nothing when it is unset, and
 * reads a text file back as lines, with an unopenable file giving none.
 */
#include "StartupTestSupport.h"

#include <fstream>

namespace test {

void AppendToStartupLog(const std::string& line)
{
    char path[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("TW_BOOTWARDEN_LOG", path, sizeof path))
        return;
    std::ofstream(path, std::ios::app) << line << "\n";
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace test
