/*
 * Creates and paints four skinned standard controls. Creation allocates the window object, loads
 * its text style and passes it to VdkAttachControlWindow, whose outcome decides what the caller
 * gets. Each paint handler lays down the background, then the glyph or line and the window text,
 * which is read afresh and put into the object's text style just before drawing. The static
 * composes its picture in a memory bitmap and copies it over in one step; the others draw straight
 * to the window.
 */
#include "VdkSimpleControls.h"

#include <string>

#include "ModulePaths.h"
#include "VdkControlWindow.h"
#include "VdkDocument.h"
#include "WindowTemplates.h"

namespace {

// Fills `rect` with `colour` through the DC's background colour; nothing
// when the colour cannot be set.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    const COLORREF old = SetBkColor(dc, colour);
    if (old == CLR_INVALID)
        return;
    // With ETO_OPAQUE and no characters this only fills the rectangle, so no brush has to be
    // created and deleted.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

bool HasBackgroundColor(const CVdkControl* element)
{
    // The value -1 means that no colour is set. Black is 0 and therefore still counts as a colour.
    return element && element->GetBackgroundColor() != static_cast<COLORREF>(-1);
}

bool HasFocusEnabled(HWND window)
{
    return IsWindowEnabled(window) && GetFocus() == window;
}

// The background step, then the element's colour over it.
void PaintUnder(HWND window, HDC dc, const RECT& client, const CVdkBackgroundStore& store,
                const CVdkControl* element)
{
    VdkPaintBackground(window, dc, &store);
    if (HasBackgroundColor(element))
        FillSolid(dc, client, element->GetBackgroundColor());
}

// The check box and the radio button: background, glyph, label, focus.
template <class T> LRESULT PaintGlyphButton(T& object, UINT glyph, int glyphSize)
{
    const HWND window = object.Hwnd();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    PaintUnder(window, dc, client, object.Store(), object.Element());

    // BST_CHECKED only: the indeterminate state shows an empty box.
    UINT state = glyph;
    // The check state lives in the underlying button, so it is asked for at each paint instead of
    // being kept in the object.
    if (SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED)
        state |= DFCS_CHECKED;
    // In a client area starting at 0, 0 a size of 14 gives the box 1, 2, 15, 16, which ends just
    // before the label at x = 16. A larger glyph would run into the text.
    RECT glyphRect = {client.left + 1, client.top + 2, client.left + 1 + glyphSize, client.top + 2 + glyphSize};
    DrawFrameControl(dc, &glyphRect, DFC_BUTTON, state);

    RECT label = {client.left + 16, client.top, client.right, client.bottom};
    const std::string text = GetWindowTextString(window);
    if (!text.empty()) {
        object.TextStyle().SetText(text);
        object.TextStyle().Draw(dc, label, 0, 0, nullptr, 0, 0, 0);
    }
    // The focus rectangle surrounds the label area and leaves the glyph out. It comes last so that
    // the text does not cover it.
    if (HasFocusEnabled(window))
        VdkDrawFocusRect(dc, label);
    EndPaint(window, &ps);
    return 0;
}

// The common creation of the four kinds.
template <class T>
bool CreateSimple(CVdkControl& control, const VdkControlCreation& creation, HWND* window, DWORD style)
{
    *window = nullptr;
    const CVdkSection& section = *creation.section;
    auto* object = new T(&control);
    // Loaded before a window is attached, so the first paint already finds the style.
    object->TextStyle().Load(section, creation.host, false);
    HWND made = nullptr;
    // After this call `object` must not be touched: a refused window means it is already freed,
    // and an attached one deletes it through OnFinalMessage when the window is destroyed.
    const VdkWindowOutcome outcome = VdkAttachControlWindow(object, control, creation, style, &made);
    if (outcome == VdkWindowOutcome::Dropped)
        return false;
    // Refusal still counts as success, with `*window` left null. Callers have to test the handle
    // as well as the result.
    if (outcome == VdkWindowOutcome::Refused)
        return true;
    *window = made;
    return true;
}

} // namespace

