// Small text helpers shared by the layout parser and the value readers:
// white space, case-insensitive comparison and lower-casing of ANSI text in
// the active code page. No windows.h, so the parser also builds natively.
#pragma once

#include <cstddef>
#include <string>

// Blank, tab, CR, LF, vertical tab and form feed: the C runtime's multi-byte
// white-space set for single bytes. Inline: the parser asks for every byte
// it trims.
inline bool VdkIsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Multi-byte aware on Windows (_mbsicmp in the active code page); ASCII
// folding elsewhere. Negative, zero or positive like strcmp.
int VdkCompareNoCase(const char* a, const char* b);

// Ordering of map keys without regard to case.
struct VdkNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return VdkCompareNoCase(a.c_str(), b.c_str()) < 0;
    }
};

// Lower-cases `text` in place (multi-byte aware on Windows).
void VdkLowerCase(std::string& text);
// The same for `length` bytes at `text`, followed by a NUL: on Windows the
// bytes up to the first NUL, elsewhere all of them, as for a string.
void VdkLowerCase(char* text, size_t length);

// Removes white space at both ends; a text of white space becomes empty.
void VdkTrim(std::string& text);

// A text of two or more characters that starts and ends with the same one of
// " ' ` ~ loses those two characters; nothing else changes.
void VdkUnquote(std::string& text);
