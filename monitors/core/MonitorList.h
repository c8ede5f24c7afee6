// The monitor windows of one panel in row order (top row first), and the
// move of a dropped monitor from one panel's list into another's.
#pragma once

#include <cstdint>
#include <list>

namespace quillet {

using MonitorList = std::list<uintptr_t>;

// Position of `window` in `list`, or -1.
int MonitorPosition(const MonitorList& list, uintptr_t window);

// Moves `window` from `source` to row `row` of `target` (before the monitor
// at that row; appended when the list is shorter). `source` and `target` may
// be the same list. False, and nothing changed, when `window` is not in
// `source`.
bool MoveMonitor(MonitorList& source, MonitorList& target, uintptr_t window, int row);

} // namespace quillet
