/*
 * Computes window and control rectangles from plain integers, without calling a window system.
 * Resizing starts from the built geometry each time, so repeated resizes add no drift. Snapping is
 * the one part with memory, and the caller keeps it by passing the same marks to each call.
 */
#include "core/shell/WindowLayout.h"

#include <algorithm>

namespace vardel {

Rect anchoredGeometry(const Rect& built, unsigned anchors, Size builtWindow, Size window) {
    Rect r = built;
    if (anchors & FollowsRight) {
        // Keeps the distance to the right edge: a control built at x 500 in a window 640 wide
        // moves to 660 when the window is 800 wide.
        r.x = window.width - (builtWindow.width - built.x);
    }
    if (anchors & FollowsBottom) {
        r.y = window.height - (builtWindow.height - built.y);
    }
    if (anchors & WidthGrows) {
        r.width = window.width + built.width - builtWindow.width;
    }
    if (anchors & HeightGrows) {
        r.height = window.height + built.height - builtWindow.height;
    }
    return r;
}

std::array<int, 4> statusFieldRightEdges(int windowWidth) {
    // A width of 640 gives 20, 500, 520 and 640, which leaves field 1 480 pixels.
    return {20, windowWidth - 140, windowWidth - 120, windowWidth};
}

Rect SnapWindowToWorkArea(Rect window, Size workArea, SnapMarks& marks, int distance) {
    const int w = window.width;
    const int h = window.height;
    int left = window.x;
    int top = window.y;
    const int right = workArea.width;
    const int bottom = workArea.height;

    if (left < distance) {
        // With a distance of 50, a window proposed at 30 jumps to 0 and sets the mark; proposed at
        // 30 again it stays at 30. Reaching 50 or more clears the mark.
        if (!marks.left) {
            left = 0;
            marks.left = true;
        }
    } else {
        marks.left = false;
    }
    if (top < distance) {
        if (!marks.top) {
            top = 0;
            marks.top = true;
        }
    } else {
        marks.top = false;
    }
    // Works on left as the step above may have changed it. A window 400 wide at 560 in an area of
    // 1000 ends at 960, past 950, so it jumps to 600.
    if (left + w > right - distance) {
        if (!marks.right) {
            left = right - w;
            marks.right = true;
        }
    } else {
        marks.right = false;
    }
    if (top + h > bottom - distance) {
        if (!marks.bottom) {
            top = bottom - h;
            marks.bottom = true;
        }
    } else {
        marks.bottom = false;
    }

    // Kept inside the work area in this order, so a window larger than the area keeps its
    // right and bottom edges on the area's.
    top = std::max(top, 0);
    left = std::max(left, 0);
    // A window 1200 wide in an area of 1000 ends up with left at -200.
    if (left + w > right) {
        left = right - w;
    }
    if (top + h > bottom) {
        top = bottom - h;
    }
    return {left, top, w, h};
}

} // namespace vardel
