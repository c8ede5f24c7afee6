#include "MonitorList.h"

#include <iterator>

namespace quillet {

int MonitorPosition(const MonitorList& list, uintptr_t window)
{
    int position = 0;
    for (uintptr_t item : list) {
        if (item == window)
            return position;
        ++position;
    }
    return -1;
}

bool MoveMonitor(MonitorList& source, MonitorList& target, uintptr_t window, int row)
{
    MonitorList::iterator node = source.begin();
    while (node != source.end() && *node != window)
        ++node;
    if (node == source.end())
        return false;
    MonitorList moved;
    moved.splice(moved.begin(), source, node);
    MonitorList::iterator before = target.begin();
    for (int k = 0; k < row && before != target.end(); ++k)
        ++before;
    target.splice(before, moved);
    return true;
}

} // namespace quillet
