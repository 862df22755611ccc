#include "core/prefs/Preferences.h"

#include "core/base/Database.h"
#include "core/store/Schema.h"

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

PreferenceError Preferences::load(Database& db) {
    Statement rows = db.query(kPreferencesSelect);
    if (!rows.ok()) {
        return db.lastError();
    }
    while (rows.next()) {
        const std::optional<std::size_t> index = entryIndex(rows.textView(0));
        if (index && IsPreferenceValue(kPreferenceEntries[*index].type, rows.textView(1))) {
            m_values[*index] = rows.text(1);
        }
    }
    if (rows.failed()) {
        return db.lastError();
    }
    return std::nullopt;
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

PreferenceError Preferences::setFlag(Database& db, Preference key, bool value) {
    return store(db, key, value ? "1" : "0");
}

PreferenceError Preferences::setNumber(Database& db, Preference key, std::int64_t value) {
    return store(db, key, std::to_string(value));
}

PreferenceError Preferences::setText(Database& db, Preference key, std::string value) {
    return store(db, key, std::move(value));
}

PreferenceError Preferences::store(Database& db, Preference key, std::string value) {
    const PreferenceEntry& entry = preferenceEntry(key);
    if (!IsPreferenceValue(entry.type, value)) {
        return "\"" + value + "\" is not a value for the preference " + std::string(entry.name) + ".";
    }
    if (!db.execute(kPreferencesUpsert, {std::string(entry.name), value})) {
        return db.lastError();
    }
    m_values[static_cast<std::size_t>(key)] = std::move(value);
    return std::nullopt;
}

} // namespace vardel
