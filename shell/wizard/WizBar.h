// The wizard bar: thirteen command buttons along the bottom of a host (a
// wizard, a model dialog or the properties window), shown and enabled by the
// page through shell messages, with a default button for Enter, focus that
// follows the mouse, and the progress display of long tasks.
#pragma once

#include <windows.h>

#include <string>

#include "VdkMessages.h"
#include "VdkObject.h"
#include "WindowFramework.h"
#include "WizBarLogic.h"

struct CUiResources;

// The progress display of a bar: two ranges drawn as stepped images of the
// bar layout's element "Progress" (children "OverallProgress" and
// "IndividualProgress", whose children are the steps) and two text lines
// beside them.
class CWizProgress {
public:
    void Init(HWND bar, CUiResources* resources, CVdkObject* element);
    void Reset();
    bool IsActive() const { return range1_.active || range2_.active; }
    // PBM_SETRANGE, PBM_SETPOS and the three progress shell messages; 1 when
    // the message was taken.
    int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowElements(BOOL show);
    RECT GetElementRect() const;
    void Redraw(HDC dc, BOOL withTexts);
    // The bar's full repaint covers the area the display draws in.
    void MarkRefreshed() { refreshed_ = 1; }

    const WizRange& Range(int index) const { return index ? range2_ : range1_; }
    const std::string& Text(int index) const { return index ? text2_ : text1_; }
    COLORREF TextColor() const { return textColor_; }
    // The text area and the lines as last drawn (for tests).
    RECT TextArea() const;
    const std::string& DrawnText(int index) const { return drawn_[index ? 1 : 0]; }

private:
    void SetRange(int index, LPARAM lParam);
    void UpdateBars();
    void DrawTexts(HDC dc);
    void DrawOnBar(BOOL withTexts, bool bars);

    HWND bar_ = nullptr;
    CUiResources* resources_ = nullptr;
    WizRange range1_;
    std::string text1_;
    WizRange range2_;
    std::string text2_;
    COLORREF textColor_ = RGB(0, 0, 255);
    CVdkObject* element_ = nullptr;
    DWORD refreshed_ = 0;
    std::string drawn_[2];
};

// One command button of the bar (an owner-drawn platform button).
class CWizButton final : public CSubclassWindow {
public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

    UINT command = 0;
    std::string label;
    BYTE hover = 0;
};

// The zero-size button that holds the focus when no bar button should look
// focused; focus that reaches it by the keyboard goes on to the default
// button.
class CDefButton final : public CSubclassWindow {
public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

    BYTE showing = 0;
};

class CWizBar final : public CChildWindow {
public:
    CWizBar() = default;
    ~CWizBar();

    // The window on `parent` at (0, 0), 776 by 532, its buttons, their skin,
    // the layout "/WizardBar.txt" and the progress display. 0 or the
    // creation error.
    DWORD Create(HINSTANCE instance, HWND parent, CUiResources* resources);

    void SetButtons(DWORD mask);
    void EnableButtons(DWORD enable, DWORD disable);
    int PickDefaultButton(DWORD flag);
    // Clicks the button of `flag` as the space key does, when it is visible
    // and enabled; answers whether it did.
    bool PressButton(DWORD flag);
    void Detach(HWND host);
    void Show();
    // Offered every message the host receives; 1 when the bar took it.
    int FilterMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND GetFocusedButton();

    int SetRect(const RECT* rect) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

    DWORD ShownMask() const { return shownMask_; }
    HWND DefaultButton() const { return defaultButton_; }
    HWND OwnerWindow() const { return owner_; }
    HWND Button(int row) const { return buttons_[row].Hwnd(); }
    HWND HiddenButton() const { return hidden_.Hwnd(); }
    CWizProgress& Progress() { return progress_; }
    CVdkObject& Root() { return root_; }

private:
    void Layout();
    void OnPaint();

    HWND owner_ = nullptr;
    CWizButton buttons_[kWizBarButtonCount];
    CWizProgress progress_;
    DWORD shownMask_ = 0;
    HWND defaultButton_ = nullptr;
    CDefButton hidden_;
    CVdkObject root_{VDK_KIND_CONTAINER};
};

// A bar on `parent`; null when its window could not be made.
CWizBar* CreateWizBar(HWND parent, CUiResources* resources);
