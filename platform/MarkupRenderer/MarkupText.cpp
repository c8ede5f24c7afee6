/*
 * Turns marked-up text into paragraphs of runs in one pass from left to right, and maps the size
 * and colour numbers kept in those runs to points and colour values. The parser hands literal text
 * to a builder, while codes change the builder's current attributes, which apply to text appended
 * afterwards. Size, weight and colour carry on across paragraphs until another code changes them.
 * Each turn of the loop moves forward by at least one character, so parsing ends at the
 * terminator.
 */
#include "MarkupText.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal number at text[i], saturating, and moves i past it.
// False when no digit is there.
bool ReadNumber(const char* text, size_t& i, int& value)
{
    if (!IsDigit(text[i])) {
        return false;
    }
    long long n = 0;
    while (IsDigit(text[i])) {
        // Once six significant digits are in, further ones are skipped but still consumed, so the
        // value fits an int: 1234567 gives 123456.
        if (n < 100000) {
            n = n * 10 + (text[i] - '0');
        }
        ++i;
    }
    value = static_cast<int>(n);
    return true;
}

class Builder {
public:
    Builder() { paragraphs_.emplace_back(); }

    void Append(const char* text, size_t length)
    {
        std::vector<MarkupRun>& runs = paragraphs_.back().runs;
        // A run starts only when text arrives under changed attributes, so codes with no text
        // between them leave no empty run, and pieces split at an escape join up again.
        if (runs.empty() || runs.back().size != size_ || runs.back().bold != bold_ ||
            runs.back().colour != colour_) {
            MarkupRun run;
            run.size = size_;
            run.bold = bold_;
            run.colour = colour_;
            runs.push_back(run);
        }
        runs.back().text.append(text, length);
    }
    void NewParagraph()
    {
        const MarkupAlign align = paragraphs_.back().align;
        paragraphs_.emplace_back();
        paragraphs_.back().align = align;
    }

    int size_ = kMarkupDefaultSize;
    bool bold_ = false;
    int colour_ = 0;
    std::vector<MarkupParagraph> paragraphs_;
};

} // namespace

std::vector<MarkupParagraph> ParseMarkup(const char* text)
{
    Builder out;
    if (text == nullptr) {
        return out.paragraphs_;
    }
    size_t i = 0;
    while (text[i] != '\0') {
        const char c = text[i];
        if (c == '%' && text[i + 1] == '%') {
            out.Append("%", 1);
            i += 2;
            continue;
        }
        if (c != '\\') {
            // Plain text up to the next code or escape.
            size_t end = i + 1;
            // The search starts after the current character, so a lone percent sign is taken as
            // text and cannot stall the loop.
            while (text[end] != '\0' && text[end] != '\\' && text[end] != '%') {
                ++end;
            }
            out.Append(text + i, end - i);
            i = end;
            continue;
        }
        const char code = text[i + 1];
        size_t next = i + 2;
        int number = 0;
        bool understood = true;
        switch (code) {
        case '\\':
            out.Append("\\", 1);
            break;
        case 'n':
            out.NewParagraph();
            break;
        case 'P':
            if ((understood = ReadNumber(text, next, number))) {
                // \P0 gives size 1 and \P12 gives size 7.
                out.size_ = number < kMarkupMinSize   ? kMarkupMinSize
                            : number > kMarkupMaxSize ? kMarkupMaxSize
                                                      : number;
            }
            break;
        case 'B':
            if ((understood = ReadNumber(text, next, number))) {
                out.bold_ = number != 0;
            }
            break;
        case 'C':
            if ((understood = ReadNumber(text, next, number))) {
                out.colour_ = number < kMarkupPaletteSize ? number : 0;
            }
            break;
        case 'A':
            if (text[next] == 'C' || text[next] == 'L') {
                out.paragraphs_.back().align = text[next] == 'C' ? MarkupAlign::Centre : MarkupAlign::Left;
                ++next;
            } else {
                understood = false;
            }
            break;
        default:
            understood = false;
            break;
        }
        if (!understood) {
            // Shown as it stands: the backslash now, what follows as text.
            out.Append("\\", 1);
            // Resuming right after the backslash keeps the next character: \Px shows as \Px, and a
            // backslash at the end leads to the terminator, not beyond it.
            next = i + 1;
        }
        i = next;
    }
    return out.paragraphs_;
}

int MarkupPointSize(int size)
{
    static const int kPoints[] = {8, 10, 12, 14, 18, 24, 36};
    if (size < kMarkupMinSize) {
        size = kMarkupMinSize;
    }
    if (size > kMarkupMaxSize) {
        size = kMarkupMaxSize;
    }
    // Sizes 1 to 7 map to indexes 0 to 6, so size 3 gives 12 points.
    return kPoints[size - 1];
}

uint32_t MarkupPaletteColour(int index)
{
    // 0x00BBGGRR, chosen to read well on a light dialog background.
    static const uint32_t kPalette[kMarkupPaletteSize] = {
        0x000000, 0x000000, 0x404040, 0x808080, 0x800000, 0x008000, 0x0000C0, 0x008080,
        0x808000, 0x800000, 0x800080, 0x0060C0, 0x006000, 0x000080, 0xC06000, 0xFFFFFF,
    };
    return index >= 0 && index < kMarkupPaletteSize ? kPalette[index] : 0;
}
