// A library of handlers for the tests of "call" values that name a library.
#include <cstdlib>
#include <cstring>
#include <string>

#include "VdkCallArgs.h"

namespace {

bool Begin(VdkCallArgs* block, UINT modes, bool* query)
{
    if (!block || block->modes != 0)
        return false;
    block->modes = modes;
    *query = !block->element && !block->args;
    return true;
}

} // namespace

// Integer keys: 1000 plus the argument text read as a decimal number.
TW_VDK_HANDLER(DllTestInt)
{
    bool query = false;
    if (!Begin(args, VDK_CALL_INT, &query))
        return 0;
    if (query)
        return 1;
    const char* text = reinterpret_cast<const char*>(args->args);
    args->result = static_cast<UINT_PTR>(static_cast<INT_PTR>(1000 + atoi(text ? text : "")));
    return 1;
}

// String keys: "dll:" and the argument text, allocated with malloc for the
// caller to free.
TW_VDK_HANDLER(DllTestText)
{
    bool query = false;
    if (!Begin(args, VDK_CALL_STRING, &query))
        return 0;
    if (query)
        return 1;
    const char* text = reinterpret_cast<const char*>(args->args);
    const std::string answer = std::string("dll:") + (text ? text : "");
    char* copy = static_cast<char*>(malloc(answer.size() + 1));
    if (!copy)
        return 0;
    memcpy(copy, answer.c_str(), answer.size() + 1);
    args->result = reinterpret_cast<UINT_PTR>(copy);
    return 1;
}
