#include "PositionalFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "TextChars.h"

const PositionalDialect kStdStringDialect = {
    0, false, "", " ", false, 49, "STDSTRING", "StdString DEFAULT PRODUCT NAME"};
const PositionalDialect kCbstrDialect = {
    2, true, " ", "", true, 4095, "CBSTR", "CBSTR DEFAULT PRODUCT NAME"};

namespace {

const int kMaxArguments = 100;
const size_t kMaxSpecLength = 511;
const size_t kMaxItemOutput = 4095;
// Numbers are read no further than this, so long digit runs cannot overflow.
const unsigned kNumberCap = 1000;
// Largest width or precision handed to printf. An item's output is cut at
// kMaxItemOutput characters, and a number this large already fills the cut
// with padding, so the text stays the same; a width of two thousand million
// (from "*" or digits) would have printf pad for seconds.
const unsigned long kMaxFieldNumber = 65536;

enum class Kind { Unused, Integer, Real, Pointer };

union ArgValue {
    int integer;
    double real;
    const void* pointer;
};

bool IsFlag(char c) { return c == ' ' || c == '#' || c == '+' || c == '-'; }
bool IsTypeLetter(char c) { return c != '\0' && std::strchr("scduoxXpiefgGDTb", c) != nullptr; }

Kind KindOfType(char type)
{
    switch (type) {
    case 's': case 'p': case 'D': case 'T':
        return Kind::Pointer;
    case 'e': case 'f': case 'g': case 'G':
        return Kind::Real;
    default:
        return Kind::Integer;
    }
}

// One "%<number>[!<conversion spec><type><closer>]" item, as both passes see it.
struct Item {
    size_t end = 0;           // index after the item
    unsigned number = 0;
    bool hasSpec = false;
    size_t specBegin = 0;     // index after the "!"
    size_t typePos = 0;
    char type = 0;            // 0: the text ended before a type letter
    bool widthStar = false;
    bool precisionStar = false;
    bool specError = false;   // a flag after "." or "*", a digit after "*"
};

enum class SpecState { None, Star, Precision };

// `pos` is at a "%" followed by a digit.
Item ParseItem(const char* text, size_t pos, const PositionalDialect& dialect)
{
    Item item;
    size_t i = pos + 1;
    int digits = 0;
    while (IsAsciiDigit(text[i]) && (dialect.maxNumberDigits == 0 || digits < dialect.maxNumberDigits)) {
        if (item.number < kNumberCap)
            item.number = item.number * 10 + static_cast<unsigned>(text[i] - '0');
        ++i;
        ++digits;
    }
    if (text[i] != '!') {
        item.end = i;
        return item;
    }
    item.hasSpec = true;
    item.specBegin = ++i;
    SpecState state = SpecState::None;
    for (; text[i] != '\0' && !IsTypeLetter(text[i]); ++i) {
        char c = text[i];
        if (IsFlag(c)) {
            if (state != SpecState::None)
                item.specError = true;
        } else if (c == '*') {
            if (state == SpecState::Precision)
                item.precisionStar = true;
            else
                item.widthStar = true;
            state = SpecState::Star;
        } else if (c == '.') {
            state = SpecState::Precision;
        } else if (IsAsciiDigit(c) && state == SpecState::Star) {
            item.specError = true;
        }
    }
    item.typePos = i;
    item.type = text[i];
    if (item.type == '\0') {
        item.end = i;
        return item;
    }
    // The character after the type letter closes the item, whatever it is.
    item.end = text[i + 1] != '\0' ? i + 2 : i + 1;
    return item;
}

// Caps every run of digits in a rebuilt conversion spec at kMaxFieldNumber;
// a leading "0" (the zero-padding flag) is kept.
void CapFieldNumbers(std::string& spec)
{
    std::string capped;
    for (size_t i = 0; i < spec.size();) {
        if (!IsAsciiDigit(spec[i])) {
            capped += spec[i++];
            continue;
        }
        size_t end = i;
        while (end < spec.size() && IsAsciiDigit(spec[end]))
            ++end;
        size_t first = i;
        if (spec[i] == '0') {
            capped += '0';
            while (first < end && spec[first] == '0')
                ++first;
        }
        const std::string digits = spec.substr(first, end - first);
        if (digits.size() > 6 || (!digits.empty() && std::stoul(digits) > kMaxFieldNumber))
            capped += std::to_string(kMaxFieldNumber);
        else
            capped += digits;
        i = end;
    }
    spec.swap(capped);
}

class Formatter {
public:
    Formatter(const char* format, const PositionalDialect& dialect, PositionalHost& host)
        : format_(format), dialect_(dialect), host_(host) {}

