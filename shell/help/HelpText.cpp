/*
 * Builds the dotted version text, puts a value into a format text and finds the menu item for a
 * typed character, all on plain strings without a window. The public functions are independent of
 * one another and keep no state; the menu match rests on two local helpers, one that extracts a
 * mnemonic and one that folds case.
 */
#include "HelpText.h"

namespace {

unsigned char Fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The mnemonic of a menu text: the character after the first single "&",
// or 0 when it has none.
unsigned char Mnemonic(const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p != '&')
            continue;
        // Steps over both ampersands, so "A&&B &C" yields 'C' and not the second "&".
        if (p[1] == '&') {
            ++p;
            continue;
        }
        // An "&" at the very end yields the terminator, 0, which the caller reads as no mnemonic.
        return static_cast<unsigned char>(p[1]);
    }
    return 0;
}

} // namespace

int FormatVersionText(uint32_t low, uint32_t high, std::string* text)
{
    std::string out = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF);
    if (low != 0) {
        out += "." + std::to_string(low >> 16);
        if ((low & 0xFFFF) != 0)
            out += "." + std::to_string(low & 0xFFFF);
    }
    if (text)
        *text = out;
    return 1;
}

bool FillVersionLine(const std::string& format, const std::string& value, std::string* text)
{
    const size_t at = format.find("%s");
    if (at == std::string::npos) {
        *text = format;
        return false;
    }
    *text = format.substr(0, at) + value + format.substr(at + 2);
    return true;
}

int MatchMenuMnemonic(const char* const* texts, size_t count, unsigned char typed)
{
    if (!texts || typed == 0)
        return -1;
    int found = -1;
    for (size_t i = 0; i < count; ++i) {
        if (!texts[i])
            continue;
        const unsigned char mnemonic = Mnemonic(texts[i]);
        if (mnemonic != 0 && Fold(mnemonic) == Fold(typed))
            found = static_cast<int>(i);
    }
    return found;
}
