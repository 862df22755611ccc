#pragma once

namespace vardel {

// A date and time as the run log, the backup name and the title clock need it: local time, or
// UTC where a clock says so.
struct LocalDateTime {
    int year = 2000;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int weekday = 0; // 0 is Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The core never reads the system clock itself, so tests can fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    // The same moment in UTC.
    virtual LocalDateTime utcNow() const = 0;
    // True when now() gives UTC, so what shows it can say so.
    virtual bool nowIsUtc() const { return false; }
};

} // namespace vardel
