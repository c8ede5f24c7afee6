/*
 * Checks the HTML parser by comparing its item list with a compact text form. Parse feeds a string
 * to HtmlParse, and Dump flattens the resulting runs, breaks and paragraphs into one line, so a
 * table row is just markup and expected text. Two tables cover ordinary label markup and malformed
 * input, and a further test covers nesting depth. The parsers for colour and size attributes are
 * called directly and must leave their output alone when they refuse a value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HtmlParser.h"

namespace {

using htmlkit::HtmlItem;
using htmlkit::HtmlParse;
using htmlkit::HtmlStyle;

// Items as one line: text in a style other than the default as
// "{b,i,u,f=Face,s=5,c=rrggbb}text", a line break as "/", a paragraph as
// "PL", "PC" or "PR"; items separated by "|".
std::string Dump(const std::vector<HtmlItem>& items)
{
    std::string out;
    for (const HtmlItem& item : items) {
        if (!out.empty())
            out += '|';
        if (item.kind == HtmlItem::LineBreak) {
            out += '/';
            continue;
        }
        if (item.kind == HtmlItem::Paragraph) {
            // Left is the fallback, so a paragraph without an align attribute also prints as PL.
            out += item.align == htmlkit::HtmlAlign::Center  ? "PC"
                   : item.align == htmlkit::HtmlAlign::Right ? "PR"
                                                             : "PL";
            continue;
        }
        const HtmlStyle& s = item.style;
        std::string style;
        // Parts join with commas in the fixed order of the checks below, whatever the nesting in
        // the markup: italic around bold still dumps as {b,i}.
        auto add = [&style](const std::string& part) { style += (style.empty() ? "" : ",") + part; };
        if (s.bold)
            add("b");
        if (s.italic)
            add("i");
        if (s.underline)
            add("u");
        if (!s.face.empty())
            add("f=" + s.face);
        if (s.size != htmlkit::kDefaultSize)
            add("s=" + std::to_string(s.size));
        if (s.color != htmlkit::kDefaultColor) {
            char hex[16];
            // Padded to six lower-case digits, so green (0x008000) prints as c=008000.
            snprintf(hex, sizeof(hex), "c=%06x", static_cast<unsigned>(s.color));
            add(hex);
        }
        if (!style.empty())
            out += "{" + style + "}";
        out += item.text;
    }
    return out;
}

std::string Parse(const std::string& html)
{
    // The explicit length lets a NUL inside the string reach the parser.
    return Dump(HtmlParse(html.data(), html.size()));
}

struct Case {
    const char* html;
    const char* items;
};

TEST(HtmlParser, MarkupOfLabels)
{
    // Character references come out as single bytes: &copy; gives A9 and &nbsp; gives A0, which is
    // not collapsed like a blank. The numbers 300, 0 and one too large for an integer each become
    // a question mark.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"  lots   of \n\t space  ", "lots of space"},
        // A blank keeps the style it was written in.
        {"<b>bold</b> and <i>italic</i> <u>under</u>", "{b}bold| and |{i}italic| |{u}under"},
        {"<u>a </u>b", "{u}a |b"},
        {"<B>a<i>b</I>c</b>d", "{b}a|{b,i}b|{b}c|d"},
        {"<font face=\"Verdana, Arial\" size=5 color=#FF0000>x</font>",
         "{f=Verdana,s=5,c=ff0000}x"},
        {"<font face=' Tahoma '>x</font>", "{f=Tahoma}x"},
        {"<font size=2><font color=green>x</font>y</font>", "{s=2,c=008000}x|{s=2}y"},
        {"<a href=\"http://x\">link</a> <a name=top>anchor</a>", "{u,c=0000ff}link| anchor"},
        {"<a href=x><font color=red>x</font></a>", "{u,c=ff0000}x"},
        {"a<br>b<BR/>c</br>d", "a|/|b|/|c|/|d"},
        {"a <br> b", "a|/|b"},
        {"<p align=center>a</p><p align=\"RIGHT\">b<p align=middle>c<p>d",
         "PC|a|PL|PR|b|PC|c|PL|d"},
        {"&lt;b&gt; &amp; &quot;&apos;&#65;&#x42;&#X43&copy;", "<b> & \"'ABC\xA9"},
        {"a&nbsp;&nbsp;b", "a\xA0\xA0" "b"},
        {"&#300; &#0; &#99999999999;", "? ? ?"},
        {"&bogus; &amp &", "&bogus; &amp &"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.html), c.items) << c.html;
}

TEST(HtmlParser, MalformedMarkupIsTolerated)
{
    // In "<<b>>" the first bracket opens no tag and stays as text, the b tag follows, and the last
    // bracket is bold text. An unclosed quote swallows the rest of the input, so only the x before
    // the tag remains.
    const Case cases[] = {
        {"a < b", "a < b"},
        {"<<b>>", "<|{b}>"},
        {"<b>unclosed", "{b}unclosed"},
        {"</b>stray</i>", "stray"},
        {"<b><i>x</b>y</i>", "{b,i}x|y"}, // closing b closes what opened inside it
        {"x<b", "x"},                      // a tag cut off by the end is dropped
        {"x<font color=\"red>y", "x"},
        {"x<font color=", "x"},
        {"a<!-- <b>c</b> -->b", "ab"},
        {"a<!-- never closed", "a"},
        {"<!DOCTYPE html><html><body>t</body></html><?xml x?>", "t"},
        {"<unknown attr=1>t</unknown><h1>u</h1>", "tu"},
        {"a</>b</ c>d", "abd"},
        {"<b =x / >t", "{b}t"},
        {"<font size=huge color=notacolor face=''>t</font>", "t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.html), c.items) << c.html;
    EXPECT_EQ(Parse(std::string("a\0b", 3)), "ab"); // NUL bytes are dropped
    // With a null pointer the length of 10 must not lead to a read.
    EXPECT_TRUE(HtmlParse(nullptr, 10).empty());
    EXPECT_TRUE(HtmlParse("", 0).empty());
}

TEST(HtmlParser, DeepNestingIsBounded)
{
    // However the parser limits its nesting, openers and closers must stay paired: x is bold, and
    // y after 5000 closers is plain again.
    std::string html;
    for (int i = 0; i < 5000; ++i)
        html += "<b>";
    html += "x";
    for (int i = 0; i < 5000; ++i)
        html += "</b>";
    html += "y";
    EXPECT_EQ(Parse(html), "{b}x|y");
}

TEST(HtmlParser, AttributeValues)
{
    struct ColorCase {
        const char* value;
        bool ok;
        uint32_t rgb;
    } colors[] = {
        {"#FF8000", true, 0xFF8000}, {"ff8000", true, 0xFF8000}, {"#F80", true, 0xFF8800},
        {" Navy ", true, 0x000080},  {"GREY", true, 0x808080},   {"#GG0000", false, 0},
        {"#FF800", false, 0},        {"", false, 0},             {"reddish", false, 0},
    };
    for (const ColorCase& c : colors) {
        // A marker value: a refused colour must leave it in place.
        uint32_t rgb = 0x123456;
        EXPECT_EQ(htmlkit::HtmlParseColor(c.value, &rgb), c.ok) << c.value;
        EXPECT_EQ(rgb, c.ok ? c.rgb : 0x123456u) << c.value;
    }

    // A sign makes the value relative to the default size 3, so "+1" gives 4 and "-1" gives 2.
    // Results are clamped to 1 to 7, which turns "+9" into 7 and "0" into 1.
    struct SizeCase {
        const char* value;
        bool ok;
        int size;
    } sizes[] = {
        {"1", true, 1}, {"7", true, 7},  {"0", true, 1},   {"12", true, 7}, {"+1", true, 4},
        {"-1", true, 2}, {"+9", true, 7}, {"-99999999999", true, 1}, {" 5 ", true, 5},
        {"big", false, 0}, {"+", false, 0}, {"", false, 0},
    };
    for (const SizeCase& c : sizes) {
        // No valid size is negative, so -1 surviving shows that nothing was written.
        int size = -1;
        EXPECT_EQ(htmlkit::HtmlParseSize(c.value, &size), c.ok) << c.value;
        EXPECT_EQ(size, c.ok ? c.size : -1) << c.value;
    }
}

} // namespace
