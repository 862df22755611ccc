#include "gui/shell/StatusLineAccessible.h"

#include "gui/shell/StatusLineWidget.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QLabel>

namespace vardel {

namespace {

// A field of the status line. Its name and its text are what it shows, so a screen reader reads
// the message itself; the field's purpose ("Status message") is its description, and the name of
// a field that shows a picture.
class StatusFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StatusFieldAccessible(QLabel* field) : QAccessibleWidget(field, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return shown().isEmpty() ? label()->accessibleDescription() : shown();
        case QAccessible::Value:
            return shown();
        case QAccessible::Description:
            return label()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface: the field's text, read only, without a caret or a selection.
    QString text(int startOffset, int endOffset) const override {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    QString shown() const { return label()->text(); }
};

} // namespace

QAccessibleInterface* StatusLineAccessible(const QString&, QObject* object) {
    if (auto* line = qobject_cast<StatusLineWidget*>(object)) {
        return new QAccessibleWidget(line, QAccessible::StatusBar);
    }
    auto* field = qobject_cast<QLabel*>(object);
    if (field != nullptr && (qobject_cast<StatusLineWidget*>(field->parent()) != nullptr ||
                             field->property(kReadAsItsText).toBool())) {
        return new StatusFieldAccessible(field);
    }
    // The program's own windows are windows to a screen reader, not fillers of the main window.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && widget->isWindow() && qobject_cast<QDialog*>(widget) == nullptr &&
        widget->windowType() == Qt::Dialog) {
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    return nullptr;
}

void ReadAsItsText(QLabel* label, const QString& purpose) {
    label->setProperty(kReadAsItsText, true);
    label->setAccessibleName(QString());
    label->setAccessibleDescription(purpose);
}

} // namespace vardel
