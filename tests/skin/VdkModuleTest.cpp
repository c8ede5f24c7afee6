// Macros that stand for this process's module paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "VdkModule.h"

namespace {

// Checks that the module helpers and the path macros resolve to the running test program, with the
// path that Windows reports for it as the expected value.
std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

TEST(VdkModule, EngineLivesInTheProgram)
{
    EXPECT_EQ(GetCodeModuleBase(), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetCodeModulePath(), ProgramPath());
}

TEST(VdkModule, MacrosExpandToModulePaths)
{
    const std::string exe = ProgramPath();
    const std::string dir = exe.substr(0, exe.find_last_of('\\'));
    ASSERT_FALSE(dir.empty());
    // A macro with an unknown name stays as written, while the three blanks before it come out as
    // one.
    EXPECT_EQ(VdkExpandMacros("S", "$(ExeDir)\\skin.vdk   $(NoSuchMacro)"),
              dir + "\\skin.vdk $(NoSuchMacro)");
    EXPECT_EQ(VdkExpandMacroText("Button", "$(CURMODULEDIR)|$(DllModuleName)|$(ExeModuleName)|$(SectionName)"),
              dir + "|" + exe + "|" + exe + "|Button");
}

} // namespace
