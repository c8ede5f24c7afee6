// What the stand-in tool takes from the product's default skin package, so
// that its pages read like the rest of the product: the module's button
// texts and image ("/WizToolButton.ini", as the shell's module buttons use
// them) and the colours of the page design ("/ToolPage.txt", written from
// the skins' palette).
#pragma once

#include <windows.h>

#include <string>

#include "VdkImageHandle.h"

struct ToolTexts {
    std::string title;        // "Text1", the module's name when missing
    std::string description;  // "Text2"
    std::string image;        // "Image", a file of the package
};

// The button texts of `module`, "$(ProductName)" replaced.
ToolTexts LoadToolTexts(const std::string& module);

struct ToolColours {
    COLORREF background = RGB(0xFF, 0xFF, 0xFF);
    COLORREF border = RGB(0xD9, 0xDE, 0xE3);
    COLORREF text = RGB(0x1E, 0x2A, 0x33);
    COLORREF text2 = RGB(0x5B, 0x6B, 0x77);
    COLORREF accent = RGB(0x1B, 0x7F, 0xA3);
    COLORREF hover = RGB(0x23, 0xA0, 0xCC);
    COLORREF track = RGB(0xE3, 0xE8, 0xEC);
    COLORREF tint = RGB(0xF4, 0xF6, 0xF8);
};

// The colours of section "Colors" of "/ToolPage.txt"; the defaults for
// whatever is missing. Read once.
const ToolColours& GetToolColours();

// An image of the default package (cached by the skin engine, never freed by
// its users); empty when it cannot be loaded.
VdkImageHandle LoadToolImage(const char* file);

// "Arial" at `points` (bold when asked), from the skin engine's font cache.
HFONT ToolFont(int points, bool bold);

// Draws `text` into `rect` in the font selected into `dc`, in its text
// colour and without a background: broken into lines at spaces (and at line
// breaks) as far as the rectangle reaches when `wrap` is set, else as one
// line that ends in "..." when it is too long. Every character is placed at
// the advance the font measures: Wine draws the small sizes of some faces
// (Arial at 9 points) up to a pixel wider per character than it measures
// them, so that text broken into lines by its measured width (DrawText,
// the STATIC control) ran past the right edge and was cut mid-word.
void DrawFittedText(HDC dc, const std::string& text, const RECT& rect, bool wrap);
