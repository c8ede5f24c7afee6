/*
 * Hands out one shared GDI font for each distinct LOGFONTA, created on first request. The cache
 * owns the handles, so callers must not delete them.
 */
#include "VdkFontCache.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct LogFontLess {
    bool operator()(const LOGFONTA& a, const LOGFONTA& b) const
    {
        // All bytes count, including those after the end of the face name; leftovers there make
        // equal-looking fonts separate entries.
        return memcmp(&a, &b, sizeof(LOGFONTA)) < 0;
    }
};

class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    // At exit, after the program's threads have finished with them.
    ~FontCache()
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& entry : fonts_)
            DeleteObject(entry.second);
    }

    HFONT Get(const LOGFONTA& font)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = fonts_.find(font);
        if (it != fonts_.end())
            return it->second;
        HFONT made = CreateFontIndirectA(&font);
        // A failure is not stored, so the next request tries again.
        if (made)
            fonts_.emplace(font, made);
        return made;
    }

private:
    std::mutex lock_;
    std::map<LOGFONTA, HFONT, LogFontLess> fonts_;
};

} // namespace

HFONT VdkGetFont(const LOGFONTA& font)
{
    static FontCache cache;
    return cache.Get(font);
}
