/*
 * Checks a text element from its layout text to its painted pixels. The fixture parses a layout,
 * builds a tree from it and lays it out to 300 by 100, in that order; tests then find elements by
 * name and compare rectangles. Expected text sizes are measured at run time, so they follow the
 * font the machine supplies. Two rectangles matter: the outer one given by the layout, and the
 * inner one, shrunk to the text where it fits. The painting tests draw a tree on a canvas and look
 * at the pixels left there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestCanvas.h"
#include "VdkDocument.h"
#include "VdkObject.h"
#include "VdkTextElement.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// A tree built from a layout text and laid out to 300 by 100.
class TextElementTest : public ::testing::Test {
protected:
    void Build(const std::string& text)
    {
        doc_.Parse(text.data(), text.size());
        root_.Build(nullptr, doc_, nullptr, nullptr);
        root_.Layout(SIZE{300, 100});
    }
    CVdkText* Text(const char* name)
    {
        CVdkObject* element = root_.FindByName(name);
        // The kind is checked before the cast, so a missing name and an element of another kind
        // both give null.
        return element && element->GetKind() == VDK_KIND_TEXT ? static_cast<CVdkText*>(element) : nullptr;
    }
    // The size of `text` in one line of the default font of text elements.
    static SIZE Measure(const std::string& text)
    {
        const std::string layout = "[Probe]\ntext = " + text + "\n";
        CVdkDocument doc;
        doc.Parse(layout.data(), layout.size());
        CVdkText probe;
        VdkElementMap elements;
        // The properties are loaded without a tree or a layout, so the size comes from the text
        // and font alone and no area can limit it.
        probe.LoadProperties(nullptr, doc.GetSection(0), elements, nullptr);
        return probe.GetMeasuredSize();
    }

    // Declared before root_, so it is destroyed after the tree built from it.
    CVdkDocument doc_;
    CVdkObject root_{VDK_KIND_CONTAINER};
};

TEST_F(TextElementTest, MadeByTheTypeKeyword)
{
    for (const char* type : {"text", "TEXT", "Text"}) {
        std::unique_ptr<CVdkObject> element = VdkCreateObject(type);
        ASSERT_NE(element, nullptr) << type;
        EXPECT_EQ(element->GetKind(), VDK_KIND_TEXT);
    }
    Build("[Greeting]\ntype = text\n[Other]\ntype = text\ntext = Hello\n");
    ASSERT_NE(Text("Greeting"), nullptr);
    EXPECT_EQ(Text("Greeting")->GetStyle().GetText(), "Greeting"); // the section's name
    EXPECT_EQ(Text("Other")->GetStyle().GetText(), "Hello");
}

TEST_F(TextElementTest, ShrinksToItsTextPlacedByTheTextAlignment)
{
    Build("[L]\ntype = text\ntext = Hello\nbounds = 10, 10, 290, 90\n"
          "[C]\ntype = text\ntext = Hello\nbounds = 10, 10, 290, 90\ntext.align = center\ntext.valign = middle\n"
          "[R]\ntype = text\ntext = Hello\nbounds = 10, 10, 290, 90\ntext.align = right\ntext.valign = bottom\n");
    const SIZE size = Text("L")->GetMeasuredSize();
    // Guards for the cases below: an unmeasured text would give 0, and one as wide as its 280
    // pixel area could not show any shift.
    ASSERT_GT(size.cx, 10);
    ASSERT_GT(size.cy, 5);
    ASSERT_LT(size.cx, 280);

    // The height used is the measured one plus 2. With a size of 30 by 14, for example, C starts
    // at 10 + 250 / 2 = 135 and 10 + 64 / 2 = 42, and R at 260 and 74.
    struct Case {
        const char* name;
        LONG left, top;
    } cases[] = {
        {"L", 10, 10},
        {"C", 10 + (280 - size.cx) / 2, 10 + (80 - (size.cy + 2)) / 2},
        {"R", 290 - size.cx, 90 - (size.cy + 2)},
    };
    for (const Case& c : cases) {
        const CVdkText* text = Text(c.name);
        const RECT r = text->GetRect();
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.top, c.top) << c.name;
        EXPECT_EQ(r.right - r.left, size.cx) << c.name;
        EXPECT_EQ(r.bottom - r.top, size.cy + 2) << c.name;
        // Shrinking leaves the outer rectangle at the full bounds, which a later placement needs.
        const RECT outer = text->GetOuterRect();
        EXPECT_EQ(outer.left, 10);
        EXPECT_EQ(outer.bottom, 90);
    }
}

TEST_F(TextElementTest, KeepsTheWholeRectangleWhenTheTextDoesNotFitOrIsNotMeasured)
{
    const SIZE hello = Measure("Hello");
    // Three pixels too few for the text, so the width cannot shrink. Width and height are decided
    // separately: "Wide" keeps its width and "Low" its height, while the other side still shrinks.
    const int narrow = hello.cx - 3;
    Build("[Wide]\ntype = text\ntext = Hello\nwidth = " + std::to_string(narrow) +
          "\n"
          "[Wrapped]\ntype = text\ntext = Hello\ntext.autowrap = 1\n"
          "[Html]\ntype = text\ntext = <b>Hello</b>\ntext.ishtml = 1\n"
          "[Low]\ntype = text\ntext = Hello\nheight = " + std::to_string(hello.cy - 1) + "\n");
    const RECT wide = Text("Wide")->GetRect();
    EXPECT_EQ(wide.right - wide.left, narrow);
    EXPECT_EQ(wide.bottom - wide.top, hello.cy + 2); // the height still shrinks
    // Wrapped and HTML texts report a measured width of 0, which stands for not measured, so they
    // keep the whole 300 by 100.
    for (const char* name : {"Wrapped", "Html"}) {
        const CVdkText* text = Text(name);
        EXPECT_EQ(text->GetMeasuredSize().cx, 0) << name;
        EXPECT_EQ(text->GetRect().right, 300) << name;
        EXPECT_EQ(text->GetRect().bottom, 100) << name;
    }
    const RECT low = Text("Low")->GetRect();
    EXPECT_EQ(low.right - low.left, hello.cx);
    EXPECT_EQ(low.bottom - low.top, hello.cy - 1);
}

TEST_F(TextElementTest, SetTextMeasuresAgainAndTheCallerPlacesAgain)
{
    Build("[Label]\ntype = text\ntext = Hi\n");
    CVdkText* text = Text("Label");
    const LONG before = text->GetRect().right - text->GetRect().left;
    // SetText returns the new measured width, or 0 when the text is the same and the call is not
    // forced; a caller can take 0 to mean that nothing needs placing again.
    EXPECT_EQ(text->SetText(nullptr, "Hi", false), 0); // equal: nothing changes
    EXPECT_EQ(text->SetText(nullptr, "hi", false), Measure("hi").cx); // case counts
    const int width = text->SetText(nullptr, "A much longer label", false);
    EXPECT_EQ(width, Measure("A much longer label").cx);
    EXPECT_GT(width, before);
    EXPECT_EQ(text->GetRect().right - text->GetRect().left, before); // not laid out yet
    // The outer rectangle is passed, not the shrunk one: the old width of "Hi" would leave no room
    // for the longer label.
    text->SetRect(text->GetOuterRect());
    EXPECT_EQ(text->GetRect().right - text->GetRect().left, width);
    EXPECT_EQ(text->SetText(nullptr, "A much longer label", true), width); // forced

    text->SetText(nullptr, nullptr, false);
    EXPECT_EQ(text->GetStyle().GetText(), "");
    text->SetRect(text->GetOuterRect());
    EXPECT_EQ(text->GetRect().right, 300); // nothing measured: the whole rectangle
}

TEST_F(TextElementTest, PaintsItsTextThenTheBasePainting)
{
    // "Shown" and "Framed" share the left half, but "Framed" starts at y 50, below the single line
    // of "Shown". "Hidden" has the right half to itself, so any ink there would be its own.
    Build("[Shown]\ntype = text\ntext = Shown\ntext.size = 14\nbounds = 0, 0, 150, 100\n"
          "text.color = 255, 0, 0\n"
          "[Hidden]\ntype = text\ntext = Hidden\ntext.size = 14\nbounds = 150, 0, 300, 100\nvisible = 0\n"
          "[Framed]\ntype = text\ntext = Framed\nbounds = 0, 50, 150, 100\nbordercolor.lt = 0, 0, 255\n");
    test::Canvas canvas(300, 100);
    root_.Paint(nullptr, canvas.Dc());
    const RECT shown = Text("Shown")->GetRect();
    EXPECT_GT(canvas.Count(test::IsReddish, shown), 20);
    // Searches from the right edge of the shrunk rectangle to the canvas edge, so a stroke
    // spilling out of the element would be found.
    EXPECT_EQ(canvas.Count(test::IsReddish, RECT{shown.right, 0, 300, 100}), 0);
    EXPECT_EQ(canvas.InkBounds(kWhite, RECT{150, 0, 300, 100}).right, 0); // hidden: nothing
    // The border of the element's own rectangle is drawn over the text.
    const RECT framed = Text("Framed")->GetRect();
    EXPECT_TRUE(test::IsBluish(canvas.Pixel(framed.left, framed.top)));
    EXPECT_TRUE(test::IsBluish(canvas.Pixel(framed.right - 1, framed.bottom - 1)));
    EXPECT_GT(canvas.Count(test::IsDark, framed), 10);
}

TEST_F(TextElementTest, ShrunkTextKeepsItsLastStroke)
{
    // Labels that end in a stroke reaching past the advance width at small
    // sizes; the text must show whole, as drawn without any box.
    for (const char* label : {"Disk space freed", "Intrusions blocked", "Start-up items changed", "Hello"}) {
        SCOPED_TRACE(label);
        const std::string layout = std::string("[Label]\ntype = text\ntext = ") + label +
                                   "\ntext.size = 9\ntext.valign = center\nbounds = 10, 0, 170, 20\n";
        CVdkDocument doc;
        doc.Parse(layout.data(), layout.size());
        CVdkObject root{VDK_KIND_CONTAINER};
        root.Build(nullptr, doc, nullptr, nullptr);
        root.Layout(SIZE{300, 20});
        CVdkObject* element = root.FindByName("Label");
        ASSERT_NE(element, nullptr);
        const CVdkText& text = *static_cast<CVdkText*>(element);
        // If the element had kept its full 160 pixels, nothing could be cut off and the comparison
        // below would prove nothing.
        ASSERT_LT(text.GetRect().right, 170) << "shrunk to its text";

        test::Canvas painted(300, 20);
        root.Paint(nullptr, painted.Dc());
        test::Canvas reference(300, 20);
        // The reference uses the same font, left edge and height, but with DT_NOCLIP and room up
        // to 300. Equal right edges of the ink therefore mean that the painted label lost no part
        // of its last stroke.
        HGDIOBJ old = SelectObject(reference.Dc(), text.GetStyle().GetFont());
        SetBkMode(reference.Dc(), TRANSPARENT);
        SetTextColor(reference.Dc(), RGB(0, 0, 0));
        RECT where = {10, 0, 300, 20};
        DrawTextA(reference.Dc(), label, -1, &where, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        SelectObject(reference.Dc(), old);
        EXPECT_EQ(painted.InkBounds(kWhite, RECT{0, 0, 300, 20}).right,
                  reference.InkBounds(kWhite, RECT{0, 0, 300, 20}).right);
    }
}

} // namespace
