#pragma once

#include <array>
#include <functional>
#include <map>

#include "core/commands/CommandSlots.h"
#include "core/shell/ChildWindowRule.h"

namespace vardel {

// The one place every command number arrives, whether from the menu bar, the popup menu,
// a keyboard shortcut or a button; each number runs the operation of its slot.
class CommandDispatcher final {
public:
    using Handler = std::function<void()>;

    void setSlotHandler(Slot slot, Handler handler) {
        m_slots[static_cast<std::size_t>(slot)] = std::move(handler);
    }
    void setEnterKeyHandler(Handler handler) { m_enterKey = std::move(handler); }
    void setCloseWindowHandler(WindowId window, Handler handler) {
        m_closeWindow[window] = std::move(handler);
    }
    // Runs for a slot whose operation has no handler yet.
    void setMissingHandler(std::function<void(Slot)> handler) { m_missing = std::move(handler); }

    // Returns false for a number that names no command.
    bool dispatch(int menuCommand);
    void run(Slot slot);

private:
    std::array<Handler, kSlotCount> m_slots;
    Handler m_enterKey;
    std::map<WindowId, Handler> m_closeWindow;
    std::function<void(Slot)> m_missing;
};

} // namespace vardel
