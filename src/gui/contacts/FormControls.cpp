#include "gui/contacts/FormControls.h"

#include "core/contacts/FormLists.h"
#include "gui/shell/WindowParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vardel::form {

namespace {
// Marks the entry that shows a stored value no entry of the list holds.
constexpr int kExtraEntryRole = Qt::UserRole + 1;
} // namespace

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

// A stored value that no entry of a pick list holds (an imported mode, a band of an older list) is
// shown as one extra entry at the end, so saving the contact without touching it keeps it.
void choosePick(QComboBox* combo, const std::string& text) {
    const int last = combo->count() - 1;
    if (last >= 0 && combo->itemData(last, kExtraEntryRole).toBool()) {
        combo->removeItem(last);
    }
    if (text.empty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    const QString wanted = QString::fromStdString(text);
    int index = combo->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(wanted);
        index = combo->count() - 1;
        combo->setItemData(index, true, kExtraEntryRole);
    }
    combo->setCurrentIndex(index);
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
