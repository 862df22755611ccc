#include "gui/shell/StatusLineWidget.h"

#include "core/shell/WindowLayout.h"

#include <QLabel>
#include <QResizeEvent>

namespace vardel {

StatusLineWidget::StatusLineWidget(QWidget* parent) : QWidget(parent) {
    static const char* const kNames[] = {"Status icon", "Status message", "Database icon", "Record count"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i] = new QLabel(this);
        m_fields[i]->setAccessibleName(QString::fromLatin1(kNames[i]));
        m_fields[i]->setContentsMargins(2, 0, 2, 0);
    }
    m_fields[0]->setAlignment(Qt::AlignCenter);
    m_fields[2]->setAlignment(Qt::AlignCenter);
    setAccessibleName(QStringLiteral("Status line"));
}

void StatusLineWidget::setFieldPixmap(int field, const QPixmap& pixmap) {
    m_fields.at(static_cast<std::size_t>(field))->setPixmap(pixmap);
}

void StatusLineWidget::setMessage(const QString& text) {
    m_fields[1]->setText(text);
    m_fields[1]->setAccessibleDescription(text);
}

void StatusLineWidget::setCount(const QString& text) {
    m_fields[3]->setText(text);
    m_fields[3]->setAccessibleDescription(text);
}

QString StatusLineWidget::message() const {
    return m_fields[1]->text();
}
QString StatusLineWidget::count() const {
    return m_fields[3]->text();
}
int StatusLineWidget::fieldWidth(int field) const {
    return m_fields.at(static_cast<std::size_t>(field))->width();
}

void StatusLineWidget::resizeEvent(QResizeEvent* event) {
    const auto edges = statusFieldRightEdges(event->size().width());
    int left = 0;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setGeometry(left, 0, edges[i] - left, height());
        left = edges[i];
    }
}

} // namespace vardel
