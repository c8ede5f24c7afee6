// Layout text parsing: sections, keys, comments and quotes. Pure text logic,
// built both for Windows (skin_tests) and natively with the sanitizers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VdkDocument.h"

namespace {

void ParseText(CVdkDocument& doc, const std::string& text)
{
    doc.Parse(text.data(), text.size());
}

std::vector<std::string> SectionNames(const CVdkDocument& doc)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < doc.GetSectionCount(); ++i)
        names.push_back(doc.GetSection(i).GetName());
    return names;
}

TEST(VdkDocument, LineRulesForOneValue)
{
    // Each text has one section "S" holding key "v" with the expected value,
    // or no "v" at all when `present` is false.
    struct Case {
        const char* text;
        bool present;
        const char* value;
    } cases[] = {
        {"[S]\nv = plain", true, "plain"},
        {"[S]\nv = 'a#b' # c", true, "a#b"},
        {"[S]\nv = a#b", true, "a"},
        {"[S]\nv = a  # comment", true, "a"},
        {"[S]\nv = \"x # y\"", true, "x # y"},
        {"[S]\nv = `x#y`", true, "x#y"},
        {"[S]\nv = 'open # not a comment", true, "'open # not a comment"},
        {"[S]\nv = ~a#b~", true, "~a"},                          // the tilde does not quote comments
        {"[S]\nv = ~tilde~", true, "tilde"},                     // but is unquoted
        {"[S]\nv = \"say \"hi\" now\"", true, "say \"hi\" now"}, // only the outer pair goes
        {"[S]\nv = 'mixed\"", true, "'mixed\""},
        {"[S]\nv = '", true, "'"},
        {"[S]\nv = ''", true, ""},
        {"[S]\nv =", true, ""},
        {"[S]\n  V  =  spaced out  \r\n", true, "spaced out"},
        {"[S]\nv = a = b", true, "a = b"},
        {"[S]\n= novalue\nv = 1", true, "1"},
        {"[S]\nv = 1\nv = 2", true, "2"},
        {"[S]\nv = 1\nV = 2", true, "2"},
        {"[S]\n# v = 1", false, ""},
        {"[S]\nv 1", false, ""},
        {"[S]\nv = 1 [x]", false, ""}, // a bracketed word makes a section line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CVdkDocument doc;
        ParseText(doc, c.text);
        const CVdkSection* s = doc.FindSection("S");
        ASSERT_NE(s, nullptr);
        std::string value = "untouched";
        EXPECT_EQ(s->GetValue("v", value), c.present);
        EXPECT_EQ(value, c.present ? c.value : "untouched");
        EXPECT_EQ(s->Get("v"), c.value);
    }
}

TEST(VdkDocument, KeyLineWithBracketedValueMakesASection)
{
    CVdkDocument doc;
    ParseText(doc, "[First]\nx = [Foo]\ny = 2\n");
    EXPECT_EQ(SectionNames(doc), (std::vector<std::string>{"First", "Foo"}));
    EXPECT_EQ(doc.FindSection("First")->Find("x"), nullptr);
    EXPECT_EQ(doc.FindSection("foo")->Get("y"), "2");
}

TEST(VdkDocument, SectionNamesAndTheIndex)
{
    CVdkDocument doc;
    ParseText(doc,
              "early = 1\n"
              "[ Button ]\n"
              "a = first\n"
              "[   ]\n" // blank name: the current section stays
              "b = still button\n"
              "[BUTTON] trailing text\n"
              "a = second\n"
              "[]\n"
              "[Other\n" // no closing bracket: not a section line
              "c = 3\n");
    EXPECT_EQ(SectionNames(doc), (std::vector<std::string>{"", "Button", "BUTTON"}));
    EXPECT_EQ(doc.FindSection("")->Get("early"), "1");
    const CVdkSection* button = doc.FindSection("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, &doc.GetSection(2));
    EXPECT_EQ(button->Get("a"), "second");
    EXPECT_EQ(button->Get("c"), "3");
    EXPECT_EQ(doc.GetSection(1).Get("b"), "still button");
    EXPECT_EQ(doc.FindSection("Missing"), nullptr);
}

TEST(VdkDocument, KeysAreLowerCasedAndFoundInAnyCase)
{
    CVdkDocument doc;
    ParseText(doc, "[S]\nText.Color = 1\nTEXT.COLOR = 2\nAdminOnly = yes\n");
    const CVdkSection* s = doc.FindSection("s");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetValues().size(), 2u);
    EXPECT_EQ(s->GetValues().begin()->first, "adminonly");
    EXPECT_EQ(s->GetValues().rbegin()->first, "text.color");
    EXPECT_EQ(s->Get("Text.Color"), "2");
    EXPECT_EQ(s->Get("ADMINONLY"), "yes");
}

TEST(VdkDocument, ParsingAgainReplacesTheDocument)
{
    CVdkDocument doc;
    ParseText(doc, "[A]\nk=1\n");
    ParseText(doc, "[B]\nk=2\n");
    EXPECT_EQ(SectionNames(doc), std::vector<std::string>{"B"});
    EXPECT_EQ(doc.FindSection("A"), nullptr);
    doc.Parse(nullptr, 10);
    EXPECT_EQ(doc.GetSectionCount(), 0u);
}

