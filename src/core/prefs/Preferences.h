#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vardel {

// Settings added after the original settings row live in their own table of name/value rows,
// so a new setting never changes the columns of the six tables older logs were made with.
enum class Preference {
    LogTimesInUtc,
    RadioEnabled,
    RadioLink,
    RadioModel,
    RadioDevice,
    RadioSpeed,
    RadioHost,
    RadioPort,
    RadioPollInterval,
    RadioDataMode,
    ListenerEnabled,
    ListenerAddress,
    ListenerPort,
    ListenerGroup,
    ListenerInterface,
    ListenerHighlight,
    ListenerNewEntityColour,
    ListenerNewOnBandColour,
    ListenerWorkedColour,
    ListenerDuplicateColour,
    NewContactsTimeAndDate,
    StartQuestionsAsked,
    LotwStationLocation,
};

enum class PreferenceType { Flag, Number, Text };

struct PreferenceEntry {
    Preference key;
    std::string_view name; // the row's name in the preferences table
    PreferenceType type;
    std::string_view defaultValue; // as stored: flags "0"/"1", numbers in decimal
};

// Every preference, declared once; a key's entry sits at its enum value.
inline constexpr std::array<PreferenceEntry, 23> kPreferenceEntries = {{
    {Preference::LogTimesInUtc, "logtimesinutc", PreferenceType::Flag, "0"},
    {Preference::RadioEnabled, "radio.enabled", PreferenceType::Flag, "0"},
    {Preference::RadioLink, "radio.link", PreferenceType::Text, "network"},
    {Preference::RadioModel, "radio.model", PreferenceType::Number, "1"},
    {Preference::RadioDevice, "radio.device", PreferenceType::Text, "/dev/ttyUSB0"},
    {Preference::RadioSpeed, "radio.speed", PreferenceType::Number, "9600"},
    {Preference::RadioHost, "radio.host", PreferenceType::Text, "localhost"},
    {Preference::RadioPort, "radio.port", PreferenceType::Number, "4532"},
    {Preference::RadioPollInterval, "radio.interval", PreferenceType::Number, "1000"},
    {Preference::RadioDataMode, "radio.datamode", PreferenceType::Text, "FT8"},
    {Preference::ListenerEnabled, "listener.enabled", PreferenceType::Flag, "0"},
    {Preference::ListenerAddress, "listener.address", PreferenceType::Text, "127.0.0.1"},
    {Preference::ListenerPort, "listener.port", PreferenceType::Number, "2237"},
    {Preference::ListenerGroup, "listener.group", PreferenceType::Text, ""},
    {Preference::ListenerInterface, "listener.interface", PreferenceType::Text, ""},
    {Preference::ListenerHighlight, "listener.highlight", PreferenceType::Flag, "1"},
    {Preference::ListenerNewEntityColour, "listener.colour.newentity", PreferenceType::Text, "#ff4040"},
    {Preference::ListenerNewOnBandColour, "listener.colour.newonband", PreferenceType::Text, "#ffa040"},
    {Preference::ListenerWorkedColour, "listener.colour.worked", PreferenceType::Text, "#a0c8ff"},
    {Preference::ListenerDuplicateColour, "listener.colour.duplicate", PreferenceType::Text, "#c0c0c0"},
    {Preference::NewContactsTimeAndDate, "contacts.timeanddate", PreferenceType::Flag, "0"},
    {Preference::StartQuestionsAsked, "start.asked", PreferenceType::Flag, "0"},
    // The station location tqsl signs LoTW uploads with, as the user named it in tqsl.
    {Preference::LotwStationLocation, "lotw.location", PreferenceType::Text, ""},
}};

constexpr const PreferenceEntry& preferenceEntry(Preference key) {
    return kPreferenceEntries[static_cast<std::size_t>(key)];
}

// One row of the preferences table, as stored.
struct PreferenceValue {
    std::string name;
    std::string value;
};

// What a failed read or write says; empty optional means it worked.
using PreferenceError = std::optional<std::string>;

// A value for one preference, as it is written.
struct PreferenceSetting {
    Preference key;
    std::string value; // as stored: flags "0"/"1", numbers in decimal
};
inline PreferenceSetting FlagSetting(Preference key, bool value) {
    return {key, value ? "1" : "0"};
}
inline PreferenceSetting NumberSetting(Preference key, std::int64_t value) {
    return {key, std::to_string(value)};
}

// The preferences in memory. Each starts at its default; take() replaces those the log has stored.
// Memory changes only when the storage committed a write (see Logbook::storePreferences).
class Preferences final {
public:
    Preferences();
    // Takes in the rows read from the log; a row of another name, or whose value is not of its
    // entry's type, is passed over.
    void take(std::span<const PreferenceValue> rows);
    // Back to the defaults (a log whose table cannot be read).
    void reset() { *this = Preferences(); }

    bool flag(Preference key) const;
    std::int64_t number(Preference key) const;
    const std::string& text(Preference key) const;

    // The row that stores the value, or what is wrong with it.
    static PreferenceError rowFor(const PreferenceSetting& setting, PreferenceValue& row);
    // Takes in a value once it was committed.
    void remember(const PreferenceSetting& setting);

private:
    std::array<std::string, kPreferenceEntries.size()> m_values;
};

// True when text is a value of the given type as the table stores it.
bool IsPreferenceValue(PreferenceType type, std::string_view text);

} // namespace vardel
