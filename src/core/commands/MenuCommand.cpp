/*
 * Maps command numbers to targets by linear search through the compile-time slot and Escape
 * tables.
 */
#include "core/commands/MenuCommand.h"

namespace vardel {

int escapeCommandFor(WindowId window) {
    for (const EscapeCommand& escape : kEscapeCommands) {
        if (escape.window == window) {
            return escape.command;
        }
    }
    // 0 means the window has no Escape command; no table row uses it.
    return 0;
}

std::optional<CommandTarget> resolveMenuCommand(int command) {
    for (const CommandSlot& slot : kCommandSlots) {
        if (command == slot.menuBarCommand || command == slot.shortcutCommand() ||
            command == slot.popupCommand()) {
            return CommandTarget{CommandTarget::Kind::Slot, slot.slot};
        }
    }
    if (command == kEnterKeyCommand) {
        return CommandTarget{CommandTarget::Kind::EnterKey};
    }
    // The slot passed here is only filler, needed to reach the window field in aggregate order.
    for (const EscapeCommand& escape : kEscapeCommands) {
        if (command == escape.command) {
            return CommandTarget{CommandTarget::Kind::CloseWindow, Slot::BackupDatabase, escape.window};
        }
    }
    return std::nullopt;
}

} // namespace vardel
