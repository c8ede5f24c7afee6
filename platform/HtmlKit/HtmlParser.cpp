#include "HtmlParser.h"

#include <cstring>

namespace htmlkit {

namespace {

// Formatting tags nest at most this deep; deeper ones are ignored, so a
// text of endless "<b>" cannot make the style stack grow without bound.
const size_t kMaxDepth = 100;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    c = Lower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    const size_t length = strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

const NamedColor kColorNames[] = {
    {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"grey", 0x808080},
    {"white", 0xFFFFFF}, {"maroon", 0x800000}, {"red", 0xFF0000},    {"purple", 0x800080},
    {"fuchsia", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00},  {"olive", 0x808000},
    {"yellow", 0xFFFF00}, {"navy", 0x000080},  {"blue", 0x0000FF},   {"teal", 0x008080},
    {"aqua", 0x00FFFF},
};

struct NamedReference {
    const char* name;
    unsigned char byte;
};

// Bytes of the Windows Latin code page, which labels are written in.
const NamedReference kReferences[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
    {"nbsp", 0xA0}, {"copy", 0xA9}, {"reg", 0xAE},
};

struct Attribute {
    std::string name; // lower case
    std::string value;
};

struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::vector<Attribute> attributes;

    const std::string* Find(const char* attribute) const
    {
        for (const Attribute& a : attributes) {
            if (a.name == attribute)
                return &a.value;
        }
        return nullptr;
    }
};

bool IsFormattingTag(const std::string& name)
{
    return name == "b" || name == "i" || name == "u" || name == "font" || name == "a";
}

// The first face of a "face" list, without blanks and quotes around it.
std::string FirstFace(const std::string& list)
{
    std::string face = Trimmed(list.substr(0, list.find(',')));
    if (face.size() >= 2 && (face[0] == '"' || face[0] == '\'') && face.back() == face[0])
        face = Trimmed(face.substr(1, face.size() - 2));
    return face;
}

class Parser {
public:
    Parser(const char* text, size_t length) : p_(text), end_(text + length) {}

    std::vector<HtmlItem> Run()
    {
        while (p_ < end_) {
            const char c = *p_;
            if (c == '<') {
                if (!ReadMarkup())
                    break; // cut off by the end of the text: dropped
            } else if (c == '&') {
                ReadReference();
            } else {
                if (c != '\0')
                    AddChar(c);
                ++p_;
            }
        }
        return std::move(items_);
    }

private:
    struct Open {
        std::string name;
        HtmlStyle style;
    };

    const HtmlStyle& Current() const { return stack_.empty() ? base_ : stack_.back().style; }

    char Peek(size_t ahead) const { return p_ + ahead < end_ ? p_[ahead] : '\0'; }

    bool StartsWith(const char* prefix) const
    {
        const size_t length = strlen(prefix);
        return static_cast<size_t>(end_ - p_) >= length && memcmp(p_, prefix, length) == 0;
    }

    // Moves past the next `terminator`; false (at the end) when there is none.
    bool SkipPast(const char* terminator)
    {
        const size_t length = strlen(terminator);
        for (; p_ < end_; ++p_) {
            if (static_cast<size_t>(end_ - p_) >= length && memcmp(p_, terminator, length) == 0) {
                p_ += length;
                return true;
            }
        }
        return false;
    }

    // The text item that `style` continues, made when the last item is of
    // another kind or style.
    std::string& TextIn(const HtmlStyle& style)
    {
        if (items_.empty() || items_.back().kind != HtmlItem::Text || items_.back().style != style) {
            HtmlItem item;
            item.style = style;
            items_.push_back(std::move(item));
        }
        return items_.back().text;
    }

    // White space collapses into one blank before the next character, in
    // the style the white space was written in (so the blank before "<u>"
    // is not underlined); at the start of a line it goes.
    void AddChar(char c)
    {
        if (IsSpace(c)) {
            if (!lineStart_ && !pendingSpace_) {
                pendingSpace_ = true;
                spaceStyle_ = Current();
            }
            return;
        }
        if (pendingSpace_) {
            TextIn(spaceStyle_) += ' ';
            pendingSpace_ = false;
        }
        TextIn(Current()) += c;
        lineStart_ = false;
    }

