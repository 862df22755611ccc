/*
 * Runs a contact form from command to saved row. open checks the selection and the child window
 * rule, creates the form, fills it for its mode and records what it shows; the form's signals then
 * lead to saving, callsign lookup or help. Saving hands the typed values to the logbook, and the
 * outcome decides whether the contact list changes and whether the form closes. The selected row
 * and edited record live in the shared child window state, while the mode, log id and shown values
 * are members that describe the latest form opened.
 */
#include "gui/contacts/ContactEditing.h"
#include "core/base/ProgramName.h"

#include "core/base/Clock.h"
#include "core/base/Reporter.h"
#include "core/contacts/ContactLookup.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/FormLists.h"
#include "core/contacts/FormValues.h"
#include "core/contacts/LoggingAids.h"
#include "core/contacts/RecordFields.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/ProgramOptions.h"
#include "core/shell/ChildWindowRule.h"
#include "core/store/ListColumns.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/FormAids.h"
#include "gui/contacts/RecordPage.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"
#include "gui/store/ContactListModel.h"

#include <QLineEdit>
#include <QLocale>

namespace vardel {

namespace {

constexpr int kFadeInStep = 10;
constexpr ContactField kStoredValueFields[] = {ContactField::Frequency, ContactField::Radio,
                                               ContactField::Antenna, ContactField::Name,
                                               ContactField::Location};

} // namespace

ContactEditing::ContactEditing(Needs needs, QObject* parent) : QObject(parent), m_needs(needs) {
}

ContactForm* ContactEditing::form() const {
    return m_form;
}

void ContactEditing::registerCommands(CommandDispatcher& dispatcher) {
    dispatcher.setSlotHandler(Slot::AddEntry, [this] { addLogEntry(); });
    dispatcher.setSlotHandler(Slot::EditEntry, [this] { editLogEntry(); });
    dispatcher.setSlotHandler(Slot::DuplicateEntry, [this] { duplicateLogEntry(); });
}

void ContactEditing::open(FormMode mode) {
    const FormModeInfo& info = formMode(mode);
    int selectedRow = -1;
    // Editing and duplicating work on one contact: of several selected rows the first one returned
    // is used, so {4, 7} opens row 4. Adding keeps -1 and needs no selection.
    if (mode != FormMode::Add) {
        const std::vector<int> selected = m_needs.list.selectedRows();
        if (selected.empty()) {
            m_needs.reporter.info(info.module, "No " VARDEL_TITLE " record has been selected to be edited.");
            return;
        }
        selectedRow = selected.front();
    }
    // Asked before the form is created, so a refusal leaves m_form, m_mode and m_openedOn as they
    // were.
    if (!m_needs.childWindows.mayOpen(m_needs.reporter, info.module, RefusalWording::NamesOpenWindow)) {
        return;
    }

    auto* form = new ContactForm(m_needs.mainWindow, m_needs.images);
    m_form = form;
    m_mode = mode;
    // Both ways of saving pass this id to the logbook, whose answers include WrongLog.
    m_openedOn = m_needs.logbook.logId();
    connect(form, &ContactForm::saveRequested, this, &ContactEditing::saveLogEntry);
    connect(form, &ContactForm::lookupRequested, this, &ContactEditing::lookupCallSign);
    connect(form, &ContactForm::helpRequested, this, &ContactEditing::showHelpPage);
    m_needs.host.adopt(form, info.windowName);
    // loadSelectedContact reads the row from this shared state, so it has to be set before the
    // switch below.
    m_needs.childWindows.selectedRow = selectedRow;

    // Everything is in place before the form fades in, so it never shows empty.
    fillFormLists(*form, mode);
    form->setWindowTitle(toQString(info.title));
    switch (mode) {
    case FormMode::Add:
        form->setRecordNumber(toQString(m_needs.logbook.nextRecordNumber()));
        // The operator who asked for it gets the time and date with every new contact.
        if (!m_needs.preferences.flag(Preference::NewContactsTimeAndDate)) {
            form->clearTimeAndDateTicks();
        }
        break;
    case FormMode::Duplicate:
        form->setRecordNumber(toQString(m_needs.logbook.nextRecordNumber()));
        loadSelectedContact(*form, mode);
        break;
    case FormMode::Edit:
        loadSelectedContact(*form, mode);
        break;
    }
    // The DXCC number's entity name, from the country file once it has been read.
    const auto showDxccName = [this, form](const QString& number) {
        const CountryIndex* countries = this->countries();
        form->recordPage().setDxccName(
            countries != nullptr ? toQString(DxccEntityName(*countries, number.trimmed().toStdString()))
                                 : QString());
    };
    QLineEdit* dxcc = form->recordPage().dxccNumber();
    connect(dxcc, &QLineEdit::textChanged, form, showDxccName);
    // Loading may have set the number before the connection existed, so the name is worked out
    // once by hand.
    showDxccName(dxcc->text());
    new FormAids(*form, mode,
                 {m_needs.aids, m_needs.logbook.contacts(), m_needs.operatorLocation, m_needs.clock});
    emit formOpened(form, mode);
    // Taken after loading, the aids and any directly connected formOpened receivers, so what they
    // put in the form belongs to the starting state that an edit hands to the logbook beside the
    // typed values.
    m_shown = form->values();
    m_needs.host.show(form, kFadeInStep);
    m_needs.reporter.info(info.module, info.title);
    form->activateWindow();
    form->callsignField()->setFocus(Qt::OtherFocusReason);
}

void ContactEditing::fillFormLists(ContactForm& form, FormMode mode) {
    // The built-in lists come first, because chooseCountry below picks from the country list they
    // fill.
    form.fillBuiltInLists();
    for (const ContactField field : kStoredValueFields) {
        form.setStoredValues(field, m_needs.logbook.pickListValues(field));
    }
    // The country list is in English, so the locale's country is looked up by its English name
    // (and its code), never by its name in the display language.
    if (mode != FormMode::Edit) {
        // An edit shows the stored country, so no preset is made. For a duplicate the stored
        // contact is shown afterwards, on top of this preset.
        const QLocale::Territory territory = QLocale().territory();
        if (const auto country = CountryForLocale(QLocale::territoryToCode(territory).toStdString(),
                                                  QLocale::territoryToString(territory).toStdString())) {
            form.chooseCountry(*country);
        }
    }
    form.presetTimeAndDate(m_needs.clock.now());
}

void ContactEditing::loadSelectedContact(ContactForm& form, FormMode mode) {
    ChildWindowState& state = m_needs.childWindows;
    // The record number is kept because rows can move while the form is open; saving an edit goes
    // by this number, not by the row.
    state.editedRecord = m_needs.list.recordOf(state.selectedRow);
    const auto stored = m_needs.logbook.loadContact(state.editedRecord, formMode(mode).module);
    if (!stored) {
        return;
    }
    FormValues values = FormFromStoredContact(*stored);
    // The kept fields are read separately; if that fails, the contact is still shown with the
    // values already gathered.
    if (const auto kept = m_needs.logbook.loadKeptFields(state.editedRecord, formMode(mode).module)) {
        values.kept =
            mode == FormMode::Duplicate ? FieldsForDuplicate(PageFieldsOf(*kept)) : PageFieldsOf(*kept);
    }
    form.showContact(values);
    if (mode == FormMode::Edit) {
        form.setRecordNumber(toQString(stored->record));
    }
}

void ContactEditing::saveLogEntry() {
    ContactForm* form = m_form;
    if (form == nullptr) {
        return;
    }
    const QString operatorCallsign = m_needs.operatorCallsign->text();
    const FormValues typed = form->values();
    // An edit sends the shown and the typed values together with the record number; an add or
    // duplicate sends only the typed ones, with the new contact defaults filled in.
    const Logbook::Saved result =
        m_mode == FormMode::Edit
            ? m_needs.logbook.edit(m_openedOn, m_needs.childWindows.editedRecord, m_shown, typed)
            : m_needs.logbook.add(m_openedOn, m_mode, ContactFromForm(typed), withNewContactDefaults(typed));
    const SaveResult& saved = result.result;
    // A return below keeps the form open with its text; a break goes on to close it.
    switch (saved.outcome) {
    case SaveResult::Outcome::EmptyCallsign: {
        const Requester bad = BadEntryRequester(operatorCallsign.toStdString());
        m_needs.prompts.message(form, toQString(bad.title), toQString(bad.text), Prompts::Icon::Critical);
        return;
    }
    case SaveResult::Outcome::FieldRefused:
        m_needs.prompts.message(form, QStringLiteral("This field cannot be saved."), toQString(saved.refusal),
                                Prompts::Icon::Critical);
        form->focusRecordField(saved.refusedField);
        return;
    case SaveResult::Outcome::ChangedElsewhere:
        m_needs.prompts.message(form, toQString(saved.confirmation.title), toQString(saved.confirmation.text),
                                Prompts::Icon::Warning);
        return;
    case SaveResult::Outcome::Failed:
    case SaveResult::Outcome::EditedRecordGone:
    case SaveResult::Outcome::WrongLog:
        // The error is in the status line; what was typed stays, to be saved again or closed.
        return;
    case SaveResult::Outcome::Inserted:
        m_needs.list.appendContact(saved.contact);
        break;
    case SaveResult::Outcome::Waiting:
        m_needs.list.appendWaitingContact(saved.contact);
        break;
    case SaveResult::Outcome::Updated:
        rewriteEditedRow(saved.contact);
        break;
    // No row is added and the confirmation below is skipped, but the form still closes.
    case SaveResult::Outcome::NoRecordNumber:
        break;
    }
    if (saved.outcome != SaveResult::Outcome::NoRecordNumber && m_needs.options.messagesave == 1) {
        m_needs.prompts.message(form, toQString(saved.confirmation.title), toQString(saved.confirmation.text),
                                Prompts::Icon::Information);
    }
    m_needs.host.close(form);
}

const CountryIndex* ContactEditing::countries() const {
    // Two things can be absent, the shared data as a whole or the country index inside it; either
    // way the result is null.
    return m_needs.aids.data != nullptr ? m_needs.aids.data->countries.get() : nullptr;
}

std::vector<KeptField> ContactEditing::withNewContactDefaults(const FormValues& typed) {
    std::vector<KeptField> kept = typed.kept;
    // The defaults are worked out from the callsign, so without one the typed fields go back
    // unchanged.
    if (typed.callsign.empty()) {
        return kept;
    }
    const OperatorIdentity identity = m_needs.logbook.operatorIdentity().value_or(OperatorIdentity{});
    AddNewContactDefaults(kept, typed.callsign, countries(), identity);
    return kept;
}

// The row noted when the form opened, unless the list was searched or changed meanwhile; then the
// row that shows the edited record, if the list still has one.
void ContactEditing::rewriteEditedRow(const ContactRecord& contact) {
    ContactList& list = m_needs.list;
    // A reference, so a corrected row is also written back to the shared state.
    int& row = m_needs.childWindows.selectedRow;
    // The range is tested first, so recordOf is not asked about a row that is gone. If row 12 was
    // noted and a search left 5 rows, 12 >= 5 sends it to rowOfRecord; a negative answer leaves
    // the list alone.
    if (row < 0 || row >= list.rowCount() || list.recordOf(row) != contact.record) {
        row = list.rowOfRecord(contact.record);
    }
    if (row >= 0) {
        list.rewriteRow(row, contact);
    }
}

void ContactEditing::lookupCallSign() {
    if (m_form == nullptr) {
        return;
    }
    if (const auto found = LookupCallSign(m_needs.logbook, m_form->callsignField()->text().toStdString(),
                                          m_needs.reporter)) {
        m_form->showLookup(*found);
    }
}

void ContactEditing::showHelpPage() {
    // An empty page name is how a mode says it has no help, so no signal is sent.
    const std::string_view page = formMode(m_mode).helpPage;
    if (!page.empty()) {
        emit helpPageRequested(toQString(page));
    }
}

} // namespace vardel
