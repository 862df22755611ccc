/*
 * Builds the main window's title from a date and time, with or without the running clock.
 */
#include "core/help/TitleTexts.h"
#include "core/base/ProgramName.h"

#include "core/base/Calendar.h"

namespace vardel {

std::string DateOnlyTitle(const LocalDateTime& t) {
    return VARDEL_TITLE ",  " + LongDateText(t);
}

std::string ClockTitle(const LocalDateTime& t, bool utc) {
    // Hours 0 and 12 both leave remainder 0 and must read 12: 0 gives 12 AM, 12 gives 12 PM and 13
    // gives 1 PM.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    const std::string minutesSeconds = TwoDigits(t.minute) + ":" + TwoDigits(t.second);
    return VARDEL_TITLE ", " + LongDateText(t) + ",         Current time is: (12)  " +
           std::to_string(hour12) + ":" + minutesSeconds + (t.hour < 12 ? " AM" : " PM") + ",  (24)  " +
           TwoDigits(t.hour) + ":" + minutesSeconds + (utc ? " UTC" : "");
}

} // namespace vardel
