// The arithmetic of the scrolling row list, without windows: where a scroll
// request moves the list, how many lines a wheel turn scrolls, when the
// scroll bar is needed and which rows need repainting after a move. No
// windows.h, so it also builds natively for the sanitizers.
#pragma once

// Scroll-bar request codes, numbered as the system numbers them.
enum ScrollCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
};

// Pixels one line request scrolls; wheel distance per line.
constexpr int kScrollLinePixels = 20;
constexpr int kWheelDistancePerLine = 40;

// The last useful position of a list whose rows are `total` pixels high,
// shown in a page of `page` pixels: total + 1 - page, never below 0.
int LastScrollPosition(int total, int page);

// The position after request `code` from `position`; `thumb` is the 16-bit
// position a thumb request carries. Line and page requests stay within 0 and
// the last useful position; unknown codes keep the position.
int NextScrollPosition(int code, int position, int total, int page, int thumb);

// Line requests for a wheel distance: positive counts lines up, negative
// lines down; each whole 40 is one line, a remainder is dropped.
int WheelLines(int distance);

// Whether the list needs its scroll bar: a client height that is not 0 and
// smaller than the rows' total height.
bool ScrollBarNeeded(int clientHeight, int totalHeight);

// Whether a row from `top` to `bottom` (list client coordinates) has an edge
// strictly inside the client height, and so shows partly.
bool RowEdgeInside(int top, int bottom, int clientHeight);
