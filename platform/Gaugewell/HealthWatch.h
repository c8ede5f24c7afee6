// What the status monitor watches: the home page's eleven items, judged
// from what the items themselves read (the switches, limits and last-run
// dates of "QuickStatus", the installed "Modules", the security engine's
// and the scheduler's answers, the fixed drives) by the rules of the
// shell's own item table, so that the monitor's ratings and problem count
// tell the same story as the item rows, whatever page was shown last.
#pragma once

#include <windows.h>

#include "QuickStatusItems.h"

struct WatchedItem {
    DWORD id = 0;
    bool counts = false; // its tool is installed and the item is not switched off
    int score = 0;       // 2 good, 1 warning, 0 bad or undetermined
};

struct HealthReport {
    WatchedItem items[kQuickStatusItemCount];
};

// Judges every item now.
HealthReport WatchHealth();

// The rating of group 1 (security) or 2 (maintenance): its score (0 to 8)
// as a percentage, the one the home page's meter of that group shows.
DWORD GroupRating(const HealthReport& report, int group);

// Counting items that are not good: the rows of the problems page that
// need attention.
int ItemsNeedingAttention(const HealthReport& report);

// Whether a counting item of the group is not good.
bool GroupNeedsAttention(const HealthReport& report, int group);
