/*
 * Finds the command for a key press by the window it happens in and the code of the key, and hands
 * it to the sink. As an event filter it sees only the events of objects it has been installed on;
 * a press with a command is consumed, any other goes on to the control.
 */
#include "gui/commands/ShortcutRouter.h"

#include "gui/commands/KeyMapping.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace vardel {

ShortcutRouter::ShortcutRouter(CommandSink sink, QObject* parent) : QObject(parent), m_sink(std::move(sink)) {
}

// A key without a code maps to 0, so a registration of 0 would run its command for every such key.
void ShortcutRouter::registerShortcut(QWidget* window, std::int32_t code, int command) {
    if (window != nullptr && code != 0) {
        m_registrations.push_back({window, code, command});
    }
}

// Entries whose window has been deleted meanwhile are cleared out on the same pass.
void ShortcutRouter::removeShortcuts(QWidget* window) {
    std::erase_if(m_registrations,
                  [window](const Registration& r) { return r.window == window || r.window.isNull(); });
}

int ShortcutRouter::commandFor(const QWidget* window, std::int32_t code) const {
    // Searching from the front is what makes the earliest registration win.
    const auto found =
        std::find_if(m_registrations.begin(), m_registrations.end(),
                     [&](const Registration& r) { return r.window == window && r.code == code; });
    return found == m_registrations.end() ? 0 : found->command;
}

bool ShortcutRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    const auto* widget = static_cast<QWidget*>(watched);
    // A key press travels up to the parents when a control ignores it; only its first
    // delivery, to the focus widget, is looked at.
    if (widget != QApplication::focusWidget() && widget != widget->window()) {
        return QObject::eventFilter(watched, event);
    }
    const int command =
        commandFor(widget->window(), shortcutCodeForKeyEvent(*static_cast<QKeyEvent*>(event)));
    if (command == 0) {
        return QObject::eventFilter(watched, event);
    }
    m_sink(command);
    return true;
}

} // namespace vardel
