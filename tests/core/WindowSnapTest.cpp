/*
 * Drags a window rectangle past the edges of a work area and checks where SnapWindowToWorkArea
 * puts it. The SnapMarks object passed to each call remembers the edges already jumped to, so the
 * result depends on earlier moves as well as on the position.
 */
#include "core/shell/WindowLayout.h"

#include <gtest/gtest.h>

using namespace vardel;

namespace {

struct Move {
    int x, y;     // where the window is dragged
    int toX, toY; // where it ends up
    const char* what;
};

} // namespace

// One drag of a 400 x 300 window over a 1280 x 1000 work area, move by move, so the marks carry over.
TEST(WindowSnap, AWindowJumpsToAnEdgeOnceAndNeverLeavesTheWorkArea) {
    const Move moves[] = {
        {100, 100, 100, 100, "far from every edge"},
        {49, 100, 0, 100, "into the left band: jumps to the edge"},
        {30, 100, 30, 100, "within the band: follows the pointer"},
        {-25, 100, 0, 100, "past the edge: held inside"},
        {50, 100, 50, 100, "out of the band"},
        {40, 100, 0, 100, "back into the band: jumps again"},
        {300, 20, 300, 0, "top band"},
        {300, 10, 300, 10, "free within the top band"},
        {840, 200, 880, 200, "right band: right edge at 1280"},
        {860, 200, 860, 200, "free within the right band"},
        {1000, 200, 880, 200, "past the right edge: held inside"},
        {500, 651, 500, 700, "bottom band: bottom edge at 1000"},
        {500, 680, 500, 680, "free within the bottom band"},
        {2000, 2000, 880, 700, "far past the corner: held in the corner"},
        {-500, -500, 0, 0, "far past the other corner"},
    };
    // One set of marks serves the whole table, so the rows depend on their order: x = 30 stays at
    // 30 only because the row before it has already jumped to the left edge. Moving to x = 50
    // leaves the band and lets the next entry jump again.
    SnapMarks marks;
    for (const Move& move : moves) {
        EXPECT_EQ(SnapWindowToWorkArea({move.x, move.y, 400, 300}, {1280, 1000}, marks),
                  (Rect{move.toX, move.toY, 400, 300}))
            << move.what;
    }
}

TEST(WindowSnap, AWindowLargerThanTheWorkAreaKeepsItsRightAndBottomOnTheArea) {
    SnapMarks marks;
    // The right and bottom limits win over the left and top ones: 1280 - 1500 gives x = -220 and
    // 1000 - 1200 gives y = -200.
    EXPECT_EQ(SnapWindowToWorkArea({100, 100, 1500, 1200}, {1280, 1000}, marks),
              (Rect{-220, -200, 1500, 1200}));
}
