#pragma once

#include <array>

namespace vardel {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

// How a control of the main window follows a resize, relative to the size the window was built at.
enum Anchor : unsigned {
    Fixed = 0,
    FollowsRight = 1u << 0,
    FollowsBottom = 1u << 1,
    WidthGrows = 1u << 2,
    HeightGrows = 1u << 3,
};

Rect anchoredGeometry(const Rect& built, unsigned anchors, Size builtWindow, Size window);

// Right edges of the status line's four fields for a window of the given inner width:
// fields 0 and 2 stay 20 pixels wide, field 3 is 120 and field 1 takes the rest.
std::array<int, 4> statusFieldRightEdges(int windowWidth);

// Which edges of the work area a moving window has jumped to; shared by all windows, so a
// window only jumps to an edge again after it has left that edge's band.
struct SnapMarks {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

inline constexpr int kSnapDistance = 50;

// Where a window proposed at `window` goes: within `distance` pixels of an edge of the work
// area (left and top at 0, right and bottom given) it jumps to that edge once, and it never
// leaves the work area.
Rect SnapWindowToWorkArea(Rect window, Size workArea, SnapMarks& marks, int distance = kSnapDistance);

} // namespace vardel
