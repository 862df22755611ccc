#pragma once

#include "core/prefs/Preferences.h"

#include <span>
#include <string_view>

namespace vardel {

// How the subsystems write settings: the Logbook gives one, writing through the log's storage.
class SettingsWriter {
public:
    virtual ~SettingsWriter() = default;
    // Writes the values in one commit and takes them into `memory` once committed. The first
    // value not of its preference's type, or the storage's refusal, is returned and nothing is
    // written.
    virtual PreferenceError storePreferences(Preferences& memory,
                                             std::span<const PreferenceSetting> settings) = 0;
    // Store the text exactly as typed, reporting the outcome under "CheckEnterKey"; a failure
    // reports the storage's own words and returns false.
    virtual bool saveOperatorCallsign(std::string_view callsign) = 0;
    virtual bool saveOperatorLocation(std::string_view location) = 0;
};

} // namespace vardel
