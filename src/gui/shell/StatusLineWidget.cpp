/*
 * Builds and lays out a row of four labels whose array index is the field number: 1 holds the
 * message, 3 the count, 0 and 2 are centred for pictures. The setters only write into the labels;
 * their geometry comes from resizeEvent().
 */
#include "gui/shell/StatusLineWidget.h"

#include "core/shell/WindowLayout.h"
#include "gui/shell/StatusLineAccessible.h"

#include <QAccessible>
#include <QLabel>
#include <QResizeEvent>

namespace vardel {

StatusLineWidget::StatusLineWidget(QWidget* parent) : QWidget(parent) {
    // A function-local static is initialised once, so further status lines don't install the
    // factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(StatusLineAccessible);
        return true;
    }();
    (void)accessible;
    static const char* const kNames[] = {"Status icon", "Status message", "Database icon", "Record count"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i] = new QLabel(this);
        // What the field is for; a text field is read as its text, a picture by this.
        m_fields[i]->setAccessibleDescription(QString::fromLatin1(kNames[i]));
        m_fields[i]->setContentsMargins(2, 0, 2, 0);
    }
    m_fields[0]->setAlignment(Qt::AlignCenter);
    m_fields[2]->setAlignment(Qt::AlignCenter);
    setAccessibleName(QStringLiteral("Status line"));
}

void StatusLineWidget::setFieldPixmap(int field, const QPixmap& pixmap) {
    // at() throws std::out_of_range for a field outside 0 to 3; a negative number becomes a huge
    // index in the cast.
    m_fields.at(static_cast<std::size_t>(field))->setPixmap(pixmap);
}

void StatusLineWidget::setMessage(const QString& text) {
    m_fields[1]->setText(text);
}

void StatusLineWidget::setCount(const QString& text) {
    m_fields[3]->setText(text);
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
    // Each field starts at the right edge of the one before: edges of 20 and 300 would give the
    // second field left 20 and width 280.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setGeometry(left, 0, edges[i] - left, height());
        left = edges[i];
    }
}

} // namespace vardel
