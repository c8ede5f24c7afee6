/*
 * Breaks handler and key values from layout texts into usable parts: call references, integer
 * lists, colours and unquoted strings. No state is kept between calls; the token and number
 * readers move a local cursor along the caller's text. The colour list reader builds on the
 * integer list reader.
 */
#include "VdkCallText.h"

#include <cstring>

#include "TextChars.h"
#include "VdkText.h"

bool VdkIsCallValue(const char* value)
{
    // Also makes value[4] readable below: "call" alone fails here, "call " passes.
    if (!value || strlen(value) <= 4)
        return false;
    static const char kCall[] = "call";
    for (int i = 0; i < 4; ++i) {
        char c = value[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kCall[i])
            return false;
    }
    return VdkIsSpace(value[4]);
}

bool VdkSplitLibraryReference(const std::string& reference, std::string& library,
                              std::string& function)
{
    if (reference.find(':') == std::string::npos)
        return false;
    const char* cursor = reference.c_str();
    std::string token;
    VdkNextToken(cursor, token);
    // A token a::b::c gives library a and function b::c, while a:b:c splits at its last colon into
    // a:b and c.
    size_t split = token.find("::");
    if (split == std::string::npos)
        split = token.rfind(':');
    if (split == std::string::npos) {
        // The ':' was outside the first token: no library in it.
        library.clear();
        function = token;
        return true;
    }
    library = token.substr(0, split);
    size_t start = split;
    while (start < token.size() && token[start] == ':')
        ++start;
    function = token.substr(start);
    return true;
}

int VdkReadIntList(const char* text, int* out, int max)
{
    if (!text)
        return 0;
    const char* cursor = text;
    int count = 0;
    while (count < max && VdkParseInt(cursor, out[count])) {
        ++count;
        while (VdkIsSpace(*cursor))
            ++cursor;
        if (*cursor == ',')
            ++cursor;
    }
    return count;
}

bool VdkColorFromRgbList(const char* text, uint32_t* colorRef)
{
    int rgb[3];
    // Must come before the packing, since a short list leaves entries of rgb unset. 255, 128, 0
    // packs to 0x000080FF.
    if (VdkReadIntList(text, rgb, 3) != 3)
        return false;
    *colorRef = (uint32_t(rgb[0]) & 0xFF) | ((uint32_t(rgb[1]) & 0xFF) << 8) |
                ((uint32_t(rgb[2]) & 0xFF) << 16);
    return true;
}

uint32_t VdkColorFromRgbInt(int rgb)
{
    const uint32_t v = static_cast<uint32_t>(rgb);
    // Red and blue swap while green stays: 0x112233 becomes 0x332211.
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

std::string VdkStringValue(const char* text,
                           const std::function<std::string(const char* token)>& expand)
{
    std::string out;
    if (!text)
        return out;
    const char* cursor = text;
    std::string token, leading, trailing;
    while (*cursor) {
        const char* before = cursor;
        VdkNextToken(cursor, token, &leading, &trailing);
        out += leading;
        out += expand(token.c_str());
        out += trailing;
        // Ends the loop when the tokenizer consumed nothing, which would otherwise repeat forever.
        if (cursor == before)
            break;
    }
    // Tested on the joined text, so quotes brought in by expansion count too; a lone quote stays.
    if (out.size() >= 2 && IsLayoutQuote(out.front()) && IsLayoutQuote(out.back()))
        out = out.substr(1, out.size() - 2);
    return out;
}
