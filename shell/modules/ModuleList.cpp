/*
 * Builds module records from stored text, orders them, plans which rows of the list are visible,
 * and formats skin texts. Parse comes first for a record, since LoadIniTexts finds its section by
 * the name Parse stores; ReplaceProductName then works on the loaded texts. The planner only
 * computes positions and flags and touches no window. Format strings are checked before they reach
 * snprintf.
 */
#include "ModuleList.h"

#include <cstdio>
#include <cstring>

#include "TextChars.h"
#include "VdkDocument.h"
#include "VdkValues.h"

// The seven tool categories are named as the category buttons of the
// default skin's home page; 11 and 12 are the reports and problems pages.
const char* const CategoryTable[kCategoryCount] = {
    "Security", "CleanUp", "", "Disks", "Updates", "Backup", "Speed", "Utilities", "", "", "", "Reports",
    "Problems"};

// Runs parallel to CategoryTable, so both must change together: index 3 is "Disks" there and 40062
// here.
const unsigned CategoryCommandTable[kCategoryCount] = {40059, 40082, 40081, 40062, 40060, 40063, 40064,
                                                       40061, 0,     0,     0,     0,     0};

int TestedCategory(int category)
{
    // Makes any number a valid table index; -1 or kCategoryCount becomes 0.
    return category >= 0 && category < kCategoryCount ? category : 0;
}

int ModuleRecord::Parse(const char* moduleName, const char* text, int& idCounter, bool restricted)
{
    if (!text)
        return -1;
    // The counter belongs to the caller and runs on over all records. It advances for a text with
    // a comma even if parsing then fails, while a text without one gets the current number again:
    // after 100, "a,b" gets 101 and a following "c" gets 101 too.
    if (std::strchr(text, ','))
        ++idCounter;
    controlId = idCounter;
    name = moduleName ? moduleName : "";
    ModuleValue value;
    // Parsed into a local value, so a failure leaves category, order, target and parameters as
    // they were. Name and control id are already set by then.
    if (!ParseModuleValue(moduleName, text, restricted, &value))
        return -1;
    category = value.category;
    order = value.order;
    target = std::move(value.target);
    parameters = std::move(value.parameters);
    invisible = value.invisible;
    return 0;
}

void ModuleRecord::LoadIniTexts(const CVdkDocument* texts)
{
    const CVdkSection* section = texts ? texts->FindSection(name) : nullptr;
    if (!section)
        return;
    section->GetValue("text1", title);
    section->GetValue("text2", description);
    section->GetValue("image", image);
    std::string oneClickText;
    // Only ever switches the flag on; a zero or absent value leaves it as it was.
    if (section->GetValue("isoneclick", oneClickText) && ParseIntValue(oneClickText.c_str()) != 0)
        oneClick = true;
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern is found at every position, so the loop would never end.
    if (pattern.empty())
        return;
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not expanded again.
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

void ModuleRecord::ReplaceProductName(const std::string& productName)
{
    ReplaceAll(title, "$(ProductName)", productName);
    ReplaceAll(description, "$(ProductName)", productName);
}

// A strict ordering, as the standard sorts require. Records equal in category and order count as
// equivalent, so only a stable sort keeps their sequence.
bool CompareModules(const ModuleRecord& a, const ModuleRecord& b)
{
    if (a.category != b.category)
        return a.category < b.category;
    return a.order < b.order;
}

ModuleListPlan PlanModuleList(int count, int height, int spacing, const ModuleListRect& up,
                              const ModuleListRect& down, bool scrolled)
{
    ModuleListPlan plan;
    if (count <= 0)
        return plan;
    // One unusable measure replaces both, which also keeps the step below from being zero.
    if (height <= 0 || spacing < 0 || height + spacing <= 0) {
        height = 53;
        spacing = 4;
    }
    const long long step = static_cast<long long>(height) + spacing;
    const long long whole = static_cast<long long>(down.bottom) - up.top;
    long long rows = whole / step;
    // The last row needs no spacing under it: with height 53 and spacing 4, 281 pixels hold 4 full
    // steps of 57 plus 53, so 5 rows fit. If not all fit, the rows are counted again down to the
    // top of the down button, which then needs its place.
    if (rows == count - 1 && rows * step + height <= whole)
        rows = count;
    else if (rows < count)
        rows = (static_cast<long long>(down.top) - up.top) / step;
    if (rows < 0)
        rows = 0;

    plan.x = up.left;
    plan.width = up.right - up.left;
    plan.height = height;
    plan.slots.assign(static_cast<size_t>(count), ModuleSlot{false, 0});
    if (rows >= count) {
        long long y = up.top;
        for (ModuleSlot& slot : plan.slots) {
            slot = ModuleSlot{true, static_cast<int>(y)};
            y += step;
        }
        return plan;
    }
    // Scrolling has just two positions: the first rows, or the last ones. With 10 modules and 6
    // rows, 4 are hidden, and the scrolled view shows indexes 4 to 9.
    plan.hidden = count - static_cast<int>(rows);
    if (scrolled) {
        plan.showUp = true;
        long long y = static_cast<long long>(up.bottom) + spacing + 7;
        for (int i = plan.hidden; i < count; ++i) {
            plan.slots[static_cast<size_t>(i)] = ModuleSlot{true, static_cast<int>(y)};
            y += step;
        }
    } else {
        plan.showDown = true;
        long long y = up.top;
        for (ModuleSlot& slot : plan.slots) {
            slot.y = static_cast<int>(y);
            // Slots get a y even when not visible. The test agrees with the row count: with 300
            // pixels above the down button and a step of 57, the fifth row ends at 281, within
            // 296, and the sixth does not fit.
            slot.visible = y + height <= static_cast<long long>(down.top) - spacing;
            y += step;
        }
    }
    return plan;
}

// Accepts a format with at most one conversion, of the given kind, because snprintf gets just one
// argument and would read a missing or mistyped one otherwise. "%%" is plain text and a format
// without conversions passes. "%*d", "%ld" and "%d of %d" are refused.
bool IsSkinFormat(const char* format, char conversion)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '0' || *p == '#')
            ++p;
        for (int digits = 0; IsAsciiDigit(*p); ++p)
            if (++digits > 3)
                return false;
        if (*p == '.') {
            ++p;
            for (int digits = 0; IsAsciiDigit(*p); ++p)
                if (++digits > 3)
                    return false;
        }
        // A lone "%" at the end has reached the terminating zero, which matches nothing, so the
        // function returns before the loop can step past the end.
        const bool matches = conversion == 'd' ? (*p == 'd' || *p == 'i') : *p == conversion;
        if (!matches || ++conversions > 1)
            return false;
    }
    return true;
}

std::string FormatSkinNumber(const char* format, int number)
{
    if (!IsSkinFormat(format, 'd'))
        return std::string();
    char out[512];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    // The width check still allows up to 999 characters; snprintf cuts the result to 511 and
    // terminates it.
    std::snprintf(out, sizeof out, format, number);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return out;
}

std::string FormatSkinText(const char* format, const char* text)
{
    if (!IsSkinFormat(format, 's'))
        return std::string();
    char out[512];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    std::snprintf(out, sizeof out, format, text ? text : "");
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return out;
}
