// Geometry of resizing a window by dragging its borders; no windows.h, so
// it also builds natively for the sanitizer tests.
#pragma once

#include <cstdint>

struct ResizeBox {
    int32_t left, top, right, bottom;
    bool operator==(const ResizeBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const ResizeBox& o) const { return !(*this == o); }
};

enum class DragEdgeX : uint8_t { None, Left, Right };
enum class DragEdgeY : uint8_t { None, Top, Bottom };

// The window rectangle after dragging: the selected edges of `start` move
// by the mouse's distance. A width below `minWidth` is widened back to it
// from the edge opposite the dragged left edge (the right edge stays), else
// from the left edge; heights likewise with the top and bottom edges.
// Edges are kept within the 32-bit range.
ResizeBox DragResizedRect(const ResizeBox& start, DragEdgeX x, DragEdgeY y, int32_t dx,
                          int32_t dy, int32_t minWidth, int32_t minHeight);
