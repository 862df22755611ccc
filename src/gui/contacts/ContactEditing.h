#pragma once

#include <QObject>
#include <QPointer>

#include "core/contacts/FormModes.h"
#include "core/contacts/FormValues.h"
#include "core/logbook/Logbook.h"

class QLineEdit;
class QWidget;

Q_MOC_INCLUDE("gui/contacts/ContactForm.h")

namespace vardel {

class ChildWindowHost;
class Clock;
class CountryIndex;
class CommandDispatcher;
class ContactForm;
class ContactList;
class ImageSet;
class Preferences;
class Prompts;
class Reporter;
struct ChildWindowState;
struct ContactRecord;
struct FormAidsShared;
struct ProgramOptions;

// Adding, editing and duplicating contacts in the contact form: opening the form for its mode,
// saving it, and the callsign lookup of its eye button.
class ContactEditing final : public QObject {
    Q_OBJECT
public:
    struct Needs {
        QWidget* mainWindow;
        QLineEdit* operatorCallsign;
        Logbook& logbook;
        Reporter& reporter;
        Prompts& prompts;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        ContactList& list;
        const ProgramOptions& options;
        const ImageSet& images;
        // The clock of logged times: local, or UTC when the operator chose it.
        const Clock& clock;
        FormAidsShared& aids;
        const QLineEdit* operatorLocation;
        // Whether a new contact starts with its time and date ticked.
        const Preferences& preferences;
    };

    explicit ContactEditing(Needs needs, QObject* parent = nullptr);

    // The add, edit and duplicate commands, whichever menu, button, key or double-click sends them.
    void registerCommands(CommandDispatcher& dispatcher);

    void addLogEntry() { open(FormMode::Add); }
    void editLogEntry() { open(FormMode::Edit); }
    void duplicateLogEntry() { open(FormMode::Duplicate); }

    // The open contact form; null when none is open.
    ContactForm* form() const;

signals:
    // The form's help button asks for its page; the duplicate form has none.
    void helpPageRequested(const QString& page);
    // A form has been filled for its mode and is about to show.
    void formOpened(vardel::ContactForm* form, vardel::FormMode mode);

private:
    void open(FormMode mode);
    void fillFormLists(ContactForm& form, FormMode mode);
    void loadSelectedContact(ContactForm& form, FormMode mode);
    void saveLogEntry();
    void rewriteEditedRow(const ContactRecord& contact);
    void lookupCallSign();
    // The country file once read at start-up; null before, and without one.
    const CountryIndex* countries() const;
    // The page's fields of a new contact with what it did not give: entity, zones and continent
    // from the country file, the operator's callsign and locator.
    std::vector<KeptField> withNewContactDefaults(const FormValues& typed);
    void showHelpPage();

    Needs m_needs;
    QPointer<ContactForm> m_form;
    FormMode m_mode = FormMode::Add;
    // The log the form was opened on, and what the edit form showed when it opened: a control
    // still holding that keeps the stored text.
    Logbook::LogId m_openedOn = 0;
    FormValues m_shown;
};

} // namespace vardel
