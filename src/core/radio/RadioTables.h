#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/radio/RadioLink.h"

namespace vardel {

// How a radio's own mode name becomes an entry of the form's mode pick list. Data modes (the
// radio only knows "packet on the upper sideband") become the data mode the operator chose.
enum class RadioModeKind { Fixed, Data };

struct RadioModeMapping {
    std::string_view radioMode; // the radio library's name, such as "PKTUSB"
    RadioModeKind kind;
    std::string_view logMode; // for Fixed: the pick list entry
};

inline constexpr RadioModeMapping kRadioModes[] = {
    {"USB", RadioModeKind::Fixed, "SSB"},     {"LSB", RadioModeKind::Fixed, "SSB"},
    {"ECSSUSB", RadioModeKind::Fixed, "SSB"}, {"ECSSLSB", RadioModeKind::Fixed, "SSB"},
    {"CW", RadioModeKind::Fixed, "CW"},       {"CWR", RadioModeKind::Fixed, "CW"},
    {"AM", RadioModeKind::Fixed, "AM"},       {"AMS", RadioModeKind::Fixed, "AM"},
    {"SAM", RadioModeKind::Fixed, "AM"},      {"AMN", RadioModeKind::Fixed, "AM"},
    {"FM", RadioModeKind::Fixed, "FM"},       {"FMN", RadioModeKind::Fixed, "FM"},
    {"WFM", RadioModeKind::Fixed, "FM"},      {"RTTY", RadioModeKind::Fixed, "RTTY"},
    {"RTTYR", RadioModeKind::Fixed, "RTTY"},  {"PKTUSB", RadioModeKind::Data, ""},
    {"PKTLSB", RadioModeKind::Data, ""},      {"PKTFM", RadioModeKind::Data, ""},
    {"PKTFMN", RadioModeKind::Data, ""},      {"PKTAM", RadioModeKind::Data, ""},
};

// The pick list entry for the radio's mode; nothing for a mode the table does not know, so an
// unknown text from the radio never reaches the form or the file.
std::optional<std::string_view> LogModeForRadioMode(std::string_view radioMode, std::string_view dataMode);

bool IsKnownRadioMode(std::string_view radioMode);

// The frequency in MHz as an operator types it into the frequency field: at least three
// decimals ("7.050", "14.074"), more only where the radio is tuned finer ("14.0745"), never a
// trailing zero beyond the third. Worked out in whole hertz so no rounding shows. Nothing for
// a frequency that is not above zero.
std::optional<std::string> FrequencyFieldText(std::int64_t hertz);

// A radio's frequency in whole hertz; nothing for a value that is not a finite positive number
// below 1 THz, which no amateur radio reports.
std::optional<std::int64_t> WholeHertz(double hertz);

// What a new contact form is preset with from the radio: the frequency as the field writes it,
// the band it lies in and the mode on the pick list. A part stays empty when the radio's value
// has no place in the form.
struct RadioPreset {
    std::string frequency;
    std::string band;
    std::string mode;
    bool operator==(const RadioPreset&) const = default;
};
RadioPreset PresetFromReading(const RadioReading& reading, std::string_view dataMode);

// The start of a typed contact line with the radio's frequency and mode: " / 14.074 / SSB / ".
// The callsign goes before the first slash, name, location and country after the last; a line
// left as it is has too few items to be saved.
std::string ContactLineStart(const RadioPreset& preset);

// The main window's line while a radio is connected: "Radio: 14.074 MHz USB".
std::string RadioLineText(const RadioReading& reading);

} // namespace vardel
