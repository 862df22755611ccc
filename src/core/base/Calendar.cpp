/*
 * Formats dates as English text and does day arithmetic for the Gregorian calendar, using no
 * locale or time zone.
 */
#include "core/base/Calendar.h"

#include <cstdio>

namespace vardel {

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string LongDateText(const LocalDateTime& t) {
    // Adding 11 modulo 12 maps month 1 to index 0 and 12 to 11.
    return std::string(kDayNames[static_cast<std::size_t>(t.weekday % 7)]) + " " + std::to_string(t.day) +
           " " + std::string(kMonthNames[static_cast<std::size_t>((t.month + 11) % 12)]) + " " +
           std::to_string(t.year);
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

long DaysFromCivil(int year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day last: 1 March is day 0 and 29 February
    // day 365.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so 399 is subtracted first to round negative years down.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

} // namespace vardel
