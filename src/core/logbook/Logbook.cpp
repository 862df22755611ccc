#include "core/logbook/Logbook.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/contacts/StoredContacts.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/maintenance/OpenOtherDatabase.h"
#include "core/store/AdifFields.h"
#include "core/store/KeptFieldTable.h"
#include "core/store/Schema.h"

#include <cstdlib>

namespace vardel {

namespace {

std::optional<std::int64_t> readDataVersion(Database& db) {
    Statement version = db.query("PRAGMA data_version");
    if (!version.next()) {
        return std::nullopt;
    }
    return version.integer(0);
}

} // namespace

Logbook::Logbook(Reporter& reporter, int busyWaitMs) : m_reporter(reporter), m_busyWaitMs(busyWaitMs) {
}

void Logbook::applyBusyWait() {
    // Another program merely reading the log at the moment of a commit is waited for a little.
    m_db.setBusyTimeout(m_busyWaitMs);
}

std::optional<Requester> Logbook::openDefault(const std::string& path) {
    m_defaultPath = path;
    OpenDatabaseResult opened = OpenDatabase(path, m_reporter);
    // When the file itself could not be reached the connection held so far stays.
    if (opened.database.isOpen() || opened.fileAccessible) {
        m_db = std::move(opened.database);
        ++m_logId;
    }
    m_defaultOpened = m_defaultOpened || m_db.isOpen();
    applyBusyWait();
    loadContacts();
    return opened.failure;
}

Logbook::OpenOther Logbook::openOther(const std::string& file,
                                      const std::function<void(const Requester&)>& warn) {
    OpenOther result;
    ++m_logId;
    result.opened = OpenOtherDatabase(m_db, file, m_reporter, warn);
    applyBusyWait();
    if (!result.opened) {
        // Never left without a log: the default one takes over again.
        result.defaultFailure = reopenDefault();
        return result;
    }
    loadContacts();
    return result;
}

void Logbook::close() {
    m_db.close();
    ++m_logId;
    loadContacts();
}

void Logbook::loadContacts() {
    ++m_readCount;
    noteFileRead();
    m_store.load(m_db);
}

void Logbook::noteFileRead() {
    m_dataVersion = m_db.isOpen() ? readDataVersion(m_db) : std::nullopt;
}

bool Logbook::takeInOtherWrites() {
    if (!m_db.isOpen() || m_db.inTransaction()) {
        return false;
    }
    const std::optional<std::int64_t> version = readDataVersion(m_db);
    if (version == m_dataVersion) {
        return false;
    }
    // Another connection's changes leave no trace this one could follow, so memory is read again.
    loadContacts();
    return true;
}

void Logbook::takeInOwnWrites() {
    // A commit of this connection does not change data_version; another's in between does, and
    // then all is read again.
    if (!takeInOtherWrites()) {
        m_store.sync(m_db);
    }
}

SearchResult Logbook::search(int fieldIndex, std::string_view typeLabel, std::string_view text) {
    takeInOtherWrites();
    return m_search.run(m_store, m_db, fieldIndex, typeLabel, text);
}

bool Logbook::refusedAsOtherLog(LogId openedOn, std::string_view module) {
    if (openedOn == m_logId) {
        return false;
    }
    m_reporter.error(module, "This form was opened on another database, which is no longer open; "
                             "the contact was not saved.");
    return true;
}

Logbook::Saved Logbook::add(LogId openedOn, FormMode mode, const ContactRecord& typed) {
    Saved saved;
    if (refusedAsOtherLog(openedOn, formMode(mode).module)) {
        saved.result.outcome = SaveResult::Outcome::WrongLog;
        saved.result.contact = typed;
        return saved;
    }
    saved.result = SaveLogEntry(m_db, mode, typed, {}, m_reporter);
    takeInOwnWrites();
    if (saved.result.outcome == SaveResult::Outcome::Inserted) {
        saved.slot = m_store.refresh(m_db, saved.result.contact.record);
    }
    return saved;
}

Logbook::Saved Logbook::edit(LogId openedOn, std::string_view record, const FormValues& shown,
                             const FormValues& typed) {
    constexpr std::string_view kModule = "EditLogEntry";
    Saved saved;
    const ContactRecord typedContact = ContactFromForm(typed);
    if (refusedAsOtherLog(openedOn, kModule)) {
        saved.result.outcome = SaveResult::Outcome::WrongLog;
        saved.result.contact = typedContact;
        return saved;
    }
    const ContactRecord shownContact = ContactFromForm(shown);
    ChangedFields changed{};
    for (std::size_t i = 0; i < changed.size(); ++i) {
        changed[i] = typedContact.texts[i] != shownContact.texts[i];
    }
    saved.result = SaveLogEntry(m_db, FormMode::Edit, typedContact, record, m_reporter, changed);
    if (saved.result.outcome == SaveResult::Outcome::Updated) {
        // What the file said about an edited value no longer stands for it: the export writes the
        // edited column.
        std::vector<std::string_view> stale;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (changed[i]) {
                const auto behind = KeptFieldsBehind(static_cast<ContactField>(i));
                stale.insert(stale.end(), behind.begin(), behind.end());
            }
        }
        const auto number = std::strtoll(std::string(record).c_str(), nullptr, 10);
        if (!stale.empty() && !RemoveKeptFields(m_db, number, stale)) {
            m_reporter.error(kModule,
                             "The fields read from an imported file for the edited values could not be "
                             "removed; an ADIF 3 export writes them in place of the edits.");
        }
    }
    takeInOwnWrites();
    if (saved.result.outcome != SaveResult::Outcome::Updated) {
        return saved;
    }
    saved.slot = m_store.refresh(m_db, record);
    // What the user left alone is shown as the file keeps it, not as the form showed it.
    if (const auto stored = LoadStoredContact(m_db, record, kModule, m_reporter)) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (!changed[i]) {
                const bool isDate = static_cast<ContactField>(i) == ContactField::Date;
                saved.result.contact.texts[i] = isDate ? ToShownDate(stored->texts[i]) : stored->texts[i];
            }
        }
    }
    return saved;
}

