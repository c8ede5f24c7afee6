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

std::vector<int> KeptRecordPositions(const std::vector<int>& readAt, int live)
{
    // The m-th kept record at min(its position, live + m): both terms rise
    // with m, so the positions rise and stay below live + kept.
    std::vector<int> positions;
    positions.reserve(readAt.size());
    const int before = live < 0 ? 0 : live;
    for (size_t m = 0; m < readAt.size(); ++m) {
        const int last = before + static_cast<int>(m);
        const int wanted = readAt[m] < 0 ? 0 : readAt[m];
        int at = wanted < last ? wanted : last;
        // Input that does not rise still gives distinct, rising positions.
        if (!positions.empty() && at <= positions.back())
            at = positions.back() + 1;
        positions.push_back(at);
    }
    return positions;
}

} // namespace quillet
