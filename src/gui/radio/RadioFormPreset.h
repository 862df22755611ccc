#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "core/radio/RadioTables.h"

class QComboBox;
class QPlainTextEdit;

namespace vardel {

class ContactForm;

// What the radio gives a form at this moment; nothing while no radio answers.
using RadioPresetSource = std::function<std::optional<RadioPreset>()>;

// Attached to a new contact form: keeps its frequency, band and mode on the radio's. A field the
// user has typed into or picked from is never changed again; while no radio answers the fields
// keep what they show.
class RadioFormPreset final : public QObject {
    Q_OBJECT
public:
    RadioFormPreset(ContactForm* form, RadioPresetSource source);

    void follow();

private:
    struct Field {
        QComboBox* combo;
        std::string RadioPreset::*value;
        bool typed = false;
    };
    Field m_fields[3];
    RadioPresetSource m_source;
};

// Attached to the editor of many contacts when it opens empty: its first line holds the radio's
// frequency and mode, followed while nothing has been typed into the editor.
class RadioFirstLinePreset final : public QObject {
    Q_OBJECT
public:
    RadioFirstLinePreset(QPlainTextEdit* editor, RadioPresetSource source);

    void follow();

private:
    QPlainTextEdit* m_editor;
    RadioPresetSource m_source;
    bool m_typed = false;
    bool m_writing = false;
};

} // namespace vardel
