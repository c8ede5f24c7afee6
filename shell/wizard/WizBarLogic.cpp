/*
 * Turns button masks, widths, progress values and texts into the rows, coordinates and lengths
 * that a bar needs to draw itself. The button functions share the row index of WizBarButtonTable,
 * which also indexes the caller's widths and the placement arrays. For progress, a packed range
 * and a position become a fraction, then a whole percentage, which is matched against step numbers
 * read from section names. Nothing is remembered between calls: results are returned or written
 * through the caller's pointers, which must be valid.
 */
#include "WizBarLogic.h"

#include <cstring>

// The order is the order on screen, with Help leftmost and Done at the right edge, so moving a row
// moves its button.
const WizBarButtonRow WizBarButtonTable[kWizBarButtonCount] = {
    {WIZ_BTN_HELP, 65101, ID_WIZ_HELP},     {WIZ_BTN_SETTINGS, 65102, ID_WIZ_SETTINGS},
    {WIZ_BTN_CANCEL, 65103, ID_WIZ_CANCEL}, {WIZ_BTN_STOP, 65104, ID_WIZ_STOP},
    {WIZ_BTN_PRINT, 65105, ID_WIZ_PRINT},   {WIZ_BTN_SAVE, 65106, ID_WIZ_SAVE},
    {WIZ_BTN_UNDO, 65107, ID_WIZ_UNDO},     {WIZ_BTN_BACK, 65108, ID_WIZ_BACK},
    {WIZ_BTN_NEXT, 65109, ID_WIZ_NEXT},     {WIZ_BTN_OK, 65110, ID_WIZ_OK},
    {WIZ_BTN_APPLY, 65111, ID_WIZ_APPLY},   {WIZ_BTN_FINISH, 65112, ID_WIZ_FINISH},
    {WIZ_BTN_DONE, 65113, ID_WIZ_DONE},
};

int WizPickDefaultRow(uint32_t shownMask, uint32_t flag)
{
    if (flag == 0) {
        static const uint32_t kPriority[] = {WIZ_BTN_NEXT, WIZ_BTN_APPLY, WIZ_BTN_OK, WIZ_BTN_STOP,
                                             WIZ_BTN_DONE};
        for (uint32_t candidate : kPriority) {
            if (shownMask & candidate) {
                flag = candidate;
                break;
            }
        }
    }
    // A nonzero flag is used as given, whether or not its button is shown. With 0x018 shown and
    // flag 0, Next is chosen and row 8 answered; with only Help and Cancel shown the flag stays 0
    // and no row matches.
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        if (WizBarButtonTable[row].flag & flag)
            return row;
    }
    return -1;
}

void WizLayoutBar(uint32_t shownMask, const int widths[kWizBarButtonCount], int clientWidth,
                  int clientHeight, bool progressActive, WizBarPlacement* out)
{
    const int y = (clientHeight - kWizButtonHeight) / 2;
    int x = progressActive ? 50 : 20;
    for (int row = 0; row < kWizBarButtonCount; ++row) {
        out->placed[row] = false;
        out->x[row] = 0;
        out->y[row] = y;
    }
    for (int row = 0; row < 2; ++row) {
        if (!(shownMask & WizBarButtonTable[row].flag))
            continue;
        out->x[row] = x;
        out->placed[row] = true;
        x += widths[row] + 10;
    }
    // The right group is filled from the edge inwards, so hidden rows leave no gap. With a width
    // of 776 and 84-pixel buttons, Next alone with Back gets x 668 and Back 574.
    int right = clientWidth - 24;
    for (int row = kWizBarButtonCount - 1; row >= 2; --row) {
        if (!(shownMask & WizBarButtonTable[row].flag))
            continue;
        out->x[row] = right - widths[row];
        out->placed[row] = true;
        right -= widths[row] + 10;
    }
}

void WizSetRange(WizRange* range, uint32_t packed)
{
    const uint32_t a = packed & 0xFFFF;
    const uint32_t b = (packed >> 16) & 0xFFFF;
    range->low = a < b ? a : b;
    range->high = a < b ? b : a;
    // Equal ends would make the later division one by zero; 5 and 5 become 5 to 6.
    if (range->high == range->low)
        range->high = range->low + 1;
    // The old position may lie outside the new range, so it is clamped again once both ends are
    // set.
    WizSetPosition(range, range->position);
}

void WizSetPosition(WizRange* range, uint32_t position)
{
    if (position < range->low)
        position = range->low;
    if (position > range->high)
        position = range->high;
    range->position = position;
}

double WizRangeFraction(const WizRange& range)
{
    if (range.high == range.low)
        return 1.0;
    // The conversion to double comes before the subtraction, as unsigned values would wrap for a
    // position below low.
    const double fraction = (static_cast<double>(range.position) - static_cast<double>(range.low)) /
                            (static_cast<double>(range.high) - static_cast<double>(range.low));
    if (fraction < 0.0)
        return 0.0;
    if (fraction > 1.0)
        return 1.0;
    return fraction;
}

int WizPercent(double fraction)
{
    // Truncation keeps 100 for a finished range: 0.999 gives 99.
    return static_cast<int>(fraction * 100.0);
}

uint32_t WizStepNumber(const char* sectionName)
{
    if (!sectionName)
        return 0;
    const char* underscore = std::strchr(sectionName, '_');
    if (!underscore)
        return 0;
    uint32_t value = 0;
    for (const char* p = sectionName; p < underscore && *p >= '0' && *p <= '9'; ++p) {
        const uint32_t digit = static_cast<uint32_t>(*p - '0');
        // Tested before the multiplication so that value can't wrap round to a small, plausible
        // step.
        if (value > (0xFFFFFFFFu - digit) / 10)
            return 0xFFFFFFFFu; // far above any percentage
        value = value * 10 + digit;
    }
    return value;
}

int WizPickStep(const uint32_t* steps, size_t count, int percent)
{
    // A negative percentage would turn into a huge unsigned number in the cast below and let every
    // step qualify.
    if (percent < 0)
        return -1;
    int chosen = -1;
    uint32_t best = 0;
    for (size_t i = 0; i < count; ++i) {
        // With steps 25, 50 and 75 and 60 percent, index 1 is chosen. Of equal steps the first one
        // wins.
        if (steps[i] > best && steps[i] <= static_cast<uint32_t>(percent)) {
            best = steps[i];
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

int WizSingleTextRow(int top, int areaHeight, int lineHeight)
{
    return top + (areaHeight - lineHeight) / 2;
}

void WizTwoTextRows(int top, int areaHeight, int lineHeight, int* first, int* second)
{
    *first = top + (areaHeight - 2 * lineHeight) / 3 + 2;
    *second = top + lineHeight + 2 * (areaHeight - 2 * lineHeight) / 3;
}

size_t WizFitText(std::string* text, int available, WizTextWidthFn width, void* context)
{
    const size_t length = text->size();
    if (length > kWizMaxProgressText)
        return length;
    if (width(context, text->data(), length) + 5 < available)
        return length;
    const int dots = width(context, "...", 3);
    size_t cut = 0;
    // Tries ever shorter starts; cut stays 0 if none fits. At 10 pixels a character and 70
    // available, "Progress" becomes "Prog...".
    for (size_t n = length; n-- > 0;) {
        if (width(context, text->data(), n) + dots <= available) {
            cut = n;
            break;
        }
    }
    text->resize(cut);
    if (dots < available)
        text->append("...");
    return text->size();
}