    bool Scan();
    void ReadArguments(va_list args);
    void ReadArguments(PositionalArguments& args);
    PositionalResult Render(std::string& out);

private:
    bool Use(unsigned number, Kind kind);
    unsigned WidthStarNumber(const Item& item) const { return item.number + 1; }
    unsigned PrecisionStarNumber(const Item& item) const
    {
        return item.number + (item.widthStar ? 2 : 1);
    }
    bool RenderItem(const Item& item, std::string& out);
    void AppendFormatted(const std::string& spec, const Item& item, std::string& out);
    void AppendEscape(char c, std::string& out);

    const char* format_;
    const PositionalDialect& dialect_;
    PositionalHost& host_;
    Kind kinds_[kMaxArguments] = {};
    ArgValue values_[kMaxArguments] = {};
};

bool Formatter::Use(unsigned number, Kind kind)
{
    if (number >= static_cast<unsigned>(kMaxArguments) || kinds_[number] != Kind::Unused)
        return false;
    kinds_[number] = kind;
    return true;
}

bool Formatter::Scan()
{
    for (size_t i = 0; format_[i] != '\0';) {
        if (format_[i] != '%') {
            ++i;
            continue;
        }
        if (!IsAsciiDigit(format_[i + 1])) {
            i += format_[i + 1] != '\0' ? 2 : 1;
            continue;
        }
        Item item = ParseItem(format_, i, dialect_);
        i = item.end;
        if (item.specError)
            return false;
        // An item cut off by the end of the text is dropped by both passes.
        if (item.number == 0 || (item.hasSpec && item.type == '\0'))
            continue;
        if (!Use(item.number, item.hasSpec ? KindOfType(item.type) : Kind::Pointer))
            return false;
        if (item.widthStar && !Use(WidthStarNumber(item), Kind::Integer))
            return false;
        if (item.precisionStar && !Use(PrecisionStarNumber(item), Kind::Integer))
            return false;
    }
    // The numbers used must be exactly 1 to k.
    int k = 1;
    while (k < kMaxArguments && kinds_[k] != Kind::Unused)
        ++k;
    for (int n = k; n < kMaxArguments; ++n) {
        if (kinds_[n] != Kind::Unused)
            return false;
    }
    return true;
}

void Formatter::ReadArguments(va_list args)
{
    // In number order, each by the type it was passed as: on x86_64 every
    // argument takes an 8-byte slot, so stepping by the value's own size
    // would read the wrong slots.
    for (int n = 1; n < kMaxArguments && kinds_[n] != Kind::Unused; ++n) {
        switch (kinds_[n]) {
        case Kind::Integer: values_[n].integer = va_arg(args, int); break;
        case Kind::Real: values_[n].real = va_arg(args, double); break;
        case Kind::Pointer: values_[n].pointer = va_arg(args, const void*); break;
        case Kind::Unused: break;
        }
    }
}

void Formatter::ReadArguments(PositionalArguments& args)
{
    for (int n = 1; n < kMaxArguments && kinds_[n] != Kind::Unused; ++n) {
        const unsigned number = static_cast<unsigned>(n);
        switch (kinds_[n]) {
        case Kind::Integer: values_[n].integer = args.Integer(number); break;
        case Kind::Real: values_[n].real = args.Real(number); break;
        case Kind::Pointer: values_[n].pointer = args.Pointer(number); break;
        case Kind::Unused: break;
        }
    }
}

PositionalResult Formatter::Render(std::string& out)
{
    for (size_t i = 0; format_[i] != '\0';) {
        char c = format_[i];
        if (c == '%') {
            if (!IsAsciiDigit(format_[i + 1])) {
                i += format_[i + 1] != '\0' ? 2 : 1;
                continue;
            }
            Item item = ParseItem(format_, i, dialect_);
            i = item.end;
            if (!RenderItem(item, out)) {
                out.append(format_ + item.specBegin - 1);
                return PositionalResult::StoppedAtFault;
            }
        } else if (c == '\\') {
            if (format_[i + 1] == '\0')
                break;
            AppendEscape(format_[i + 1], out);
            i += 2;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return PositionalResult::Complete;
}

// False when a flag followed a width digit: formatting stops after this item.
bool Formatter::RenderItem(const Item& item, std::string& out)
{
    if (item.number == 0 || (item.hasSpec && item.type == '\0'))
        return true;
    // The first pass does not see escapes, so a "\" before a "%" can make
    // the two passes split the text into different items. An item the first
    // pass did not read an argument of this kind for renders nothing, rather
    // than reading a value of another kind or one that was never passed.
    const Kind wanted = item.hasSpec ? KindOfType(item.type) : Kind::Pointer;
    if (item.number >= static_cast<unsigned>(kMaxArguments) || kinds_[item.number] != wanted)
        return true;
    const ArgValue& value = values_[item.number];
    if (!item.hasSpec) {
        const char* text = static_cast<const char*>(value.pointer);
        out.append(text ? text : " ");
        return true;
    }

    // Rebuild the printf conversion spec: "*" becomes its argument's value;
    // only flags, width, precision and the length letters that fit the
    // argument read above are kept, so printf never reads a wider value.
    std::string spec = "%";
    bool intType = std::strchr("cduoxX", item.type) != nullptr;
    bool realType = KindOfType(item.type) == Kind::Real;
    bool faulty = false;
    bool inPrecision = false;
    bool widthDigits = false;
    bool afterStar = false;
    long long width = 0;
    for (size_t i = item.specBegin; i < item.typePos; ++i) {
        char c = format_[i];
        if (c == 'I' && ((format_[i + 1] == '6' && format_[i + 2] == '4') ||
                         (format_[i + 1] == '3' && format_[i + 2] == '2'))) {
            // A size prefix, not a width: dropped with its digits.
            i += 2;
            continue;
        }
        if (c == '*') {
            bool precision = inPrecision && !afterStar;
            const unsigned starNumber = precision ? PrecisionStarNumber(item) : WidthStarNumber(item);
            // 0 for a star the first pass did not read an integer for.
            const int starValue = starNumber < static_cast<unsigned>(kMaxArguments) &&
                                          kinds_[starNumber] == Kind::Integer
                                      ? values_[starNumber].integer
                                      : 0;
            if (!precision)
                width = starValue;
            spec += std::to_string(starValue);
            afterStar = true;
        } else if (c == '.') {
            inPrecision = true;
            afterStar = false;
            spec += c;
        } else if (IsAsciiDigit(c)) {
            if (!inPrecision) {
                // A first "0" is the zero-padding flag, not the width.
                if (widthDigits || c != '0') {
                    widthDigits = true;
                    // Digits after a negative width from "*" leave it as it
                    // is (multiplying it up would only overflow).
                    if (width >= 0 && width < 100000)
                        width = width * 10 + (c - '0');
                }
            }
            spec += c;
        } else if (IsFlag(c)) {
            if (widthDigits && !inPrecision) {
                // Out of place: left out of the conversion spec, and the
                // caller stops after this item.
                faulty = true;
            } else {
                spec += c;
            }
        } else if ((c == 'h' && intType) || (c == 'l' && (intType || realType))) {
            if (spec.back() != 'l')
                spec += c;
        }
        if (spec.size() > kMaxSpecLength)
            return !faulty;
    }
    spec += item.type;
    CapFieldNumbers(spec);

    switch (item.type) {
    case 's': {
        const char* text = static_cast<const char*>(value.pointer);
        if (!text)
            out.push_back(' ');
        else if (dialect_.textItemUsesSpec)
            AppendFormatted(spec, item, out);
        else
            out.append(text);
        break;
    }
    case 'i': {
        std::string text;
        if (host_.GroupedInteger(value.integer, text))
            out += text;
        break;
    }
    case 'D': {
        std::string text;
        if (!value.pointer)
            out.append(dialect_.nullDateText);
        else if (host_.ShortDate(value.pointer, text))
            out += text;
        else
            out.append(dialect_.failedDateText);
        break;
    }
    case 'T': {
        std::string text;
        if (!value.pointer) {
            out.push_back(' ');
            break;
        }
        bool noSeconds = width < 6;
        bool noMarker = (width >= 1 && width <= 8) || (width < 0 && dialect_.negativeWidthDropsMarker);
        if (host_.Time(value.pointer, noSeconds, noMarker, text))
            out += text;
        break;
    }
    case 'b':
        for (int bit = 7; bit >= 0; --bit)
            out.push_back((value.integer >> bit) & 1 ? '1' : '0');
        break;
    default:
        AppendFormatted(spec, item, out);
        break;
    }
    return !faulty;
}

// The printf types: the value is read as the kind the first pass gave it.
void Formatter::AppendFormatted(const std::string& spec, const Item& item, std::string& out)
{
    const ArgValue& value = values_[item.number];
    char buffer[kMaxItemOutput + 1];
    int written;
    switch (item.type) {
    case 's': case 'p':
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(), value.pointer);
        break;
    case 'c':
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(),
                                static_cast<int>(static_cast<short>(value.integer)));
        break;
    case 'e': case 'f': case 'g': case 'G': {
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(), value.real);
        if (written < 0 || static_cast<size_t>(written) > dialect_.realTextLimit)
            return;
        std::string text;
        if (host_.LocaleNumber(buffer, text))
            out += text;
        return;
    }
    default:
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(), value.integer);
        break;
    }
    if (written < 0)
        return;
    // A longer output is cut at the buffer's size.
    out.append(buffer, std::min(static_cast<size_t>(written), kMaxItemOutput));
}

