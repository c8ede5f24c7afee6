// The structural check of compound files: well-formed files pass, files
// whose chains loop or leave the file are refused, quickly, whatever their
// tables claim.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "CompoundDamageTable.h"
#include "CompoundFileFixture.h"
#include "VdkCompoundCheck.h"

namespace {

VdkCompoundFault Check(const std::string& bytes)
{
    return VdkCheckCompoundBytes(bytes.data(), bytes.size());
}

TEST(VdkCompoundCheck, WellFormedFilesPass)
{
    for (size_t big : {4096u, 5000u, 40000u}) {
        const std::string file = compound::BuildCompoundFile(big);
        EXPECT_EQ(Check(file), VdkCompoundFault::kNone) << big;
        // A last sector cut short by the end of the file still counts.
        EXPECT_EQ(Check(file.substr(0, file.size() - 100)), VdkCompoundFault::kNone) << big;
    }
}

TEST(VdkCompoundCheck, DamagedFilesAreRefused)
{
    for (const compound::DamageCase& c : compound::kDamageCases) {
        std::string file = compound::BuildCompoundFile(5000);
        c.damage(file);
        EXPECT_EQ(Check(file), c.expected)
            << c.name << ": " << VdkCompoundFaultName(Check(file)) << " instead of " << VdkCompoundFaultName(c.expected);
    }
}

// A large table whose every chain loops: the walk stays linear.
TEST(VdkCompoundCheck, LoopsInLargeFilesFailQuickly)
{
    std::string file = compound::BuildCompoundFile(60000); // 118 stream sectors
    compound::LoopStreamChain(file, "big");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Check(file), VdkCompoundFault::kStreamChain);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);
}

} // namespace
