#include "gui/shell/CommandDispatcher.h"

#include "core/commands/MenuCommand.h"

namespace vardel {

bool CommandDispatcher::dispatch(int menuCommand) {
    const auto target = resolveMenuCommand(menuCommand);
    if (!target) {
        return false;
    }
    switch (target->kind) {
    case CommandTarget::Kind::Slot:
        run(target->slot);
        break;
    case CommandTarget::Kind::EnterKey:
        if (m_enterKey) {
            m_enterKey();
        }
        break;
    case CommandTarget::Kind::CloseWindow:
        if (const auto handler = m_closeWindow.find(target->window); handler != m_closeWindow.end()) {
            handler->second();
        }
        break;
    }
    return true;
}

void CommandDispatcher::run(Slot slot) {
    const Handler& handler = m_slots[static_cast<std::size_t>(slot)];
    if (handler) {
        handler();
    } else if (m_missing) {
        m_missing(slot);
    }
}

} // namespace vardel
