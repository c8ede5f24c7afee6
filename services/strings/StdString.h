// The narrow (ANSI, active code page) string class of the application
// services: a std::string with resource loading, printf-style and positional
// message formatting, and a writable buffer.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>

class StdString : public std::string {
public:
    using std::string::string;
    StdString() = default;
    StdString(const std::string& text) : std::string(text) {}
    StdString(std::string&& text) : std::string(std::move(text)) {}

    // Replaces the text with string `id` of `module`'s string table (null:
    // the program module). A missing string leaves the text empty; false then.
    bool Load(UINT id, HMODULE module = nullptr);

    // printf-style formatting: Format replaces the text, AppendFormat appends.
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...);

    // Positional message formatting ("%1!s!" items and backslash escapes);
    // the output is appended. False when the format text is rejected, and
    // nothing is appended then.
    bool FormatPositional(const char* format, va_list args);

    // A writable buffer of at least `minLength` characters plus the NUL;
    // ReleaseBuffer cuts the text at `length`, or at its first NUL when -1.
    char* GetBuffer(size_t minLength);
    void ReleaseBuffer(int length = -1);
};

// String `id` of `module`'s string table (null: the program module); empty
// when it is missing.
StdString LoadStdString(UINT id, HMODULE module = nullptr);

// Loads string `id` of the program's string table, empties `out` and fills
// it by positional formatting with the arguments that follow. False when the
// string is missing or its items are rejected (`out` is empty then).
bool FormatResourceString(StdString& out, UINT id, ...);
