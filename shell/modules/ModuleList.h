// The home page's module list without windows: the category table, one
// module record per accepted "Modules" value with the texts of its button,
// the order of the records, the arithmetic that places the module buttons
// between the scroll buttons, and the check of the skin's printf formats.
// No windows.h, so it also builds natively for the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ModuleValue.h"

class CVdkDocument;

// Categories of the home page: 0 to 12.
constexpr int kCategoryCount = 13;
constexpr int kReportsCategory = 11;
constexpr int kProblemsCategory = 12;
// The control id counter starts here; the first accepted module gets 801.
constexpr int kFirstModuleIdBase = 800;

// Name of each category's button in the home page's layout; empty for the
// numbers that name no category.
extern const char* const CategoryTable[kCategoryCount];
// The main window's command that selects each category (0: none).
extern const unsigned CategoryCommandTable[kCategoryCount];

// The category a "Modules" value is listed under for the table and the
// layout: the value's number when it lies in 0..12, else 0.
int TestedCategory(int category);

// What the pane keeps of one accepted value.
struct ModuleRecord {
    int controlId = 0;
    std::string name;
    std::string target;
    std::string parameters;
    int32_t order = kModuleDefaultOrder;
    uint8_t category = 0;
    bool invisible = false;
    bool oneClick = false;
    std::string title;       // "Text1" of the module's section
    std::string description; // "Text2"
    std::string image;       // "Image": a file of the default skin package

    // Accepts or rejects the value `text` of module `name`. The id counter
    // rises by one when the value has a first comma, accepted or not, and
    // its new value becomes the control id. Over-long names and values are
    // rejected, never cut. 0 when accepted, -1 when rejected.
    int Parse(const char* name, const char* text, int& idCounter, bool restricted);
    // Reads the module's section of the button texts document, if any.
    void LoadIniTexts(const CVdkDocument* texts);
    // Replaces every "$(ProductName)" of the title and the description.
    void ReplaceProductName(const std::string& productName);
};

// True when `a` sorts before `b`: by category, then by order.
bool CompareModules(const ModuleRecord& a, const ModuleRecord& b);

// Replaces every occurrence of `pattern` in `text` with `replacement`.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

// Where the module buttons go between "UpButton" (U) and "DownButton" (D).
struct ModuleListRect {
    int left, top, right, bottom;
};
struct ModuleSlot {
    bool visible;
    int y; // top edge; meaningful only for a visible button
};
struct ModuleListPlan {
    bool showUp = false;
    bool showDown = false;
    int hidden = 0; // buttons that do not fit; the caption counts them
    int x = 0;
    int width = 0;
    int height = 0;
    std::vector<ModuleSlot> slots;
};
// `spacing` and `height` of 0 or below fall back to 4 and 53 (a step of 0
// would divide by zero, a negative one run upwards).
ModuleListPlan PlanModuleList(int count, int height, int spacing, const ModuleListRect& up,
                              const ModuleListRect& down, bool scrolled);

// A printf format from the skin: at most one conversion, of the kind
// `conversion` ('d' for a number, 's' for a text), with optional flags,
// width and precision, plus any number of "%%". Anything else is unsafe to
// hand to printf and counts as missing.
bool IsSkinFormat(const char* format, char conversion);
// The format filled with `number` / `text`; empty when the format fails the
// check.
std::string FormatSkinNumber(const char* format, int number);
std::string FormatSkinText(const char* format, const char* text);
