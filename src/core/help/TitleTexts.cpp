#include "core/help/TitleTexts.h"

#include "core/shell/Calendar.h"

#include <cstdio>

namespace vardel {

namespace {

std::string twoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

} // namespace

std::string LongDateText(const LocalDateTime& t) {
    return std::string(kDayNames[static_cast<std::size_t>(t.weekday % 7)]) + " " + std::to_string(t.day) +
           " " + std::string(kMonthNames[static_cast<std::size_t>((t.month + 11) % 12)]) + " " +
           std::to_string(t.year);
}

std::string DateOnlyTitle(const LocalDateTime& t) {
    return "Vardel(c) v5.00,  " + LongDateText(t);
}

std::string ClockTitle(const LocalDateTime& t) {
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    const std::string minutesSeconds = twoDigits(t.minute) + ":" + twoDigits(t.second);
    return "Vardel(c) v5.00, " + LongDateText(t) + ",         Current time is: (12)  " +
           std::to_string(hour12) + ":" + minutesSeconds + (t.hour < 12 ? " AM" : " PM") + ",  (24)  " +
           twoDigits(t.hour) + ":" + minutesSeconds;
}

} // namespace vardel
