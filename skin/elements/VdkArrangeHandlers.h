// Skin callbacks that a program exports for its layout texts: arranging an
// element's children, centring a status image on another element, and
// reading an image or a hyperlink's text again. Layout texts bind them by
// name in "call" values, usually as "onsize" handlers of the element whose
// children they place.
//
// They live in their own object library (tw_skin_handlers): a program that
// links it exports them by name; programs that do not export nothing.
#pragma once

#include "VdkCallArgs.h"

// Stacks the visible children of the element top to bottom:
// "children.vspacing" pixels between neighbours, the stack centred in the
// element unless "children.valign" says "top" (or another word) or
// "bottom". Hidden children neither count nor move.
TW_VDK_HANDLER(VerticallyArrangeChildren);
// The same from left to right: "children.spacing" and "children.align"
// ("left", "center", "right"; centred when missing).
TW_VDK_HANDLER(HorizontallyArrangeChildren);
// An image element named "<prefix>.<name>" is centred vertically on the
// element "<name>" of its tree. 0 for other elements, a name without a dot,
// or a name not found.
TW_VDK_HANDLER(RecalcStatusImageYPos);
// Reads "src" of an image element again, from the package in the block's
// extra word (a CVdkPackage*, may be null). Size and layout stay.
TW_VDK_HANDLER(RefreshImage);
// Reads "text" of a hyperlink element again and gives it to the link, which
// re-measures itself and is placed again. 0 for other elements and for a
// hyperlink element without its link window.
TW_VDK_HANDLER(RefreshHyperLink);
