/*
 * Turns what the radio reports into the text the contact form and the main window show. Mode names
 * go through the kRadioModes table and, for data modes, the pick list; frequencies are formatted
 * from whole hertz. PresetFromReading joins both, and a value without a place in the form leaves
 * its part empty.
 */
#include "core/radio/RadioTables.h"

#include <algorithm>
#include <cmath>

#include "core/store/BandPlan.h"
#include "core/store/BuiltInLists.h"

namespace vardel {

std::optional<std::string_view> LogModeForRadioMode(std::string_view radioMode, std::string_view dataMode) {
    for (const RadioModeMapping& mapping : kRadioModes) {
        if (mapping.radioMode != radioMode) {
            continue;
        }
        if (mapping.kind == RadioModeKind::Fixed) {
            return mapping.logMode;
        }
        // Returns the list's own entry instead of dataMode, so the view does not depend on how
        // long the caller's string lives.
        for (std::string_view listed : ModeList) {
            if (listed == dataMode) {
                return listed;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsKnownRadioMode(std::string_view radioMode) {
    return std::any_of(
        std::begin(kRadioModes), std::end(kRadioModes),
        [radioMode](const RadioModeMapping& mapping) { return mapping.radioMode == radioMode; });
}

std::optional<std::string> FrequencyFieldText(std::int64_t hertz) {
    if (hertz <= 0) {
        return std::nullopt;
    }
    constexpr std::int64_t kHertzPerMegahertz = 1'000'000;
    std::string fraction = std::to_string(hertz % kHertzPerMegahertz);
    // Restores the leading zeros the remainder lost: 7050000 Hz leaves 50000, padded to 050000 and
    // trimmed to 050, giving 7.050.
    fraction.insert(0, 6 - fraction.size(), '0');
    while (fraction.size() > 3 && fraction.back() == '0') {
        fraction.pop_back();
    }
    return std::to_string(hertz / kHertzPerMegahertz) + "." + fraction;
}

std::optional<std::int64_t> WholeHertz(double hertz) {
    constexpr double kHighest = 1e12;
    // Anything below 0.5 would round to 0, and the upper bound keeps the rounded value well inside
    // 64 bits.
    if (!std::isfinite(hertz) || hertz < 0.5 || hertz >= kHighest) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::llround(hertz));
}

RadioPreset PresetFromReading(const RadioReading& reading, std::string_view dataMode) {
    RadioPreset preset;
    if (const std::optional<std::string> frequency = FrequencyFieldText(reading.hertz)) {
        preset.frequency = *frequency;
        // The band is looked up from the very text the field will hold, so the two agree.
        if (const Band* band = BandFromFrequencyText(*frequency)) {
            preset.band = band->pickName;
        }
    }
    if (const std::optional<std::string_view> mode = LogModeForRadioMode(reading.radioMode, dataMode)) {
        preset.mode = *mode;
    }
    return preset;
}

// An empty frequency or mode still keeps its slashes, so the items after it stay in their places.
std::string ContactLineStart(const RadioPreset& preset) {
    return " / " + preset.frequency + " / " + preset.mode + " / ";
}

std::string RadioLineText(const RadioReading& reading) {
    std::string line = "Radio: " + FrequencyFieldText(reading.hertz).value_or("?") + " MHz";
    // The radio's own mode name is shown only when the table knows it, so no stray text from
    // the radio reaches the window.
    if (IsKnownRadioMode(reading.radioMode)) {
        line += " " + reading.radioMode;
    }
    return line;
}

} // namespace vardel
