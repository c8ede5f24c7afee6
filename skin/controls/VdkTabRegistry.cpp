/*
 * Keeps one global array that pairs windows with numbers and sorts it again after each successful
 * Add. The public calls take a single mutex before they touch the array. An index is good only
 * until the next change, because sorting can move entries.
 */
#include "VdkTabRegistry.h"

#include <cstdlib>
#include <mutex>

namespace {

struct Registry {
    VdkTabEntry* entries = nullptr; // from realloc; null when empty
    int count = 0;
    int capacity = 0;
};

Registry g_registry;

std::mutex& RegistryLock()
{
    // Built on first use, so a call made during static initialisation still finds a constructed
    // mutex.
    static std::mutex lock;
    return lock;
}

// The caller must hold the lock. The array is ordered by number, not by window, so the search has
// to be linear.
int FindLocked(const void* window)
{
    for (int i = 0; i < g_registry.count; ++i) {
        if (g_registry.entries[i].window == window)
            return i;
    }
    return -1;
}

int CompareTabIds(const void* a, const void* b)
{
    const uint32_t left = static_cast<const VdkTabEntry*>(a)->tabId;
    const uint32_t right = static_cast<const VdkTabEntry*>(b)->tabId;
    // Compared rather than subtracted: 1 - 0xFFFFFFFF wraps to 2 and would sort 1 after the larger
    // number.
    return left < right ? -1 : (left > right ? 1 : 0);
}

} // namespace

bool VdkTabRegistry::Add(uint32_t tabId, const void* window)
{
    if (!window)
        return false;
    std::lock_guard<std::mutex> hold(RegistryLock());
    Registry& r = g_registry;
    const int found = FindLocked(window);
    if (found >= 0) {
        r.entries[found].tabId = tabId;
    } else {
        if (r.count == r.capacity) {
            // One entry at first, then twice the capacity; stop short of
            // overflowing the count or the byte size.
            if (r.capacity > 0x3FFFFFFF / static_cast<int>(sizeof(VdkTabEntry)))
                return false;
            const int grown = r.capacity == 0 ? 1 : r.capacity * 2;
            // The result goes into its own variable, so a failed realloc leaves the old array
            // valid and registered.
            void* larger = realloc(r.entries, static_cast<size_t>(grown) * sizeof(VdkTabEntry));
            if (!larger)
                return false;
            r.entries = static_cast<VdkTabEntry*>(larger);
            r.capacity = grown;
        }
        r.entries[r.count++] = VdkTabEntry{tabId, window};
    }
    // A replaced number can change the entry's place too, so both branches sort. Entries with
    // equal numbers end up in no defined order.
    if (r.count > 1)
        qsort(r.entries, static_cast<size_t>(r.count), sizeof(VdkTabEntry), CompareTabIds);
    return true;
}

int VdkTabRegistry::Find(const void* window)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    return FindLocked(window);
}

void VdkTabRegistry::Clear()
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    g_registry = Registry();
}

void VdkTabRegistry::Free()
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    free(g_registry.entries);
    // The reset leaves a null pointer, so a second Free does nothing and a later Add starts
    // afresh.
    g_registry = Registry();
}

int VdkTabRegistry::GetCount()
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    return g_registry.count;
}

bool VdkTabRegistry::GetEntry(int index, VdkTabEntry* out)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    if (!out || index < 0 || index >= g_registry.count)
        return false;
    *out = g_registry.entries[index];
    return true;
}
