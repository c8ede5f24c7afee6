#include "CounterPath.h"

#include <cstring>

namespace quillet {

bool SplitCounterPath(const char* path, CounterPathParts& parts)
{
    parts = CounterPathParts();
    if (!path)
        return false;
    const std::string text(path);
    size_t at = 0;
    if (text.compare(0, 2, "\\\\") == 0) {
        const size_t end = text.find('\\', 2);
        if (end == std::string::npos)
            return false;
        parts.machine = text.substr(2, end - 2);
        at = end;
    }
    if (at >= text.size() || text[at] != '\\')
        return false;
    ++at;
    // The object runs to its instance's parenthesis or to the next
    // backslash; an instance may hold backslashes and parentheses of its
    // own, so the counter starts after the last backslash that follows the
    // instance's last closing parenthesis.
    const size_t objectEnd = text.find_first_of("(\\", at);
    if (objectEnd == std::string::npos || objectEnd == at)
        return false;
    parts.object = text.substr(at, objectEnd - at);
    size_t counterSlash;
    if (text[objectEnd] == '(') {
        const size_t close = text.rfind(")\\");
        if (close == std::string::npos || close < objectEnd)
            return false;
        parts.instance = text.substr(objectEnd + 1, close - objectEnd - 1);
        counterSlash = close + 1;
    } else {
        counterSlash = objectEnd;
    }
    parts.counter = text.substr(counterSlash + 1);
    return !parts.counter.empty();
}

} // namespace quillet
