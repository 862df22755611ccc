/*
 * Turns key presses in a read-only line edit into a shortcut code. A usable code replaces the last
 * one and is announced by codeEdited, while setCode called from outside changes code and text
 * silently.
 */
#include "gui/commands/ShortcutCaptureField.h"

#include "core/commands/ShortcutCode.h"
#include "gui/commands/KeyMapping.h"

#include <QKeyEvent>

namespace vardel {

ShortcutCaptureField::ShortcutCaptureField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCode(0);
}

void ShortcutCaptureField::setCode(std::int32_t code) {
    m_code = code;
    setText(QString::fromStdString(ShortcutText(code)));
}

void ShortcutCaptureField::keyPressEvent(QKeyEvent* event) {
    // Accepted even when the key is refused, so the press does not travel on to the parent.
    event->accept();
    if (event->isAutoRepeat()) {
        return;
    }
    const std::int32_t code = shortcutCodeForKeyEvent(*event);
    if (ShortcutCode::usable(code) == 0) {
        return;
    }
    setCode(code);
    emit codeEdited(code);
}

void ShortcutCaptureField::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

} // namespace vardel
