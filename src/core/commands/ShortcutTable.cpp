/*
 * Finds who holds a shortcut and builds the related texts.
 */
#include "core/commands/ShortcutTable.h"

namespace vardel {

std::string LaterShortcutName(Slot slot) {
    return "shortcut." + std::string(commandSlot(slot).keyboardColumn);
}

// The loop runs on after a hit, so the last holder wins. Searching for 0 finds a slot without a
// shortcut, not a conflict.
std::optional<Slot> FindShortcutOwner(const ShortcutTable& table, std::int32_t code) {
    std::optional<Slot> owner;
    for (const CommandSlot& slot : kCommandSlots) {
        if (table[static_cast<std::size_t>(slot.slot)] == code) {
            owner = slot.slot;
        }
    }
    return owner;
}

std::string DuplicateShortcutText(std::string_view label) {
    return "This shortcut has already been assigned to \r\n\r\n\"" + std::string(label) +
           "\"\r\n\r\nPlease try another combination.";
}

} // namespace vardel
