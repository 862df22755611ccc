#include "core/prefs/LogTimeClock.h"

#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"

namespace vardel {

bool ToggleUtcTimes(Database& db, Preferences& preferences, Reporter& reporter) {
    const bool on = !preferences.flag(Preference::LogTimesInUtc);
    const std::string_view module = commandSlot(Slot::LogTimesInUtc).operation;
    if (const PreferenceError failed = preferences.setFlag(db, Preference::LogTimesInUtc, on)) {
        reporter.error(module, std::string(kUtcTimesNotSaved) + " " + *failed);
    } else {
        reporter.info(module, on ? kUtcTimesOn : kUtcTimesOff);
    }
    return preferences.flag(Preference::LogTimesInUtc);
}

} // namespace vardel
