#pragma once

#include <QObject>

#include <string>

#include "core/contacts/FormModes.h"
#include "core/contacts/WorkedBefore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace vardel {

class Clock;
class ContactForm;
struct LoggingAidsData;

// What every contact form's aids share for the run: the files read at start-up (null until then,
// and when they are missing) and the index of stations worked, kept between forms.
struct FormAidsShared {
    const LoggingAidsData* data = nullptr;
    WorkedBeforeIndex worked;
};

// The aids of the contact form while a callsign is typed: the entity line, worked-before and the
// duplicate warning in a strip beneath the form's buttons, the check-partial list under the
// callsign field, and the country and band presets. Nothing the user chose by hand is changed.
class FormAids final : public QObject {
    Q_OBJECT
public:
    struct Needs {
        FormAidsShared& shared;
        const ContactStore& store;
        const QLineEdit* operatorLocation;
        const Clock& logClock; // the clock the form's date presets use, so "today" matches them
    };

    // Grows the form by its strip; in the edit and duplicate forms a loaded country or band
    // counts as chosen, and the contact being edited is no duplicate of itself.
    FormAids(ContactForm& form, FormMode mode, Needs needs);

    static constexpr int kStripHeight = 44;

private:
    void callsignEdited();
    void frequencyEdited();
    void refresh();
    void showPartialMatches(const QString& callsign);
    void takePartialMatch(const QString& callsign);

    ContactForm& m_form;
    Needs m_needs;
    QLineEdit* m_callsign;
    QComboBox* m_frequency;
    QComboBox* m_mode;
    QComboBox* m_band;
    QComboBox* m_country;
    QLabel* m_entityLine = nullptr;
    QLabel* m_workedLine = nullptr;
    QLabel* m_duplicate = nullptr;
    QListWidget* m_partial = nullptr;
    std::string m_presetCountry; // what the form chose before any callsign was typed
    bool m_countryChosen = false;
    bool m_bandChosen = false;
    bool m_checkDuplicates = true;
};

} // namespace vardel
