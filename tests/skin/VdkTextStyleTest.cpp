/*
 * Checks how the text keys of a section become a font, a text, colours and flags, and what drawing
 * them leaves on a canvas. Load turns a string of keys into a style, and the earlier tests read
 * that style through its getters. Drawn goes a step further and draws a loaded style on a new
 * white canvas, where tests count pixels of a colour or take the bounds of the ink. Many checks
 * compare two drawings with each other, so they do not depend on the exact shape of the letters.
 * Fonts are shared between styles, also across threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TestCanvas.h"
#include "VdkDocument.h"
#include "VdkGeometry.h"
#include "VdkObject.h"
#include "VdkTextStyle.h"

namespace {

using test::Canvas;

const COLORREF kWhite = RGB(255, 255, 255);

// A style loaded from the keys of one section named "Label".
CVdkTextStyle Load(const std::string& keys, bool defaultToName = true)
{
    const std::string text = "[Label]\n" + keys;
    CVdkDocument doc;
    doc.Parse(text.data(), text.size());
    CVdkTextStyle style;
    style.Load(doc.GetSection(0), nullptr, defaultToName);
    // The document ends with this function, so the returned style has to stand on its own copy of
    // what it read.
    return style;
}

LOGFONTA GuiFont()
{
    // Read from the system at run time, so the expectations follow the machine's own GUI font.
    LOGFONTA font = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

TEST(VdkTextStyle, FontKeys)
{
    // Sizes are in points and heights in pixels: at 96 dots per inch, 9 points are 9 * 96 / 72 =
    // 12 and 12 points are 16. The negative sign asks GDI for the height of the characters, not of
    // the line cell. Bold is a weight of 700, which the explicit 400 replaces. A face name has 32
    // bytes with its terminator, hence the cut to 31 characters.
    struct Case {
        const char* keys;
        LONG height;
        LONG weight;
        BYTE italic, underline, strikeOut;
        const char* face;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, "Arial"},
        {"text.size = 9", -12, 0, 0, 0, 0, "Arial"},
        {"text.size = 12\ntext.face = Tahoma", -16, 0, 0, 0, 0, "Tahoma"},
        {"text.bold = 1", 0, 700, 0, 0, 0, "Arial"},
        {"text.bold = 0", 0, 0, 0, 0, 0, "Arial"},               // 0 leaves the weight
        {"text.bold = 1\ntext.weight = 400", 0, 400, 0, 0, 0, "Arial"},
        {"text.italic = 1\ntext.underline = yes\ntext.strikeout = 1", 0, 0, 1, 1, 1, "Arial"},
        {"text.italic = 0\ntext.underline = 0", 0, 0, 0, 0, 0, "Arial"},
        {"text.face = ", 0, 0, 0, 0, 0, "Arial"},
        {"text.face = \"Courier New\"", 0, 0, 0, 0, 0, "Courier New"},
        {"text.face = ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 0, 0, 0, 0,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}, // cut to 31 characters
    };
    for (const Case& c : cases) {
        const LOGFONTA& f = Load(c.keys).GetLogFont();
        EXPECT_EQ(f.lfHeight, c.height) << c.keys;
        EXPECT_EQ(f.lfWeight, c.weight) << c.keys;
        EXPECT_EQ(f.lfItalic, c.italic) << c.keys;
        EXPECT_EQ(f.lfUnderline, c.underline) << c.keys;
        EXPECT_EQ(f.lfStrikeOut, c.strikeOut) << c.keys;
        EXPECT_STREQ(f.lfFaceName, c.face) << c.keys;
        EXPECT_EQ(f.lfCharSet, DEFAULT_CHARSET) << c.keys;
        EXPECT_EQ(f.lfQuality, ANTIALIASED_QUALITY) << c.keys;
    }
}

TEST(VdkTextStyle, BasedOnDefaultFontTakesTheGuiFontWhateverItsValue)
{
    const LOGFONTA gui = GuiFont();
    // The presence of the key is what counts: even "0" and "no" replace Tahoma with the face and
    // height of the GUI font.
    for (const char* value : {"0", "1", "no"}) {
        const LOGFONTA& f = Load(std::string("text.face = Tahoma\ntext.BasedOnDefaultFont = ") + value)
                                .GetLogFont();
        EXPECT_STREQ(f.lfFaceName, gui.lfFaceName) << value;
        EXPECT_EQ(f.lfHeight, gui.lfHeight) << value;
    }
    // The size is read afterwards, so it still applies.
    const LOGFONTA& sized = Load("text.BasedOnDefaultFont = 0\ntext.size = 9").GetLogFont();
    EXPECT_STREQ(sized.lfFaceName, gui.lfFaceName);
    EXPECT_EQ(sized.lfHeight, -12);
}

TEST(VdkTextStyle, TextColoursAlignmentFlagsAndOffsets)
{
    // Without the name as a default the text stays empty. Hover and selected colours start as
    // VDK_NO_COLOR, while the disabled colour starts as black, and -1 stands for an offset that
    // was not given.
    const CVdkTextStyle none = Load("", false);
    EXPECT_EQ(none.GetText(), "");
    EXPECT_EQ(none.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(none.GetHoverColor(), VDK_NO_COLOR);
    EXPECT_EQ(none.GetSelectedColor(), VDK_NO_COLOR);
    EXPECT_EQ(none.GetDisabledColor(), RGB(0, 0, 0));
    EXPECT_EQ(none.GetTextX(), -1);
    EXPECT_EQ(none.GetTextY(), -1);
    EXPECT_EQ(none.GetFlags(), 0);
    EXPECT_FALSE(none.IsNoClip());

    // A doubled backslash in these strings is a real backslash in the layout, while a single "\n"
    // ends the layout line. Escapes are turned into control characters when "text.escape" is 1; an
    // unknown one such as \x is then left as written.
    struct TextCase {
        const char* keys;
        const char* text;
    } texts[] = {
        {"", "Label"}, // the section's name
        {"text = Hello  there", "Hello  there"},
        {"text = \"quoted\"", "quoted"},
        {"text = call TwTestText abc", "<abc>"},
        {"text = call TwTestText null", "Label"}, // a handler's empty text
        {"text = a\\nb\\rc\\x", "a\\nb\\rc\\x"},
        {"text = a\\nb\\rc\\x\ntext.escape = 1", "a\nb\rc\\x"},
        {"text = a\\nb\ntext.escape = 0", "a\\nb"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(Load(c.keys).GetText(), c.text) << c.keys;

    const CVdkTextStyle s = Load(
        "text.color = 255, 0, 0\ntext.hovercolor = 0x00FF00\ntext.selectedcolor = 0, 0, 255\n"
        "text.disabledcolor = 128, 128, 128\ntext.3dcolor1 = 1, 2, 3\ntext.3dcolor2 = 4, 5, 6\n"
        "text.align = right\ntext.valign = middle\ntext.x = 7\ntext.y = 0\ntext.noclip = 1\n"
        "text.3d = 1\ntext.autowrap = 1\ntext.endellipsis = 1\ntext.ishtml = 1\n"
        "text.UseDefaultFont = 1\ntext.NoSetFont = 1\n");
    EXPECT_EQ(s.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(s.GetHoverColor(), RGB(0, 255, 0));
    EXPECT_EQ(s.GetSelectedColor(), RGB(0, 0, 255));
    EXPECT_EQ(s.GetDisabledColor(), RGB(128, 128, 128));
    EXPECT_EQ(s.Get3dColor1(), RGB(1, 2, 3));
    EXPECT_EQ(s.Get3dColor2(), RGB(4, 5, 6));
    EXPECT_EQ(s.GetAlign(), VDK_ALIGN_RIGHT | VDK_ALIGN_MIDDLE);
    EXPECT_EQ(s.GetTextX(), 7);
    // 0 is an offset in its own right and must stay distinct from the unset -1.
    EXPECT_EQ(s.GetTextY(), 0);
    EXPECT_TRUE(s.IsNoClip());
    // Compared for equality, so "text.noclip", which is also set here, must not add a bit of its
    // own; IsNoClip reports it.
    EXPECT_EQ(s.GetFlags(), VDK_TEXT_3D | VDK_TEXT_AUTOWRAP | VDK_TEXT_ENDELLIPSIS | VDK_TEXT_HTML |
                                VDK_TEXT_DEFAULTFONT | VDK_TEXT_NOSETFONT);
}

TEST(VdkTextStyle, OneFontPerDistinctLogFont)
{
    // The style is gone after this statement, but the handle is still used below, so a font must
    // outlive the style that asked for it. Key order does not matter, and bold and weight 700 fill
    // the same LOGFONT, so they give the same handle.
    const HFONT a = Load("text.size = 9\ntext.bold = 1").GetFont();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Load("text.bold = 1\ntext.size = 9").GetFont(), a);
    EXPECT_EQ(Load("text.size = 9\ntext.weight = 700").GetFont(), a);
    EXPECT_NE(Load("text.size = 10\ntext.bold = 1").GetFont(), a);
    EXPECT_NE(Load("text.size = 9\ntext.bold = 1\ntext.italic = 1").GetFont(), a);
    // Styles based on the GUI font share one font too.
    EXPECT_EQ(Load("text.BasedOnDefaultFont = 1").GetFont(), Load("text.BasedOnDefaultFont = 0").GetFont());
    // The stock font itself is returned here, not a font made from its description.
    EXPECT_EQ(Load("text.UseDefaultFont = 1").GetFont(), GetStockObject(DEFAULT_GUI_FONT));

    LOGFONTA made = {};
    ASSERT_TRUE(GetObjectA(a, sizeof(made), &made));
    EXPECT_EQ(made.lfHeight, -12);
    EXPECT_EQ(made.lfWeight, 700);
}

TEST(VdkTextStyle, TwoThreadsShareTheFontCache)
{
    // Both threads ask for the same forty fonts, in opposite orders.
    const int kFonts = 40;
    std::vector<HFONT> seen[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // Each thread writes to its own element of seen, so the test needs no lock and the font
        // cache is the one thing under contention. The main thread reads the results after both
        // joins.
        threads.emplace_back([t, &seen] {
            seen[t].assign(kFonts, nullptr);
            for (int round = 0; round < 5; ++round) {
                for (int i = 0; i < kFonts; ++i) {
                    // Thread 0 counts from 1 up to 40 and thread 1 from 40 down to 1, which makes
                    // real sizes of 101 to 140. Slot size - 1 belongs to the same font in both
                    // lists.
                    const int size = t ? kFonts - i : i + 1;
                    const HFONT font = Load("text.face = Tahoma\ntext.size = " + std::to_string(100 + size))
                                           .GetFont();
                    // The first round fills the slots and the other four compare with them. Once a
                    // slot holds the marker it stays so, because no later font equals it.
                    if (seen[t][size - 1] && seen[t][size - 1] != font)
                        seen[t][size - 1] = HFONT(-1); // a second font for one LOGFONT
                    else
                        seen[t][size - 1] = font;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kFonts; ++i) {
        EXPECT_NE(seen[0][i], nullptr);
        EXPECT_NE(seen[0][i], HFONT(-1));
        EXPECT_EQ(seen[0][i], seen[1][i]) << "size " << 101 + i;
    }
}

// --- Drawing -------------------------------------------------------------------

// Draws a style into (10, 10, 290, 90) of a white 300 by 100 canvas.
struct Drawn {
    Drawn(const std::string& keys, BYTE disabled = 0, BYTE hover = 0, BYTE selected = 0,
          RECT area = RECT{10, 10, 290, 90})
        : canvas(300, 100)
    {
        // The canvas is filled in by the initializer list before this draws on it. The null is
        // where a caller can receive the measured rectangle, and the last argument of 0 asks for
        // real drawing; 1 would measure without painting.
        Load(keys).Draw(canvas.Dc(), area, disabled, hover, nullptr, 0, selected, 0);
    }
    int Count(bool (*test)(COLORREF)) const { return canvas.Count(test); }
    RECT Ink() const { return canvas.InkBounds(kWhite); }

    Canvas canvas;
};

// Large bold letters have strokes with solid cores, so the colour counts do not hang on the
// blended pixels at the edges.
const char kBig[] = "text = Label\ntext.size = 24\ntext.bold = 1\n";

TEST(VdkTextStyle, StateColours)
{
    const std::string colours = std::string(kBig) +
                                "text.color = 255, 0, 0\ntext.hovercolor = 0, 255, 0\n"
                                "text.selectedcolor = 0, 0, 255\ntext.disabledcolor = 0, 0, 0\n";
    // The states are ranked disabled, hover, selected, normal. A state without a colour of its own
    // falls back to "text.color", as the last case shows with both hover and selected set.
    struct Case {
        const char* what;
        std::string keys;
        BYTE disabled, hover, selected;
        bool (*expected)(COLORREF);
    } cases[] = {
        {"normal", colours, 0, 0, 0, test::IsReddish},
        {"hover", colours, 0, 1, 0, test::IsGreenish},
        {"selected", colours, 0, 0, 1, test::IsBluish},
        {"hover wins over selected", colours, 0, 1, 1, test::IsGreenish},
        {"disabled wins over all", colours, 1, 1, 1, test::IsDark},
        {"no hover or selected colour", std::string(kBig) + "text.color = 255, 0, 0\n", 0, 1, 1,
         test::IsReddish},
    };
    bool (*all[])(COLORREF) = {test::IsReddish, test::IsGreenish, test::IsBluish, test::IsDark};
    for (const Case& c : cases) {
        const Drawn drawn(c.keys, c.disabled, c.hover, c.selected);
        // Checks the unwanted colours too, so a text drawn twice in different colours would fail
        // even though the expected one is present.
        for (auto colour : all) {
            if (colour == c.expected)
                EXPECT_GT(drawn.Count(colour), 50) << c.what;
            else
                EXPECT_EQ(drawn.Count(colour), 0) << c.what;
        }
    }
}

TEST(VdkTextStyle, ShadowOfThreeDimensionalText)
{
    const std::string keys = std::string(kBig) +
                             "text.3d = 1\ntext.color = 255, 0, 0\ntext.3dcolor1 = 0, 255, 0\n"
                             "text.3dcolor2 = 0, 0, 255\n";
    const Drawn shadowed(keys);
    EXPECT_GT(shadowed.Count(test::IsReddish), 50);
    EXPECT_GT(shadowed.Count(test::IsGreenish), 5);
    EXPECT_GT(shadowed.Count(test::IsBluish), 5);
    // The shadow lies right of and below the text.
    const RECT all = shadowed.Ink();
    const Drawn plain(std::string(kBig) + "text.color = 255, 0, 0\n");
    EXPECT_EQ(all.left, plain.Ink().left);
    // The shadow adds two pixels on the right and one at the bottom, while the left edge matches
    // the plain text, so the text itself does not move.
    EXPECT_EQ(all.right, plain.Ink().right + 2);
    EXPECT_EQ(all.bottom, plain.Ink().bottom + 1);

    // No shadow for wrapped text, nor for a disabled label.
    const Drawn wrapped(keys + "text.autowrap = 1\n");
    // The second argument sets the disabled state. That label uses its default disabled colour,
    // black, so neither shadow colour may appear.
    const Drawn disabled(keys, 1);
    for (const Drawn* drawn : {&wrapped, &disabled}) {
        EXPECT_EQ(drawn->Count(test::IsGreenish), 0);
        EXPECT_EQ(drawn->Count(test::IsBluish), 0);
    }
}

TEST(VdkTextStyle, WrappingAndVerticalPlacement)
{
    const std::string words = "text = one two three four five six\ntext.size = 12\n";
    // 100 pixels wide and 80 high: too narrow for the six words on one line, but high enough for
    // the wrapped lines with room to move up or down.
    const RECT narrow = {10, 10, 110, 90};
    const Drawn single(words, 0, 0, 0, narrow);
    const Drawn wrapped(words + "text.autowrap = 1\n", 0, 0, 0, narrow);
    const int lineHeight = single.Ink().bottom - single.Ink().top;
    // More than twice the ink height of one line, so the text really was broken into lines.
    EXPECT_GT(wrapped.Ink().bottom - wrapped.Ink().top, 2 * lineHeight);
    EXPECT_LE(single.Ink().right, narrow.right); // clipped, not wrapped
    EXPECT_LE(wrapped.Ink().right, narrow.right);

    // DrawText places only single lines at the bottom; wrapped text is moved.
    const Drawn top(words + "text.autowrap = 1\n", 0, 0, 0, narrow);
    const Drawn bottom(words + "text.autowrap = 1\ntext.valign = bottom\n", 0, 0, 0, narrow);
    const Drawn middle(words + "text.autowrap = 1\ntext.valign = middle\n", 0, 0, 0, narrow);
    EXPECT_LT(top.Ink().top, 16);
    EXPECT_GT(bottom.Ink().bottom, 80);
    // The area runs from y 10 to 90, so its middle is 50; the slack of 5 allows for the blank
    // space inside the first and last lines.
    EXPECT_NEAR((middle.Ink().top + middle.Ink().bottom) / 2, 50, 5);
    // Equal heights mean that the whole block was moved, with no line lost at the edge.
    EXPECT_EQ(bottom.Ink().bottom - bottom.Ink().top, top.Ink().bottom - top.Ink().top);

    // The measured rectangle of a wrapped text holds all its lines.
    const CVdkTextStyle style = Load(words + "text.autowrap = 1\n");
    Canvas canvas(300, 100);
    RECT measured = {};
    style.Draw(canvas.Dc(), narrow, 0, 0, &measured, 0, 0, 1);
    EXPECT_EQ(canvas.Count(test::IsDark), 0); // measuring draws nothing
    EXPECT_EQ(measured.left, narrow.left);
    EXPECT_EQ(measured.top, narrow.top);
    // The measured height counts full lines, including blank space above and below the letters, so
    // it may exceed the ink but must not be smaller.
    EXPECT_GE(measured.bottom - measured.top, wrapped.Ink().bottom - wrapped.Ink().top);
}

TEST(VdkTextStyle, EndEllipsisReplacesTheClippedEnd)
{
    const std::string keys = "text = HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH\ntext.size = 24\n";
    const RECT narrow = {10, 10, 120, 90};
    // Thirty wide capitals cannot fit into 110 pixels, so both drawings must lose their end, one
    // by clipping and the other by the ellipsis.
    const Drawn clipped(keys, 0, 0, 0, narrow);
    const Drawn ellipsis(keys + "text.endellipsis = 1\n", 0, 0, 0, narrow);
    // Clipped letters stand full height up to the edge; the dots of the
    // ellipsis sit low. (The last 16 pixels hold a stem of an H.)
    const RECT all = clipped.Ink();
    const RECT clippedEnd = clipped.canvas.InkBounds(kWhite, RECT{all.right - 16, 0, 300, 100});
    const RECT dottedEnd = ellipsis.canvas.InkBounds(kWhite, RECT{ellipsis.Ink().right - 16, 0, 300, 100});
    EXPECT_LE(clippedEnd.top, all.top + 1);
    // Dots sit on the baseline, so the ink at the end must start in the lower half of the full
    // letter height.
    EXPECT_GT(dottedEnd.top, (all.top + all.bottom) / 2);
    EXPECT_LE(ellipsis.Ink().right, narrow.right);
}

TEST(VdkTextStyle, AlignmentAndOffsets)
{
    const std::string keys = "text = Mid\ntext.size = 14\n";
    const Drawn left(keys);
    const Drawn centred(keys + "text.align = center\n");
    const Drawn right(keys + "text.align = right\ntext.valign = bottom\n");
    const Drawn offset(keys + "text.align = center\ntext.x = 0\n"); // an offset turns centring off
    const Drawn moved(keys + "text.x = 40\ntext.y = 30\n");
    // The area starts at 10; the few pixels of slack here and at the right edge leave room for the
    // blank margin beside a letter.
    EXPECT_LT(left.Ink().left, 14);
    EXPECT_NEAR((centred.Ink().left + centred.Ink().right) / 2, 150, 3);
    EXPECT_GT(right.Ink().right, 284);
    EXPECT_GT(right.Ink().bottom, 80);
    EXPECT_EQ(offset.Ink().left, left.Ink().left);
    // Offsets are added to the area's own corner, so 40 and 30 show up as the exact distance from
    // the plain drawing.
    EXPECT_EQ(moved.Ink().left, left.Ink().left + 40);
    EXPECT_EQ(moved.Ink().top, left.Ink().top + 30);
}

TEST(VdkTextStyle, FontSelectionAndTheDcState)
{
    Canvas canvas(300, 100);
    HDC dc = canvas.Dc();
    LOGFONTA huge = {};
    // Far taller than the 8 point text drawn below, which is about 11 pixels, so the ink height
    // tells which font was used.
    huge.lfHeight = -60;
    strcpy(huge.lfFaceName, "Arial");
    HFONT hugeFont = CreateFontIndirectA(&huge);
    HGDIOBJ original = SelectObject(dc, hugeFont);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);

    const RECT area = {0, 0, 300, 100};
    Load("text = Hi\ntext.size = 8\ntext.NoSetFont = 1").Draw(dc, area, 0, 0, nullptr, 0, 0, 0);
    const int withDcFont = canvas.InkBounds(kWhite).bottom - canvas.InkBounds(kWhite).top;
    // Wiped between the two drawings; otherwise the ink bounds would still include the tall
    // letters.
    canvas.Fill(kWhite);
    Load("text = Hi\ntext.size = 8").Draw(dc, area, 0, 0, nullptr, 0, 0, 0);
    const int withOwnFont = canvas.InkBounds(kWhite).bottom - canvas.InkBounds(kWhite).top;
    EXPECT_GT(withDcFont, 3 * withOwnFont);

    // Draw must hand the device context back as it found it: the font, text colour and background
    // mode set above are still in place after both calls.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), hugeFont);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // The font is taken out of the device context first, since GDI does not delete a font that is
    // still selected.
    SelectObject(dc, original);
    DeleteObject(hugeFont);
}

TEST(VdkTextStyle, HtmlLabels)
{
    // A face every build machine has (Wine reads the system's fonts), so that
    // "text.face" would show if it applied. '#' starts a layout comment
    // outside quotes.
    const std::string html = "text.ishtml = 1\ntext.color = 0, 255, 0\ntext.face = DejaVu Sans Mono\n";
    const Drawn plain(html + "text = <font size=6>Text Label</font>");
    const Drawn bold(html + "text = <font size=6><b>Text Label</b></font>");
    const Drawn red(html + "text = <font size=6 color=\"#FF0000\">Text Label</font>");
    EXPECT_GT(plain.Count(test::IsDark), 50);
    // Bold has to add more than a tenth to the dark pixels, which is more than a stray pixel or
    // two could do. The factor is kept in whole numbers as 11 / 10.
    EXPECT_GT(bold.Count(test::IsDark), plain.Count(test::IsDark) * 11 / 10);
    EXPECT_GT(red.Count(test::IsReddish), 50);
    EXPECT_EQ(red.Count(test::IsDark), 0);
    // The HTML sets its own colour and face: "text.color" and "text.face" do
    // not apply.
    EXPECT_EQ(plain.Count(test::IsGreenish), 0);
    const Drawn noFace("text.ishtml = 1\ntext = <font size=6>Text Label</font>");
    // Not one pixel may differ between the label with "text.face" and "text.color" and the label
    // without them.
    EXPECT_EQ(noFace.canvas.Difference(plain.canvas), 0);

    // Unclosed, stray and cut-off markup. The drawing has to finish, and it must not fall back to
    // the green of "text.color"; how the text looks otherwise is left open.
    const char* malformed[] = {
        "<b>unclosed <font color=red>",
        "</i></b>stray & < >",
        "<font size=\"7>cut off",
        "<!-- -- <p align=><br/><a href>x",
    };
    for (const char* text : malformed) {
        const Drawn drawn(html + "text = " + text + "\n");
        EXPECT_EQ(drawn.Count(test::IsGreenish), 0) << text;
    }
}

} // namespace
