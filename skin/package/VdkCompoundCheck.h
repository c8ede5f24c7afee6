// A quick structural check of a compound file (the format of skin
// packages) before the system's storage functions see it. A damaged file
// whose sector chains loop keeps those functions busy for minutes; this
// check walks every chain once, linearly, and refuses a file whose chain
// repeats a sector or leaves the file. Well-formed files pass unchanged.
// Pure data logic, no windows.h, so it also builds natively for the
// sanitizer tests and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads `size` bytes at `offset` of the file into `buffer`; false when the
// read fails or comes short.
using VdkFileReader = std::function<bool(uint64_t offset, void* buffer, size_t size)>;

enum class VdkCompoundFault {
    kNone,
    kHeader,        // no compound-file header, or its fields are out of range
    kRead,          // a sector the header names could not be read
    kFatChain,      // the list of allocation-table sectors loops or leaves the file
    kDirectoryChain,
    kMiniFatChain,
    kDirectoryTree, // the directory's sibling and child links loop or point outside
    kStreamChain,   // a stream's (or the mini stream's) chain loops or leaves the file
};

// Checks the compound file of `fileSize` bytes read through `read`.
// Reads the header, the allocation tables and the directory; walks the
// directory tree and the chain of every stream. Work and memory grow with
// the size of those tables, never with a chain's claimed length.
VdkCompoundFault VdkCheckCompoundFile(uint64_t fileSize, const VdkFileReader& read);

// The same over a file held in memory.
VdkCompoundFault VdkCheckCompoundBytes(const void* data, size_t size);

// A short English name of the fault, for logs and test messages.
const char* VdkCompoundFaultName(VdkCompoundFault fault);
