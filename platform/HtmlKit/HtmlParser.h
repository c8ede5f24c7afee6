// Reading the HTML of skin labels into styled text runs and breaks.
//
// The markup understood is what labels use: b, i, u, font (face, size,
// color), a (with href: link colour and underline), br, and p (align).
// Everything else is tolerated rather than refused: unknown tags are dropped
// and their text kept, closing tags that close nothing are ignored, tags left
// open end with the text, comments and declarations are skipped, a "<" that
// starts no tag is text, and a tag or comment cut off by the end of the text
// is dropped. White space collapses to single blanks as in a browser; the
// character references &amp; &lt; &gt; &quot; &apos; &nbsp; &copy; &reg; and
// numeric ones up to 255 become their bytes (larger numbers become "?").
//
// No windows.h, so the parser builds natively for the sanitizers and the
// fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace htmlkit {

// HTML font sizes run from 1 to 7; texts without a size get this one, and
// relative sizes ("+1", "-2") count from it.
const int kDefaultSize = 3;
const int kMinSize = 1;
const int kMaxSize = 7;

// A colour as 0xRRGGBB, or kDefaultColor for the kit's text colour.
const uint32_t kDefaultColor = 0xFFFFFFFFu;
// Colour of the text of links.
const uint32_t kLinkColor = 0x0000FFu;

struct HtmlStyle {
    std::string face;              // first name of the face list; empty: the kit's face
    int size = kDefaultSize;       // 1 to 7
    uint32_t color = kDefaultColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const HtmlStyle& o) const
    {
        return face == o.face && size == o.size && color == o.color && bold == o.bold &&
               italic == o.italic && underline == o.underline;
    }
    bool operator!=(const HtmlStyle& o) const { return !(*this == o); }
};

enum class HtmlAlign : uint8_t { Left, Center, Right };

struct HtmlItem {
    enum Kind : uint8_t {
        Text,      // `text` in `style`; never empty
        LineBreak, // br: ends the line; `style` gives an empty line its height
        Paragraph, // a paragraph starts or ends; `align` holds for the lines after it
    };
    Kind kind = Text;
    HtmlAlign align = HtmlAlign::Left;
    std::string text;
    HtmlStyle style;
};

// Parses `length` bytes of `text` (no NUL needed). Adjacent text of one style
// forms one item. Never fails: any input gives some list, possibly empty.
std::vector<HtmlItem> HtmlParse(const char* text, size_t length);

// The colour of an attribute value: "#RRGGBB", "RRGGBB", "#RGB" or one of
// the sixteen HTML colour names (without regard to case). False, `out`
// untouched, for anything else.
bool HtmlParseColor(const std::string& value, uint32_t* out);

// The size of a "size" attribute value: "1" to "7", or a signed step from
// the default size ("+1", "-2"), clamped to 1..7. False for a value that is
// no number.
bool HtmlParseSize(const std::string& value, int* out);

} // namespace htmlkit