TEST(VdkDocument, LengthBoundsTheTextWithoutANul)
{
    const char text[] = {'[', 'S', ']', '\n', 'k', '=', 'a', 'b', 'c'};
    CVdkDocument doc;
    doc.Parse(text, sizeof text - 1); // the last byte is outside
    EXPECT_EQ(doc.FindSection("S")->Get("k"), "ab");
}

TEST(VdkDocument, SectionsCopyWithAllValues)
{
    CVdkSection original("Name");
    original.SetValue("k", "v");
    CVdkSection copy = original;
    original.SetValue("k", "changed");
    EXPECT_EQ(copy.GetName(), "Name");
    EXPECT_EQ(copy.Get("K"), "v");
}

TEST(VdkDocument, MalformedTextsNeverCrash)
{
    std::string binary;
    for (int i = 0; i < 512; ++i)
        binary += static_cast<char>((i * 131 + 7) & 0xFF);
    const std::string cases[] = {
        "",
        "\n\n\n",
        "[",
        "]",
        "[S",
        "[S]\nk",
        "[S]\nk=",
        "[S]\nk='",
        "[S]\nk=\"unclosed # \n[T]\nj=`",
        std::string("[S]\nk=a\0b\nj=c", 13),
        std::string(100000, '['),
        std::string(100000, '"'),
        "[S]\nk=" + std::string(100000, '9'),
        binary,
    };
    for (const auto& text : cases) {
        CVdkDocument doc;
        doc.Parse(text.data(), text.size());
        for (size_t i = 0; i < doc.GetSectionCount(); ++i)
            for (const auto& kv : doc.GetSection(i).GetValues())
                EXPECT_FALSE(kv.first.empty());
    }
}

// The parser looks at the text in blocks of sixteen bytes and the rest byte
// by byte: every line still reads the same wherever its marks fall, and a
// last line without a line feed is read to its end.
TEST(VdkDocument, LinesReadTheSameAtEveryPlaceInABlock)
{
    for (size_t pad = 0; pad < 40; ++pad) {
        SCOPED_TRACE(pad);
        const std::string lead(pad, pad % 3 ? ' ' : '\t');
        const std::string text = lead + "[S]" + lead + "# note\r\n" + lead + "k" + lead + "=" + lead + "'v#w'" + lead +
                                 "\r\n" + lead + "j = 1 #" + lead + "[X] = 2\r\n" + lead + "last = end";
        for (size_t cut : {text.size(), text.size() - 1, text.size() - 3}) {
            CVdkDocument doc;
            doc.Parse(text.data(), cut);
            const CVdkSection* s = doc.FindSection("s");
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Get("k"), "v#w");
            EXPECT_EQ(s->Get("j"), "1");
            EXPECT_EQ(doc.GetSectionCount(), 1u);
            EXPECT_EQ(s->Get("last"), std::string("end").substr(0, 3 - (text.size() - cut)));
            EXPECT_EQ(s->GetValues().size(), 3u);
        }
    }
}

// A section of many keys, some written again in other letter case: one
// entry per key in order, each holding the value written last.
TEST(VdkDocument, ManyKeysInOneSectionKeepTheLastOfEach)
{
    std::string text = "[S]\n";
    for (int i = 0; i < 40; ++i)
        text += "Key" + std::to_string(i % 25) + (i < 25 ? " = first " : " = second ") + std::to_string(i) + "\n";
    text += "KEY3 = third\n[T]\nkey3 = other section\n";
    CVdkDocument doc;
    ParseText(doc, text);
    const CVdkSection* s = doc.FindSection("S");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetValues().size(), 25u);
    for (size_t i = 1; i < s->GetValues().size(); ++i)
        EXPECT_LT(s->GetValues()[i - 1].first, s->GetValues()[i].first);
    EXPECT_EQ(s->Get("key3"), "third");
    EXPECT_EQ(s->Get("KEY7"), "second 32");
    EXPECT_EQ(s->Get("key20"), "first 20");
    EXPECT_EQ(doc.FindSection("t")->Get("Key3"), "other section");
}

} // namespace

// Enough sections to make the index grow several times; every name is found
// in any letter case, and a repeated name finds its last section.
TEST(VdkDocument, ManySectionsAreAllFoundByName)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "[Item" + std::to_string(i) + "]\nn = " + std::to_string(i) + "\n";
    for (int i = 0; i < 3000; i += 7)
        text += "[ITEM" + std::to_string(i) + "]\nn = again " + std::to_string(i) + "\n";
    CVdkDocument doc;
    doc.Parse(text.data(), text.size());
    ASSERT_EQ(doc.GetSectionCount(), 3000u + 429u);
    for (int i = 0; i < 3000; ++i) {
        const CVdkSection* s = doc.FindSection("iTeM" + std::to_string(i));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->Get("n"), (i % 7 == 0 ? "again " : "") + std::to_string(i)) << i;
    }
    EXPECT_EQ(doc.FindSection("Item3000"), nullptr);
    EXPECT_EQ(doc.FindSection(""), nullptr);
}
