// The wizard bar's progress display.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "OemOptionLookup.h"
#include "ShellMessages.h"
#include "ShellTrust.h"
#include "UiResources.h"
#include "WizBar.h"

namespace {

// WizFitText() calls back here to measure a piece of text. The context is the device context, so
// the width is in whatever font is selected there at that moment.
int TextWidth(void* context, const char* text, size_t length)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(static_cast<HDC>(context), text, static_cast<int>(length), &size);
    return size.cx;
}

// Hides every child of the descendant `name` of `element`.
void HideSteps(CVdkObject* element, const char* name)
{
    CVdkObject* bar = element->FindByName(name);
    if (!bar)
        return;
    for (size_t i = 0; i < bar->GetChildCount(); ++i)
        bar->GetChild(i)->SetVisible(FALSE);
}

// At most one child ends up visible: the loop hides them all, then the picked one is shown. A
// negative pick leaves the whole bar hidden, and a missing or empty bar is skipped.
void ShowStep(CVdkObject* element, const char* name, int percent)
{
    CVdkObject* bar = element->FindByName(name);
    if (!bar || bar->GetChildCount() == 0)
        return;
    std::vector<uint32_t> steps(bar->GetChildCount());
    for (size_t i = 0; i < steps.size(); ++i) {
        CVdkObject* child = bar->GetChild(i);
        child->SetVisible(FALSE);
        // The step's number is read from its section name. Entry i belongs to child i, so the
        // index that WizPickStep() returns can be used directly in GetChild().
        steps[i] = WizStepNumber(child->GetSection().GetName().c_str());
    }
    const int chosen = WizPickStep(steps.data(), steps.size(), percent);
    if (chosen >= 0)
        bar->GetChild(static_cast<size_t>(chosen))->SetVisible(TRUE);
}

} // namespace

void CWizProgress::Init(HWND bar, CUiResources* resources, CVdkObject* element)
{
    bar_ = bar;
    resources_ = resources;
    element_ = element;
    ShowElements(FALSE);
    // The default colour is pure blue. Each part is replaced on its own, so an option that sets
    // only Red to 200 gives RGB(200, 0, 255). The cast keeps the low eight bits: 256 would become
    // 0.
    BYTE parts[3] = {0, 0, 255};
    // The program's option lookup, when the program exports one.
    if (HasOemGetOption()) {
        static const char* const kNames[3] = {"PROGRESS_TEXT.Red", "PROGRESS_TEXT.Green",
                                              "PROGRESS_TEXT.Blue"};
        for (int i = 0; i < 3; ++i) {
            int value = 0;
            if (OemGetOption(OEM_OPTION_INT, kNames[i], &value, sizeof value))
                parts[i] = static_cast<BYTE>(value);
        }
    }
    textColor_ = RGB(parts[0], parts[1], parts[2]);
}

// Zeroing refreshed_ makes the next drawing invalidate the old pixels again. The element and the
// text colour survive a reset.
void CWizProgress::Reset()
{
    range1_ = WizRange();
    range2_ = WizRange();
    text1_.clear();
    text2_.clear();
    refreshed_ = 0;
}

// The steps are hidden even when the element is shown, so it appears without a step until
// UpdateBars() picks one for the current position.
void CWizProgress::ShowElements(BOOL show)
{
    if (!element_)
        return;
    element_->SetVisible(show);
    HideSteps(element_, "OverallProgress");
    HideSteps(element_, "IndividualProgress");
}

RECT CWizProgress::GetElementRect() const
{
    if (element_)
        return element_->GetRect();
    RECT rect = {0, 0, 0, 0};
    if (bar_)
        GetClientRect(bar_, &rect);
    // Without an element the rectangle has no width and sits at x = 10, so TextArea() starts the
    // texts at x = 20. Top and bottom stay those of the bar's client area.
    rect.left = 10;
    rect.right = 10;
    return rect;
}

