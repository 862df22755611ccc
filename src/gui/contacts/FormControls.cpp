#include "gui/contacts/FormControls.h"

#include "core/contacts/FormLists.h"
#include "gui/shell/WindowParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vardel::form {

QLabel* label(QWidget* parent, const QString& caption, int x, int y, int width, int height) {
    auto* text = place(new QLabel(caption, parent), x, y, width, height);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(arial(10));
    return text;
}

QComboBox* pickOnlyCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setFont(arial(10));
    combo->setIconSize(QSize(16, 16));
    return combo;
}

// Its list only offers earlier values: nothing typed is added to it, and nothing is completed
// while typing, so what is typed is exactly what is saved.
QComboBox* editableCombo(QWidget* parent) {
    auto* combo = pickOnlyCombo(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    return combo;
}

void choosePick(QComboBox* combo, const std::string& text) {
    if (text.empty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    const int index =
        combo->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

std::string chosenText(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? std::string() : combo->itemText(combo->currentIndex()).toStdString();
}

void upperCaseAsTyped(QLineEdit* field) {
    const QString text = field->text();
    QString upper = text;
    for (QChar& c : upper) {
        c = c.toUpper();
    }
    if (upper != text) {
        const int caret = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(caret);
    }
}

} // namespace vardel::form

namespace vardel {

void capitaliseWords(QComboBox* combo) {
    QLineEdit* edit = combo->lineEdit();
    if (edit == nullptr || edit->text().isEmpty() || edit->hasSelectedText()) {
        return;
    }
    const QString text = edit->text();
    const QString capitalised = QString::fromStdString(
        CapitaliseWords(text.toStdString(), [](char32_t c) -> char32_t { return QChar::toUpper(c); }));
    if (capitalised != text) {
        const int caret = edit->cursorPosition();
        edit->setText(capitalised);
        edit->setCursorPosition(caret);
    }
}

} // namespace vardel
