// The skin messages: private window messages between skinned control windows
// and the windows that host their layouts. Every sender and every answering
// window includes this file, so the numbers live here alone. The numbers from
// WM_APP + 5013 (37781) upward belong to the shell's own messages.
//
// A window that does not answer one of these messages gives the result of its
// default procedure (0).
#pragma once

#include <windows.h>

enum VdkSkinMessage : UINT {
    // wParam: the window whose DC is being painted (the host); lParam: that
    // DC. Sent by a control element to its own window while the host paints
    // its layout: the skinned window copies what lies under it into its
    // background store (unless the host paints backgrounds on demand).
    // Result 0.
    WM_VDK_SAVEBKGND = WM_APP + 5000, // 37768

    // wParam bit 0: pushed; lParam 0. A tab-behaviour button sends it to the
    // windows of its sibling control elements. The skinned button stores the
    // pushed state and repaints at once. Result 1.
    WM_VDK_SETPUSHED = WM_APP + 5001, // 37769

    // wParam 0, lParam 0. The skinned button runs its button-down and then
    // its button-up handling, as from the mouse. Result 1.
    WM_VDK_CLICK = WM_APP + 5002, // 37770

    // wParam 0, lParam 0. Result: the address of the skinned window's object
    // (button, hyperlink, check box, radio button, static), valid while the
    // window exists.
    WM_VDK_GETOBJECT = WM_APP + 5003, // 37771

    // wParam 0, lParam 0. Result: the skinned button's label colour
    // (COLORREF).
    WM_VDK_GETVALUE = WM_APP + 5004, // 37772

    // wParam: the new label colour; lParam 0. Result: the old label colour.
    WM_VDK_SETVALUE = WM_APP + 5005, // 37773

    // wParam: the hyperlink's background colour, (WPARAM)-1 for none;
    // lParam 0. Result 0.
    WM_VDK_SETBKCOLOR = WM_APP + 5006, // 37774

    // wParam: the address of the hyperlink's window object; lParam: the
    // section name of the hyperlink's element (zero-terminated ANSI text,
    // valid during the call only). Sent by a hyperlink without a link
    // target and without an "onclick" handler to its parent when clicked.
    WM_VDK_LINKCLICKED = WM_APP + 5007, // 37775

    // wParam non-zero: selected; lParam non-zero: no hover highlight.
    // Result 0.
    WM_VDK_SETSTATE = WM_APP + 5008, // 37776

    // Two forms, sent by a skinned window to its parent:
    // - wParam: a DC, lParam: the child window. Non-zero when the parent has
    //   painted the background under the child into the DC, in the child's
    //   client coordinates.
    // - wParam 0, lParam 0 (the question): non-zero when the parent paints
    //   the backgrounds of its children on demand.
    WM_VDK_PAINTBKGND = WM_APP + 5009, // 37777

    // wParam 0, lParam 0. Result: the address of the host's root element
    // (a CVdkObject*).
    WM_VDK_GETROOT = WM_APP + 5010, // 37778

    // WM_APP + 5011 (37779) is not used.

    // wParam non-zero: draw in the colour of lParam; 0: normal colours.
    // lParam: the colour (COLORREF). Result 0.
    WM_VDK_SETDISABLEDCOLOR = WM_APP + 5012, // 37780
};

static_assert(WM_VDK_SAVEBKGND == 37768, "the skin messages start at WM_APP + 5000");
static_assert(WM_VDK_SETDISABLEDCOLOR == 37780, "and end at WM_APP + 5012");

// The two forms of WM_VDK_PAINTBKGND.
inline LRESULT VdkAskParentPaintsBackground(HWND parent)
{
    return SendMessageA(parent, WM_VDK_PAINTBKGND, 0, 0);
}
inline LRESULT VdkAskParentForBackground(HWND parent, HDC dc, HWND child)
{
    return SendMessageA(parent, WM_VDK_PAINTBKGND, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(child));
}
