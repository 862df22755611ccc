/*
 * Checks radio settings and moves them to and from the preferences table. Reading turns numbers
 * out of range into -1 and does not judge the result, so a caller runs CheckRadioSettings before
 * using it; storing runs that check itself and writes nothing when it fails. The link-specific
 * rules cover only the chosen link, while the values of both are read and stored. RadioPathname
 * builds the connection text without checking its parts.
 */
#include "core/radio/RadioSettings.h"

#include <algorithm>

#include "core/store/BuiltInLists.h"

namespace vardel {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A host name or an IPv4 address: letters, digits, dots and hyphens, as DNS allows.
bool IsHostName(std::string_view host) {
    // 253 characters is the longest a DNS name can be as text. The empty test comes first because
    // front() needs at least one character.
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') {
        return false;
    }
    // A colon is not allowed, so the one RadioPathname adds before the port is the only one in its
    // text; IPv6 addresses are refused for the same reason.
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return IsAsciiAlnum(c) || c == '.' || c == '-'; });
}

// A device under /dev, with the characters device names use and no way back up the tree.
bool IsDevicePath(std::string_view device) {
    constexpr std::string_view kDevices = "/dev/";
    // The prefix alone is refused, since "/dev/" names no device. Further slashes are allowed, so
    // /dev/serial/by-id/x passes while /dev/../etc/x does not.
    if (device.size() <= kDevices.size() || device.size() > 255 || !device.starts_with(kDevices) ||
        device.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(device.begin(), device.end(), [](char c) {
        return IsAsciiAlnum(c) || c == '/' || c == '_' || c == '-' || c == '.';
    });
}

} // namespace

// Stops at the first problem. The enabled flag is not consulted, so settings that are switched off
// must pass as well.
std::optional<std::string> CheckRadioSettings(const RadioSettings& settings) {
    if (settings.intervalMs < kShortestPollMs || settings.intervalMs > kLongestPollMs) {
        return "The poll interval must lie between " + std::to_string(kShortestPollMs) + " and " +
               std::to_string(kLongestPollMs) + " milliseconds.";
    }
    if (std::find(ModeList.begin(), ModeList.end(), settings.dataMode) == ModeList.end()) {
        return std::string("The data mode must be one of the form's modes.");
    }
    if (settings.link == RadioLinkKind::Network) {
        if (!IsHostName(settings.host)) {
            return std::string("The host must be a name or address of letters, digits, dots and hyphens.");
        }
        if (settings.port < 1 || settings.port > 65535) {
            return std::string("The port must lie between 1 and 65535.");
        }
        // Leaves before the serial checks, so a network radio passes with model, device and speed
        // unset.
        return std::nullopt;
    }
    if (settings.model < 1) {
        return std::string("Choose the radio's model from the list.");
    }
    if (!IsDevicePath(settings.device)) {
        return std::string("The device must be a path under /dev, such as /dev/ttyUSB0.");
    }
    if (std::find(kRadioSpeeds.begin(), kRadioSpeeds.end(), settings.speed) == kRadioSpeeds.end()) {
        return std::string("Choose the serial speed from the list.");
    }
    return std::nullopt;
}

namespace {
constexpr std::string_view kSerialLink = "serial";
constexpr std::string_view kNetworkLink = "network";

// Tests the range before narrowing from 64 bits, so a huge value cannot wrap into a plausible one:
// 4294967496 would otherwise become 200, a valid interval. The -1 given instead fails the check on
// any number the chosen link uses.
int StoredInt(const Preferences& preferences, Preference key) {
    const std::int64_t value = preferences.number(key);
    return value < 0 || value > 1'000'000 ? -1 : static_cast<int>(value);
}
} // namespace

RadioSettings ReadRadioSettings(const Preferences& preferences) {
    RadioSettings settings;
    settings.enabled = preferences.flag(Preference::RadioEnabled);
    // Any text other than "serial" counts as network, an unknown one included.
    settings.link = preferences.text(Preference::RadioLink) == kSerialLink ? RadioLinkKind::Serial
                                                                           : RadioLinkKind::Network;
    settings.model = StoredInt(preferences, Preference::RadioModel);
    settings.device = preferences.text(Preference::RadioDevice);
    settings.speed = StoredInt(preferences, Preference::RadioSpeed);
    settings.host = preferences.text(Preference::RadioHost);
    settings.port = StoredInt(preferences, Preference::RadioPort);
    settings.intervalMs = StoredInt(preferences, Preference::RadioPollInterval);
    settings.dataMode = preferences.text(Preference::RadioDataMode);
    return settings;
}

RadioSettings DefaultRadioSettings() {
    return ReadRadioSettings(Preferences());
}

PreferenceError StoreRadioSettings(SettingsWriter& writer, Preferences& preferences,
                                   const RadioSettings& settings) {
    if (std::optional<std::string> problem = CheckRadioSettings(settings)) {
        return problem;
    }
    const std::string link(settings.link == RadioLinkKind::Serial ? kSerialLink : kNetworkLink);
    const PreferenceSetting values[] = {
        FlagSetting(Preference::RadioEnabled, settings.enabled),
        {Preference::RadioLink, link},
        NumberSetting(Preference::RadioModel, settings.model),
        {Preference::RadioDevice, settings.device},
        NumberSetting(Preference::RadioSpeed, settings.speed),
        {Preference::RadioHost, settings.host},
        NumberSetting(Preference::RadioPort, settings.port),
        NumberSetting(Preference::RadioPollInterval, settings.intervalMs),
        {Preference::RadioDataMode, settings.dataMode},
    };
    return writer.storePreferences(preferences, values);
}

// Host "shack" with port 4532 gives "shack:4532"; a serial radio gives its device path unchanged.
std::string RadioPathname(const RadioSettings& settings) {
    if (settings.link == RadioLinkKind::Network) {
        return settings.host + ":" + std::to_string(settings.port);
    }
    return settings.device;
}

} // namespace vardel