Logbook::FromProgram Logbook::addFromProgram(const ContactRecord& stored) {
    FromProgram added;
    added.contact = stored;
    added.contact[ContactField::Date] = ToShownDate(stored[ContactField::Date]);
    // A write during an import would join its transaction and go with its Cancel.
    if (!m_db.isOpen() || m_db.inTransaction()) {
        added.outcome = FromProgram::Outcome::Busy;
        return added;
    }
    takeInOtherWrites();
    // The caller reports the outcome once, after its retries, not each failed attempt.
    SilentReporter quiet;
    const SaveResult saved = SaveLogEntry(m_db, FormMode::Add, added.contact, {}, quiet);
    if (saved.outcome != SaveResult::Outcome::Inserted &&
        saved.outcome != SaveResult::Outcome::NoRecordNumber) {
        added.error = m_db.lastError();
        return added;
    }
    takeInOwnWrites();
    added.outcome = FromProgram::Outcome::Stored;
    added.contact.record = saved.contact.record;
    if (!saved.contact.record.empty()) {
        added.slot = m_store.refresh(m_db, saved.contact.record);
    }
    return added;
}

bool Logbook::remove(std::string_view record) {
    const bool deleted = DeleteContact(m_db, std::string(record), m_reporter);
    // Record numbers are never given out again, so fields left behind by a failure here would
    // never reach another contact; they are removed with the contact all the same.
    if (deleted) {
        DeleteKeptFields(m_db, std::strtoll(std::string(record).c_str(), nullptr, 10));
    }
    takeInOwnWrites();
    m_store.refresh(m_db, record);
    return deleted;
}

MultiAddOutcome Logbook::addMany(const std::vector<std::string>& lines, bool commitEachLine,
                                 const std::function<void(const ContactRecord&)>& committed,
                                 const std::function<bool()>& keepGoing,
                                 const std::optional<LocalDateTime>& startedAt) {
    takeInOtherWrites();
    MultiAddOutcome outcome = RunMultiAddJob(
        m_db, lines, commitEachLine ? 1 : kAddManyBatch, m_reporter,
        [&](std::span<const ContactRecord> batch) {
            takeInOwnWrites();
            if (committed) {
                for (const ContactRecord& contact : batch) {
                    committed(contact);
                }
            }
        },
        keepGoing, startedAt);
    takeInOwnWrites();
    return outcome;
}

ImportStart Logbook::startImport(const std::string& fileName, const ImportOptions& options) {
    takeInOtherWrites();
    return StartImport(m_db, &m_store, fileName, options, m_reporter);
}

bool Logbook::importStep(ImportRun& run) {
    const bool more = run.step();
    // A run that commits only at its end has nothing new in the file before then.
    if (!more || !run.commitsOnlyAtTheEnd()) {
        takeInOwnWrites();
    }
    return more;
}

void Logbook::endImport(std::unique_ptr<ImportRun> run) {
    run.reset();
    takeInOwnWrites();
}

Logbook::KeptFieldsWritten Logbook::setKeptFields(std::span<const KeptFieldChange> changes) {
    KeptFieldsWritten written;
    // A write during an import would join its transaction and go with its Cancel.
    if (!m_db.isOpen() || m_db.inTransaction()) {
        written.outcome = KeptFieldsWritten::Outcome::Busy;
        return written;
    }
    takeInOtherWrites();
    {
        Transaction transaction(m_db);
        if (!transaction.active() || !SetKeptFields(m_db, changes) || !transaction.commit()) {
            written.error = m_db.lastError();
        } else {
            written.outcome = KeptFieldsWritten::Outcome::Written;
        }
    }
    takeInOwnWrites();
    return written;
}

bool Logbook::backup(const LocalDateTime& today) {
    return BackupDatabase(m_defaultPath, today, m_reporter);
}

} // namespace vardel
