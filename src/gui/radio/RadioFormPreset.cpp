/*
 * Copies the radio's current values into entry widgets until the user takes them over. Each
 * follow() asks the source for a preset and writes only what is still untouched, guided by flags
 * that the widgets' signals set. The form version keeps a flag for each field, the editor version
 * one for the whole text.
 */
#include "gui/radio/RadioFormPreset.h"

#include "gui/contacts/ContactForm.h"
#include "gui/shell/QtText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace vardel {

RadioFormPreset::RadioFormPreset(ContactForm* form, RadioPresetSource source)
    : QObject(form), m_fields{{form->frequencyCombo(), &RadioPreset::frequency},
                              {form->bandCombo(), &RadioPreset::band},
                              {form->modeCombo(), &RadioPreset::mode}},
      m_source(std::move(source)) {
    // The handlers hold references to elements of m_fields, which stay valid because the array is
    // part of this object and the connections end with it.
    for (Field& field : m_fields) {
        // Both signals come only from the user: a pick, or a key in the typed part.
        connect(field.combo, &QComboBox::activated, this, [&field] { field.typed = true; });
        if (QLineEdit* typedPart = field.combo->lineEdit()) {
            connect(typedPart, &QLineEdit::textEdited, this, [&field] { field.typed = true; });
        }
    }
}

void RadioFormPreset::follow() {
    const std::optional<RadioPreset> preset = m_source();
    if (!preset) {
        return;
    }
    // A frequency of the user's own also takes the band out of the radio's hands.
    const bool frequencyTyped = m_fields[0].typed;
    for (Field& field : m_fields) {
        const QString value = toQString((*preset).*field.value);
        if (field.typed || value.isEmpty() || (frequencyTyped && field.value == &RadioPreset::band)) {
            continue;
        }
        // Neither setter emits activated or textEdited, so writing here does not mark the field as
        // typed. A value missing from a fixed list leaves the present choice alone.
        if (field.combo->isEditable()) {
            field.combo->setEditText(value);
        } else if (const int index = field.combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
                   index >= 0) {
            field.combo->setCurrentIndex(index);
        }
    }
}

RadioFirstLinePreset::RadioFirstLinePreset(QPlainTextEdit* editor, RadioPresetSource source)
    : QObject(editor), m_editor(editor), m_source(std::move(source)),
      m_typed(!editor->document()->isEmpty()) {
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing) {
            m_typed = true;
        }
    });
}

void RadioFirstLinePreset::follow() {
    const std::optional<RadioPreset> preset = m_source();
    if (m_typed || !preset) {
        return;
    }
    // textChanged also fires for setPlainText; without the flag the first preset would count as
    // typing and end the following.
    m_writing = true;
    m_editor->setPlainText(toQString(ContactLineStart(*preset)));
    m_writing = false;
    // The callsign is typed first, before the preset items.
    m_editor->moveCursor(QTextCursor::Start);
}

} // namespace vardel
