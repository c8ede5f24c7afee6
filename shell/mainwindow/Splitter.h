// The splitter of the main window: stacks the active pane above the file
// viewer in the pane area with a 5-pixel bar between them. It has no window
// of its own: it joins the main window's subclass chain, takes the mouse
// over the bar, paints the bar after the main window has painted, and shows
// a thin grey feedback window while the bar is dragged.
#pragma once

#include <windows.h>

#include "SplitterGeometry.h"
#include "WindowFramework.h"

class CSplitter final : public CSubclassWindow {
public:
    CSplitter() = default;
    ~CSplitter();

    // Attaches to `parent` (not owned), makes the feedback window once and
    // stores the two panes; both count as shown. 0 or an error.
    int Create(HINSTANCE instance, HWND parent, HWND first, HWND second);
    // Shows or hides one of the panes and lays out again; 0 when `window`
    // is neither pane.
    int ShowPane(HWND window, BOOL show);
    // Places the panes in `area` (client coordinates of the attached
    // window). Gives 0.
    int Layout(const RECT& area);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;
    LRESULT OnAfterDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

    // State read by the main window and tests.
    bool IsCreated() const { return created_ != 0; }
    bool TwoPanes() const { return twoPanes_ != 0; }
    bool Dragging() const { return dragDc_ != nullptr; }
    HWND FirstPane() const { return first_; }
    HWND SecondPane() const { return second_; }
    HWND Feedback() const { return feedback_; }
    int SplitPosition() const { return split_; }
    double Ratio() const { return ratio_; }

private:
    void BeginDrag(int y);
    void EndDrag(int y);
    // Ends a drag without a release: feedback hidden, DC released, ratio
    // and panes as they were; the capture is released when asked and
    // still ours.
    void CancelDrag(bool releaseCapture);
    void PaintBar();
    void ReleaseDragDc();

    HDC dragDc_ = nullptr;
    RECT area_ = {0, 0, 0, 0};
    RECT firstRect_ = {0, 0, 0, 0};
    RECT secondRect_ = {0, 0, 0, 0};
    int split_ = 0;
    HWND first_ = nullptr;
    HWND second_ = nullptr;
    BOOL twoPanes_ = FALSE;
    HCURSOR savedCursor_ = nullptr;
    double ratio_ = 0.5;
    HWND feedback_ = nullptr;
    BOOL created_ = FALSE;
};

// Converts both corners of `rect` from screen coordinates to the client
// coordinates of `window`.
void ScreenPointToClient(HWND window, RECT* rect);
