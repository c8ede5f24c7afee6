/*
 * Compares, folds and trims text for parsing, through the C runtime's multi-byte functions on
 * Windows and plain ASCII folding elsewhere; the editing helpers change the caller's string in
 * place.
 */
#include "VdkText.h"

#ifdef _WIN32
#include <mbstring.h>
#endif

#include <cstring>

int VdkCompareNoCase(const char* a, const char* b)
{
#ifdef _WIN32
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a),
                    reinterpret_cast<const unsigned char*>(b));
#else
    for (;; ++a, ++b) {
        // Unsigned values keep bytes above 127 sorted after ASCII even where char is signed.
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
#endif
}

void VdkLowerCase(std::string& text)
{
    if (!text.empty())
        VdkLowerCase(&text[0], text.size());
}

void VdkLowerCase(char* text, size_t length)
{
#ifdef _WIN32
    // _mbslwr stops at the first NUL; a key never holds one that matters.
    (void)length;
    _mbslwr(reinterpret_cast<unsigned char*>(text));
#else
    for (char* end = text + length; text != end; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
#endif
}

void VdkTrim(std::string& text)
{
    // The end is cut first, so a text of blanks leaves end at 0 and the second loop has nothing to
    // scan.
    size_t end = text.size();
    while (end > 0 && VdkIsSpace(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && VdkIsSpace(text[begin]))
        ++begin;
    text.assign(text, begin, end - begin);
}

void VdkUnquote(std::string& text)
{
    if (text.size() < 2)
        return;
    const char first = text.front();
    // strchr also matches the terminating NUL of the quote list, so a first character of NUL needs
    // its own test.
    if (!std::strchr("\"'`~", first) || first == '\0' || text.back() != first)
        return;
    text.assign(text, 1, text.size() - 2);
}
