// The damages that the compound-file check must refuse, each applied to the
// well-formed file of compound::BuildCompoundFile(5000), with the fault the
// check names. Shared by the check's tests and by the seed inputs of its
// fuzz target, so every case here is also where the fuzzer starts from.
// No windows.h.
#pragma once

#include <string>

#include "CompoundFileFixture.h"
#include "VdkCompoundCheck.h"

namespace compound {

struct DamageCase {
    const char* name;
    void (*damage)(std::string&);
    VdkCompoundFault expected;
};

inline const DamageCase kDamageCases[] = {
    {"not a compound file", [](std::string& b) { b[0] = 'X'; }, VdkCompoundFault::kHeader},
    {"sector size 2^20", [](std::string& b) { Put16(b, 30, 20); }, VdkCompoundFault::kHeader},
    {"byte order", [](std::string& b) { Put16(b, 28, 0xFEFF); }, VdkCompoundFault::kHeader},
    {"header only", [](std::string& b) { b.resize(400); }, VdkCompoundFault::kHeader},
    {"table sector outside the file", [](std::string& b) { Put32(b, 76, 5000); }, VdkCompoundFault::kFatChain},
    {"table sector listed twice", [](std::string& b) { Put32(b, 44, 2); Put32(b, 80, 0); },
     VdkCompoundFault::kFatChain},
    {"more table sectors than the file holds", [](std::string& b) { Put32(b, 44, 0x7FFFFFFF); },
     VdkCompoundFault::kFatChain},
    {"table-list extension loops",
     [](std::string& b) {
         // 300 table sectors need two extension sectors of 127 entries
         // each; the first names itself next.
         b.resize(512 * 400);
         Put32(b, 44, 300);
         Put32(b, 68, 4);
         Put32(b, SectorOffset(b, 4) + 127 * 4, 4);
     },
     VdkCompoundFault::kFatChain},
    {"directory chain loops", LoopDirectoryChain, VdkCompoundFault::kDirectoryChain},
    {"directory outside the file", [](std::string& b) { Put32(b, 48, 900); }, VdkCompoundFault::kDirectoryChain},
    {"mini table chain loops", [](std::string& b) { LoopChain(b, 2); }, VdkCompoundFault::kMiniFatChain},
    {"big stream loops", [](std::string& b) { LoopStreamChain(b, "big"); }, VdkCompoundFault::kStreamChain},
    {"big stream loops to its middle", [](std::string& b) { Put32(b, FatEntryOffset(b, 13), 6); },
     VdkCompoundFault::kStreamChain},
    {"big stream leaves the file", [](std::string& b) { Put32(b, FatEntryOffset(b, 6), 100000); },
     VdkCompoundFault::kStreamChain},
    {"big stream runs into a free sector", [](std::string& b) { Put32(b, FatEntryOffset(b, 6), kFree); },
     VdkCompoundFault::kStreamChain},
    {"mini stream loops", [](std::string& b) { LoopChain(b, 3); }, VdkCompoundFault::kStreamChain},
    {"root of size 0 leads into a loop", LoopRootChainOfSizeZero, VdkCompoundFault::kStreamChain},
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

} // namespace compound
