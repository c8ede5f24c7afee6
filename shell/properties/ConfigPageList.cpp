/*
 * Turns the text of a "Modules" value into sortable records of settings pages.
 * ReadConfigModuleValue cuts out the category, page list, order and target; MakeConfigPages then
 * splits the page list and the target and appends one record per page, in a form
 * CompareConfigPages can order. ConfigValueCategory is a separate route that reads just the
 * category and, unlike ReadConfigModuleValue, lets the tool table override it.
 */
#include "ConfigPageList.h"

#include <cstring>

#include "ModuleValue.h"
#include "TextChars.h"

namespace {

// Readers enumerate names and texts into 256-byte buffers.
constexpr size_t kReadBufferLimit = 255;

const char* SkipBlanks(const char* p)
{
    while (*p == ' ')
        ++p;
    return p;
}

} // namespace

// Reads like atoi but clamps instead of overflowing: "99999999999" gives 2147483647 and
// "-99999999999" gives -2147483648. Parsing stops at the first non-digit; null or no digits gives
// 0.
int32_t ParseConfigNumber(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    while (IsAsciiDigit(*p)) {
        // Capping after each digit keeps the next multiplication far inside 64 bits. The cap is
        // 2^31, not 2^31 - 1, so that the lowest negative number stays reachable.
        value = value * 10 + (*p - '0');
        if (value > INT64_C(2147483648))
            value = INT64_C(2147483648);
        ++p;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// For name "Abc", "7,1,2,50,1,a.dll;x," gives category 7, page list "Abc:2", order 50 and target
// "a.dll;x". `out` is written only on success. Neither the listing number, the flags nor the state
// decides acceptance here.
bool ReadConfigModuleValue(const char* name, const char* text, ConfigModuleFields* out)
{
    if (!name || !text || std::strlen(name) > kReadBufferLimit || std::strlen(text) > kReadBufferLimit)
        return false;
    ConfigModuleFields fields;

    // Category: the text before the first comma.
    const char* comma = std::strchr(text, ',');
    if (!comma)
        return false;
    const int32_t category = ParseConfigNumber(std::string(text, comma).c_str());
    fields.category = category < 0 ? 0 : category;

    // The listing number is not read here.
    const char* p = comma + 1;
    comma = std::strchr(p, ',');
    if (!comma)
        return false;

    // Settings pages: a page count or a page list.
    p = SkipBlanks(comma + 1);
    comma = std::strchr(p, ',');
    if (!comma)
        return false;
    const std::string pages(p, comma);
    // An empty field makes pages[0] the terminator, so it takes the other branch: the value is
    // accepted with an empty list and yields no pages.
    if (IsAsciiDigit(pages[0])) {
        const int32_t count = ParseConfigNumber(pages.c_str());
        if (count == 0)
            return false;
        // Brings a bare count into the "name:number" form SplitConfigPageList expects, which
        // yields a single page named after the module.
        fields.pageList = std::string(name) + ":" + std::to_string(count);
    } else {
        fields.pageList = pages;
    }

    // The optional order.
    p = comma + 1;
    comma = std::strchr(p, ',');
    const char* start = SkipBlanks(p);
    // A lone number before the target counts as the order; flags are recognised only after it. In
    // "7,1,1,5,a.dll," the 5 is the order and the flags are absent.
    if (comma && (IsAsciiDigit(*start) || *start == '-')) {
        fields.order = ParseConfigNumber(std::string(start, comma).c_str());
        p = comma + 1;
        comma = std::strchr(p, ',');
    }

    // The optional flags.
    start = SkipBlanks(p);
    if (IsAsciiDigit(*start)) {
        if (!comma)
            return false;
        p = comma + 1;
    }

    // The target, followed by the state.
    p = SkipBlanks(p);
    comma = std::strchr(p, ',');
    // The comma closing the target is required even when no state follows, so a value that ends
    // right after the library name is rejected.
    if (!comma)
        return false;
    fields.target.assign(p, comma);
    if (out)
        *out = std::move(fields);
    return true;
}

// Keeps the text before each colon and drops what lies between the colon and the next slash:
// "A:2/B:1" gives "A" and "B". A last part without a colon is ignored.
std::vector<std::string> SplitConfigPageList(const char* list)
{
    std::vector<std::string> items;
    if (!list)
        return items;
    const char* p = list;
    for (;;) {
        const char* colon = std::strchr(p, ':');
        if (!colon)
            break;
        items.emplace_back(p, colon);
        const char* slash = std::strchr(colon + 1, '/');
        if (!slash)
            break;
        p = slash + 1;
    }
    return items;
}

// Drops doubled ampersands as well: "A&&B" becomes "AB".
std::string RemoveAmpersands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '&')
            out.push_back(c);
    return out;
}

// Appends without clearing `out`, so the pages of several values can be gathered in one list. The
// target is split at its first semicolon, and every page of the value gets the same library and
// extra text.
void MakeConfigPages(const ConfigModuleFields& fields, ConfigTitleTranslator translate, void* context,
                     std::vector<ConfigPageRecord>* out)
{
    if (!out)
        return;
    std::string libraryPath = fields.target;
    std::string extraText;
    const size_t semicolon = libraryPath.find(';');
    if (semicolon != std::string::npos) {
        extraText = libraryPath.substr(semicolon + 1);
        libraryPath.resize(semicolon);
    }
    const std::vector<std::string> items = SplitConfigPageList(fields.pageList.c_str());
    // Page i takes the value's order plus i, so an order of 50 gives 50, 51, 52 and the pages keep
    // their listed sequence when sorted.
    for (size_t i = 0; i < items.size(); ++i) {
        ConfigPageRecord page;
        page.pageName = items[i];
        page.title = RemoveAmpersands(translate ? translate(items[i].c_str(), context) : items[i]);
        page.libraryPath = libraryPath;
        page.extraText = extraText;
        page.pageIndex = static_cast<int32_t>(i);
        // Wraps like the 32-bit sum it is rather than overflowing.
        page.order = static_cast<int32_t>(static_cast<uint32_t>(fields.order) + static_cast<uint32_t>(i));
        page.category = fields.category;
        out->push_back(std::move(page));
    }
}

int32_t ConfigValueCategory(const char* name, const char* text)
{
    if (!text)
        return -1;
    // Parsing stops at the first comma, so the whole value can be passed. Negative numbers become
    // 0, which leaves -1 to mean a null text.
    int32_t category = ParseConfigNumber(text);
    if (category < 0)
        category = 0;
    // The tool table's categories are small numbers; a value that is not
    // one of its tools keeps the number it wrote.
    uint8_t tool = 0xFF;
    // GetToolCategory leaves its argument alone for an unknown name, so 0xFF still standing
    // afterwards means no match.
    GetToolCategory(tool, name ? name : "");
    if (tool != 0xFF)
        category = tool;
    return category;
}

// Pages equal in both category and order compare false either way, as a strict ordering for
// std::sort requires; their relative order is then up to the sort.
bool CompareConfigPages(const ConfigPageRecord& a, const ConfigPageRecord& b)
{
    if (a.category != b.category)
        return a.category < b.category;
    return a.order < b.order;
}