// The character after "\" is compared with the control characters
// themselves: a "\" followed by the letter n gives nothing.
void Formatter::AppendEscape(char c, std::string& out)
{
    switch (c) {
    case '\t': case '\n': case '\r': case '"': case '\'': case '\\':
        out.push_back(c);
        break;
    case '@': {
        std::string name;
        if (host_.ProductName(dialect_.productNameSet, name))
            out += name;
        else
            out.append(dialect_.productNameDefault);
        break;
    }
    default:
        break;
    }
}

}  // namespace

PositionalResult FormatPositionalText(const char* format, va_list args,
                                      const PositionalDialect& dialect,
                                      PositionalHost& host, std::string& out)
{
    if (!format)
        return PositionalResult::Rejected;
    Formatter formatter(format, dialect, host);
    if (!formatter.Scan())
        return PositionalResult::Rejected;
    va_list copy;
    va_copy(copy, args);
    formatter.ReadArguments(copy);
    va_end(copy);
    return formatter.Render(out);
}

PositionalResult FormatPositionalTable(const char* format, PositionalArguments& args,
                                       const PositionalDialect& dialect,
                                       PositionalHost& host, std::string& out)
{
    if (!format)
        return PositionalResult::Rejected;
    Formatter formatter(format, dialect, host);
    if (!formatter.Scan())
        return PositionalResult::Rejected;
    formatter.ReadArguments(args);
    return formatter.Render(out);
}
