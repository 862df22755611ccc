/*
 * Places a tick box and a date-time edit side by side, where the tick decides whether the field
 * has a value and enables or greys the edit, whose date stays in place meanwhile.
 */
#include "gui/contacts/TickedDateTimeField.h"

#include <QCheckBox>
#include <QDateTimeEdit>

namespace vardel {

namespace {
constexpr int kTickWidth = 20;
}

TickedDateTimeField::TickedDateTimeField(const QString& displayFormat, QWidget* parent)
    : QWidget(parent), m_tick(new QCheckBox(this)), m_edit(new QDateTimeEdit(this)) {
    m_edit->setDisplayFormat(displayFormat);
    // The widest range the field can show with a four-digit year.
    m_edit->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    m_edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_tick->setChecked(true);
    connect(m_tick, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
    setFocusProxy(m_edit);
    setTabOrder(m_tick, m_edit);
}

bool TickedDateTimeField::isTicked() const {
    return m_tick->isChecked();
}

void TickedDateTimeField::setTicked(bool ticked) {
    m_tick->setChecked(ticked);
    // toggled is emitted only when the state changes, so the edit is also set directly and agrees
    // with the box in any case.
    m_edit->setEnabled(ticked);
}

QString TickedDateTimeField::text() const {
    return isTicked() ? m_edit->text() : QString();
}

void TickedDateTimeField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At a width of 200 the box covers 2 to 20 and the edit 20 to 200.
    m_tick->setGeometry(2, 0, kTickWidth - 2, height());
    m_edit->setGeometry(kTickWidth, 0, width() - kTickWidth, height());
}

} // namespace vardel
