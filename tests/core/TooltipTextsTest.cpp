/*
 * Checks how tooltip text is broken into lines and that the tooltip table is consistent. The
 * wrapping takes its text measure as a function, so a fixed width per character makes the breaks
 * predictable without a font.
 */
#include "core/help/TooltipTexts.h"

#include <gtest/gtest.h>

#include <set>

using namespace vardel;

namespace {

// Ten pixels a character, so 290 pixels hold 29 characters.
int tenPerCharacter(std::string_view text) {
    return static_cast<int>(text.size()) * 10;
}

} // namespace

TEST(TooltipTexts, LinesBreakAtCrLfAndWrapAtTheMaximumWidth) {
    using Lines = std::vector<std::string>;
    // The whole text is 31 characters or 310 pixels; up to "log" it is 23 characters or 230
    // pixels, so "record." moves down.
    EXPECT_EQ(WrapTooltipText("Delete the selected log record.", kTooltipMaxWidth, tenPerCharacter),
              (Lines{"Delete the selected log", "record."}));
    EXPECT_EQ(WrapTooltipText("One.\r\n\r\nTwo & three.\nFour", kTooltipMaxWidth, tenPerCharacter),
              (Lines{"One.", "", "Two & three.", "Four"}));
    // A word wider than the limit, here 400 pixels, is not split but gets a line to itself.
    EXPECT_EQ(WrapTooltipText("a " + std::string(40, 'w') + " b", kTooltipMaxWidth, tenPerCharacter),
              (Lines{"a", std::string(40, 'w'), "b"}));
    EXPECT_EQ(WrapTooltipText("", kTooltipMaxWidth, tenPerCharacter), (Lines{""}));
}

TEST(TooltipTexts, EachWindowNamesEachControlOnce) {
    std::set<std::pair<WindowId, std::string_view>> seen;
    for (const TooltipText& tip : kTooltipTexts) {
        EXPECT_TRUE(seen.insert({tip.window, tip.control}).second) << tip.control;
        EXPECT_FALSE(tip.text.empty());
    }
}
