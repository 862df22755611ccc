#include "gui/shell/ChildWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace vardel {

ChildWindow::ChildWindow(WindowId id, QWidget* mainWindow, QSize innerSize)
    : QWidget(mainWindow, kChildWindowFlags), m_id(id) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(innerSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(innerSize.width() / 2, innerSize.height() / 2));
    }
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    // Closed properly once this close request has ended; a close inside it would be ignored.
    QMetaObject::invokeMethod(
        this, [this] { emit closeRequested(m_id); }, Qt::QueuedConnection);
}

} // namespace vardel
