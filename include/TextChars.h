// The small character tests and ASCII case folding that the text parsers
// share (layout values, "call" texts, module values, the formatter). Byte
// tests only: no locale, no windows.h, so they build natively too.
#pragma once

#include <string>

inline bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The quote characters of layout values: " ' ` and ~.
inline bool IsLayoutQuote(char c)
{
    return c == '"' || c == '\'' || c == '`' || c == '~';
}

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// strcmp-like order of two texts with ASCII letters folded to lower case.
inline int AsciiCompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(AsciiLower(*a));
        const unsigned char y = static_cast<unsigned char>(AsciiLower(*b));
        if (x != y || x == 0)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
}

struct AsciiNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return AsciiCompareNoCase(a.c_str(), b.c_str()) < 0;
    }
};
