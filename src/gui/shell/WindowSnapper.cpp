/*
 * Watches move events across the application and shifts a moved window to the place
 * SnapWindowToWorkArea() computes. The event filter picks the windows, snap() does the move, and
 * m_marks is handed to the computation each time.
 */
#include "gui/shell/WindowSnapper.h"

#include "core/prefs/ProgramOptions.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace vardel {

// Holds the options by reference, so they must outlive the snapper; a changed setting counts from
// the next move.
WindowSnapper::WindowSnapper(const ProgramOptions& options, QObject* parent)
    : QObject(parent), m_options(options) {
}

void WindowSnapper::watchAllWindows() {
    qApp->installEventFilter(this);
}

bool WindowSnapper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move && m_options.screensnap == 1 && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The main window and the child windows; requesters, menus and tooltips move freely.
        const Qt::WindowType type = widget->windowType();
        const bool requester = qobject_cast<QDialog*>(widget) != nullptr;
        if (widget->isWindow() && (type == Qt::Window || (type == Qt::Dialog && !requester)) &&
            widget->isVisible()) {
            snap(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowSnapper::snap(QWidget* window) {
    // move() below can bring another Move event back into the filter, and the flag stops that
    // recursion.
    if (m_snapping || window->screen() == nullptr) {
        return;
    }
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The computation works relative to the work area: with the area at x 100, a frame at 130 goes
    // in as 30, and a result of 0 becomes 100.
    const Rect snapped =
        SnapWindowToWorkArea({frame.x() - area.x(), frame.y() - area.y(), frame.width(), frame.height()},
                             {area.width(), area.height()}, m_marks);
    const QPoint target(area.x() + snapped.x, area.y() + snapped.y);
    if (target != frame.topLeft()) {
        m_snapping = true;
        window->move(target);
        m_snapping = false;
    }
}

} // namespace vardel
