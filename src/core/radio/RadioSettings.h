#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/prefs/Preferences.h"
#include "core/prefs/SettingsWriter.h"
#include "core/radio/RadioTables.h"

namespace vardel {

// How the program reaches the radio: a radio on a serial device, driven by the radio library's
// model, or a radio server on the network that speaks for it.
enum class RadioLinkKind { Serial, Network };

// The defaults are the preferences table's, given by DefaultRadioSettings().
struct RadioSettings {
    bool enabled = false;
    RadioLinkKind link = RadioLinkKind::Network;
    int model = 0; // the radio library's model number, for a serial radio
    std::string device;
    int speed = 0;
    std::string host;
    int port = 0;
    int intervalMs = 0;
    std::string dataMode; // the pick list's mode for the radio's data modes
    bool operator==(const RadioSettings&) const = default;
};

inline constexpr std::array<int, 8> kRadioSpeeds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int kShortestPollMs = 200;
inline constexpr int kLongestPollMs = 10000;

// What is wrong with the settings, in the words the Radio window shows; nothing when they can be
// used. Settings are checked before they are stored and again when they are read back, since
// the host and device texts end up in the radio library's connection text.
std::optional<std::string> CheckRadioSettings(const RadioSettings& settings);

// The settings as the preferences hold them; a log that never stored them gives the defaults.
RadioSettings ReadRadioSettings(const Preferences& preferences);
RadioSettings DefaultRadioSettings();
// Checks the settings and stores them in one commit, each value a row of the preferences table;
// the first problem or the refused write is returned and nothing is stored.
PreferenceError StoreRadioSettings(SettingsWriter& writer, Preferences& preferences,
                                   const RadioSettings& settings);

// The radio library's connection text for the settings: the device, or "host:port".
std::string RadioPathname(const RadioSettings& settings);

} // namespace vardel
