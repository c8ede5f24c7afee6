// The structural check of compound files: well-formed files pass, files
// whose chains loop or leave the file are refused, quickly, whatever their
// tables claim.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
    using namespace compound;
    struct Case {
        const char* name;
        void (*damage)(std::string&);
        VdkCompoundFault expected;
    };
    const Case cases[] = {
        {"not a compound file", [](std::string& b) { b[0] = 'X'; }, VdkCompoundFault::kHeader},
        {"sector size 2^20", [](std::string& b) { Put16(b, 30, 20); }, VdkCompoundFault::kHeader},
        {"byte order", [](std::string& b) { Put16(b, 28, 0xFEFF); }, VdkCompoundFault::kHeader},
        {"header only", [](std::string& b) { b.resize(400); }, VdkCompoundFault::kHeader},
        {"table sector outside the file", [](std::string& b) { Put32(b, 76, 5000); },
         VdkCompoundFault::kFatChain},
        {"table sector listed twice", [](std::string& b) { Put32(b, 44, 2); Put32(b, 80, 0); },
         VdkCompoundFault::kFatChain},
        {"more table sectors than the file holds", [](std::string& b) { Put32(b, 44, 0x7FFFFFFF); },
         VdkCompoundFault::kFatChain},
        {"table-list extension loops",
         [](std::string& b) {
             // 300 table sectors need two extension sectors of 127
             // entries each; the first names itself next.
             b.resize(512 * 400);
             Put32(b, 44, 300);
             Put32(b, 68, 4);
             Put32(b, SectorOffset(b, 4) + 127 * 4, 4);
         },
         VdkCompoundFault::kFatChain},
        {"directory chain loops", LoopDirectoryChain, VdkCompoundFault::kDirectoryChain},
        {"directory outside the file", [](std::string& b) { Put32(b, 48, 900); },
         VdkCompoundFault::kDirectoryChain},
        {"mini table chain loops", [](std::string& b) { LoopChain(b, 2); }, VdkCompoundFault::kMiniFatChain},
        {"big stream loops", [](std::string& b) { LoopStreamChain(b, "big"); }, VdkCompoundFault::kStreamChain},
        {"big stream loops to its middle",
         [](std::string& b) { Put32(b, FatEntryOffset(b, 13), 6); }, VdkCompoundFault::kStreamChain},
        {"big stream leaves the file", [](std::string& b) { Put32(b, FatEntryOffset(b, 6), 100000); },
         VdkCompoundFault::kStreamChain},
        {"big stream runs into a free sector", [](std::string& b) { Put32(b, FatEntryOffset(b, 6), kFree); },
         VdkCompoundFault::kStreamChain},
        {"mini stream loops", [](std::string& b) { LoopChain(b, 3); }, VdkCompoundFault::kStreamChain},
        {"small stream loops", [](std::string& b) { Put32(b, 1536 + 4, 0); }, VdkCompoundFault::kStreamChain},
        {"small stream beyond the mini stream", [](std::string& b) { Put32(b, 1024 + 3 * 128 + 116, 60); },
         VdkCompoundFault::kStreamChain},
        {"root is not a root", [](std::string& b) { b[1024 + 66] = 1; }, VdkCompoundFault::kDirectoryTree},
        {"tree points outside", [](std::string& b) { Put32(b, 1024 + 128 + 72, 40); },
         VdkCompoundFault::kDirectoryTree},
        {"tree child loops to its storage", [](std::string& b) { Put32(b, 1024 + 3 * 128 + 68, 2); },
         VdkCompoundFault::kDirectoryTree},
        {"tree sibling loops", [](std::string& b) { Put32(b, 1024 + 2 * 128 + 68, 1); },
         VdkCompoundFault::kDirectoryTree},
    };
    for (const Case& c : cases) {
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
