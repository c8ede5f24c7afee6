// The arithmetic of the wizard bar and its progress display, free of
// windows.h so that the native sanitizer build checks it: the button table,
// the default-button choice, the button layout, the progress ranges, the
// step image to show for a percentage, the text rows and the fitting of a
// text to a width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Button flags (the OR of them is a button mask) and command ids.
enum WizButtonFlag : uint32_t {
    WIZ_BTN_OK = 0x001,
    WIZ_BTN_CANCEL = 0x002,
    WIZ_BTN_APPLY = 0x004,
    WIZ_BTN_BACK = 0x008,
    WIZ_BTN_NEXT = 0x010,
    WIZ_BTN_FINISH = 0x020,
    WIZ_BTN_STOP = 0x040,
    WIZ_BTN_DONE = 0x080,
    WIZ_BTN_SETTINGS = 0x100,
    WIZ_BTN_HELP = 0x200,
    WIZ_BTN_PRINT = 0x400,
    WIZ_BTN_SAVE = 0x800,
    WIZ_BTN_UNDO = 0x1000,
};

#define ID_WIZ_OK 0x83E8
#define ID_WIZ_CANCEL 0x83E9
#define ID_WIZ_APPLY 0x83EA
#define ID_WIZ_BACK 0x83EB
#define ID_WIZ_NEXT 0x83EC
#define ID_WIZ_FINISH 0x83ED
#define ID_WIZ_STOP 0x83EE
#define ID_WIZ_DONE 0x83EF
#define ID_WIZ_SETTINGS 0x83F0
#define ID_WIZ_HELP 0x83F1
#define ID_WIZ_PRINT 0x83F2
#define ID_WIZ_SAVE 0x83F3
#define ID_WIZ_UNDO 0x83F4

// One row of the bar: its flag, the string resource of its label and its
// command. Rows 0 and 1 (Help, Settings) form the left group, rows 2 to 12
// the right group.
struct WizBarButtonRow {
    uint32_t flag;
    uint32_t labelId;
    uint32_t command;
};
static_assert(sizeof(WizBarButtonRow) == 12, "three 32-bit words");

constexpr int kWizBarButtonCount = 13;
extern const WizBarButtonRow WizBarButtonTable[kWizBarButtonCount];

constexpr int kWizButtonWidth = 84;
constexpr int kWizButtonHeight = 22;
constexpr int kWizBarHeight = 48;

// The row of the default button for `flag`; with flag 0 the flag is the
// first of Next, Apply, OK, Stop, Done that `shownMask` holds. -1 when no
// row matches.
int WizPickDefaultRow(uint32_t shownMask, uint32_t flag);

// Where the buttons of `shownMask` go in a bar of the given client size:
// x and y of each row, or `placed` false for a hidden row. `widths` are the
// buttons' own widths. `progressActive` moves the left group from x 20 to
// x 50.
struct WizBarPlacement {
    int x[kWizBarButtonCount];
    int y[kWizBarButtonCount];
    bool placed[kWizBarButtonCount];
};
void WizLayoutBar(uint32_t shownMask, const int widths[kWizBarButtonCount], int clientWidth,
                  int clientHeight, bool progressActive, WizBarPlacement* out);

// One range of the progress display. low < high always; position within.
struct WizRange {
    bool active = false;
    uint32_t low = 0;
    uint32_t high = 1;
    uint32_t position = 0;
};

// Sets low and high from a packed range (low word and high word, in either
// order; equal ends make high low + 1) and keeps the position inside.
void WizSetRange(WizRange* range, uint32_t packed);
// Clamps `position` to the range.
void WizSetPosition(WizRange* range, uint32_t position);
// (position - low) / (high - low), clamped to [0, 1]; 1 when high = low.
double WizRangeFraction(const WizRange& range);
// A fraction as a whole percentage (truncated).
int WizPercent(double fraction);

// The step number of a step image's section name: the decimal number before
// the first '_'; 0 for a name without '_' or without a number before it.
uint32_t WizStepNumber(const char* sectionName);
// Walks step numbers in order and answers the index of the one to show for
// `percent`: the last candidate that is larger than every earlier candidate
// and not above the percentage (0 never qualifies). -1 when none.
int WizPickStep(const uint32_t* steps, size_t count, int percent);

// The y of the text lines in a text area of `areaHeight` starting at `top`
// with line height `lineHeight`: one line centred, or two spread.
int WizSingleTextRow(int top, int areaHeight, int lineHeight);
void WizTwoTextRows(int top, int areaHeight, int lineHeight, int* first, int* second);

// Texts of this many characters or more are neither fitted nor drawn.
constexpr size_t kWizMaxProgressText = 1024;

// Width of `length` characters of `text` as drawn.
typedef int (*WizTextWidthFn)(void* context, const char* text, size_t length);

// Fits `text` to `available` pixels: a text whose width + 5 is below the
// width stays; otherwise it is cut to the longest start that fits together
// with "...", and "..." is appended when "..." alone is narrower than the
// width. A text of more than 1024 characters is left. Answers the length.
size_t WizFitText(std::string* text, int available, WizTextWidthFn width, void* context);
