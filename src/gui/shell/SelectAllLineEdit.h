#pragma once

#include <QLineEdit>

namespace vardel {

// A text field that selects its whole text whenever it gains the focus, by mouse or by key,
// so the next typing replaces it.
class SelectAllLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_keepSelectionOnPress = false;
};

} // namespace vardel
