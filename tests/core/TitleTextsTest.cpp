/*
 * Checks the window title texts built from a date and time, and the choice of help page for a
 * topic and form title. HelpAddress joins a help file and a page with "::/", and HelpPageOf takes
 * the page off again.
 */
#include "core/help/TitleTexts.h"
#include "core/help/HelpPages.h"

#include <gtest/gtest.h>

using namespace vardel;

TEST(TitleTexts, DateOnlyAndClockForms) {
    // The fourth value is the weekday, with 1 for Monday, followed by hour, minute and second.
    const LocalDateTime afternoon{2026, 12, 7, 1, 14, 5, 9};
    EXPECT_EQ(DateOnlyTitle(afternoon), "Vardel(c) v5.00,  Monday 7 December 2026");
    EXPECT_EQ(ClockTitle(afternoon),
              "Vardel(c) v5.00, Monday 7 December 2026,         Current time is: (12)  "
              "2:05:09 PM,  (24)  14:05:09");
    // Cutting the UTC title at the length of the plain one leaves just what the flag appends.
    EXPECT_EQ(ClockTitle(afternoon, true).substr(ClockTitle(afternoon).size()), " UTC");
    const struct {
        int hour, minute, second;
        const char* twelve;
        const char* twentyFour;
    } cases[] = {{0, 0, 5, "12:00:05 AM", "00:00:05"},
                 {12, 30, 0, "12:30:00 PM", "12:30:00"},
                 {11, 59, 59, "11:59:59 AM", "11:59:59"}};
    // These are the hours where a 12-hour clock goes wrong easily: hour 0 shows as 12 AM, hour 12
    // as 12 PM, and 11:59:59 is still AM.
    for (const auto& c : cases) {
        const std::string title = ClockTitle({2026, 1, 1, 4, c.hour, c.minute, c.second});
        EXPECT_NE(title.find(std::string("(12)  ") + c.twelve + ",  (24)  " + c.twentyFour),
                  std::string::npos)
            << title;
        EXPECT_NE(title.find("Thursday 1 January 2026"), std::string::npos);
    }
}

TEST(HelpPages, EachButtonOpensItsPage) {
    EXPECT_EQ(HelpPageFor(HelpTopic::Welcome, ""), "Welcome.html");
    EXPECT_EQ(HelpPageFor(HelpTopic::ContactForm, "Add Log Entry"), "Addrecord.html");
    EXPECT_EQ(HelpPageFor(HelpTopic::ContactForm, "Edit Log Entry"), "Editrecord.html");
    // A form title with no page of its own gives no value, not a default page.
    EXPECT_FALSE(HelpPageFor(HelpTopic::ContactForm, "Duplicate Log Entry"));
    EXPECT_EQ(HelpPageFor(HelpTopic::Shortcuts, "x"), "keyboard-shortcuts.html");
    const std::string address = HelpAddress("/h/Help/Vardel(c) v5.00.Chm", "print-records.html");
    EXPECT_EQ(address, "/h/Help/Vardel(c) v5.00.Chm::/print-records.html");
    EXPECT_EQ(HelpPageOf(address), "print-records.html");
    EXPECT_EQ(HelpPageOf("/no/page"), "");
}
