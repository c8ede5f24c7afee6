// The fonts that the skins and Wine's window frames ask for are present in
// the test prefix (scripts/lib.sh lays them in): "Arial" resolves to a face
// with Arial's advance widths, so text measures as on Windows, and Marlett
// and Tahoma are the real faces rather than substitutes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>


namespace {

struct ScopedFontDc {
    explicit ScopedFontDc(const char* face, BYTE charset, int height)
        : dc(CreateCompatibleDC(nullptr)),
          font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face))
    {
        old = SelectObject(dc, font);
    }
    ~ScopedFontDc()
    {
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    ScopedFontDc(const ScopedFontDc&) = delete;
    ScopedFontDc& operator=(const ScopedFontDc&) = delete;

    std::string Face() const
    {
        char name[LF_FACESIZE] = "";
        GetTextFaceA(dc, LF_FACESIZE, name);
        return name;
    }

    HDC dc;
    HFONT font;
    HGDIOBJ old;
};

TEST(PrefixFonts, ArialHasArialsAdvanceWidths)
{
    // Arial's advance widths in font units (2048 to the em), shared by
    // Liberation Sans; DejaVu Sans, the fallback without it, is wider
    // (i: 569, a: 1255, W: 2025).
    struct Glyph {
        char c;
        int units;
    };
    const Glyph glyphs[] = {{'i', 455}, {'a', 1139}, {'W', 1933}, {'0', 1139}, {' ', 569}, {'M', 1706}};
    const int em = 2048; // one pixel per font unit: widths are exact
    ScopedFontDc arial("Arial", ANSI_CHARSET, -em);
    for (const Glyph& g : glyphs) {
        INT width = 0;
        ASSERT_TRUE(GetCharWidth32A(arial.dc, static_cast<UINT>(g.c), static_cast<UINT>(g.c), &width));
        EXPECT_NEAR(width, g.units, 2) << "'" << g.c << "' in " << arial.Face();
    }
    // A line of text measures the sum of its glyphs.
    SIZE size = {};
    ASSERT_TRUE(GetTextExtentPoint32A(arial.dc, "Wia0", 4, &size));
    EXPECT_NEAR(size.cx, 1933 + 455 + 1139 + 1139, 4) << arial.Face();
}

TEST(PrefixFonts, MarlettAndTahomaAreTheRealFaces)
{
    struct Case {
        const char* face;
        BYTE charset;
    };
    const Case cases[] = {{"Marlett", SYMBOL_CHARSET}, {"Tahoma", ANSI_CHARSET}};
    for (const Case& c : cases) {
        ScopedFontDc font(c.face, c.charset, -16);
        EXPECT_EQ(font.Face(), c.face);
    }
    // Marlett draws the caption-button symbols: its "r" (the close cross)
    // is a glyph of its own, not a letter of a fallback face.
    ScopedFontDc marlett("Marlett", SYMBOL_CHARSET, -16);
    WORD glyph = 0;
    ASSERT_NE(GetGlyphIndicesA(marlett.dc, "r", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), GDI_ERROR);
    EXPECT_NE(glyph, 0xFFFF);
}

} // namespace