RECT CWizProgress::TextArea() const
{
    const RECT element = GetElementRect();
    RECT area = element;
    area.left = element.right + 10;
    RECT client = {0, 0, 0, 0};
    if (bar_)
        GetClientRect(bar_, &client);
    int right = client.right - area.left;
    static const char* const kClasses[2] = {"BUTTON", "gfxImageButton"};
    // Each visible button of either class can pull the right edge in, so the leftmost one decides:
    // a button starting at x = 500 keeps the texts left of 480. Hidden or zero-width buttons take
    // no room.
    for (const char* className : kClasses) {
        for (HWND child = bar_ ? GetWindow(bar_, GW_CHILD) : nullptr; child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = {};
            if (!IsWindowVisible(child) || !GetClassNameA(child, name, sizeof name) ||
                lstrcmpiA(name, className) != 0)
                continue;
            RECT r;
            GetWindowRect(child, &r);
            // GetWindowRect() answers in screen coordinates. Both corners are mapped to the bar's
            // client area as two points, because the edge they are compared with is measured
            // there.
            MapWindowPoints(nullptr, bar_, reinterpret_cast<POINT*>(&r), 2);
            if (r.right - r.left > 0 && r.left - 20 < right)
                right = r.left - 20;
        }
    }
    area.right = right;
    return area;
}

void CWizProgress::SetRange(int index, LPARAM lParam)
{
    WizRange& range = index ? range2_ : range1_;
    const uint32_t packed = static_cast<uint32_t>(lParam);
    // A packed range of zero ends the progress. It does so for both ranges and both texts,
    // whichever index was given, since Reset() clears everything.
    if (packed) {
        WizSetRange(&range, packed);
        range.active = true;
        if (element_)
            element_->SetVisible(TRUE);
        return;
    }
    range.active = false;
    if (element_)
        element_->SetVisible(FALSE);
    DrawOnBar(TRUE, false);
    // Reset() follows the drawing because drawing sets refreshed_ to 1, and the next progress has
    // to begin with 0.
    Reset();
}

// Returns 1 when the message is used up, which includes a text message that was refused, and 0
// when it is not a progress message. Setting refreshed_ to 0 first lets the drawing that follows
// invalidate once.
int CWizProgress::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETRANGE:
        refreshed_ = 0;
        SetRange(0, lParam);
        return 1;
    case WM_SHELL_PROGRESSRANGE:
        refreshed_ = 0;
        SetRange(wParam ? 1 : 0, lParam);
        return 1;
    case PBM_SETPOS:
    case WM_SHELL_PROGRESSPOS: {
        refreshed_ = 0;
        // PBM_SETPOS has its position in wParam and always means the first range.
        // WM_SHELL_PROGRESSPOS has it in lParam, where a nonzero wParam selects the second range.
        const int index = message == WM_SHELL_PROGRESSPOS && wParam ? 1 : 0;
        const uint32_t position =
            static_cast<uint32_t>(message == PBM_SETPOS ? wParam : static_cast<WPARAM>(lParam));
        WizSetPosition(index ? &range2_ : &range1_, position);
        // The position is stored in any case, but nothing is drawn until the first range is
        // active.
        if (range1_.active)
            DrawOnBar(FALSE, true);
        return 1;
    }
    case WM_SHELL_PROGRESSTEXT: {
        // The text is a pointer: only a send from this thread is read.
        HWND host = bar_ ? GetParent(bar_) : nullptr;
        if (!IsTrustedShellMessage(host, message, wParam, lParam))
            return 1;
        refreshed_ = 0;
        const char* text = reinterpret_cast<const char*>(lParam);
        (wParam ? text2_ : text1_) = text ? text : "";
        DrawOnBar(TRUE, false);
        return 1;
    }
    default:
        return 0;
    }
}

