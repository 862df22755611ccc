/*
 * Menus show "None" after the tab when the shortcut code is unusable.
 */
#include "core/commands/MenuLayout.h"

#include "core/commands/ShortcutCode.h"

namespace vardel {

std::string MenuItemText(Slot slot, std::int32_t shortcut) {
    return std::string(commandSlot(slot).description) + "\t" + ShortcutText(shortcut);
}

} // namespace vardel
