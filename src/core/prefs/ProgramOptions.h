#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/ProgramName.h"
#include "core/commands/CommandSlots.h"

namespace vardel {

// The in-memory copy of the settings row: five on/off options and the remembered search.
// Values other than 0 and 1 are kept as they are.
struct ProgramOptions {
    int formfade = 0;
    int messagesave = 0;
    int screensnap = 0;
    int titletime = 0;
    int tooltips = 0;
    int lastfield = 0;
    int lasttype = 0;
    std::string lastsearch;
};

// One of the five commands that flip an option, with the column it writes and what it says.
struct OptionToggle {
    Slot slot;
    std::string_view name;   // the module name it reports under, its command's
    std::string_view column; // in the settings table, named as its keyboard column
    int ProgramOptions::*value;
    std::string_view switchedOn;
    std::string_view switchedOff;
    std::string_view failure;

    constexpr OptionToggle(Slot slot, int ProgramOptions::*value, std::string_view switchedOn,
                           std::string_view switchedOff, std::string_view failure)
        : slot(slot), name(commandSlot(slot).operation), column(commandSlot(slot).keyboardColumn),
          value(value), switchedOn(switchedOn), switchedOff(switchedOff), failure(failure) {}
};

inline constexpr std::array<OptionToggle, 5> kOptionToggles = {{
    {Slot::FormFade, &ProgramOptions::formfade,
     "Fading of forms in and out of the screen has now been turned on.",
     "Fading of forms in and out of the screen has now been turned off.",
     "Form fading settings were NOT saved to the " VARDEL_TITLE " database."},
    {Slot::MessageSave, &ProgramOptions::messagesave, "The record save message will now be be shown.",
     "The record save message will no longer be shown.",
     "The message save settings were NOT saved to the " VARDEL_TITLE " database."},
    {Slot::ScreenSnap, &ProgramOptions::screensnap, "Snapping forms to borders has now been turned on.",
     "Snapping forms to borders has now been turned off.",
     "ScreenSnap settings were NOT saved to the " VARDEL_TITLE " database."},
    {Slot::TitleTime, &ProgramOptions::titletime, "Updating time in window titlebar has been turned on.",
     "Updating time in window titlebar has been turned off.",
     "Titlebar time settings were NOT saved to the " VARDEL_TITLE " database."},
    {Slot::Tooltips, &ProgramOptions::tooltips, "The global form tool tips have now been turned on.",
     "The global form tool tips have now been turned off.",
     "ToolTip settings were NOT saved to the " VARDEL_TITLE " database."},
}};

const OptionToggle* findOptionToggle(Slot slot);

enum class ToggleOutcome { SwitchedOn, SwitchedOff, Unchanged };

} // namespace vardel
