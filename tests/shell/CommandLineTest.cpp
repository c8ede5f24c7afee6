/*
 * Checks how the shell takes switches out of its command line: ParseCommandLine runs on whole
 * lines, and both results are compared, the text left over and the MainAppInfo record. The
 * left-over text lies in a copy that the parser allocates and the caller has to free, while the
 * caller's own buffer must stay unchanged. An empty or null line gives no copy at all, yet the
 * record is still filled with defaults. The last test covers the mapping from tool names to ids on
 * its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

// In these rows switchI and switchV are 1 until their switch clears them, while switchB and
// switchT are 0 until set, so "-I /b /T sweepfold -v" gives 0, 0, 1, 1. One occurrence of a switch
// is taken: "/v /v" leaves the second "/v" in the rest.
TEST(CommandLine, SwitchesToolsAndScanPath)
{
    struct Case {
        std::string line;
        std::string rest;
        uint8_t switchI, switchV, switchB, switchT, unrecognised;
        std::vector<uint8_t> tools;
        uint8_t scanFlag;
        std::string scanPath;
    };
    // The longest scan path that is accepted and the shortest that is refused.
    const std::string path259(259, 'p');
    const std::string path260(260, 'p');
    // An unquoted tool name ends at a blank or tab: "/tool:System\tCheckup" looks up "System",
    // which sets unrecognised, and "Checkup" stays in the rest.
    const Case cases[] = {
        {"  sweepfold  ", "sweepfold", 1, 1, 0, 0, 0, {}, 0, ""},
        {"/V", "", 1, 0, 0, 0, 0, {}, 0, ""},
        {"-v", "", 1, 0, 0, 0, 0, {}, 0, ""},
        {"module -vx", "module -vx", 1, 1, 0, 0, 0, {}, 0, ""},
        {"module /v", "module", 1, 0, 0, 0, 0, {}, 0, ""},
        {"/v module", "module", 1, 0, 0, 0, 0, {}, 0, ""},
        {"/v /v", "/v", 1, 0, 0, 0, 0, {}, 0, ""},
        {"name/v", "name", 1, 0, 0, 0, 0, {}, 0, ""},  // a match may start inside a word
        {"-I /b /T sweepfold -v", "sweepfold", 0, 0, 1, 1, 0, {}, 0, ""},
        {"/A -i x", "/A x", 0, 1, 0, 0, 0, {}, 0, ""},
        // "tool:" is never the switch t.
        {"/tool:DiskCleaner", "", 1, 1, 0, 0, 0, {1}, 0, ""},
        {"/tool:\"Disk Cleaner\" -TOOL:virusscanner /tool:Nope rest", "rest", 1, 1, 0, 0, 1,
         {1, 4}, 0, ""},
        {"/tool:\"memory   optimizer\"/tool:System\tCheckup", "Checkup", 1, 1, 0, 0, 1, {14}, 0,
         ""},
        {"-tool:\"Undo Center\"-tool:Backup_Manager", "", 1, 1, 0, 0, 1, {10}, 0, ""},
        // An unclosed quote stops the taking of tool names.
        {"/tool:Backup /tool:\"Disk Cleaner x /tool:UndoCenter",
         "/tool:\"Disk Cleaner x /tool:UndoCenter", 1, 1, 0, 0, 1, {}, 0, ""},
        // A trailing blank inside the quotes is part of the name.
        {"/tool:\"Disk Cleaner \" m", "m", 1, 1, 0, 0, 1, {}, 0, ""},
        // The 24th switch stays for the dispatch.
        {Repeat("/tool:UndoCenter ", 24), "/tool:UndoCenter", 1, 1, 0, 0, 0,
         std::vector<uint8_t>(23, 10), 0, ""},
        {"/AvScan:@C:\\Scan\\Dir", "Custom Scan", 1, 1, 0, 0, 0, {}, 1, "C:\\Scan\\Dir"},
        {"-avscan:\"C:\\My Files\\x\" /v", "Custom Scan", 1, 0, 0, 0, 0, {}, 0,
         "C:\\My Files\\x"},
        {"module /AvScan:C:\\x", "module Custom Scan", 1, 1, 0, 0, 0, {}, 0, "C:\\x"},
        {"/AvScan:C:\\x module", "module Custom Scan", 1, 1, 0, 0, 0, {}, 0, "C:\\x"},
        {" /AvScan:C:\\x", "Custom Scan", 1, 1, 0, 0, 0, {}, 0, "C:\\x"},
        {"/AvScan:\"C:\\open", "/AvScan:\"C:\\open", 1, 1, 0, 0, 0, {}, 0, ""},
        {"/AvScan:@" + path259, "Custom Scan", 1, 1, 0, 0, 0, {}, 1, path259},
        // Too long: the switch stays, no module is named, the flag is kept.
        {"/AvScan:@" + path260, "/AvScan:@" + path260, 1, 1, 0, 0, 0, {}, 1, ""},
    };
    for (const Case& c : cases) {
        MainAppInfo record = {};
        // Leftovers that the parser has to clear; a count still at 9 would make the tool list
        // compared below too long.
        record.mainWindow = 0x1234;
        record.toolCount = 9;
        char* copy = nullptr;
        // The parser takes a char**, so it gets a writable, terminated copy of the row.
        std::vector<char> original(c.line.begin(), c.line.end());
        original.push_back('\0');
        char* line = original.data();
        ParseCommandLine(&record, &copy, &line);

        ASSERT_NE(nullptr, copy) << c.line;
        EXPECT_EQ(c.rest, line) << c.line;
        // The rest starts at the copy or further in, so copy, not line, is the pointer to free.
        EXPECT_GE(line, copy) << c.line;
        EXPECT_EQ(c.line, original.data()) << "the caller's line is left alone";
        EXPECT_EQ(0u, record.mainWindow);
        EXPECT_EQ(c.switchI, record.switchI) << c.line;
        EXPECT_EQ(c.switchV, record.switchV) << c.line;
        EXPECT_EQ(c.switchB, record.switchB) << c.line;
        EXPECT_EQ(c.switchT, record.switchT) << c.line;
        EXPECT_EQ(c.unrecognised, record.unrecognisedTool) << c.line;
        // Compares the number of ids, their values and their order in one go.
        EXPECT_EQ(c.tools, std::vector<uint8_t>(record.toolIds, record.toolIds + record.toolCount))
            << c.line;
        EXPECT_EQ(c.scanFlag, record.scanFlag) << c.line;
        EXPECT_EQ(c.scanPath, record.scanPath) << c.line;
        EXPECT_EQ(0, record.settingsMode);
        EXPECT_EQ(0, record.reserved);
        std::free(copy);
    }
}

TEST(CommandLine, EmptyLineMakesNoCopy)
{
    char empty[] = "";
    char* lines[] = {nullptr, empty};
    for (char* given : lines) {
        MainAppInfo record = {};
        // Fills the record with non-zero bytes, so a field that the parser fails to write shows up
        // as neither 0 nor 1 below.
        std::memset(&record, 0x5A, sizeof record);
        // These three get their zeros from the test and have no expectation below, so nothing is
        // claimed here about the parser writing them.
        record.switchT = 0;
        record.scanFlag = 0;
        record.scanPath[0] = '\0';
        // A non-null start value: copy can be null afterwards only if the parser stores that
        // itself.
        char* copy = reinterpret_cast<char*>(&record);
        char* line = given;
        ParseCommandLine(&record, &copy, &line);
        EXPECT_EQ(nullptr, copy);
        EXPECT_EQ(given, line);
        EXPECT_EQ(1, record.switchI);
        EXPECT_EQ(1, record.switchV);
        EXPECT_EQ(0, record.switchB);
        EXPECT_EQ(0, record.unrecognisedTool);
        EXPECT_EQ(0, record.toolCount);
        EXPECT_EQ(0u, record.mainWindow);
        EXPECT_EQ(0, record.settingsMode);
    }
}

TEST(CommandLine, ToolNamesIgnoreBlanksAndCase)
{
    struct Case {
        const char* name;
        uint8_t id;
    };
    // The whole name has to match, so "Disk" and "Disk Cleaners" both give 0. Blanks before or
    // inside a name do not count, but one after it does.
    const Case cases[] = {
        {"Disk Cleaner", 1},  {"DISK cleaner", 1}, {"  disk cleaner", 1}, {"diskcleaner", 1},
        {"Undo Center", 10},  {"System Checkup", 13}, {"Memory Optimizer", 14},
        {"Disk Cleaner ", 0}, {"Disk", 0},          {"Disk Cleaners", 0}, {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, FindToolByName(c.name)) << (c.name ? c.name : "(null)");

    // Twelve named slots with ids 1 to 10, 13 and 14; two empty slots.
    std::vector<uint8_t> ids;
    for (const ToolName& slot : ToolNameTable) {
        if (slot.name) {
            EXPECT_EQ(slot.id, FindToolByName(slot.name)) << slot.name;
        }
        // Stored for empty slots too, so the comparison below fixes the table's length and order
        // as well as its ids.
        ids.push_back(slot.id);
    }
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 0, 0}), ids);
}
