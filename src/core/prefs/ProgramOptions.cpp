/*
 * Finds the toggle belonging to a command slot, or null when the slot flips no option.
 */
#include "core/prefs/ProgramOptions.h"

namespace vardel {

const OptionToggle* findOptionToggle(Slot slot) {
    for (const OptionToggle& toggle : kOptionToggles) {
        if (toggle.slot == slot) {
            return &toggle;
        }
    }
    return nullptr;
}

} // namespace vardel
