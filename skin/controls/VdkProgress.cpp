/*
 * Paints a progress bar from nine image slices, each with an optional highlighted variant, over a
 * standard progress control that holds the range and position. LoadImages fills the normal and
 * highlighted sets, and ChoosePart picks between them from the control's live values. Draw
 * assembles background, bar, text and focus rectangle in an off-screen bitmap and copies it to the
 * window. The bar alone is cached in composition_: Compose builds it when it is empty, and OnStale
 * discards it so that the next Draw builds it again.
 */
#include "VdkProgress.h"

#include <climits>
#include <string>
#include <vector>

#include "VdkControlWindow.h"
#include "VdkDocument.h"
#include "VdkGdiScope.h"
#include "VdkProperties.h"
#include "WindowTemplates.h"

namespace {

// This table and the next run in parallel, and their index is also the one into normal_ and
// hilite_. Index 1 reads "src.top" with "bounds.top", then "hilite.src.top" with
// "hilite.bounds.top".
const char* const kImageKeys[kVdkProgressSlices] = {"src.lt",   "src.top",    "src.rt",
                                                    "src.left", "src.middle", "src.right",
                                                    "src.lb",   "src.bottom", "src.rb"};
const char* const kBoundsKeys[kVdkProgressSlices] = {"bounds.lt",   "bounds.top",    "bounds.rt",
                                                     "bounds.left", "bounds.middle", "bounds.right",
                                                     "bounds.lb",   "bounds.bottom", "bounds.rb"};

int PartWidth(const VdkImagePart& part)
{
    return part.source.right - part.source.left;
}

int PartHeight(const VdkImagePart& part)
{
    return part.source.bottom - part.source.top;
}

// A memory DC that is deleted on exit.
class MemoryDC {
public:
    // CreateCompatibleDC can fail, so users of this class check Get for null before drawing.
    explicit MemoryDC(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDC()
    {
        if (dc_)
            DeleteDC(dc_);
    }
    // A copy would delete the same DC a second time.
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

} // namespace

bool VdkLoadImagePart(VdkImagePart& part, const CVdkSection& section, const char* imageKey,
                      const char* boundsKey, CVdkPackage* package)
{
    // The part is reset first and filled only after every check has passed, so a failed load
    // leaves it marked as not present.
    part.present = 0;
    part.image.Clear();
    part.source = RECT{0, 0, 0, 0};
    RECT local = {0, 0, INT_MAX, INT_MAX};
    VdkImageHandle image;
    if (!VdkGetImageProperty(section, imageKey, &image, package, &local, SIZE{0, 0}))
        return false;
    if (image.kind == 1 || !image.handle)
        return false;
    const std::string bounds = section.Get(boundsKey);
    RECT source;
    if (!bounds.empty()) {
        int n[4];
        if (!VdkParseSliceBounds(bounds.c_str(), n))
            return false;
        // The four numbers are left, top, right and bottom, not a width and height: 10, 0, 30, 8
        // is a slice 20 wide and 8 high.
        source = RECT{n[0], n[1], n[2], n[3]};
    } else {
        // Without a bounds text the rectangle reported with the image is used. It starts out
        // practically unlimited and is cut to the image's size; if nothing remains, the slice is
        // rejected.
        source = local;
        VdkClipToImage(SIZE{image.width, image.height}, &source);
        if (IsRectEmpty(&source))
            return false;
    }
    part.image = image;
    part.source = source;
    part.present = 1;
    return true;
}

CVdkProgressCtrl::~CVdkProgressCtrl()
{
    FreeImage(composition_);
}

// Deletes the bitmap and clears the handle, so a repeated call does nothing and IsEmpty tells Draw
// to compose again.
void CVdkProgressCtrl::FreeImage(VdkImageHandle& image)
{
    if (image.handle)
        DeleteObject(image.handle);
    image.Clear();
}

bool CVdkProgressCtrl::LoadImages(HWND host, const CVdkSection& section, CVdkPackage* package)
{
    // Results are ignored on purpose of the format: each slice is optional, and one that fails to
    // load is skipped when drawing.
    for (int i = 0; i < kVdkProgressSlices; ++i)
        VdkLoadImagePart(normal_[i], section, kImageKeys[i], kBoundsKeys[i], package);
    loaded_ = 1;
    textStyle_.Load(section, host, false);
    for (int i = 0; i < kVdkProgressSlices; ++i) {
        const std::string image = std::string("hilite.") + kImageKeys[i];
        const std::string bounds = std::string("hilite.") + kBoundsKeys[i];
        VdkLoadImagePart(hilite_[i], section, image.c_str(), bounds.c_str(), package);
    }
    return true;
}

void CVdkProgressCtrl::ReadRange(int* low, int* high, int* position) const
{
    PBRANGE range = {0, 0};
    // With a PBRANGE supplied the control fills in both limits, so the single limit it returns is
    // not needed.
    SendMessageA(Hwnd(), PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    *low = range.iLow;
    *high = range.iHigh;
    *position = static_cast<int>(SendMessageA(Hwnd(), PBM_GETPOS, 0, 0));
}

const VdkImagePart& CVdkProgressCtrl::ChoosePart(int index) const
{
    // An index outside the slices falls back to the first normal one, so the returned reference is
    // valid for any input.
    if (index < 0 || index >= kVdkProgressSlices)
        return normal_[0];
    int low, high, position;
    ReadRange(&low, &high, &position);
    // The highlighted slice is used only if the position calls for it and it was loaded; otherwise
    // the normal one stands in. That one may be missing too, so callers still check present.
    if (VdkProgressWantsHilite(index, low, high, position) && hilite_[index].present)
        return hilite_[index];
    return normal_[index];
}

void CVdkProgressCtrl::DrawMiddle(int index, HDC dc, int x, int y, int width, int height,
                                  const VdkImagePart& part, const VdkImageHandle* target) const
{
    // A bar smaller than its edges leaves nothing to tile.
    if (width <= 0 || height <= 0)
        return;
    // Only the centre slice can be divided between highlighted and normal; the edges are drawn
    // wholly in the variant ChoosePart gave.
    if (index == VDK_SLICE_MIDDLE && hilite_[VDK_SLICE_MIDDLE].present) {
        int low, high, position;
        ReadRange(&low, &high, &position);
        if (VdkProgressIsSplit(low, high, position)) {
            // With a split of 30 in a width of 100, the first 30 pixels are tiled with the given
            // part and the other 70 with the normal centre. A split of 0 draws just the normal
            // one.
            const int split = VdkProgressSplit(width, high, position);
            if (split != 0)
                VdkTileImage(dc, x, y, split, height, part, target);
            if (split < width)
                VdkTileImage(dc, x + split, y, width - split, height, normal_[VDK_SLICE_MIDDLE], target);
            return;
        }
    }
    VdkTileImage(dc, x, y, width, height, part, target);
}

void CVdkProgressCtrl::Compose(VdkImageHandle& composition, const RECT& rect, HDC dc) const
{
    // The old picture goes first, so each early return below leaves the composition empty and Draw
    // simply shows no bar.
    FreeImage(composition);
    if (!loaded_ || IsRectEmpty(&rect))
        return;
    const SIZE wanted = {rect.right - rect.left, rect.bottom - rect.top};

    bool dib = false;
    const VdkImagePart* firstPresent = nullptr;
    for (int i = 0; i < kVdkProgressSlices; ++i) {
        const VdkImagePart& part = ChoosePart(i);
        if (part.present && !firstPresent)
            firstPresent = &part;
        // One DIB among the chosen slices is enough to make the whole picture a 32-bit DIB.
        // Otherwise the format follows the first slice present.
        if (part.present && part.image.IsDib()) {
            dib = true;
            break;
        }
    }
    if (!dib && !firstPresent)
        return;

    // Declared before the selection below, so it is destroyed after it; the bitmap is out of the
    // DC by the time the DC is deleted.
    MemoryDC memory(dc);
    if (!memory.Get())
        return;
    const VdkImageHandle* target = nullptr;
    if (dib) {
        void* bits = nullptr;
        HBITMAP bitmap;
        {
            VdkWindowDC screen(nullptr);
            bitmap = Create32BitDib(wanted, &bits, screen.Get());
        }
        if (!bitmap || !bits) {
            if (bitmap)
                DeleteObject(bitmap);
            return;
        }
        composition.kind = 0;
        composition.handle = bitmap;
        composition.bits = bits;
        // Set for the DIB case alone. For a device-dependent picture the drawing calls get null.
        target = &composition;
    } else {
        BITMAP info = {};
        if (!GetObjectA(firstPresent->image.handle, sizeof(info), &info))
            return;
        // The bitmap takes its planes and colour depth from the first slice present.
        HBITMAP bitmap = CreateBitmap(wanted.cx, wanted.cy, info.bmPlanes, info.bmBitsPixel, nullptr);
        if (!bitmap)
            return;
        composition.kind = 0;
        composition.handle = bitmap;
    }
    SIZE size = {0, 0};
    GetBitmapSize(static_cast<HBITMAP>(composition.handle), &size);
    composition.width = size.cx;
    composition.height = size.cy;
    // The DIB is selected as well, so that a device-dependent slice among
    // 32-bit ones still lands in the picture.
    VdkSelectObject select(memory.Get(), composition.handle);
    HDC mdc = memory.Get();
    const int w = size.cx;
    const int h = size.cy;

    const VdkImagePart& left = ChoosePart(VDK_SLICE_LEFT);
    const VdkImagePart& top = ChoosePart(VDK_SLICE_TOP);
    const VdkImagePart& right = ChoosePart(VDK_SLICE_RIGHT);
    const VdkImagePart& bottom = ChoosePart(VDK_SLICE_BOTTOM);
    // A missing edge has thickness 0, so the centre reaches the border there. In a 200 by 20 bar
    // with side edges of 6 and top and bottom edges of 4, l is 6, r 194, t 4 and b 16, leaving a
    // centre of 188 by 12.
    const int l = left.present ? PartWidth(left) : 0;
    const int t = top.present ? PartHeight(top) : 0;
    const int r = w - (right.present ? PartWidth(right) : 0);
    const int b = h - (bottom.present ? PartHeight(bottom) : 0);

    const struct {
        int index;
        bool atRight;
        bool atBottom;
    } corners[] = {{VDK_SLICE_LT, false, false},
                   {VDK_SLICE_RT, true, false},
                   {VDK_SLICE_LB, false, true},
                   {VDK_SLICE_RB, true, true}};
    for (const auto& corner : corners) {
        const VdkImagePart& part = ChoosePart(corner.index);
        if (!part.present)
            continue;
        const int cw = PartWidth(part);
        const int ch = PartHeight(part);
        // Corners keep their own size and are pushed against the borders: a right corner 6 wide in
        // a 200 wide bar starts at x 194.
        VdkBlitImage(mdc, corner.atRight ? w - cw : 0, corner.atBottom ? h - ch : 0, cw, ch, part.image,
                     part.source.left, part.source.top, SRCCOPY, target);
    }

    const VdkImagePart& top2 = ChoosePart(VDK_SLICE_TOP);
    // Edges are tiled between l and r or t and b. In a bar 10 wide with side edges of 6, r - l is
    // 4 - 6 = -2, and DrawMiddle draws nothing.
    if (top2.present)
        DrawMiddle(VDK_SLICE_TOP, mdc, l, 0, r - l, PartHeight(top2), top2, target);
    const VdkImagePart& bottom2 = ChoosePart(VDK_SLICE_BOTTOM);
    if (bottom2.present)
        DrawMiddle(VDK_SLICE_BOTTOM, mdc, l, h - PartHeight(bottom2), r - l, PartHeight(bottom2), bottom2,
                   target);
    const VdkImagePart& left2 = ChoosePart(VDK_SLICE_LEFT);
    if (left2.present)
        DrawMiddle(VDK_SLICE_LEFT, mdc, 0, t, PartWidth(left2), b - t, left2, target);
    const VdkImagePart& right2 = ChoosePart(VDK_SLICE_RIGHT);
    if (right2.present)
        DrawMiddle(VDK_SLICE_RIGHT, mdc, r, t, w - r, b - t, right2, target);
    const VdkImagePart& middle = ChoosePart(VDK_SLICE_MIDDLE);
    if (middle.present)
        DrawMiddle(VDK_SLICE_MIDDLE, mdc, l, t, r - l, b - t, middle, target);
    // GDI may still hold drawing calls in its batch. Flushing completes them before anything reads
    // the DIB's bits directly.
    GdiFlush();
}

void CVdkProgressCtrl::Draw()
{
    HWND window = Hwnd();
    RECT bounds;
    if (!window || !GetWindowRect(window, &bounds))
        return;
    // GetWindowRect gives screen coordinates, while the window DC starts at the window's own
    // corner, so the rectangle is moved to 0, 0.
    const RECT rect = {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (IsRectEmpty(&rect))
        return;
    HDC windowDc = GetWindowDC(window);
    if (!windowDc)
        return;
    {
        MemoryDC memory(windowDc);
        HBITMAP bitmap = memory.Get() ? win::CreateScreenBitmap(windowDc, rect.right, rect.bottom) : nullptr;
        if (bitmap) {
            HDC mdc = memory.Get();
            {
                // The inner block ends the selection before DeleteObject, because a bitmap still
                // selected into a DC cannot be deleted.
                VdkSelectObject select(mdc, bitmap);
                VdkPaintBackground(window, mdc, &store_);
                // The cached bar is built for this rectangle and reused as it is until FreeImage
                // empties it.
                if (composition_.IsEmpty())
                    Compose(composition_, rect, mdc);
                if (!composition_.IsEmpty())
                    VdkBlitImage(mdc, 0, 0, rect.right, rect.bottom, composition_, 0, 0, SRCCOPY, nullptr);
                const int length = GetWindowTextLengthA(window);
                if (length > 0) {
                    std::vector<char> text(static_cast<size_t>(length) + 1);
                    const int got = GetWindowTextA(window, text.data(), length + 1);
                    // GetWindowTextLengthA may report more than the text really has, so the count
                    // actually copied sets the string's length.
                    if (got > 0) {
                        textStyle_.SetText(std::string(text.data(), static_cast<size_t>(got)));
                        textStyle_.Draw(mdc, rect, 0, 0, nullptr, 0, 0, 0);
                    }
                }
                if (IsWindowEnabled(window) && GetFocus() == window)
                    VdkDrawFocusRect(mdc, rect);
                // The finished picture reaches the window in one copy, so the separate layers do
                // not flicker.
                BitBlt(windowDc, 0, 0, rect.right, rect.bottom, mdc, 0, 0, SRCCOPY);
            }
            DeleteObject(bitmap);
        }
    }
    ReleaseDC(window, windowDc);
}

LRESULT CVdkProgressCtrl::OnStale(UINT, WPARAM, LPARAM, BOOL& handled)
{
    FreeImage(composition_);
    // Dropping the picture is only a side effect; the message still goes on to its usual handling.
    handled = FALSE;
    return 0;
}

LRESULT CVdkProgressCtrl::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT ps;
    // The empty paint cycle marks the window as up to date; without it WM_PAINT would keep coming.
    // Draw then repaints the whole window through its own DC, not limited to the update region.
    BeginPaint(Hwnd(), &ps);
    EndPaint(Hwnd(), &ps);
    Draw();
    return 0;
}

LRESULT CVdkProgressCtrl::OnSetPos(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // The control must take the new position before the repaint, since drawing reads it back from
    // the control. Its result, the previous position, is returned to the sender.
    const LRESULT previous = DefaultProc(message, wParam, lParam);
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return previous;
}

bool VdkCreateProgress(CVdkControl& control, const VdkControlCreation& creation, HWND* window)
{
    *window = nullptr;
    // The standard progress bar's class must exist before it can be
    // superclassed or a handler can make one.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    const CVdkSection& section = *creation.section;
    auto* object = new CVdkProgressCtrl(&control);
    HWND made = nullptr;
    const VdkWindowOutcome outcome = VdkAttachControlWindow(object, control, creation, kVdkStaticStyle, &made);
    // Dropped reports failure, while Refused counts as success with *window left null. Neither
    // path touches the object again.
    if (outcome == VdkWindowOutcome::Dropped)
        return false;
    if (outcome == VdkWindowOutcome::Refused)
        return true;
    object->LoadImages(creation.host, section, creation.package);
    // An absent "text" leaves the window text alone, whereas an empty one clears it.
    if (const std::string* text = section.Find("text"))
        SetWindowTextA(made, text->empty() ? nullptr : text->c_str());
    *window = made;
    return true;
}
