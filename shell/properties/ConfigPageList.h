// The settings pages of the installed tool modules, without windows: how the
// properties window reads the "Modules" values into page records (one per
// page of a module's page list), the category each value gives, and the
// order of the records. No windows.h, so it also builds natively for the
// sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Category slots of the properties window: one per category number 0 to 11.
constexpr int kConfigCategorySlots = 12;
// Name of a slot that no page has named yet.
constexpr char kEmptyPropCategory[] = "EMPTY_PROP_CATEGORY";
constexpr int32_t kConfigDefaultOrder = 1000;
// Tab titles are translated into at most this many bytes (with the ending
// zero).
constexpr int kConfigTitleLimit = 64;

// One settings page.
struct ConfigPageRecord {
    std::string pageName;    // item of the page list (the module's name for a page count)
    std::string title;       // translated page name without '&'
    std::string libraryPath; // the module's target up to ';'
    std::string extraText;   // the target after ';'
    int32_t pageIndex = 0;   // position within the module's page list
    int32_t order = kConfigDefaultOrder;
    int32_t category = 0;
};

// What the properties window reads of one "Modules" value.
struct ConfigModuleFields {
    int32_t category = 0;
    std::string pageList; // "name:n/name:n..."
    int32_t order = kConfigDefaultOrder;
    std::string target;
};

// Reads the value `text` of module `name`: category, page list, order and
// target. False when the value gives no page (a page count of 0) or lacks
// one of the commas the fields need. Names and texts longer than the
// readers' 256-byte buffers are refused rather than cut.
bool ReadConfigModuleValue(const char* name, const char* text, ConfigModuleFields* out);

// The items of a page list: each is the text up to the next ':' (the text
// after it, up to the next '/', is skipped); the list ends when no '/'
// follows, and a list without ':' has no item.
std::vector<std::string> SplitConfigPageList(const char* list);

// `text` without any '&'.
std::string RemoveAmpersands(const std::string& text);

// Translates a page-list item into its tab title (before the '&' are
// removed); the properties window passes its translations.
typedef std::string (*ConfigTitleTranslator)(const char* item, void* context);

// Makes the page records of one module: the target is cut at its first ';'
// into library path and extra text; each item of the page list gives a
// record with index, order = order + index and the module's category.
// Appends them to `out`.
void MakeConfigPages(const ConfigModuleFields& fields, ConfigTitleTranslator translate, void* context,
                     std::vector<ConfigPageRecord>* out);

// The category a value gives for the category slots: its leading number
// (negative counts as 0), replaced by the tool table's number when `name` is
// one of the suite's tools. A value without a first comma is read the
// same way. -1 only for a missing text.
int32_t ConfigValueCategory(const char* name, const char* text);

// True when `a` sorts before `b`: by category, then by order.
bool CompareConfigPages(const ConfigPageRecord& a, const ConfigPageRecord& b);

// Reads a decimal number the way the value readers do (leading blanks and
// one sign, digits up to the first other character, 0 when there is none),
// kept within the 32-bit range instead of overflowing.
int32_t ParseConfigNumber(const char* text);
