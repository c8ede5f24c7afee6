// Fuzz target: the viewer's text preparation and the splitter's arithmetic
// on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "SplitterGeometry.h"
#include "ViewerText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = MakeControlsVisible(text);
    for (unsigned char c : shown)
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
            __builtin_trap();
    // The answer is discarded; the call is made only so that a crash or a sanitizer report can
    // show.
    LooksLikeRtf(text);
    if (size >= 4 * sizeof(int32_t) + sizeof(double)) {
        SplitBox area;
        std::memcpy(&area, data, sizeof area);
        double ratio;
        // Copied because the input need not be aligned for a double. The bits may form a NaN, an
        // infinity or a negative ratio.
        std::memcpy(&ratio, data + sizeof area, sizeof ratio);
        const SplitPlan plan = PlanTwoPanes(area, ratio);
        // A pane of zero height passes; only an inverted one traps.
        if (plan.first.bottom < plan.first.top || plan.second.bottom < plan.second.top)
            __builtin_trap();
        RatioAfterRelease(plan.split, area, plan.first, plan.second, ratio);
    }
    return 0;
}
