// The categories of the suite's own tools, which win over the category
// written into their "Modules" values.
#include <map>
#include <string>

#include "ModuleValue.h"
#include "TextChars.h"

namespace {

struct ToolCategoryRow {
    const char* name;
    int category;
};

// Categories of the home page: 0 security, 1 clean-up, 3 disks,
// 4 updates, 5 backup, 6 speed, 7 utilities.
const ToolCategoryRow kToolCategories[] = {
    {"Custom Scan", 0},        {"Quick Scan", 0},          {"Active Defense", 0},
    {"Email Defense", 0},      {"Fathomer", 0},            {"Fetchwise", 0},
    {"Traffic Guard", 0},      {"Privacy Shield", 0},      {"Quarantine", 0},
    {"Wizard0", 0},
    {"Sweepfold", 1},          {"Wizard2", 1},             {"Trace Eraser", 1},
    {"Registry Mender", 1},    {"Shortcut Mender", 1},     {"Duplicate Finder", 1},
    {"Junk Mail Sweep", 1},    {"Uninstall Helper", 1},
    {"Spindal", 3},            {"Platewatch", 3},          {"Platterly", 3},
    {"Disk Check", 3},         {"Drive Mapper", 3},        {"File Rescue", 3},
    {"Brisklane", 4},          {"System Updates", 4},      {"Wizard1", 4},
    {"Driver Updates", 4},     {"Program Updates", 4},
    {"Vaultmere", 5},          {"Wizard3", 5},             {"Restore Points", 5},
    {"File Backup", 5},        {"Settings Backup", 5},     {"Shredwell", 5},
    {"Bootwarden", 6},         {"Visual Effects", 6},      {"Memory Tuner", 6},
    {"Service Tuner", 6},      {"Net Tuner", 6},           {"Revoca", 6},
    {"Wizard4", 6},
    {"Sockmend", 7},           {"System Info", 7},         {"Process Viewer", 7},
    {"Task Scheduler", 7},     {"Password Keeper", 7},     {"File Splitter", 7},
    {"Live Monitor", 7},       {"Benchmark", 7},           {"Boot Disk", 7},
    {"Hardware Profile", 7},   {"Report Center", 7},
};
static_assert(sizeof(kToolCategories) / sizeof(kToolCategories[0]) == 53,
              "the tool table holds 53 rows");

// The tool names are ASCII: a name with other letters matches none of them.
using ToolCategoryMap = std::map<std::string, int, AsciiNoCaseLess>;

const ToolCategoryMap& ToolCategories()
{
    // Built on first use and kept until the program exits; the local static
    // makes the first use safe from two threads.
    static const ToolCategoryMap map = [] {
        ToolCategoryMap m;
        for (const ToolCategoryRow& row : kToolCategories)
            m.emplace(row.name, row.category);
        return m;
    }();
    return map;
}

} // namespace

void GetToolCategory(uint8_t& category, const char* toolName)
{
    if (!toolName)
        return;
    const ToolCategoryMap& map = ToolCategories();
    auto it = map.find(toolName);
    if (it != map.end())
        category = static_cast<uint8_t>(it->second);
}
