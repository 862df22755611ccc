#include "gui/shell/SelectAllLineEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace vardel {

void SelectAllLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
    // The press that brought the focus would otherwise place the cursor and drop the selection.
    m_keepSelectionOnPress = event->reason() == Qt::MouseFocusReason;
}

void SelectAllLineEdit::mousePressEvent(QMouseEvent* event) {
    if (m_keepSelectionOnPress) {
        m_keepSelectionOnPress = false;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

} // namespace vardel
