// The positional message formatter behind StdString::FormatPositional and
// CBSTR::FormatPositional: "%1!s!"-style items that name their argument by
// number, and backslash escapes. Pure text logic; the locale calls and the
// product-name lookup come from a PositionalHost, so this file needs no
// windows.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// The points in which the narrow-string (Tidewell) and wide-string (Quillet)
// formatters differ.
struct PositionalDialect {
    // Digits read for an item number: 0 reads any number of them (and a
    // number of 100 or more rejects the text); 2 makes a third digit text.
    int maxNumberDigits;
    // Text items formatted with their conversion spec (width, precision,
    // flags) instead of appended as they are.
    bool textItemUsesSpec;
    // Appended by a date item for a null pointer, and when the date call fails.
    const char* nullDateText;
    const char* failedDateText;
    // A time item whose width came negative from "*" also loses the marker.
    bool negativeWidthDropsMarker;
    // Longest printf text of a real item; a longer one appends nothing.
    size_t realTextLimit;
    // Property set and default text of the product-name escape.
    const char* productNameSet;
    const char* productNameDefault;
};

extern const PositionalDialect kStdStringDialect;
extern const PositionalDialect kCbstrDialect;

// The locale-dependent outputs and the product name. Each answers false
// when its call failed; nothing is appended then unless the dialect says so.
class PositionalHost {
public:
    virtual ~PositionalHost() = default;
    // `systemTime` points at a SYSTEMTIME.
    virtual bool ShortDate(const void* systemTime, std::string& out) = 0;
    virtual bool Time(const void* systemTime, bool noSeconds, bool noMarker,
                      std::string& out) = 0;
    // The integer with the locale's grouping and separators, no decimals.
    virtual bool GroupedInteger(int value, std::string& out) = 0;
    // A plain decimal number text in the locale's default number format.
    virtual bool LocaleNumber(const char* number, std::string& out) = 0;
    virtual bool ProductName(const char* setName, std::string& out) = 0;
};

enum class PositionalResult {
    Rejected,        // the first pass refused the text; `out` is unchanged
    Complete,
    StoppedAtFault,  // a flag followed a width digit: the item was rendered,
                     // the rest of the text appended as it stands
};

// Appends the formatted text to `out`. Arguments are passed in the order of
// their numbers and read by kind: `int` for integer items and "*" values,
// `double` for e, f, g and G, a pointer for s, p, D, T and plain items.
PositionalResult FormatPositionalText(const char* format, va_list args,
                                      const PositionalDialect& dialect,
                                      PositionalHost& host, std::string& out);

// The arguments by number (1 up), each read as the kind its item needs.
class PositionalArguments {
public:
    virtual ~PositionalArguments() = default;
    virtual int Integer(unsigned number) = 0;
    virtual double Real(unsigned number) = 0;
    virtual const void* Pointer(unsigned number) = 0;
};

// The same over arguments held in a table instead of a va_list (the fuzz
// target formats any text against one fixed table).
PositionalResult FormatPositionalTable(const char* format, PositionalArguments& args,
                                       const PositionalDialect& dialect,
                                       PositionalHost& host, std::string& out);
