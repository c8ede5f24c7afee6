// Layout parser speed: parses a generated layout text of about 10 MB (the
// sections, keys, quotes and comments of real skins) several times and
// prints MB/s (best of nine runs, in thread CPU time), side by side with
// splitting the same text into lines alone,
// and the peak memory the parsed document adds, as a multiple of the input.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "VdkDocument.h"

namespace {

std::string MakeLayout(size_t targetBytes)
{
    std::string text;
    text.reserve(targetBytes + 4096);
    for (int n = 0; text.size() < targetBytes; ++n) {
        char section[1024];
        std::snprintf(section, sizeof section,
                      "[Button%d]   # one control\r\n"
                      "Rect = %d, %d, 120, 24\r\n"
                      "anchor = 1\r\n"
                      "  Text = \"Scan drive %d now # not a comment\"\r\n"
                      "Font = Arial, 8, 700\r\n"
                      "Color = 0, 51, 102\r\n"
                      "Image = HiColor/button%d.png\r\n"
                      "call = 'Handlers.dll:OnButton'\r\n"
                      "\r\n"
                      "; a line that fits no rule\r\n",
                      n, n % 640, n % 480, n, n % 16);
        text += section;
    }
    return text;
}

size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// CPU time of this thread: the build machines are shared, and wall time
// would measure the other users' load as well.
double CpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The best of `runs`: on a shared machine the other users' load only ever
// adds time, so the fastest run is the closest to the code's own cost.
template <typename Fn> double SecondsPerRun(Fn fn, int runs)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        fn();
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

} // namespace

int main()
{
    const std::string text = MakeLayout(10 * 1024 * 1024);
    const double megabytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    const int runs = 9;

    size_t lines = 0;
    const double split = SecondsPerRun(
        [&] {
            lines = 0;
            for (const char* p = text.data(); p;) {
                const void* nl = std::memchr(p, '\n', text.size() - static_cast<size_t>(p - text.data()));
                ++lines;
                p = nl ? static_cast<const char*>(nl) + 1 : nullptr;
            }
        },
        runs);

    // Parsing alone, then parsing and freeing the document again (as a
    // skin reload does).
    size_t sections = 0;
    double parse = 1e30;
    const double parseAndFree = SecondsPerRun(
        [&] {
            CVdkDocument document;
            const double start = CpuSeconds();
            document.Parse(text.data(), text.size());
            parse = std::min(parse, CpuSeconds() - start);
            sections = document.GetSectionCount();
        },
        runs);

    const size_t before = HeapInUse();
    size_t peak = 0;
    {
        CVdkDocument document;
        document.Parse(text.data(), text.size());
        peak = HeapInUse() - before;
    }

    std::printf("layout text: %.1f MB, %zu lines, %zu sections\n", megabytes, lines, sections);
    std::printf("  line split alone   %8.1f MB/s\n", megabytes / split);
    std::printf("  layout parser      %8.1f MB/s   (%.1fx the split's time; target 100 MB/s: %.2fx)\n",
                megabytes / parse, parse / split, (megabytes / parse) / 100.0);
    std::printf("  parse and free     %8.1f MB/s\n", megabytes / parseAndFree);
    std::printf("  parsed document    %8.1f MB     (%.1fx the input)\n",
                static_cast<double>(peak) / (1024.0 * 1024.0), static_cast<double>(peak) / text.size());
    return 0;
}