LRESULT VdkPaintCheckBox(CVdkCheckBoxWnd& object)
{
    return PaintGlyphButton(object, DFCS_BUTTONCHECK, 14);
}

LRESULT VdkPaintRadio(CVdkRadioWnd& object)
{
    return PaintGlyphButton(object, DFCS_BUTTONRADIO, 12);
}

LRESULT VdkPaintGroupBox(CVdkGroupBoxWnd& object)
{
    const HWND window = object.Hwnd();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    PaintUnder(window, dc, client, object.Store(), object.Element());

    int start = client.left;
    const std::string text = GetWindowTextString(window);
    if (!text.empty()) {
        object.TextStyle().SetText(text);
        // An HTML title reports no rectangle: it then measures nothing, from
        // the top-left corner.
        RECT measured = {client.left, client.top, client.left, client.top};
        object.TextStyle().Draw(dc, client, 0, 0, &measured, 0, 0, 0);
        // A title measured to x = 60 starts the line at 64. Without a title the line begins at the
        // left edge of the client area.
        start = measured.right + 4;
    }
    // A client area 21 pixels high puts the line at y = 10, covering rows 10 up to but not
    // including 11.
    const int y = client.top + (client.bottom - client.top) / 2;
    const RECT line = {start, y, client.right, y + 1};
    FillSolid(dc, line, kVdkGroupBoxLineColor);
    EndPaint(window, &ps);
    return 0;
}

LRESULT VdkPaintStatic(CVdkStaticWnd& object)
{
    const HWND window = object.Hwnd();
    PAINTSTRUCT ps;
    HDC paintDc = BeginPaint(window, &ps);
    if (!paintDc)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An empty client area or a failed allocation skips the drawing, yet the code still reaches
    // EndPaint, which must match the successful BeginPaint.
    HDC dc = width > 0 && height > 0 ? CreateCompatibleDC(paintDc) : nullptr;
    HBITMAP bitmap = dc ? win::CreateScreenBitmap(paintDc, width, height) : nullptr;
    if (dc && bitmap) {
        // A new memory DC holds only a 1 by 1 monochrome bitmap, so one of the client's size has
        // to be selected before anything is drawn.
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        // A colour of its own replaces the skin: the parent is not asked.
        if (HasBackgroundColor(object.Element()))
            FillSolid(dc, client, object.Element()->GetBackgroundColor());
        else
            VdkPaintBackground(window, dc, &object.Store());
        const std::string text = GetWindowTextString(window);
        if (!text.empty()) {
            object.TextStyle().SetText(text);
            object.TextStyle().Draw(dc, client, 0, 0, nullptr, 0, 0, 0);
        }
        if (HasFocusEnabled(window))
            VdkDrawFocusRect(dc, client);
        BitBlt(paintDc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        // The old bitmap goes back first because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc, oldBitmap);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    EndPaint(window, &ps);
    return 0;
}

HBRUSH CVdkStaticWnd::OnCtlColor(HDC dc)
{
    RECT client;
    if (dc && GetClientRect(Hwnd(), &client))
        ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    // The brush is answered even when the clipping could not be changed. As a stock object it
    // needs no deletion.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

bool VdkCreateCheckBox(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    return CreateSimple<CVdkCheckBoxWnd>(control, creation, window, kVdkCheckBoxStyle);
}

bool VdkCreateRadio(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    // Engine-made radio buttons carry no button-type bits; adopted ones keep
    // their own.
    return CreateSimple<CVdkRadioWnd>(control, creation, window, kVdkButtonStyle);
}

bool VdkCreateGroupBox(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    return CreateSimple<CVdkGroupBoxWnd>(control, creation, window, kVdkStaticStyle);
}

bool VdkCreateStatic(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    if (!CreateSimple<CVdkStaticWnd>(control, creation, window, kVdkStaticStyle))
        return false;
    // The window can be null here although creation succeeded. When the section has no "text" key,
    // an adopted window keeps the text it came with.
    if (*window) {
        if (const std::string* text = creation.section->Find("text"))
            SetWindowTextA(*window, text->empty() ? nullptr : text->c_str());
    }
    return true;
}
