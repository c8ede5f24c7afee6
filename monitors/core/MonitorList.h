// The monitor windows of one panel in row order (top row first), the move
// of a dropped monitor from one panel's list into another's, and where the
// save on exit puts the stored records that no monitor window holds.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace quillet {

using MonitorList = std::list<uintptr_t>;

// Position of `window` in `list`, or -1.
int MonitorPosition(const MonitorList& list, uintptr_t window);

// Moves `window` from `source` to row `row` of `target` (before the monitor
// at that row; appended when the list is shorter). `source` and `target` may
// be the same list. False, and nothing changed, when `window` is not in
// `source`.
bool MoveMonitor(MonitorList& source, MonitorList& target, uintptr_t window, int row);

// Positions in the save of the records kept without a monitor (a sensor
// that could not be made at the start), given the positions they were read
// from (rising) and the number of monitors saved beside them. Each keeps
// its position while the panel has records enough before it; otherwise it
// moves up behind the monitors, in the same order. The monitors take the
// positions left over, in row order, so positions 0 to live + kept - 1 are
// each used once.
std::vector<int> KeptRecordPositions(const std::vector<int>& readAt, int live);

} // namespace quillet