    void AddBreak(HtmlItem::Kind kind, HtmlAlign align)
    {
        HtmlItem item;
        item.kind = kind;
        item.align = align;
        item.style = Current();
        items_.push_back(std::move(item));
        pendingSpace_ = false;
        lineStart_ = true;
    }

    // At a '<': a tag, a comment or declaration, or a plain character.
    // False when the markup runs to the end of the text.
    bool ReadMarkup()
    {
        const char next = Peek(1);
        if (next == '!') {
            if (StartsWith("<!--")) {
                p_ += 4;
                return SkipPast("-->");
            }
            return SkipPast(">");
        }
        if (next == '?')
            return SkipPast(">");
        if (next == '/' && !IsAlpha(Peek(2))) {
            p_ += 2; // "</>" and "</ ...>" close nothing
            return SkipPast(">");
        }
        if (next == '/' || IsAlpha(next)) {
            Tag tag;
            if (!ReadTag(tag))
                return false;
            Apply(tag);
            return true;
        }
        AddChar('<');
        ++p_;
        return true;
    }

    bool ReadTag(Tag& tag)
    {
        const char* s = p_ + 1;
        if (*s == '/') {
            tag.closing = true;
            ++s;
        }
        while (s < end_ && (IsAlpha(*s) || IsDigit(*s)))
            tag.name += Lower(*s++);
        for (;;) {
            while (s < end_ && (IsSpace(*s) || *s == '/'))
                ++s;
            if (s >= end_)
                return false;
            if (*s == '>') {
                p_ = s + 1;
                return true;
            }
            const char* start = s;
            while (s < end_ && !IsSpace(*s) && *s != '=' && *s != '>' && *s != '/')
                ++s;
            if (s == start) { // a stray '='
                ++s;
                continue;
            }
            Attribute attribute;
            for (const char* n = start; n < s; ++n)
                attribute.name += Lower(*n);
            while (s < end_ && IsSpace(*s))
                ++s;
            if (s < end_ && *s == '=') {
                ++s;
                while (s < end_ && IsSpace(*s))
                    ++s;
                if (s >= end_)
                    return false;
                if (*s == '"' || *s == '\'') {
                    const void* close = memchr(s + 1, *s, static_cast<size_t>(end_ - s - 1));
                    if (!close)
                        return false;
                    const char* q = static_cast<const char*>(close);
                    attribute.value.assign(s + 1, q);
                    s = q + 1;
                } else {
                    const char* v = s;
                    while (s < end_ && !IsSpace(*s) && *s != '>')
                        ++s;
                    attribute.value.assign(v, s);
                }
            }
            tag.attributes.push_back(std::move(attribute));
        }
    }

    void Apply(const Tag& tag)
    {
        if (tag.name == "br") {
            AddBreak(HtmlItem::LineBreak, HtmlAlign::Left);
            return;
        }
        if (tag.name == "p") {
            HtmlAlign align = HtmlAlign::Left;
            const std::string* value = tag.closing ? nullptr : tag.Find("align");
            if (value) {
                const std::string word = Trimmed(*value);
                if (EqualsNoCase(word, "center") || EqualsNoCase(word, "middle"))
                    align = HtmlAlign::Center;
                else if (EqualsNoCase(word, "right"))
                    align = HtmlAlign::Right;
            }
            AddBreak(HtmlItem::Paragraph, align);
            return;
        }
        if (!IsFormattingTag(tag.name))
            return;
        if (tag.closing) {
            // Closes the innermost open tag of that name and what was opened
            // inside it; a closing tag that matches nothing is ignored.
            for (size_t i = stack_.size(); i-- > 0;) {
                if (stack_[i].name == tag.name) {
                    stack_.resize(i);
                    break;
                }
            }
            return;
        }
        if (stack_.size() >= kMaxDepth)
            return;
        Open open{tag.name, Current()};
        HtmlStyle& style = open.style;
        if (tag.name == "b") {
            style.bold = true;
        } else if (tag.name == "i") {
            style.italic = true;
        } else if (tag.name == "u") {
            style.underline = true;
        } else if (tag.name == "a") {
            // Only a link is drawn as one; an anchor without href is plain.
            if (tag.Find("href")) {
                style.color = kLinkColor;
                style.underline = true;
            }
        } else { // font
            if (const std::string* face = tag.Find("face")) {
                std::string first = FirstFace(*face);
                if (!first.empty())
                    style.face = first;
            }
            if (const std::string* size = tag.Find("size"))
                HtmlParseSize(*size, &style.size);
            if (const std::string* color = tag.Find("color"))
                HtmlParseColor(*color, &style.color);
        }
        stack_.push_back(std::move(open));
    }

