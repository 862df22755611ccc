/*
 * Keeps each preference as its stored text and converts it to a flag or number when it is read.
 * The enum value indexes both kPreferenceEntries and m_values, which the compile-time check below
 * protects. take() and rowFor() check a value against its entry's type; remember() does not, so a
 * setting must have passed rowFor() first.
 */
#include "core/prefs/Preferences.h"

#include <charconv>

namespace vardel {

namespace {

constexpr bool entriesFollowTheirKeys() {
    for (std::size_t i = 0; i < kPreferenceEntries.size(); ++i) {
        if (static_cast<std::size_t>(kPreferenceEntries[i].key) != i) {
            return false;
        }
    }
    return true;
}
static_assert(entriesFollowTheirKeys(), "kPreferenceEntries must list the keys in enum order");

std::optional<std::size_t> entryIndex(std::string_view name) {
    for (std::size_t i = 0; i < kPreferenceEntries.size(); ++i) {
        if (kPreferenceEntries[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Text that does not start with a number, or one too large for 64 bits, gives 0, because
// from_chars then leaves value alone.
std::int64_t parseNumber(std::string_view text) {
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

bool IsPreferenceValue(PreferenceType type, std::string_view text) {
    switch (type) {
    case PreferenceType::Flag:
        return text == "0" || text == "1";
    case PreferenceType::Number: {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must use up the whole text: "96x" stops at the x and fails, as do "+5" and an
        // overflowing number, while "-5" passes.
        return error == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    case PreferenceType::Text:
        return true;
    }
    return false;
}

Preferences::Preferences() {
    for (std::size_t i = 0; i < kPreferenceEntries.size(); ++i) {
        m_values[i] = std::string(kPreferenceEntries[i].defaultValue);
    }
}

// A row passed over leaves the earlier value in place, so among rows of the same name the last
// valid one wins.
void Preferences::take(std::span<const PreferenceValue> rows) {
    for (const PreferenceValue& row : rows) {
        const std::optional<std::size_t> index = entryIndex(row.name);
        if (index && IsPreferenceValue(kPreferenceEntries[*index].type, row.value)) {
            m_values[*index] = row.value;
        }
    }
}

bool Preferences::flag(Preference key) const {
    return m_values[static_cast<std::size_t>(key)] == "1";
}

std::int64_t Preferences::number(Preference key) const {
    return parseNumber(m_values[static_cast<std::size_t>(key)]);
}

const std::string& Preferences::text(Preference key) const {
    return m_values[static_cast<std::size_t>(key)];
}

// On an error the caller's row is left untouched.
PreferenceError Preferences::rowFor(const PreferenceSetting& setting, PreferenceValue& row) {
    const PreferenceEntry& entry = preferenceEntry(setting.key);
    if (!IsPreferenceValue(entry.type, setting.value)) {
        return "\"" + setting.value + "\" is not a value for the preference " + std::string(entry.name) + ".";
    }
    row = {std::string(entry.name), setting.value};
    return std::nullopt;
}

void Preferences::remember(const PreferenceSetting& setting) {
    m_values[static_cast<std::size_t>(setting.key)] = setting.value;
}

} // namespace vardel
