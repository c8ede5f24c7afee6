// The list of tool libraries that wizards keep loaded for a while after
// their page has closed, so that reopening a tool within five minutes does
// not load its library again. Loading, freeing, the clock and the path
// comparison are supplied by a ToolLibraryHost, which keeps this file free
// of windows.h (the program binds the real calls, tests script them).
//
// The list is used on the user-interface thread only and has no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How long a released library stays loaded, in milliseconds.
constexpr uint32_t kToolLibraryKeepMs = 300000;

class ToolLibraryHost {
public:
    // A loaded library's handle, or 0 when the library cannot be loaded.
    virtual uintptr_t Load(const char* path) = 0;
    virtual void Free(uintptr_t module) = 0;
    // Milliseconds since start, wrapping at 2^32.
    virtual uint32_t Tick() = 0;
    // True when two library paths name the same library (letter case
    // ignored the way the system's file names ignore it).
    virtual bool SamePath(const char* a, const char* b) = 0;

protected:
    ~ToolLibraryHost() = default;
};

class ToolLibraryCache {
public:
    struct Entry {
        std::string path;     // as passed to Acquire
        uintptr_t module = 0; // never 0 in a listed entry
        uint32_t unloadTick = 0; // 0: in use; else the tick from which it may go
    };

    explicit ToolLibraryCache(ToolLibraryHost& host) : host_(host) {}
    ToolLibraryCache(const ToolLibraryCache&) = delete;
    ToolLibraryCache& operator=(const ToolLibraryCache&) = delete;

    // The library loaded for `path`: a listed one is marked in use again and
    // returned without a second load; otherwise the libraries that are due
    // are freed first and the library is loaded and listed. 0 when the load
    // fails (nothing is listed then) or `path` is null or empty.
    uintptr_t Acquire(const char* path);
    // Starts the keep period of the entry holding `module`; unknown or 0
    // modules are ignored. The library stays loaded.
    void Release(uintptr_t module);
    // Frees every library whose keep period has ended (all = false: the
    // signed difference between now and its unload tick is zero or
    // positive, so a wrapping clock frees it on time), or every library.
    void Purge(bool all);

    const Entry* FindPath(const char* path) const;
    const Entry* FindModule(uintptr_t module) const;
    size_t size() const { return entries_.size(); }

private:
    ToolLibraryHost& host_;
    std::vector<Entry> entries_;
};
