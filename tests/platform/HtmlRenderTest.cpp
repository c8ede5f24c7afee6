/*
 * Draws HTML into a test canvas and judges the outcome from its pixels. Most tests build a Drawn,
 * which renders one string into a fixed rectangle, and then compare ink counts, ink bounds or
 * pixel differences between renderings, because exact glyph shapes depend on the installed fonts.
 * The others call HtmlRenderToRect directly to check device context state, refused arguments and
 * malformed markup. The last test draws from two threads and again after the kit's shutdown.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HtmlKit.h"
#include "TestCanvas.h"

namespace {

using test::Canvas;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kPaper = RGB(200, 220, 240); // a background the kit never paints
// The from-text flag is needed for a string source: the misuse test below expects the call to fail
// without it.
const UINT kOverBackground = HTML_RENDER_FROM_TEXT | HTML_RENDER_TRANSPARENT;

// Draws `html` into (10, 10, 190, 110) of a 200 by 120 canvas.
struct Drawn {
    explicit Drawn(const char* html, UINT flags = kOverBackground, COLORREF paper = kWhite)
        : canvas(200, 120, paper)
    {
        ok = HtmlRenderToRect(canvas.Dc(), html, nullptr, flags, &kArea);
    }
    // Counts dark pixels only, so text in a pure colour such as red adds nothing.
    int Ink() const { return canvas.Count(test::IsDark); }
    // The corner pixel serves as the background colour because it lies outside kArea, where no
    // text may be drawn. Ink of whatever colour therefore counts here, unlike in Ink.
    RECT Bounds() const { return canvas.InkBounds(canvas.Pixel(0, 0)); }

    // 180 by 100 pixels with its centre at x = 100; the alignment test relies on these numbers.
    static constexpr RECT kArea = {10, 10, 190, 110};
    Canvas canvas;
    BOOL ok;
};

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

TEST(HtmlRender, DrawsOverTheBackgroundInsideTheRectangleOnly)
{
    // At size 7 this text is far wider than 180 pixels, so it has to wrap or be cut at the edges.
    Drawn over("<font size=7>Hello there, a long line that runs past the edge</font>", kOverBackground,
               kPaper);
    ASSERT_TRUE(over.ok);
    EXPECT_GT(over.Ink(), 50);
    const RECT ink = over.Bounds();
    EXPECT_GE(ink.left, Drawn::kArea.left);
    EXPECT_GE(ink.top, Drawn::kArea.top);
    EXPECT_LE(ink.right, Drawn::kArea.right);
    EXPECT_LE(ink.bottom, Drawn::kArea.bottom);
    // The background inside the rectangle stays where there is no text.
    EXPECT_EQ(over.canvas.Pixel(100, 105), kPaper);

    // Without the transparent option the rectangle is filled first.
    Drawn filled("<font size=7>Hello</font>", HTML_RENDER_FROM_TEXT, kPaper);
    ASSERT_TRUE(filled.ok);
    // The fill is the system's window colour, which need not be white, so it is queried. The next
    // two points lie outside the rectangle and must keep the paper colour.
    EXPECT_EQ(filled.canvas.Pixel(100, 105), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(filled.canvas.Pixel(5, 5), kPaper);
    EXPECT_EQ(filled.canvas.Pixel(195, 115), kPaper);
}

TEST(HtmlRender, MarkupChangesWhatIsDrawn)
{
    const Drawn plain("<font size=6>Text Label</font>");
    ASSERT_GT(plain.Ink(), 0);
    EXPECT_EQ(plain.canvas.Count(test::IsReddish), 0);

    const Drawn bold("<font size=6><b>Text Label</b></font>");
    // Bold must add more than a tenth: with 200 dark pixels in the plain text, at least 221 are
    // needed.
    EXPECT_GT(bold.Ink(), plain.Ink() * 11 / 10);

    const Drawn red("<font size=6 color=#FF0000>Text Label</font>");
    EXPECT_GT(red.canvas.Count(test::IsReddish), 20);
    // No dark pixel may remain, so every letter took the colour.
    EXPECT_EQ(red.Ink(), 0);

    const Drawn link("<font size=6><a href=\"x\">Text Label</a></font>");
    EXPECT_GT(link.canvas.Count(test::IsBluish), 20);

    // An underline runs below the letters (the text has no descenders).
    const Drawn under("<font size=6><u>Text Label</u></font>");
    EXPECT_GT(under.Bounds().bottom, plain.Bounds().bottom);

    const Drawn italic("<font size=6><i>Text Label</i></font>");
    EXPECT_GT(italic.canvas.Difference(plain.canvas), 20);

    // A face every build machine has (Wine reads the system's fonts).
    const Drawn face("<font size=6 face=\"DejaVu Sans Mono\">Text Label</font>");
    EXPECT_GT(face.canvas.Difference(plain.canvas), 20);

    const Drawn small("<font size=1>Text</font>");
    const Drawn big("<font size=7>Text</font>");
    EXPECT_GT(Height(big.Bounds()), 2 * Height(small.Bounds()));
}

TEST(HtmlRender, LinesParagraphsAndAlignment)
{
    const Drawn one("<font size=5>Ab</font>");
    const Drawn two("<font size=5>Ab<br>Ab</font>");
    // Bounds measure ink, not line pitch, hence the loose factor: if one line is 20 pixels high,
    // two must exceed 30.
    EXPECT_GT(Height(two.Bounds()), 3 * Height(one.Bounds()) / 2);

    // Words wrap at the rectangle's width.
    const Drawn wrapped("<font size=5>word word word word word word word word</font>");
    EXPECT_GT(Height(wrapped.Bounds()), 3 * Height(one.Bounds()) / 2);
    EXPECT_LE(wrapped.Bounds().right, Drawn::kArea.right);

    const Drawn left("<p>I</p>");
    const Drawn centred("<p align=center>I</p>");
    const Drawn right("<p align=right>I</p>");
    EXPECT_LT(left.Bounds().right, 40);
    const LONG middle = (centred.Bounds().left + centred.Bounds().right) / 2;
    // The rectangle's centre is (10 + 190) / 2 = 100; the tolerance leaves room for the blank
    // space around the glyph.
    EXPECT_NEAR(middle, 100, 6);
    EXPECT_GT(right.Bounds().left, 175);
}

TEST(HtmlRender, LeavesTheDeviceContextAsItWas)
{
    Canvas canvas(50, 50);
    HDC dc = canvas.Dc();
    // Values other than the defaults are set first; otherwise a kit that merely reset the context
    // to its defaults would pass.
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_TOP | TA_RIGHT);
    // Compared by handle below, so the very same font object must be selected again after drawing.
    const HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    const RECT area = {0, 0, 50, 50};
    ASSERT_TRUE(HtmlRenderToRect(dc, "<b><font color=red>x</font></b>", nullptr, kOverBackground, &area));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_TOP | TA_RIGHT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    // GetClipRgn needs an existing region to write into; it returns 0 when the context has no
    // clipping region and 1 when it has one.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, clip), 0); // still no clipping region
    DeleteObject(clip);
}

TEST(HtmlRender, RefusesWhatItCannotDrawAndSurvivesMalformedMarkup)
{
    Canvas canvas(60, 30);
    const RECT area = {0, 0, 60, 30};
    // Each of these four calls lacks one thing: the context, the text, the rectangle, then the
    // from-text flag.
    EXPECT_FALSE(HtmlRenderToRect(nullptr, "x", nullptr, kOverBackground, &area));
    EXPECT_FALSE(HtmlRenderToRect(canvas.Dc(), nullptr, nullptr, kOverBackground, &area));
    EXPECT_FALSE(HtmlRenderToRect(canvas.Dc(), "x", nullptr, kOverBackground, nullptr));
    EXPECT_FALSE(HtmlRenderToRect(canvas.Dc(), "x", nullptr, HTML_RENDER_TRANSPARENT, &area));
    // Zero width is not an error: the call succeeds and draws nothing.
    const RECT empty = {20, 20, 20, 40};
    EXPECT_TRUE(HtmlRenderToRect(canvas.Dc(), "x", nullptr, kOverBackground, &empty));
    EXPECT_EQ(canvas.Count(test::IsDark), 0);

    const char* malformed[] = {
        "<b>unclosed <i>tags <font color=red size=9>everywhere",
        "</b></i></font></a></p>stray closers",
        "<font color=\"red>cut off",
        "a < b > c & d &#;&#x; &nbsp",
        "<!-- endless comment",
        "<p align=><br/><br///><a href>x</a></p></p></p>",
        "<<<<>>>><b<i>>x",
        "",
    };
    // Only success is required here; what the markup looks like is left open.
    for (const char* html : malformed) {
        canvas.Fill(kWhite);
        EXPECT_TRUE(HtmlRenderToRect(canvas.Dc(), html, nullptr, kOverBackground, &area)) << html;
    }
    std::string deep;
    // 4000 tags are left open, and each relative size builds on the one before, so both depth and
    // size must stay bounded.
    for (int i = 0; i < 2000; ++i)
        deep += "<font size=+1><b>";
    deep += "deep";
    EXPECT_TRUE(HtmlRenderToRect(canvas.Dc(), deep.c_str(), nullptr, kOverBackground, &area));
}

TEST(HtmlRender, ThreadsDrawAtOnceAndShutdownFreesOnlyTheFonts)
{
    EXPECT_TRUE(QHTM_Initialize(GetModuleHandleA(nullptr)));
    const char* html = "<b>Bold</b> <font face=Tahoma size=4 color=navy>and</font> <i>more</i>";
    const Drawn reference(html);
    ASSERT_GT(reference.Ink(), 0);

    // Two threads draw with faces and sizes of their own at the same time.
    std::vector<int> mismatches(2, 0);
    // Each thread writes only its own element of mismatches, so no lock is needed, and the
    // elements are read only after both joins.
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([t, html, &reference, &mismatches] {
            for (int i = 0; i < 25; ++i) {
                // The sizes run from 1 to 7 and differ between the threads at equal i: for i = 0
                // thread 0 uses 1 and thread 1 uses 2; for i = 6 they use 7 and 1.
                const std::string other = "<font size=" + std::to_string(1 + (i + t) % 7) + ">" +
                                          std::to_string(i) + "</font>";
                const Drawn scratch(other.c_str());
                // Drawn right after the other markup, so a font or colour left over from it would
                // show as a difference from the reference.
                const Drawn again(html);
                mismatches[t] += again.canvas.Difference(reference.canvas) != 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);

    HtmlKitShutdown();
    // Drawing after the shutdown must still work and give the same pixels, so the kit has to
    // obtain its fonts again on demand.
    const Drawn afterShutdown(html);
    EXPECT_EQ(afterShutdown.canvas.Difference(reference.canvas), 0);
}

} // namespace