    // At a '&': a character reference, or a plain '&' when it is none.
    void ReadReference()
    {
        if (Peek(1) == '#') {
            const bool hex = Lower(Peek(2)) == 'x';
            const char* s = p_ + (hex ? 3 : 2);
            unsigned value = 0;
            bool any = false;
            for (; s < end_; ++s) {
                const int digit = hex ? HexDigit(*s) : (IsDigit(*s) ? *s - '0' : -1);
                if (digit < 0)
                    break;
                any = true;
                if (value <= 0x10FFFF)
                    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
            }
            if (any) {
                if (s < end_ && *s == ';')
                    ++s;
                p_ = s;
                AddChar(value == 0 || value > 255 ? '?' : static_cast<char>(value));
                return;
            }
        } else {
            const char* s = p_ + 1;
            std::string name;
            while (s < end_ && name.size() < 8 && (IsAlpha(*s) || IsDigit(*s)))
                name += *s++;
            if (s < end_ && *s == ';') {
                for (const NamedReference& ref : kReferences) {
                    if (name == ref.name) {
                        p_ = s + 1;
                        AddChar(static_cast<char>(ref.byte));
                        return;
                    }
                }
            }
        }
        AddChar('&');
        ++p_;
    }

    const char* p_;
    const char* end_;
    std::vector<HtmlItem> items_;
    std::vector<Open> stack_;
    HtmlStyle base_;
    bool pendingSpace_ = false;
    HtmlStyle spaceStyle_;
    bool lineStart_ = true;
};

} // namespace

std::vector<HtmlItem> HtmlParse(const char* text, size_t length)
{
    if (!text)
        return {};
    return Parser(text, length).Run();
}

bool HtmlParseColor(const std::string& value, uint32_t* out)
{
    const std::string text = Trimmed(value);
    const bool hash = !text.empty() && text[0] == '#';
    const std::string digits = hash ? text.substr(1) : text;
    if (digits.size() == 6 || digits.size() == 3) {
        uint32_t rgb = 0;
        bool ok = true;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) {
                ok = false;
                break;
            }
            rgb = rgb << (digits.size() == 6 ? 4 : 8) | static_cast<uint32_t>(d);
            if (digits.size() == 3)
                rgb |= static_cast<uint32_t>(d) << 4; // "#F80" is "#FF8800"
        }
        if (ok) {
            *out = rgb;
            return true;
        }
    }
    for (const NamedColor& named : kColorNames) {
        if (EqualsNoCase(text, named.name)) {
            *out = named.rgb;
            return true;
        }
    }
    return false;
}

bool HtmlParseSize(const std::string& value, int* out)
{
    const std::string text = Trimmed(value);
    size_t i = 0;
    int sign = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '+' ? 1 : -1;
    int number = 0;
    bool any = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        any = true;
        if (number < 1000)
            number = number * 10 + (text[i] - '0');
    }
    if (!any)
        return false;
    int size = sign ? kDefaultSize + sign * number : number;
    if (size < kMinSize)
        size = kMinSize;
    if (size > kMaxSize)
        size = kMaxSize;
    *out = size;
    return true;
}

} // namespace htmlkit
