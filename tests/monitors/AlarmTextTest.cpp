// Texts of the alarm pop-ups: escaping, the default corrective measure, the
// command splitter over a scripted file system, and the list lines.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "AlarmText.h"

namespace {

// Checks the text functions behind the alarm pop-ups, with sizes chosen right at the buffer
// limits. Where the command splitter asks whether a path exists, this probe answers from a fixed
// set and notes each question in asked, so no real disk is touched and a test can check what was
// asked as well as what came out.
class ScriptedProbe final : public PathProbe {
public:
    explicit ScriptedProbe(std::set<std::string> paths) : paths_(std::move(paths)) {}
    bool Exists(const std::string& path) override
    {
        asked.push_back(path);
        return paths_.count(path) != 0;
    }
    std::vector<std::string> asked;

private:
    std::set<std::string> paths_;
};

TEST(AlarmText, EscapeDoublesPercentAndBackslashAndNeverSplitsAPair)
{
    char out[64];
    // The result is the length of the source, 15, not of the 18 characters written after two
    // backslashes and a percent sign were doubled.
    EXPECT_EQ(EscapeMarkup("C:\\Tools\\a 100%", out, sizeof out), 15u);
    EXPECT_STREQ(out, "C:\\\\Tools\\\\a 100%%");

    // The size includes the terminator. With 3 bytes there is room for "a%", but half a pair would
    // change the meaning of the markup, so the text ends after "a"; 4 bytes hold "a%%".
    const struct {
        size_t size;
        const char* expected;
    } cuts[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a%%"}, {5, "a%%b"}};
    for (const auto& cut : cuts) {
        char small[8];
        std::memset(small, 'x', sizeof small);
        EXPECT_EQ(EscapeMarkup("a%b", small, cut.size), 3u);
        EXPECT_STREQ(small, cut.expected) << cut.size;
        EXPECT_EQ(small[cut.size], 'x') << "nothing written past the given size";
    }
    EXPECT_EQ(EscapeMarkup(nullptr, out, sizeof out), 0u);
    EXPECT_EQ(EscapeMarkup("abc", nullptr, 4), 0u);
    // With size 0 nothing can be written, not even a terminator, yet the source length is still
    // returned.
    EXPECT_EQ(EscapeMarkup("abc", out, 0), 3u);
}

TEST(AlarmText, CorrectiveMeasureAddsTheCleanerForFreeSpaceMonitors)
{
    const std::string main = "C:\\Suite\\Tidewell.exe";
    EXPECT_EQ(CorrectiveMeasureFor(main, "C:\\ % free", 260), main + " sweepfold");
    EXPECT_EQ(CorrectiveMeasureFor(main, "Drive D:\\% Free space", 260), main + " sweepfold");
    EXPECT_EQ(CorrectiveMeasureFor(main, "C:\\ % FREE", 260), main) << "case counts";
    EXPECT_EQ(CorrectiveMeasureFor(main, "\\Processor(_Total)\\% Processor Time", 260), main);
    EXPECT_EQ(CorrectiveMeasureFor(main, nullptr, 260), main);
    EXPECT_EQ(CorrectiveMeasureFor("", "C:\\ % free", 260), " sweepfold");
    // A 255-character program leaves no room for the cleaner in 260 bytes.
    const std::string longest(255, 'p');
    EXPECT_EQ(CorrectiveMeasureFor(longest, "C:\\ % free", 260), longest);
    // The added " sweepfold" has 10 characters: 249 + 10 + 1 for the terminator is 260. With 255
    // it would be 266, and the addition is dropped whole rather than cut.
    EXPECT_EQ(CorrectiveMeasureFor(std::string(249, 'p'), "C:\\ % free", 260).size(), 259u)
        << "fits exactly";
    // The program path itself, unlike the addition, is cut to fit: 300 characters become 259.
    EXPECT_EQ(CorrectiveMeasureFor(std::string(300, 'p'), nullptr, 260).size(), 259u);
    EXPECT_EQ(CorrectiveMeasureFor(main, "C:\\ % free", 0), "");
}

TEST(AlarmText, SplitCommandTable)
{
    // Folders are listed beside their programs because a missing folder changes the outcome:
    // C:\Missing\tool.exe /a is accepted whole, while gone.exe in the existing C:\Tools is
    // refused.
    const std::set<std::string> files = {
        "C:\\Tools", "C:\\Tools\\clean.exe", "C:\\My Tools", "C:\\My Tools\\run me.exe",
    };
    const struct {
        const char* command;
        bool valid;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"C:\\Tools\\clean.exe", true, "C:\\Tools\\clean.exe", ""},
        {"C:\\Tools\\clean.exe /a /b", true, "C:\\Tools\\clean.exe", " /a /b"},
        {"C:\\My Tools\\run me.exe -x", true, "C:\\My Tools\\run me.exe", " -x"},
        // The folder part does not exist: the whole command is the program.
        {"C:\\Missing\\tool.exe /a", true, "C:\\Missing\\tool.exe /a", ""},
        // Blanks before the last backslash are never cut at.
        {"C:\\Tools\\gone.exe /a", false, "", ""},
        {"C:\\Tools\\nothing", false, "", ""},
        {"notepad.exe /a", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        ScriptedProbe probe(files);
        // The preset word shows whether a refused command left both outputs alone.
        std::string program = "unchanged", arguments = "unchanged";
        const bool valid = SplitCorrectiveCommand(c.command, probe, &program, &arguments);
        EXPECT_EQ(valid, c.valid) << c.command;
        if (valid) {
            EXPECT_EQ(program, c.program) << c.command;
            EXPECT_EQ(arguments, c.arguments) << c.command;
        } else {
            EXPECT_EQ(program, "unchanged") << "nothing written on failure";
        }
    }
}

TEST(AlarmText, SplitTriesOnlyTheFirst259Characters)
{
    const std::string folder = "C:\\Tools";
    const std::string exe = folder + "\\clean.exe";
    // The program takes 18 characters, so the blank after it lies well inside the first 259,
    // although the command is 319 long. The arguments come out with 301 characters, blank
    // included.
    const std::string command = exe + " " + std::string(300, 'a');
    ScriptedProbe probe({folder, exe});
    std::string program, arguments;
    ASSERT_TRUE(SplitCorrectiveCommand(command, probe, &program, &arguments));
    EXPECT_EQ(program, exe);
    EXPECT_EQ(arguments, command.substr(exe.size())) << "the arguments keep their full length";
    for (const std::string& asked : probe.asked) {
        EXPECT_LE(asked.size(), 259u);
    }
}

TEST(AlarmText, ListLinesAreCutAt99Characters)
{
    EXPECT_EQ(AlarmListHeading("\\Processor(_Total)\\% Processor Time", 97.5),
              "\\Processor(_Total)\\% Processor Time:   97.500000");
    EXPECT_EQ(AlarmListLine("If over", 50.0, "High Priority"),
              "     If over limit=50.000000    High Priority");
    EXPECT_EQ(AlarmListHeading(std::string(150, 'p').c_str(), 1.0).size(), 99u);
    // Null texts print as empty, and the fixed blanks around them stay.
    EXPECT_EQ(AlarmListLine(nullptr, 0.0, nullptr), "      limit=0.000000    ");
}

} // namespace
