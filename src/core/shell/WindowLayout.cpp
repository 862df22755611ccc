#include "core/shell/WindowLayout.h"

namespace vardel {

Rect anchoredGeometry(const Rect& built, unsigned anchors, Size builtWindow, Size window) {
    Rect r = built;
    if (anchors & FollowsRight) {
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
    return {20, windowWidth - 140, windowWidth - 120, windowWidth};
}

} // namespace vardel
