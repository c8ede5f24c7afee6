// The skinned progress bar (control kind 6, "type" "Progress"): a superclass
// of the common-controls progress bar that keeps its messages and state
// (range, position, step) and draws the bar from two nine-part image sets
// of the skin, the normal ("src.*", "bounds.*") and the filled one
// ("hilite.src.*", "hilite.bounds.*"). The middle is split at the position;
// the other slices of the left and middle columns take the filled look as
// soon as the position is above the lower limit, the right column once it
// reaches the upper limit. The composed bar is cached until the size, range,
// position or step changes. The window text, when any, is drawn over the
// bar with the section's text style.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "VdkBackgroundStore.h"
#include "VdkControl.h"
#include "VdkImage.h"
#include "VdkProgressMath.h"
#include "VdkTextStyle.h"
#include "WindowTemplates.h"

class CVdkPackage;
class CVdkSection;

// Reads one slice: the image key (a bitmap, not an icon) and the bounds key
// ("x, y, w, h"; when empty, the image's own "@{" part or the whole image).
// The part is marked present only when both give something usable.
bool VdkLoadImagePart(VdkImagePart& part, const CVdkSection& section, const char* imageKey,
                      const char* boundsKey, CVdkPackage* package);

class CVdkProgressCtrl final : public win::WindowImpl<CVdkProgressCtrl> {
public:
    TW_WINDOW_SUPERCLASS(nullptr, PROGRESS_CLASSA)

    explicit CVdkProgressCtrl(CVdkControl* element) : element_(element) {}
    ~CVdkProgressCtrl();

    TW_MESSAGE_MAP_BEGIN(CVdkProgressCtrl)
        TW_ON_MESSAGE(WM_SIZE, OnStale)
        TW_ON_MESSAGE_RANGE(PBM_SETRANGE, PBM_SETRANGE32, OnStale)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(PBM_SETPOS, OnSetPos)
        TW_ON_MESSAGE(WM_NCPAINT, OnNcPaint)
        TW_VDK_BACKGROUND_STORE(store_)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND) override { delete this; }

    // The nine normal parts, the text style (no default text), then the nine
    // hilite parts. Always true: a part that cannot be read is absent.
    bool LoadImages(HWND host, const CVdkSection& section, CVdkPackage* package);
    // The normal or the hilite part of slice `index` for the window's
    // current range and position; the normal one when the hilite part is
    // absent.
    const VdkImagePart& ChoosePart(int index) const;
    // Tiles `part` over the rectangle; the middle (index 4) is split at the
    // position between `part` and the normal middle when the hilite middle
    // is present and the bar is above its lower limit.
    void DrawMiddle(int index, HDC dc, int x, int y, int width, int height, const VdkImagePart& part,
                    const VdkImageHandle* target) const;
    // Frees `composition` and builds the picture of the whole bar for
    // `rect`'s size; stays empty when nothing is loaded, the rectangle is
    // empty or no slice is present.
    void Compose(VdkImageHandle& composition, const RECT& rect, HDC dc) const;
    // Paints the whole window (client and frame) through a memory DC:
    // background, the cached composition, the text, the focus rectangle.
    void Draw();

    const VdkImageHandle& Composition() const { return composition_; }
    const VdkImagePart& NormalPart(int index) const { return normal_[index]; }
    const VdkImagePart& HilitePart(int index) const { return hilite_[index]; }
    CVdkControl* Element() const { return element_; }

private:
    LRESULT OnStale(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetPos(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

    void ReadRange(int* low, int* high, int* position) const;
    static void FreeImage(VdkImageHandle& image);

    CVdkBackgroundStore store_;
    BYTE loaded_ = 0;
    VdkImagePart normal_[kVdkProgressSlices];
    CVdkControl* element_; // not owned
    CVdkTextStyle textStyle_;
    VdkImageHandle composition_; // owned; empty when stale
    VdkImagePart hilite_[kVdkProgressSlices];
};

// The kind-6 creation: adopts the "subclass" handler's window or creates a
// progress bar, reads the image sets and the text style, and sets the
// window text from "text".
bool VdkCreateProgress(CVdkControl& control, const VdkControlCreation& creation, HWND* window);
