// Painting of the bar: raised frame, grips, tabs with their diodes, marks
// and names, and the three owner-drawn buttons with their glyphs.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "BarState.h"
#include "FitText.h"

namespace quillet {

namespace {

// Paints the bar into an off-screen canvas and copies it to the target in one step, and draws and
// places the bar's small buttons. PaintBar lays down background, frame and grips, then one tab per
// panel at the spans computed for the bar's length. A lying bar counts its tabs from the left, an
// upright one from the bottom with turned text. Pens, brushes, icons and fonts belong to the
// shared bar state and must be loaded first. The bitmap and ink helpers also serve the font
// measuring at start-up.
void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2)
{
    ScopedSelect select(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void DrawRaisedFrame(HDC dc, const RECT& r)
{
    const BarResources& res = Bar().res;
    const HPEN light[3] = {static_cast<HPEN>(GetStockObject(WHITE_PEN)), res.frameLight[0], res.frameLight[1]};
    const HPEN dark[3] = {static_cast<HPEN>(GetStockObject(BLACK_PEN)), res.frameDark[0], res.frameDark[1]};
    auto lightCorner = [&](HPEN pen, int i) {
        ScopedSelect select(dc, pen);
        MoveToEx(dc, r.left + i, r.bottom, nullptr);
        LineTo(dc, r.left + i, r.top + i);
        LineTo(dc, r.right, r.top + i);
    };
    auto darkCorner = [&](HPEN pen, int i) {
        ScopedSelect select(dc, pen);
        MoveToEx(dc, r.left + i, r.bottom - i, nullptr);
        LineTo(dc, r.right - i, r.bottom - i);
        LineTo(dc, r.right - i, r.top + i);
    };
    // The pens are two pixels wide and overlap their neighbours: drawn from
    // the inside out, each ring keeps its own row, the white and black lines
    // outermost.
    lightCorner(res.frameLight[2], 4);
    for (int i = 2; i >= 0; --i)
        lightCorner(light[i], i);
    // The light lines run on to the far edges, so the dark corner is drawn after them and stays on
    // top where they cross.
    darkCorner(res.frameDark[2], 4);
    for (int i = 2; i >= 0; --i)
        darkCorner(dark[i], i);
}

// Ridges at 45 degrees every 4 pixels over the square (3, 2)-(17, 16) of
// the grip: two lines of the first pen and one of the second each.
void DrawGrip(HDC dc, int left, int top, HPEN first, HPEN second)
{
    // The clip is set and removed without a region object: the memory DC's
    // clip is empty outside this call.
    IntersectClipRect(dc, left + 3, top + 2, left + 17, top + 16);
    // Each line rises 14 pixels over 14. Offset 0 joins the square's lower left and upper right
    // corners; starting at -16 lets ridges fill the upper left half too, with the clip cutting off
    // what sticks out. Three lines in a step of 4 leave one column of background between ridges.
    for (int k = -16; k < 16; k += 4) {
        for (int j = 0; j < 3; ++j) {
            const int offset = k + j;
            Line(dc, j < 2 ? first : second, left + 3 + offset, top + 16, left + 3 + offset + 14, top + 2);
        }
    }
    SelectClipRgn(dc, nullptr);
}

void TextAt(HDC dc, int x, int y, const char* text, int count, COLORREF colour)
{
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, text, count);
}

void DrawIconAt(HDC dc, HICON icon, int x, int y)
{
    if (icon)
        DrawIconEx(dc, x, y, icon, 16, 16, 0, nullptr, DI_NORMAL);
}

} // namespace

// Counts the leading characters that fit the width in the font selected in the DC, so the caller
// must select that font first. The inner call goes to the overload that takes a measuring
// callback, not back to this function.
int FitText(HDC dc, const char* text, int width)
{
    return quillet::FitText(
        [dc](const char* t, int count, int* extent) {
            SIZE size = {};
            if (!GetTextExtentPoint32A(dc, t, count, &size))
                return false;
            *extent = size.cx;
            return true;
        },
        text, width);
}

// The caller owns the bitmap, and the returned bits live only as long as it does. An empty size or
// a failed creation gives null.
HBITMAP MakeTopDownDib(HDC dc, int width, int height, void** bits)
{
    *bits = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, and 32-bit pixels need no row padding. FindInk
    // relies on both when it indexes by y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    ScopedBitmap dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0));
    return *bits ? dib.Release() : nullptr;
}

InkColumns FindInk(const uint32_t* pixels, int width, int height)
{
    // An all-black picture keeps these values, so a right column below 0 tells the caller that
    // there is no ink. Ink in columns 3 to 6 gives {3, 6}.
    InkColumns ink = {width, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mask drops the top byte, which holds no colour.
            if (pixels[size_t(y) * width + x] & 0xFFFFFF) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

void PaintBar(HWND bar, HDC target, bool frame)
{
    BarState& g = Bar();
    const BarResources& res = g.res;
    RECT client;
    GetClientRect(bar, &client);
    const int w = client.right, h = client.bottom;
    // The canvas keeps the font between paints (PaintCanvas.h).
    HFONT font = g.vertical ? res.turnedValueFont.Get() : res.valueFont.Get();
    // The canvas is at least 1 by 1, so an empty client area does not ask for a bitmap without
    // size.
    HDC dc = g.res.barCanvas.Prepare(target, w > 0 ? w : 1, h > 0 ? h : 1,
                                     font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    if (!dc)
        return;

    FillRect(dc, &client, res.barBrush);
    if (frame)
        DrawRaisedFrame(dc, client);

    const int length = g.vertical ? h : w;
    // The grips turn green when the bar is shorter than the full length for its number of panels,
    // unless the setting is off.
    const bool glow = g.showGripGlow && length < FullBarLength(g.panelCount);
    HPEN first = glow ? res.glowLight.Get() : res.dark.Get();
    HPEN second = glow ? res.glowDark.Get() : res.light.Get();
    DrawGrip(dc, 0, 0, first, second);
    if (g.vertical)
        DrawGrip(dc, 0, h - kGripLength, first, second);
    else
        DrawGrip(dc, w - kGripLength, 0, first, second);

    SetBkMode(dc, TRANSPARENT);
    const int v = res.valueHeight;
    const TabSpans spans = ComputeTabSpans(g.panelCount, length);
    for (int b = 0; b < g.panelCount; ++b) {
        const int d = spans[b].start, f = spans[b].width;
        const PanelRecord& panel = g.panels[b];
        if (!g.vertical) {
            Line(dc, res.dark, d + f, 3, d + f, 17);
            Line(dc, res.light, d + f + 1, 3, d + f + 1, 17);
        } else {
            // Upright, a tab's far end is its upper one. With h = 200, d = 20 and f = 60 the tab
            // covers 120 to 180, and the groove lies at 120 and 119.
            const int y = h - f - d;
            Line(dc, res.light, 3, y, 17, y);
            Line(dc, res.dark, 3, y - 1, 17, y - 1);
        }
        const HICON diode = (panel.fields.alarms != 0) ? res.diodeAlarm : res.diode;
        if (g.vertical)
            DrawIconAt(dc, diode, 5, h - d - 13);
        else
            DrawIconAt(dc, diode, d + 3, 5);
        // A tab of 24 pixels or less shows its diode without the mark for a shown or hidden panel.
        if (f > 24) {
            const HICON mark = panel.window && IsWindowVisible(panel.window) ? res.panelShown : res.panelHidden;
            if (g.vertical)
                DrawIconAt(dc, mark, 6, h - d - 25);
            else
                DrawIconAt(dc, mark, d + 18, 6);
        }
        // The name is cut to whole characters that fit the tab, never
        // clipped in the middle of a letter.
        const int fit = FitText(dc, panel.fields.name, f - 33);
        // The name starts 30 pixels into the tab and 3 more are kept free, hence the 33 taken off:
        // a tab of 90 leaves 57 for the name.
        if (fit > 0) {
            if (g.vertical) {
                // The dark copy goes first as a shadow under the light one. Turned text runs
                // upward, so the shadow's step along the text is taken in y and its step downward
                // in x.
                TextAt(dc, (20 - v) / 2 + 1, h - d - 31, panel.fields.name, fit, RGB(0x32, 0x32, 0x32));
                TextAt(dc, (20 - v) / 2 - 1, h - d - 30, panel.fields.name, fit, RGB(0xFA, 0xFA, 0xFA));
            } else {
                TextAt(dc, d + 31, (20 - v) / 2 + 1, panel.fields.name, fit, RGB(0x32, 0x32, 0x32));
                TextAt(dc, d + 30, (20 - v) / 2 - 1, panel.fields.name, fit, RGB(0xFA, 0xFA, 0xFA));
            }
        }
    }
    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
}

void BlitGlyph(HDC dc, HBITMAP glyph, int x, int y, COLORREF colour)
{
    if (!glyph)
        return;
    ScopedMemoryDC source(dc);
    // Declared after its memory DC and so destroyed before it: the glyph is deselected while the
    // DC still exists.
    ScopedSelect selectGlyph(source, glyph);
    // The DC's own brush colour, with no brush object made for it.
    ScopedSelect selectBrush(dc, GetStockObject(DC_BRUSH));
    const COLORREF oldBrushColour = SetDCBrushColor(dc, colour);
    // For a monochrome glyph, GDI turns 0 bits into the text colour and 1 bits into the background
    // colour. The raster operation needs exactly black and white here: black yields the brush,
    // white yields the old target pixel.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    // Dark glyph pixels take the brush, light ones leave the target as it
    // was: ((target ^ brush) & source) ^ brush.
    BitBlt(dc, x, y, 8, 8, source, 0, 0, 0x00B8074A);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SetDCBrushColor(dc, oldBrushColour);
}

void DrawBarButton(const DRAWITEMSTRUCT* item)
{
    // A change of focus alone needs no drawing, as the buttons show no focus mark.
    if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const BarResources& res = Bar().res;
    RECT face = {0, 0, 11, 11};
    FillRect(item->hDC, &face, res.barBrush);
    HBITMAP glyph = nullptr;
    switch (item->CtlID) {
    case IDC_BAR_HIDE: glyph = res.glyphHide; break;
    case IDC_BAR_ROTATE: glyph = res.glyphRotate; break;
    case IDC_BAR_CLOSE: glyph = res.glyphClose; break;
    default: return;
    }
    BlitGlyph(item->hDC, glyph, 3, 2, GetSysColor(COLOR_BTNSHADOW));
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // The shadow lies at (3, 2) and the raised glyph at (1, 0). Pressed, the glyph moves onto its
    // shadow and covers it, so the button looks pushed in.
    BlitGlyph(item->hDC, glyph, pressed ? 3 : 1, pressed ? 2 : 0, GetSysColor(COLOR_BTNTEXT));
}

void PlaceBarButtons(HWND bar)
{
    RECT client;
    GetClientRect(bar, &client);
    const UINT order[3] = {IDC_BAR_CLOSE, IDC_BAR_HIDE, IDC_BAR_ROTATE};
    // Measured from the right end of a lying bar but from the top of an upright one. On a bar 230
    // wide, buttons of 11 pixels land at x = 206, 195 and 184; upright they land at y = 24, 35 and
    // 46. A missing button takes no space.
    int along = 24;
    for (UINT id : order) {
        HWND button = GetDlgItem(bar, static_cast<int>(id));
        if (!button)
            continue;
        RECT r;
        GetWindowRect(button, &r);
        const int bw = r.right - r.left, bh = r.bottom - r.top;
        if (Bar().vertical) {
            SetWindowPos(button, nullptr, (client.right - bw) / 2 + 1, along, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            along += bh;
        } else {
            SetWindowPos(button, nullptr, client.right - along, (client.bottom - bh) / 2 + 1, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            along += bw;
        }
    }
}

LRESULT CALLBACK BarButtonWndProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Erasing with the bar's own brush keeps the standard button background from showing, and
    // returning 1 reports the erasing as done. Other messages go to the procedure that StartBar
    // saved when it replaced it.
    if (message == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(button, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, Bar().res.barBrush);
        return 1;
    }
    return CallWindowProcA(Bar().buttonProc, button, message, wParam, lParam);
}

} // namespace quillet
