#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/radio/RadioTables.h"

namespace vardel {

// How the program reaches the radio: a radio on a serial device, driven by the radio library's
// model, or a radio server on the network that speaks for it.
enum class RadioLinkKind { Serial, Network };

struct RadioSettings {
    bool enabled = false;
    RadioLinkKind link = RadioLinkKind::Network;
    int model = 1; // the radio library's model number, for a serial radio
    std::string device = "/dev/ttyUSB0";
    int speed = 9600;
    std::string host = "localhost";
    int port = 4532;
    int intervalMs = 1000;
    std::string dataMode = std::string(kDefaultDataMode);
    bool operator==(const RadioSettings&) const = default;
};

inline constexpr std::array<int, 8> kRadioSpeeds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int kShortestPollMs = 200;
inline constexpr int kLongestPollMs = 10000;

// What is wrong with the settings, in the words the Radio window shows; nothing when they can be
// used. Settings are checked before they are stored and again when they are read back, since
// the host and device texts end up in the radio library's connection text.
std::optional<std::string> CheckRadioSettings(const RadioSettings& settings);

// The radio library's connection text for the settings: the device, or "host:port".
std::string RadioPathname(const RadioSettings& settings);

} // namespace vardel
