/*
 * Turns layout text into numbers, tokens and macro-expanded strings. The readers that take a
 * cursor move it past what they consumed, so a caller reads a list by calling them again with the
 * same cursor. Macro expansion is layered: VdkExpandMacrosWith cuts the text with VdkNextToken and
 * hands each token to VdkExpandMacroTextWith, which finds macros with FindMacroToken and looks
 * them up in MacroReplacement. Nothing here keeps state between calls.
 */
#include "VdkValues.h"

#include <cstdint>
#include <cstring>

#include "TextChars.h"
#include "VdkText.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int ParseIntValue(const char* text)
{
    if (!text || !*text)
        return 0;
    const char* p = text;
    int64_t sign = 1;
    if (*p == '-') {
        if (!IsAsciiDigit(p[1]))
            return 0;
        sign = -1;
        ++p;
    }
    // Without a hex digit after the x, as in "0xg", the decimal branch reads just the 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) {
        uint32_t value = 0;
        for (p += 2; HexDigit(*p) >= 0; ++p)
            value = value * 16u + static_cast<uint32_t>(HexDigit(*p));
        // Negating in unsigned arithmetic wraps instead of overflowing: "-0x10" gives -16 and
        // "0xFFFFFFFF" gives -1.
        return static_cast<int>(sign < 0 ? 0u - value : value);
    }
    if (IsAsciiDigit(*p)) {
        // The digits up to the first other character. A number beyond the
        // 32-bit range saturates rather than overflowing.
        int64_t value = 0;
        for (; IsAsciiDigit(*p); ++p) {
            value = value * 10 + (*p - '0');
            // The cap is one above INT32_MAX so that "-2147483648" keeps its exact value; capping
            // after each digit also keeps the next multiplication far inside 64 bits.
            if (value > INT64_C(2147483648))
                value = INT64_C(2147483648);
        }
        value *= sign;
        if (value > INT32_MAX)
            value = INT32_MAX;
        return static_cast<int>(value);
    }
    // The whole remaining text must match, so "yes " with a trailing blank gives 0.
    if (VdkCompareNoCase(p, "true") == 0 || VdkCompareNoCase(p, "yes") == 0)
        return 1;
    return 0;
}

bool VdkIsInteger(const char* text)
{
    if (!text)
        return false;
    if (*text == '-')
        ++text;
    if (!IsAsciiDigit(*text))
        return false;
    while (IsAsciiDigit(*text))
        ++text;
    return *text == '\0';
}

bool VdkParseInt(const char*& cursor, int& value)
{
    while (VdkIsSpace(*cursor))
        ++cursor;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') {
        negative = *cursor == '-';
        ++cursor;
    }
    if (!IsAsciiDigit(*cursor))
        return false;
    // Unsigned arithmetic makes the wrapping well defined: 4294967297 reads as 1.
    uint32_t number = 0;
    for (; IsAsciiDigit(*cursor); ++cursor)
        number = number * 10u + static_cast<uint32_t>(*cursor - '0');
    if (negative)
        number = 0u - number;
    value = static_cast<int>(number);
    while (VdkIsSpace(*cursor))
        ++cursor;
    return true;
}

void VdkNextToken(const char*& cursor, std::string& token, std::string* leading,
                  std::string* trailing)
{
    token.clear();
    if (leading)
        leading->clear();
    if (trailing)
        trailing->clear();
    const char* p = cursor;
    while (VdkIsSpace(*p)) {
        if (leading)
            *leading += *p;
        ++p;
    }
    if (*p == '\0') {
        cursor = p;
        return;
    }
    // The search runs from the end, so "a" "b" is one token holding a" "b. A quote with no partner
    // counts as an ordinary character and stays in the token.
    const char* close = IsLayoutQuote(*p) ? std::strrchr(p + 1, *p) : nullptr;
    if (close) {
        if (leading)
            *leading += *p;
        token.assign(p + 1, close);
        if (trailing)
            *trailing += *close;
        p = close + 1;
    } else {
        const char* start = p;
        while (*p && !VdkIsSpace(*p))
            ++p;
        token.assign(start, p);
    }
    while (VdkIsSpace(*p)) {
        if (trailing)
            *trailing += *p;
        ++p;
    }
    cursor = p;
}

const char* FindMacroToken(const char* text, std::string& token)
{
    if (!text)
        return nullptr;
    const char* start = std::strstr(text, "$(");
    if (!start)
        return nullptr;
    const char* end = std::strchr(start + 2, ')');
    if (!end)
        return nullptr;
    // Assigned only once both ends are found, so token keeps its old text when null is returned.
    token.assign(start, end + 1);
    return start;
}

namespace {

// The returned pointer refers into values or section, so both must outlive its use; null marks an
// unknown macro.
const std::string* MacroReplacement(const VdkMacroValues& values, const std::string& section,
                                    const std::string& token)
{
    const struct {
        const char* name;
        const std::string* text;
    } macros[] = {
        {"$(SectionName)", &section},
        {"$(CurModuleName)", &values.curModuleName},
        {"$(DllModuleName)", &values.curModuleName},
        {"$(ExeModuleName)", &values.exeModuleName},
        {"$(ExeDir)", &values.exeDir},
        {"$(CurModuleDir)", &values.curModuleDir},
    };
    for (const auto& macro : macros)
        if (VdkCompareNoCase(token.c_str(), macro.name) == 0)
            return macro.text;
    return nullptr;
}

} // namespace

std::string VdkExpandMacroTextWith(const VdkMacroValues& values, const char* sectionName,
                                   const char* text)
{
    if (!text)
        return std::string();
    const std::string section = sectionName ? sectionName : "";
    // Left to right without recursion: the text after each token is scanned
    // in turn, replacements never.
    std::string result;
    std::string token;
    const char* rest = text;
    while (const char* start = FindMacroToken(rest, token)) {
        result.append(rest, start);
        const std::string* replacement = MacroReplacement(values, section, token);
        result += replacement ? *replacement : token;
        // token is an exact copy of the source text, so its size is the distance to skip even when
        // the replacement has another length.
        rest = start + token.size();
    }
    result += rest;
    return result;
}

std::string VdkExpandMacrosWith(const VdkMacroValues& values, const char* sectionName,
                                const char* text)
{
    std::string result;
    if (!text)
        return result;
    const char* cursor = text;
    std::string token;
    for (;;) {
        VdkNextToken(cursor, token);
        // An empty quoted token stops the loop just as the end of the text does: x "" y expands to
        // x.
        if (token.empty())
            break;
        const std::string expanded = VdkExpandMacroTextWith(values, sectionName, token.c_str());
        if (!result.empty())
            result += ' ';
        result += expanded;
    }
    return result;
}
