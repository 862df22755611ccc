#pragma once

#include "core/base/Clock.h"
#include "core/base/ProgramName.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/SettingsWriter.h"

#include <string_view>

namespace vardel {

class Reporter;

// The clock of the times an operator logs: local time, or UTC when "Log times in UTC" is on. The
// form's time and date presets, the title clock and the quick entry of many contacts read it; the
// run log and backup names keep the computer's local time.
class LogTimeClock final : public Clock {
public:
    LogTimeClock(const Clock& system, const Preferences& preferences)
        : m_system(system), m_preferences(preferences) {}

    LocalDateTime now() const override {
        return m_preferences.flag(Preference::LogTimesInUtc) ? m_system.utcNow() : m_system.now();
    }
    LocalDateTime utcNow() const override { return m_system.utcNow(); }
    bool nowIsUtc() const override { return m_preferences.flag(Preference::LogTimesInUtc); }

private:
    const Clock& m_system;
    const Preferences& m_preferences;
};

inline constexpr std::string_view kUtcTimesOn = "Contact times and dates are now logged in UTC.";
inline constexpr std::string_view kUtcTimesOff = "Contact times and dates are now logged in local time.";
inline constexpr std::string_view kUtcTimesNotSaved =
    "The UTC setting was NOT saved to the " VARDEL_TITLE " database.";

// Flips "Log times in UTC", writes it and reports the outcome; memory changes only when the write
// committed. Returns the setting now in force.
bool ToggleUtcTimes(SettingsWriter& settings, Preferences& preferences, Reporter& reporter);

} // namespace vardel