void CWizProgress::DrawOnBar(BOOL withTexts, bool bars)
{
    if (!bar_ || !IsWindow(bar_))
        return;
    // The steps are switched before Redraw(), which paints the element with whichever children are
    // visible at that time.
    if (bars)
        UpdateBars();
    HDC dc = GetDC(bar_);
    if (!dc)
        return;
    Redraw(dc, withTexts);
    ReleaseDC(bar_, dc);
}

void CWizProgress::UpdateBars()
{
    if (!element_)
        return;
    const double overall = WizRangeFraction(range1_);
    // With no second range, the individual bar follows the overall one, so both get the same
    // percentage.
    const double individual = range2_.active ? WizRangeFraction(range2_) : overall;
    ShowStep(element_, "OverallProgress", WizPercent(overall));
    ShowStep(element_, "IndividualProgress", WizPercent(individual));
}

void CWizProgress::Redraw(HDC dc, BOOL withTexts)
{
    if (element_) {
        if (!refreshed_) {
            // Set before UpdateWindow(), which paints at once: if that painting comes back to
            // Redraw(), it must not invalidate a second time.
            refreshed_ = 1;
            const RECT rect = GetElementRect();
            InvalidateRect(bar_, &rect, TRUE);
            // The texts are about to be drawn again: their old pixels must
            // go as well, or the new line lands on top of the old one.
            if (withTexts && range1_.active) {
                const RECT area = TextArea();
                InvalidateRect(bar_, &area, TRUE);
            }
            UpdateWindow(bar_);
        }
        if (element_->IsVisible())
            element_->Paint(bar_, dc);
    } else {
        // Without an element the texts are all there is to show, so they are drawn even when the
        // caller asked for the bars only.
        withTexts = TRUE;
    }
    if (withTexts)
        DrawTexts(dc);
}

void CWizProgress::DrawTexts(HDC dc)
{
    // Cleared before the early return, so drawn_ holds only what the latest call put on screen:
    // slot 0 for text1_, slot 1 for text2_.
    drawn_[0].clear();
    drawn_[1].clear();
    if (!range1_.active || !dc)
        return;
    const RECT area = TextArea();
    // Already 1 when Redraw() went through its element branch, so this refresh serves the case
    // without an element.
    if (!refreshed_) {
        refreshed_ = 1;
        InvalidateRect(bar_, &area, TRUE);
        UpdateWindow(bar_);
    }
    HFONT font = resources_ && resources_->normalFont ? resources_->normalFont
                                                       : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF oldColour = SetTextColor(dc, textColor_);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SIZE line = {0, 0};
    GetTextExtentPoint32A(dc, "Xj", 2, &line);
    const int h = line.cy;
    const int height = area.bottom - area.top;
    const int available = area.right - area.left;
    auto draw = [&](const std::string& source, int y, int slot) {
        // A text of this length or more is left out rather than shortened, and its slot stays
        // empty. Fitting works on a copy, so the stored text remains whole for a later drawing at
        // another width.
        if (source.size() >= kWizMaxProgressText)
            return;
        std::string text = source;
        WizFitText(&text, available, TextWidth, dc);
        TextOutA(dc, area.left, y, text.data(), static_cast<int>(text.size()));
        drawn_[slot] = text;
    };
    if (text1_.empty() || text2_.empty()) {
        // At least one text is empty here. The first is used if it is present and not too long,
        // otherwise the second; if that is empty too, nothing is drawn.
        const bool first = !text1_.empty() && text1_.size() < kWizMaxProgressText;
        const std::string& text = first ? text1_ : text2_;
        if (!text.empty())
            draw(text, WizSingleTextRow(area.top, height, h), first ? 0 : 1);
    } else {
        int y1 = 0, y2 = 0;
        WizTwoTextRows(area.top, height, h, &y1, &y2);
        draw(text1_, y1, 0);
        draw(text2_, y2, 1);
    }
    // The device context belongs to the caller, so its background mode, text colour and font are
    // put back.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
}
