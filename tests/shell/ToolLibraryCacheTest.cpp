// The wizard-library cache and the text helpers of the tool contract, run
// natively (sanitizers) and under Wine, with a scripted loader and clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ToolLibraryCache.h"
#include "ToolModuleText.h"

namespace {

// Stands in for the system's loader and clock: it hands out made-up module values, records loads
// and frees, and reports whatever tick the test sets, so a keep period passes without waiting.
class ScriptedHost final : public ToolLibraryHost {
public:
    uintptr_t Load(const char* path) override
    {
        // Recorded before the outcome is decided, so failed attempts count in loads too.
        loads.push_back(path);
        if (std::string(path).find("missing") != std::string::npos) {
            return 0;
        }
        // Values run up from 0x1000, so each load gets its own and none is 0, the mark of failure.
        return nextModule++;
    }
    void Free(uintptr_t module) override { freed.push_back(module); }
    uint32_t Tick() override { return now; }
    bool SamePath(const char* a, const char* b) override
    {
        std::string x(a), y(b);
        auto lower = [](std::string s) {
            // The unsigned char parameter matters: tolower is undefined for negative values other
            // than EOF, which a plain char above 127 may give.
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return s;
        };
        return lower(x) == lower(y);
    }

    std::vector<std::string> loads;
    std::vector<uintptr_t> freed;
    uintptr_t nextModule = 0x1000;
    uint32_t now = 5000;
};

TEST(ToolLibraryCache, SecondAcquireOfAPathInOtherCaseLoadsOnce)
{
    ScriptedHost host;
    // Declared after the host it uses, so it is destroyed first.
    ToolLibraryCache cache(host);
    const uintptr_t first = cache.Acquire("C:\\Tools\\Scan.dll");
    cache.Release(first);
    ASSERT_NE(cache.FindPath("c:\\tools\\scan.DLL"), nullptr);
    EXPECT_NE(cache.FindPath("c:\\tools\\scan.DLL")->unloadTick, 0u);

    EXPECT_EQ(cache.Acquire("c:\\tools\\SCAN.dll"), first);
    EXPECT_EQ(host.loads.size(), 1u);
    EXPECT_EQ(cache.FindModule(first)->unloadTick, 0u) << "acquired again: in use";
    EXPECT_EQ(cache.FindModule(first)->path, "C:\\Tools\\Scan.dll") << "path kept as first passed";
}

TEST(ToolLibraryCache, ReleasedLibraryIsFreedExactlyAtTheEndOfItsKeepPeriod)
{
    // Release at several ticks, including ones where the deadline wraps past
    // 2^32 and where it would land on 0 (the "in use" mark).
    const uint32_t releaseTicks[] = {5000u, 0xFFFFFFF0u, 0u - kToolLibraryKeepMs, 0xFFFFFFFFu};
    for (uint32_t releaseAt : releaseTicks) {
        SCOPED_TRACE(releaseAt);
        ScriptedHost host;
        ToolLibraryCache cache(host);
        const uintptr_t module = cache.Acquire("a.dll");
        host.now = releaseAt;
        cache.Release(module);
        EXPECT_NE(cache.FindModule(module)->unloadTick, 0u) << "a released library is never marked in use";

        // With a release at 0xFFFFFFF0 the deadline has wrapped to a small number while the clock
        // may still read a large one. Comparing the two as plain numbers would free the library
        // too early.
        host.now = releaseAt + kToolLibraryKeepMs - 1;
        cache.Purge(false);
        EXPECT_EQ(cache.size(), 1u);
        EXPECT_TRUE(host.freed.empty());

        // A deadline moved off 0 is due one millisecond later.
        host.now = releaseAt + kToolLibraryKeepMs + (releaseAt + kToolLibraryKeepMs == 0 ? 1 : 0);
        // For the release tick 0 - kToolLibraryKeepMs the sum is 0, so the clock stands at 1 here;
        // for the others it stands exactly on the deadline.
        cache.Purge(false);
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(host.freed, std::vector<uintptr_t>{module});
    }
}

TEST(ToolLibraryCache, PurgeFreesOnlyDueLibrariesUnlessAllAreAsked)
{
    ScriptedHost host;
    ToolLibraryCache cache(host);
    const uintptr_t inUse = cache.Acquire("inuse.dll");
    const uintptr_t early = cache.Acquire("early.dll");
    const uintptr_t late = cache.Acquire("late.dll");
    cache.Release(early);
    host.now += 1000;
    cache.Release(late);

    // The clock is now 5000 + kToolLibraryKeepMs: early, released at 5000, is just due, while
    // late, released at 6000, has 1000 ms left.
    host.now += kToolLibraryKeepMs - 1000;
    cache.Purge(false);
    EXPECT_EQ(host.freed, std::vector<uintptr_t>{early});
    EXPECT_NE(cache.FindModule(late), nullptr);
    EXPECT_NE(cache.FindModule(inUse), nullptr);

    // Passing true also frees the library still in use and the one whose keep period is running.
    cache.Purge(true);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(host.freed.size(), 3u);
}

TEST(ToolLibraryCache, LoadingAnotherLibraryFirstFreesDueOnes)
{
    ScriptedHost host;
    ToolLibraryCache cache(host);
    const uintptr_t old = cache.Acquire("old.dll");
    cache.Release(old);
    host.now += kToolLibraryKeepMs;
    cache.Acquire("new.dll");
    // Nothing called Purge here, so the free came from Acquire itself.
    EXPECT_EQ(host.freed, std::vector<uintptr_t>{old});
    EXPECT_EQ(cache.size(), 1u);
}

TEST(ToolLibraryCache, FailuresAndUnknownsLeaveTheListAlone)
{
    ScriptedHost host;
    ToolLibraryCache cache(host);
    EXPECT_EQ(cache.Acquire("missing.dll"), 0u);
    EXPECT_EQ(cache.Acquire(""), 0u);
    EXPECT_EQ(cache.Acquire(nullptr), 0u);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(host.loads.size(), 1u) << "null and empty paths are never loaded";

    const uintptr_t module = cache.Acquire("a.dll");
    cache.Release(0);
    // The host has given out only the value of module so far, so the next one up is unknown to the
    // cache.
    cache.Release(module + 1);
    EXPECT_EQ(cache.FindModule(module)->unloadTick, 0u);
    EXPECT_EQ(cache.FindPath(""), nullptr);
    EXPECT_EQ(cache.FindModule(0), nullptr);
    // A library acquired twice and released once counts as released.
    cache.Acquire("a.dll");
    // Acquires are not counted: this single release starts the keep period although the library
    // was acquired twice.
    cache.Release(module);
    EXPECT_NE(cache.FindModule(module)->unloadTick, 0u);
}

TEST(ToolModuleText, LibraryFolder)
{
    // The folder runs up to and including the last backslash, slash or colon, so a file name can
    // be appended directly. Without a separator it is empty.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Program Files\\Tools\\scan.dll", "C:\\Program Files\\Tools\\"},
        {"C:scan.dll", "C:"},
        {"\\\\server\\share\\scan.dll", "\\\\server\\share\\"},
        {"tools/scan.dll", "tools/"},
        {"scan.dll", ""},
        {"C:\\", "C:\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolLibraryFolder(c.path), c.folder) << c.path;
    }
}

TEST(ToolModuleText, ParameterListLeavesOutEmptyItems)
{
    using namespace std::string_literals;
    // The s suffix keeps the embedded nulls, at which a plain C string would end. An empty list is
    // a single null.
    EXPECT_EQ(BuildToolParameterList({}), "\0"s);
    EXPECT_EQ(BuildToolParameterList({"", ""}), "\0"s);
    // Each kept item ends in a null and one more closes the list: 6 + 2 + 1 = 9 characters. The
    // literal is split because \05 would be read as one octal escape.
    EXPECT_EQ(BuildToolParameterList({"/scan", "", "5"}), "/scan\0" "5\0\0"s);
}

} // namespace
