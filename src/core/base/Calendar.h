#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/base/Clock.h"

namespace vardel {

// English and independent of the system locale; index 0 is Sunday.
inline constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};
// Index is the month number minus 1.
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// "07": at least two digits, a leading zero where needed.
std::string TwoDigits(int value);
// "Monday 7 December 2026": English names whatever the system's language.
std::string LongDateText(const LocalDateTime& time);
// The Gregorian calendar's days in a month (1..12) of a year.
int DaysInMonth(int year, int month);
// Days since 1970-01-01 of a date of the Gregorian calendar (negative before it).
long DaysFromCivil(int year, unsigned month, unsigned day);

} // namespace vardel
