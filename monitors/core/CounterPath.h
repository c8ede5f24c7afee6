// Our own splitter of performance-counter paths
// ("\\machine\object(parent/instance#index)\counter"), used for the counter
// names instead of the system's parser, which cannot be called everywhere.
#pragma once

#include <string>

namespace quillet {

struct CounterPathParts {
    std::string machine;
    std::string object;
    std::string instance; // with its parent and index as written
    std::string counter;
};

// False when `path` is not a counter path (no object or no counter).
bool SplitCounterPath(const char* path, CounterPathParts& parts);

} // namespace quillet
