// Emptying a property set between tests, for the test programs that link
// the services library.
#pragma once

#include <string>
#include <vector>

#include "PropertySet.h"

namespace test {

// Deletes every value of `set`. The names are read first, so a value that
// cannot be deleted ends the walk instead of being found again.
inline void ClearPropertySet(CPropertySet& set)
{
    char name[256];
    DWORD word = 0, size = 0;
    std::vector<std::string> names;
    for (bool more = set.GetFirstValueName(name, &word, &size, sizeof name); more;
         more = set.GetNextValueName(name, &word, &size, sizeof name))
        names.push_back(name);
    for (const std::string& value : names)
        set.DeleteValue(value.c_str());
}

} // namespace test
