/*
 * Turns a sending program's status into starting values for a new contact, and words the lines
 * shown about such programs. ProgramLineText takes the frequency and DX call from
 * PresetFromStatus, so the line agrees with the form, but shows the mode as it was sent, even
 * where the mode list lacks it.
 */
#include "core/links/ProgramStatus.h"

#include "core/store/BandPlan.h"
#include "core/store/BuiltInLists.h"

#include <algorithm>

namespace vardel {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return out;
}

} // namespace

ProgramPreset PresetFromStatus(const WsjtxStatus& status) {
    ProgramPreset preset;
    // The limit keeps a huge unsigned value from turning negative as a signed one.
    const auto hertz = static_cast<std::int64_t>(std::min<std::uint64_t>(status.dialFrequencyHz, INT64_MAX));
    preset.radio.frequency = FrequencyFieldText(hertz).value_or("");
    // The lookup takes megahertz, 14.074 for 14074000; outside the known bands the band stays
    // unset.
    if (const Band* band = BandFromFrequency(static_cast<double>(hertz) / 1e6)) {
        preset.radio.band = std::string(band->pickName);
    }
    const std::string mode = upper(status.mode);
    if (std::find(ModeList.begin(), ModeList.end(), mode) != ModeList.end()) {
        preset.radio.mode = mode;
    }
    preset.dxCall = upper(status.dxCall);
    return preset;
}

std::string ProgramLineText(std::string_view program, const WsjtxStatus& status) {
    const ProgramPreset preset = PresetFromStatus(status);
    std::string line(program);
    if (!preset.radio.frequency.empty()) {
        line += " " + preset.radio.frequency;
    }
    if (!status.mode.empty()) {
        line += " " + status.mode;
    }
    if (!preset.dxCall.empty()) {
        line += " DX " + preset.dxCall;
    }
    return line;
}

std::string LoggedFromProgramText(std::string_view program, const ContactRecord& contact) {
    std::string text = "Logged " + contact[ContactField::Callsign];
    std::string detail = contact[ContactField::Mode];
    if (!contact[ContactField::Band].empty()) {
        // The comma comes only between two texts; with neither mode nor band the brackets are left
        // out too.
        detail += (detail.empty() ? "" : ", ") + contact[ContactField::Band];
    }
    if (!detail.empty()) {
        text += " (" + detail + ")";
    }
    return text + " from " + std::string(program);
}

} // namespace vardel
