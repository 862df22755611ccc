/*
 * Turns the stored listener preferences into a ListenerSettings and back, with the same check in
 * both directions. When CheckListenerSettings() finds a problem, ReadListenerSettings() switches
 * the listener off, while StoreListenerSettings() writes nothing and returns the problem. Colours
 * are kept as text and tied to DecodeClass by position; ColourFor() parses the one asked for on
 * each call.
 */
#include "core/links/ListenerSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace vardel {

namespace {

// In the order of DecodeClass, whose values index the colours: position 0 is NewEntity, 3 is
// Duplicate. Reordering one without the other would swap colours.
constexpr std::array<Preference, 4> kColourKeys = {
    Preference::ListenerNewEntityColour, Preference::ListenerNewOnBandColour,
    Preference::ListenerWorkedColour, Preference::ListenerDuplicateColour};

enum class AddressKind { None, Unicast, Multicast };

AddressKind addressKind(const std::string& text) {
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 28U) == 0xeU ? AddressKind::Multicast : AddressKind::Unicast;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        return v6.s6_addr[0] == 0xff ? AddressKind::Multicast : AddressKind::Unicast;
    }
    return AddressKind::None;
}

// Enough only for text addressKind() has accepted: a numeric IPv6 address always holds a colon, an
// IPv4 one never.
bool isV6(const std::string& text) {
    return text.find(':') != std::string::npos;
}

} // namespace

std::optional<WsjtxColour> ParseColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    std::array<std::uint8_t, 3> parts{};
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = text[1 + i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        // Two digits build one part: in "#1a2b3c" the first part becomes 1, then 1 * 16 + 10 = 26.
        parts[i / 2] = static_cast<std::uint8_t>(parts[i / 2] * 16 + digit);
    }
    return WsjtxColour{parts[0], parts[1], parts[2]};
}

// Returns the first problem as a sentence to show, or nothing when every check passes. The checks
// run even while the listener is disabled. An empty group or interface passes; an empty colour
// does not.
std::optional<std::string> CheckListenerSettings(const ListenerSettings& settings) {
    const AddressKind address = addressKind(settings.address);
    if (address == AddressKind::None) {
        return "The address \"" + settings.address + "\" is not an IP address such as 127.0.0.1.";
    }
    if (settings.port < 1 || settings.port > 65535) {
        return "The port must be a number from 1 to 65535.";
    }
    if (!settings.group.empty()) {
        if (addressKind(settings.group) != AddressKind::Multicast) {
            return "The group \"" + settings.group + "\" is not a multicast address such as 224.0.0.1.";
        }
        if (isV6(settings.group) != isV6(settings.address)) {
            return "The group and the address must both be IPv4 or both IPv6.";
        }
    }
    // Linux keeps an interface name in 16 bytes including the closing NUL, which leaves 15
    // characters.
    if (settings.interface.size() > 15 || settings.interface.find_first_of(" /\t\r\n") != std::string::npos) {
        return "The interface \"" + settings.interface + "\" is not a network interface name.";
    }
    for (std::size_t i = 0; i < settings.colours.size(); ++i) {
        if (!ParseColour(settings.colours[i])) {
            return "The colour for " + std::string(DecodeClassLabel(static_cast<DecodeClass>(i))) +
                   " must be written #rrggbb.";
        }
    }
    return std::nullopt;
}

ListenerSettings ReadListenerSettings(const Preferences& preferences) {
    ListenerSettings settings;
    settings.enabled = preferences.flag(Preference::ListenerEnabled);
    settings.address = preferences.text(Preference::ListenerAddress);
    settings.port = static_cast<int>(preferences.number(Preference::ListenerPort));
    settings.group = preferences.text(Preference::ListenerGroup);
    settings.interface = preferences.text(Preference::ListenerInterface);
    settings.highlight = preferences.flag(Preference::ListenerHighlight);
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        settings.colours[i] = preferences.text(kColourKeys[i]);
    }
    // Stored values that do not check out leave the listener off rather than listening elsewhere.
    if (CheckListenerSettings(settings)) {
        // Only the switch changes; the value that failed stays in the result as it was stored.
        settings.enabled = false;
    }
    return settings;
}

PreferenceError StoreListenerSettings(SettingsWriter& writer, Preferences& preferences,
                                      const ListenerSettings& settings) {
    if (std::optional<std::string> problem = CheckListenerSettings(settings)) {
        return problem;
    }
    // Built only after the check has passed, and handed over in a single call together with the
    // colours.
    std::vector<PreferenceSetting> values = {
        FlagSetting(Preference::ListenerEnabled, settings.enabled),
        {Preference::ListenerAddress, settings.address},
        NumberSetting(Preference::ListenerPort, settings.port),
        {Preference::ListenerGroup, settings.group},
        {Preference::ListenerInterface, settings.interface},
        FlagSetting(Preference::ListenerHighlight, settings.highlight),
    };
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        values.push_back({kColourKeys[i], settings.colours[i]});
    }
    return writer.storePreferences(preferences, values);
}

// Gives no colour for a class whose index lies past the colours, as 4 for Nothing does with four
// of them, nor for text that is not #rrggbb. settings.highlight is not consulted here.
std::optional<WsjtxColour> ColourFor(const ListenerSettings& settings, DecodeClass decodeClass) {
    const auto index = static_cast<std::size_t>(decodeClass);
    if (index >= settings.colours.size()) {
        return std::nullopt;
    }
    return ParseColour(settings.colours[index]);
}

// The labels are worded to follow "The colour for" in the message of CheckListenerSettings().
std::string_view DecodeClassLabel(DecodeClass decodeClass) {
    switch (decodeClass) {
    case DecodeClass::NewEntity:
        return "a new DXCC entity";
    case DecodeClass::NewOnBand:
        return "an entity new on this band";
    case DecodeClass::WorkedBefore:
        return "worked before on this band and mode";
    case DecodeClass::Duplicate:
        return "a duplicate (worked today on this band and mode)";
    case DecodeClass::Nothing:
        break;
    }
    return "none of these";
}

} // namespace vardel
