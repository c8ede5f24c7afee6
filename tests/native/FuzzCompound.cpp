// libFuzzer target: the structural check of compound files (skin packages)
// over any bytes; the seeds are small well-formed files.
#include <cstddef>
#include <cstdint>

#include "VdkCompoundCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    volatile VdkCompoundFault fault = VdkCheckCompoundBytes(data, size);
    (void)fault;
    return 0;
}
