/*
 * Flips the preference for logging times in UTC, stores it through the settings writer and reports
 * the outcome under the command's own operation name.
 */
#include "core/prefs/LogTimeClock.h"

#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"

namespace vardel {

bool ToggleUtcTimes(SettingsWriter& settings, Preferences& preferences, Reporter& reporter) {
    const bool on = !preferences.flag(Preference::LogTimesInUtc);
    const std::string_view module = commandSlot(Slot::LogTimesInUtc).operation;
    const PreferenceSetting utc = FlagSetting(Preference::LogTimesInUtc, on);
    if (const PreferenceError failed = settings.storePreferences(preferences, std::span(&utc, 1))) {
        reporter.error(module, std::string(kUtcTimesNotSaved) + " " + *failed);
    } else {
        reporter.info(module, on ? kUtcTimesOn : kUtcTimesOff);
    }
    // Read from preferences again, not taken from on, so after a failed store the caller gets what
    // memory holds.
    return preferences.flag(Preference::LogTimesInUtc);
}

} // namespace vardel
