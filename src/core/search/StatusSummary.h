#pragma once

#include <string>
#include <string_view>

namespace vardel {

class ContactRows;

inline constexpr std::string_view kNothingSelected = "Nothing to display, no record selected.";

// The one-line summary of a list row for the status line: its record number, callsign, name,
// location, time and date as the list shows them. Empty when all of those are empty; the
// "nothing selected" text for row -1.
std::string StatusBarSummary(const ContactRows& rows, int row);

} // namespace vardel
