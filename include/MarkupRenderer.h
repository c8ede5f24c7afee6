// The mark-up renderer that Quillet's alarm pop-ups draw their text with:
// created through the component manager (CreateManagedObject with
// CLSID_MarkupRenderer, interface IID_IMarkupRenderer, context 7). It shows
// a mark-up text in an attached rich-edit control.
//
// Mark-up codes: "\P<n>" text size n (1 to 7), "\B1"/"\B0" bold on/off,
// "\C<n>" colour n of the palette (0: the control's default colour),
// "\AC"/"\AL" centre/left the paragraph, "\n" a new line; "\\" and "%%"
// stand for one backslash and one percent sign.
//
// The interface keeps the slot order that callers were built against: the
// operations sit at fixed positions after IUnknown's three, and every slot
// in between answers E_NOTIMPL.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ZtpmInterfaces.h"

// Declares the unused slot number n.
#define TW_MARKUP_UNUSED_SLOT(n) virtual HRESULT STDMETHODCALLTYPE Unused##n() = 0;

struct IMarkupRenderer : public IUnknown {
    // Slot 1: forgets the text and the font name set so far (the attached
    // control and its background colour stay).
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    TW_MARKUP_UNUSED_SLOT(2)
    TW_MARKUP_UNUSED_SLOT(3)
    TW_MARKUP_UNUSED_SLOT(4)
    TW_MARKUP_UNUSED_SLOT(5)
    TW_MARKUP_UNUSED_SLOT(6)
    TW_MARKUP_UNUSED_SLOT(7)
    TW_MARKUP_UNUSED_SLOT(8)
    // Slot 9: background colour of the attached control (`which` 0).
    virtual HRESULT STDMETHODCALLTYPE SetBackColor(int which, COLORREF colour) = 0;
    TW_MARKUP_UNUSED_SLOT(10)
    TW_MARKUP_UNUSED_SLOT(11)
    TW_MARKUP_UNUSED_SLOT(12)
    TW_MARKUP_UNUSED_SLOT(13)
    TW_MARKUP_UNUSED_SLOT(14)
    TW_MARKUP_UNUSED_SLOT(15)
    TW_MARKUP_UNUSED_SLOT(16)
    TW_MARKUP_UNUSED_SLOT(17)
    TW_MARKUP_UNUSED_SLOT(18)
    TW_MARKUP_UNUSED_SLOT(19)
    TW_MARKUP_UNUSED_SLOT(20)
    TW_MARKUP_UNUSED_SLOT(21)
    TW_MARKUP_UNUSED_SLOT(22)
    TW_MARKUP_UNUSED_SLOT(23)
    TW_MARKUP_UNUSED_SLOT(24)
    TW_MARKUP_UNUSED_SLOT(25)
    TW_MARKUP_UNUSED_SLOT(26)
    TW_MARKUP_UNUSED_SLOT(27)
    TW_MARKUP_UNUSED_SLOT(28)
    TW_MARKUP_UNUSED_SLOT(29)
    TW_MARKUP_UNUSED_SLOT(30)
    TW_MARKUP_UNUSED_SLOT(31)
    TW_MARKUP_UNUSED_SLOT(32)
    TW_MARKUP_UNUSED_SLOT(33)
    TW_MARKUP_UNUSED_SLOT(34)
    TW_MARKUP_UNUSED_SLOT(35)
    TW_MARKUP_UNUSED_SLOT(36)
    TW_MARKUP_UNUSED_SLOT(37)
    TW_MARKUP_UNUSED_SLOT(38)
    TW_MARKUP_UNUSED_SLOT(39)
    TW_MARKUP_UNUSED_SLOT(40)
    TW_MARKUP_UNUSED_SLOT(41)
    TW_MARKUP_UNUSED_SLOT(42)
    // Slot 43: the rich-edit control to render into and the module instance
    // of its dialog.
    virtual HRESULT STDMETHODCALLTYPE Attach(HWND richEdit, HINSTANCE instance) = 0;
    TW_MARKUP_UNUSED_SLOT(44)
    TW_MARKUP_UNUSED_SLOT(45)
    // Slot 46: font face; empty or null uses the font of the control's dialog.
    virtual HRESULT STDMETHODCALLTYPE SetFontName(const char* faceName) = 0;
    // Slot 47: replaces the control's content with the text set last.
    virtual HRESULT STDMETHODCALLTYPE Render() = 0;
    TW_MARKUP_UNUSED_SLOT(48)
    TW_MARKUP_UNUSED_SLOT(49)
    TW_MARKUP_UNUSED_SLOT(50)
    TW_MARKUP_UNUSED_SLOT(51)
    TW_MARKUP_UNUSED_SLOT(52)
    TW_MARKUP_UNUSED_SLOT(53)
    TW_MARKUP_UNUSED_SLOT(54)
    TW_MARKUP_UNUSED_SLOT(55)
    TW_MARKUP_UNUSED_SLOT(56)
    TW_MARKUP_UNUSED_SLOT(57)
    TW_MARKUP_UNUSED_SLOT(58)
    TW_MARKUP_UNUSED_SLOT(59)
    TW_MARKUP_UNUSED_SLOT(60)
    TW_MARKUP_UNUSED_SLOT(61)
    TW_MARKUP_UNUSED_SLOT(62)
    TW_MARKUP_UNUSED_SLOT(63)
    TW_MARKUP_UNUSED_SLOT(64)
    TW_MARKUP_UNUSED_SLOT(65)
    TW_MARKUP_UNUSED_SLOT(66)
    TW_MARKUP_UNUSED_SLOT(67)
    TW_MARKUP_UNUSED_SLOT(68)
    TW_MARKUP_UNUSED_SLOT(69)
    TW_MARKUP_UNUSED_SLOT(70)
    TW_MARKUP_UNUSED_SLOT(71)
    TW_MARKUP_UNUSED_SLOT(72)
    TW_MARKUP_UNUSED_SLOT(73)
    TW_MARKUP_UNUSED_SLOT(74)
    // Slot 75: the mark-up text (ANSI) that the next Render shows.
    virtual HRESULT STDMETHODCALLTYPE SetText(const char* markup) = 0;
};

#undef TW_MARKUP_UNUSED_SLOT
