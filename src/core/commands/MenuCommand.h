#pragma once

#include <optional>

#include "core/commands/CommandSlots.h"
#include "core/shell/ChildWindowRule.h"

namespace vardel {

inline constexpr int kEnterKeyCommand = 234;

// The command numbers that close a child window when Escape is pressed in it.
struct EscapeCommand {
    int command;
    WindowId window;
};
// Windows added later close with commands from 400, clear of the command slots' numbers.
inline constexpr std::array<EscapeCommand, 9> kEscapeCommands = {{
    {261, WindowId::ContactForm},
    {262, WindowId::ShortcutEditor},
    {263, WindowId::Print},
    {264, WindowId::About},
    {265, WindowId::Import},
    {266, WindowId::MultiAdd},
    {267, WindowId::QuickInfo},
    {400, WindowId::Radio},
    {401, WindowId::Listener},
}};

int escapeCommandFor(WindowId window);

// What a command number asks for, wherever it came from: a menu-bar item, a popup item
// or a keyboard shortcut all land on the same target.
struct CommandTarget {
    enum class Kind { Slot, EnterKey, CloseWindow };
    Kind kind;
    Slot slot = Slot::BackupDatabase;
    WindowId window = WindowId::Main;
};

std::optional<CommandTarget> resolveMenuCommand(int command);

} // namespace vardel
