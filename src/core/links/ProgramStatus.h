#pragma once

#include "core/links/WsjtxMessage.h"
#include "core/radio/RadioTables.h"
#include "core/store/ContactRecord.h"

#include <string>
#include <string_view>

namespace vardel {

// What a sending program's status gives a new contact form: the dial frequency, its band, the
// mode where the mode list has it, and the DX call.
struct ProgramPreset {
    RadioPreset radio;
    std::string dxCall;
};
ProgramPreset PresetFromStatus(const WsjtxStatus& status);

// The main window's line for a sending program: "WSJT-X 14.074 FT8 DX K1ABC".
std::string ProgramLineText(std::string_view program, const WsjtxStatus& status);

// The status line when a contact from another program went in:
// "Logged K1ABC (FT8, 20 Metres) from WSJT-X".
std::string LoggedFromProgramText(std::string_view program, const ContactRecord& contact);

} // namespace vardel
