#include "StdString.h"

#include "PositionalLocale.h"

#include <cstdio>
#include <vector>

bool StdString::Load(UINT id, HMODULE module)
{
    clear();
    if (!module)
        module = GetModuleHandleA(nullptr);
    // With a zero capacity LoadStringW hands out a read-only pointer into the
    // resource and its length, so the whole string is converted however long
    // it is, and its size never has to be guessed.
    const wchar_t* resource = nullptr;
    int units = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (units <= 0 || !resource)
        return false;
    int bytes = WideCharToMultiByte(CP_ACP, 0, resource, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_ACP, 0, resource, units, &(*this)[0], bytes, nullptr, nullptr);
    return true;
}

StdString LoadStdString(UINT id, HMODULE module)
{
    StdString text;
    text.Load(id, module);
    return text;
}

void StdString::FormatV(const char* format, va_list args)
{
    clear();
    if (!format)
        return;
    va_list probe;
    va_copy(probe, args);
    int needed = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (needed <= 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    va_list fill;
    va_copy(fill, args);
    std::vsnprintf(buffer.data(), buffer.size(), format, fill);
    va_end(fill);
    assign(buffer.data(), static_cast<size_t>(needed));
}

void StdString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void StdString::AppendFormat(const char* format, ...)
{
    StdString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    append(tail);
}

char* StdString::GetBuffer(size_t minLength)
{
    if (size() < minLength)
        resize(minLength);
    // std::string keeps a NUL behind its last character, so the caller may
    // write minLength characters and a terminator.
    return &(*this)[0];
}

void StdString::ReleaseBuffer(int length)
{
    if (length < 0) {
        size_t end = find('\0');
        if (end != npos)
            resize(end);
    } else if (static_cast<size_t>(length) <= size()) {
        resize(static_cast<size_t>(length));
    }
}

bool StdString::FormatPositional(const char* format, va_list args)
{
    LocalePositionalHost host;
    std::string text;
    if (FormatPositionalText(format, args, kStdStringDialect, host, text) ==
        PositionalResult::Rejected)
        return false;
    append(text);
    return true;
}

bool FormatResourceString(StdString& out, UINT id, ...)
{
    out.clear();
    StdString format;
    if (!format.Load(id))
        return false;
    va_list args;
    va_start(args, id);
    bool done = out.FormatPositional(format.c_str(), args);
    va_end(args);
    return done;
}
