// The process-wide registry of "TabID" values: one entry per skinned button
// window that has a "TabID", kept sorted by TabID. The splash thread and the
// user-interface thread both build element trees, so every call takes the
// registry's lock. Needs no windows.h (windows are kept as opaque pointers),
// so it also builds natively for the sanitizer tests.
#pragma once

#include <cstdint>

struct VdkTabEntry {
    uint32_t tabId;
    const void* window; // the button's window handle, never null
};

class VdkTabRegistry {
public:
    // Gives `window` the number `tabId`: replaces the number of the window's
    // entry when it has one, else appends an entry. Then the entries are
    // sorted by TabID as unsigned numbers. False for a null window and when
    // the array cannot grow (nothing is added then).
    static bool Add(uint32_t tabId, const void* window);
    // Index of the window's entry in TabID order, or -1.
    static int Find(const void* window);
    // Forgets the array without freeing it (start-up, before any entry).
    static void Clear();
    // Frees the array (exit); the registry is empty afterwards.
    static void Free();

    // Entries in use, and one of them by index (false when out of range).
    static int GetCount();
    static bool GetEntry(int index, VdkTabEntry* out);
};
