#include "ToolLibraryCache.h"

uintptr_t ToolLibraryCache::Acquire(const char* path)
{
    if (path == nullptr || *path == '\0') {
        return 0;
    }
    for (Entry& entry : entries_) {
        if (host_.SamePath(entry.path.c_str(), path)) {
            entry.unloadTick = 0;
            return entry.module;
        }
    }
    Purge(false);
    const uintptr_t module = host_.Load(path);
    if (module == 0) {
        return 0;
    }
    entries_.push_back(Entry{path, module, 0});
    return module;
}

void ToolLibraryCache::Release(uintptr_t module)
{
    if (module == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.module == module) {
            uint32_t due = host_.Tick() + kToolLibraryKeepMs;
            // 0 marks a library in use; a deadline that wraps to exactly 0
            // would keep the library loaded for good, so it is moved on by
            // one millisecond.
            if (due == 0) {
                due = 1;
            }
            entry.unloadTick = due;
            return;
        }
    }
}

void ToolLibraryCache::Purge(bool all)
{
    const uint32_t now = host_.Tick();
    for (size_t i = 0; i < entries_.size();) {
        const Entry& entry = entries_[i];
        const bool due = entry.unloadTick != 0 &&
                         static_cast<int32_t>(now - entry.unloadTick) >= 0;
        if (all || due) {
            const uintptr_t module = entry.module;
            // The entry leaves the list before the library is freed, so a
            // library whose unloading reaches back into the cache finds a
            // consistent list.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            host_.Free(module);
            i = 0;
        } else {
            ++i;
        }
    }
}

const ToolLibraryCache::Entry* ToolLibraryCache::FindPath(const char* path) const
{
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    for (const Entry& entry : entries_) {
        if (host_.SamePath(entry.path.c_str(), path)) {
            return &entry;
        }
    }
    return nullptr;
}

const ToolLibraryCache::Entry* ToolLibraryCache::FindModule(uintptr_t module) const
{
    if (module == 0) {
        return nullptr;
    }
    for (const Entry& entry : entries_) {
        if (entry.module == module) {
            return &entry;
        }
    }
    return nullptr;
}
