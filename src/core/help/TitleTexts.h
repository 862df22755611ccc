#pragma once

#include <string>

#include "core/base/Clock.h"

namespace vardel {

// The main window's title without the clock.
std::string DateOnlyTitle(const LocalDateTime& time);
// The title while the clock runs, in 12-hour and 24-hour form; a UTC time says so.
std::string ClockTitle(const LocalDateTime& time, bool utc = false);

} // namespace vardel
