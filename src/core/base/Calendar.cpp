#include "core/base/Calendar.h"

#include <cstdio>

namespace vardel {

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string LongDateText(const LocalDateTime& t) {
    return std::string(kDayNames[static_cast<std::size_t>(t.weekday % 7)]) + " " + std::to_string(t.day) +
           " " + std::string(kMonthNames[static_cast<std::size_t>((t.month + 11) % 12)]) + " " +
           std::to_string(t.year);
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

} // namespace vardel
