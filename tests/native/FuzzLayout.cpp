// libFuzzer target: parses a layout text, then reads every value with every
// reader (integers, number lists, tokens, macros).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "HomeStatusMath.h"
#include "LayoutCalls.h"
#include "VdkDocument.h"
#include "VdkCallText.h"
#include "VdkGeometry.h"
#include "VdkOptionText.h"
#include "VdkProgressMath.h"
#include "VdkStateRect.h"
#include "VdkValues.h"

namespace {

const VdkMacroValues kValues = {"/app/Tw.exe", "/app", "/app/Tw.exe", "/app"};

void ReadValue(const std::string& section, const std::string& value)
{
    const char* text = value.c_str();
    volatile int sink = ParseIntValue(text);
    sink = VdkIsInteger(text);

    const char* cursor = text;
    int number = 0;
    while (VdkParseInt(cursor, number)) {
        sink = number;
        if (*cursor == ',')
            ++cursor;
    }

    cursor = text;
    std::string token, leading, trailing;
    do {
        VdkNextToken(cursor, token, &leading, &trailing);
    } while (!token.empty());

    std::string macro;
    if (const char* at = FindMacroToken(text, macro))
        sink = static_cast<int>(at - text);

    sink = static_cast<int>(VdkExpandMacroTextWith(kValues, section.c_str(), text).size());
    sink = static_cast<int>(VdkExpandMacrosWith(kValues, section.c_str(), text).size());

    // A button strip's state rectangle, in an image of 120 x 360 pixels.
    VdkStateRect stateRect;
    if (VdkParseStateRect(text, 120, 360, &stateRect))
        sink = stateRect.right - stateRect.left;

    // The readers of element keys and "call" values.
    sink = VdkIsCallValue(text);
    std::string library, function;
    if (VdkSplitLibraryReference(value, library, function))
        sink = static_cast<int>(library.size() + function.size());
    int numbers[4] = {0, 0, 0, 0};
    const int count = VdkReadIntList(text, numbers, 4);
    uint32_t colour = 0;
    if (VdkColorFromRgbList(text, &colour) != (count >= 3))
        __builtin_trap(); // three numbers are exactly what makes a colour
    sink = static_cast<int>(VdkColorFromRgbInt(ParseIntValue(text)));
    sink = static_cast<int>(VdkStringValue(text, [&section](const char* token) {
        return VdkExpandMacroTextWith(kValues, section.c_str(), token);
    }).size());
    sink = VdkParseAlign(static_cast<uint16_t>(numbers[0]), text, (count & 1) != 0);
    VdkPlacement placement;
    placement.x = VdkLow16(numbers[0]);
    placement.y = VdkLow16(numbers[1]);
    placement.width = VdkLow16(numbers[2]);
    placement.height = VdkLow16(numbers[3]);
    placement.anchor = static_cast<uint16_t>(numbers[1]);
    placement.align = static_cast<uint16_t>(sink);
    for (int i = 0; i < 4; ++i)
        placement.margins[i] = numbers[(i + 1) % 4];
    VdkRect placed;
    if (VdkCalcPlacement(placement, VdkRect{0, 0, numbers[2], numbers[3]}, &placed) &&
        VdkIsRectEmpty(placed))
        __builtin_trap(); // a placement that answers true is never empty
    // A slice's "x, y, w, h" bounds: an accepted part is never empty and
    // never starts left of or above its image.
    int bounds[4] = {0, 0, 0, 0};
    if (VdkParseSliceBounds(text, bounds) &&
        (bounds[0] < 0 || bounds[1] < 0 || bounds[2] <= bounds[0] || bounds[3] <= bounds[1]))
        __builtin_trap();

    // The option readers: a flag is only ever "true"; an integer is
    // decimal, so a value that starts with "0x" reads as 0.
    if (VdkOptionFlag(text) && !(std::strlen(text) == 4 && VdkOptionInt(text) == 0))
        __builtin_trap();
    const int option = VdkOptionInt(text);
    if (value.compare(0, 2, "0x") == 0 && option != 0)
        __builtin_trap();
    sink = option;

    // The shell's "OnSize" readers and the arithmetic of spreading.
    std::vector<std::string> pieces;
    SplitCommaList(pieces, text);
    std::string names, integers;
    for (const char* function : {"FitToPage", "HorizontalAlignObjects"}) {
        if (!ScanOnSizeCall(text, function, names, integers))
            continue;
        SplitCommaList(pieces, names.c_str());
        int args[5] = {0, 0, 0, 0, 0};
        if (ParseFitToPageArgs(integers.c_str(), args)) {
            SpreadPlan plan = {};
            if (PlanSpread(args[0], args[1], static_cast<int>(pieces.size() % 8) + 1, args[2], args[3], args[4], plan) &&
                plan.width < 0)
                __builtin_trap(); // a spread never has a negative width
        }
        int left = 0, spacing = 0, right = 0;
        sink = ParseHorizontalAlignArgs(integers.c_str(), left, spacing, right) ? left + spacing : 0;
    }
    // The reports' reset date: a valid date is written back as it was read.
    const ResetDate date = ParseResetDate(text);
    if (date.valid) {
        const ResetDate again = ParseResetDate(
            FormatResetDate(date.year, date.month, date.day, date.hour, date.minute, date.second).c_str());
        if (!again.valid || again.year != date.year || again.second != date.second)
            __builtin_trap();
    }
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVdkDocument doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    for (size_t i = 0; i < doc.GetSectionCount(); ++i) {
        const CVdkSection& section = doc.GetSection(i);
        if (doc.FindSection(section.GetName()) == nullptr)
            __builtin_trap(); // every section name is indexed
        for (const auto& kv : section.GetValues()) {
            if (kv.first.empty())
                __builtin_trap();
            ReadValue(section.GetName(), kv.second);
        }
    }
    return 0;
}
