/*
 * Looks bands up in kBandPlan by name or frequency, trimming text input first. Results point into
 * that constant table, so callers free nothing.
 */
#include "core/store/BandPlan.h"

#include "core/base/TextHelpers.h"

#include <charconv>

namespace vardel {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

const Band* BandFromName(std::string_view name) {
    name = trimmed(name);
    if (name.empty()) {
        return nullptr;
    }
    for (const Band& band : kBandPlan) {
        if (EqualsIgnoringAsciiCase(name, band.adifName) || EqualsIgnoringAsciiCase(name, band.pickName) ||
            (!band.otherName.empty() && EqualsIgnoringAsciiCase(name, band.otherName))) {
            return &band;
        }
    }
    return nullptr;
}

const Band* BandFromFrequency(double mhz) {
    for (const Band& band : kBandPlan) {
        // No frequency fits two rows, since the table's static_assert keeps each low edge above
        // the previous band's high one.
        if (mhz >= band.lowMhz && mhz <= band.highMhz) {
            return &band;
        }
    }
    return nullptr;
}

const Band* BandFromFrequencyText(std::string_view mhz) {
    mhz = trimmed(mhz);
    double value = 0;
    const auto [end, error] = std::from_chars(mhz.data(), mhz.data() + mhz.size(), value);
    // Parsing must also reach the end of the text: "14.074 MHz" stops at the blank and gives
    // nullptr.
    if (error != std::errc() || end != mhz.data() + mhz.size()) {
        return nullptr;
    }
    return BandFromFrequency(value);
}

} // namespace vardel
